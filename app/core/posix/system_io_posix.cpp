// POSIX implementation of system_io.h.
#include "system_io.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace horavox {

namespace {

std::string NativePath(const HvString& path) {
    std::string native = Utf8FromText(path);
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return native;
}

// Makes a finished rename survive a power cut; a failure here does not undo
// the rename, so it is not reported.
void SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::FILE* OpenFile(const HvString& path, const char* mode) {
    if (mode == nullptr || path.empty()) return nullptr;
    return std::fopen(NativePath(path).c_str(), mode);
}

bool CommitFile(std::FILE* file) {
    if (file == nullptr) return false;
    if (std::fflush(file) != 0) return false;
    return ::fsync(::fileno(file)) == 0;
}

bool MoveFileOver(const HvString& from, const HvString& to) {
    const std::string target = NativePath(to);
    if (std::rename(NativePath(from).c_str(), target.c_str()) != 0) return false;
    SyncFolderOf(target);
    return true;
}

bool RemoveFile(const HvString& path) {
    return std::remove(NativePath(path).c_str()) == 0;
}

void LowercasePath(HvChar* text, size_t length) {
    LowercaseAscii(text, length);
}

bool RunCommandLine(const HvString& command_line) {
    const std::string command = Utf8FromText(command_line);
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

}  // namespace horavox
