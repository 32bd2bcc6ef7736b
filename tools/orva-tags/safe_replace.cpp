#include "safe_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace orva_tags {

namespace {

std::string with_reason(const std::string& message) { return message + ": " + std::strerror(errno); }

// A file descriptor, closed at the end of its scope unless closed before.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now; false (errno set) when the system reports a late write error.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// The temporary file's name, removed at the end of its scope unless it has
// been renamed into place.
class TemporaryName {
public:
    explicit TemporaryName(std::string path) : path_(std::move(path)) {}
    ~TemporaryName() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    const std::string& path() const { return path_; }
    void renamed() { path_.clear(); }

private:
    std::string path_;
};

// The file a path names: the path itself, or for a symbolic link the file
// it points at, so that the link survives the rename. "" when it cannot be
// resolved (errno set).
std::string file_behind(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return "";
    if (!S_ISLNK(status.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return "";
    std::string target = resolved;
    std::free(resolved);
    return target;
}

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool write_all(int fd, const char* data, size_t bytes) {
    while (bytes > 0) {
        const ssize_t written = ::write(fd, data, bytes);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        bytes -= size_t(written);
    }
    return true;
}

bool copy_contents(int from, int to) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        if (!write_all(to, buffer.data(), size_t(got))) return false;
    }
}

// Gives the copy the original's owner and group, or at least its group, as
// far as the process is allowed; then its permission bits, after the owner
// change because that clears the set-user-ID and set-group-ID bits.
bool take_over_ownership_and_mode(int fd, const struct stat& original) {
    if (::fchown(fd, original.st_uid, original.st_gid) != 0) {
        (void)::fchown(fd, uid_t(-1), original.st_gid);
    }
    return ::fchmod(fd, original.st_mode & 07777) == 0;
}

// Makes the rename itself survive a crash. The file has been replaced
// whatever this answers, so a failure here is not reported.
void flush_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string replace_through_copy(const std::string& path,
                                 const std::function<std::string(const std::string& copy)>& change) {
    const std::string cannot_open = "cannot open " + path + " for writing";
    const std::string target = file_behind(path);
    if (target.empty()) return with_reason(cannot_open);
    struct stat original {};
    if (::stat(target.c_str(), &original) != 0) return with_reason(cannot_open);
    if (!S_ISREG(original.st_mode)) return cannot_open + ": not a regular file";
    // Opened for writing though only read: a file the user may not change
    // stays refused, as it would be if it were edited in place.
    Descriptor source(::open(target.c_str(), O_RDWR | O_CLOEXEC));
    if (source.get() < 0) return with_reason(cannot_open);

    const std::string folder = folder_of(target);
    std::string pattern = folder + "/.orva-tags-XXXXXX";
    Descriptor copy(::mkstemp(&pattern[0]));
    if (copy.get() < 0) return with_reason("cannot create a temporary file in " + folder);
    TemporaryName temporary(pattern);

    if (!copy_contents(source.get(), copy.get())) return with_reason("cannot copy " + path);
    const std::string problem = change(temporary.path());
    if (!problem.empty()) return problem;
    if (!take_over_ownership_and_mode(copy.get(), original)) {
        return with_reason("cannot give the new " + path + " the permissions of the old one");
    }
    if (::fsync(copy.get()) != 0 || !copy.close()) return with_reason("cannot write " + path);
    if (::rename(temporary.path().c_str(), target.c_str()) != 0) return with_reason("cannot replace " + path);
    temporary.renamed();
    flush_folder(folder);
    return "";
}

}  // namespace orva_tags
