// POSIX implementation of system_io.h.
#include "system_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Links to folders are left out of the listing: following one can lead back
// to a parent, and a walk over the tree would never end. A link to a file is
// listed as a file.
std::vector<FolderEntry> ListFolder(const HvString& folder) {
    std::vector<FolderEntry> entries;
    if (folder.empty()) return entries;
    const std::string native = NativePath(folder);
    DIR* dir = ::opendir(native.c_str());
    if (dir == nullptr) return entries;
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..") continue;
        const std::string full = native + "/" + name;
        struct stat link_info = {};
        if (::lstat(full.c_str(), &link_info) != 0) continue;
        const bool is_folder = S_ISDIR(link_info.st_mode);
        if (S_ISLNK(link_info.st_mode)) {
            struct stat target_info = {};
            if (::stat(full.c_str(), &target_info) == 0 && S_ISDIR(target_info.st_mode)) continue;
        }
        entries.push_back({TextFromUtf8(name), is_folder});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

bool StartCommandLine(const HvString& command_line) {
    const std::string command = Utf8FromText(command_line);
    // The shell runs in a grandchild that init adopts: the caller neither
    // waits for it nor leaves a zombie behind. The child only forks and
    // ends, so waiting for it is immediate.
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        const pid_t shell = ::fork();
        if (shell == 0) {
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::_exit(shell < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace horavox
