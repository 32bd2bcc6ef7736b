// Win32 implementation of system_io.h.
#include "system_io.h"

#include <windows.h>
#include <io.h>

#include <cstdlib>
#include <cwchar>
#include <string>

namespace horavox {

std::FILE* OpenFile(const HvString& path, const char* mode) {
    if (mode == nullptr || path.empty()) return nullptr;
    std::wstring wide_mode;
    for (const char* c = mode; *c != 0; ++c) wide_mode += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return _wfopen(path.c_str(), wide_mode.c_str());
}

bool CommitFile(std::FILE* file) {
    if (file == nullptr) return false;
    if (std::fflush(file) != 0) return false;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (handle == INVALID_HANDLE_VALUE) return false;
    return FlushFileBuffers(handle) != 0;
}

bool MoveFileOver(const HvString& from, const HvString& to) {
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool RemoveFile(const HvString& path) {
    return DeleteFileW(path.c_str()) != 0;
}

void LowercasePath(HvChar* text, size_t length) {
    if (text == nullptr || length == 0) return;
    CharLowerBuffW(text, static_cast<DWORD>(length));
}

// Junctions and links to folders are left out of the listing: following one
// can lead back to a parent, and a walk over the tree would never end.
std::vector<FolderEntry> ListFolder(const HvString& folder) {
    std::vector<FolderEntry> entries;
    if (folder.empty()) return entries;
    const std::wstring pattern = folder + L"\\*.*";
    WIN32_FIND_DATAW found = {};
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const bool is_folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (is_folder && (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) continue;
        entries.push_back({name, is_folder});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

bool StartCommandLine(const HvString& command_line) {
    // What the C runtime's system call runs (COMSPEC, else cmd.exe, with /c
    // and the command), started without waiting for it: a command that
    // stays open must not stop the window's thread, which also owns the
    // keyboard hook.
    wchar_t interpreter[MAX_PATH] = L"cmd.exe";
    const DWORD length = GetEnvironmentVariableW(L"COMSPEC", interpreter, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) wcscpy(interpreter, L"cmd.exe");
    std::wstring line = L"\"" + std::wstring(interpreter) + L"\" /c " + command_line;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

}  // namespace horavox
