// The few operating-system services the program core needs: files by UTF-16
// path, replacing a file, case folding of paths and running a command line.
// posix/system_io_posix.cpp implements them off Windows, app/win32 on Windows.
#pragma once

#include <cstdio>
#include <vector>

#include "text.h"

namespace horavox {

// fopen with a UTF-16 path. Off Windows the path is handed over as UTF-8 and
// "\" counts as a folder separator, since stored paths use it. Null on failure.
std::FILE* OpenFile(const HvString& path, const char* mode);

// Flushes the stream and asks the system to put its data on the disk.
bool CommitFile(std::FILE* file);

// Puts `from` in place of `to` in one step: a reader sees the old file or the
// new one, never a mix. Both lie in the same folder.
bool MoveFileOver(const HvString& from, const HvString& to);

bool RemoveFile(const HvString& path);

// Lowercases text in place the way the system compares file names: the
// Windows build folds every letter the system knows, other builds ASCII only.
void LowercasePath(HvChar* text, size_t length);

struct FolderEntry {
    HvString name;
    bool is_folder;
};

// The entries of a folder, without "." and ".."; empty when it cannot be
// read. Off Windows the names come sorted, so walks are repeatable.
std::vector<FolderEntry> ListFolder(const HvString& folder);

// Starts `command_line` through the system command interpreter (COMSPEC,
// else cmd.exe, with "/c" on Windows; /bin/sh -c elsewhere) and returns at
// once: the command may run for as long as it likes (an editor, a player)
// without holding up the caller's thread. False when it could not be
// started; how it ends is not looked at.
bool StartCommandLine(const HvString& command_line);

}  // namespace horavox
