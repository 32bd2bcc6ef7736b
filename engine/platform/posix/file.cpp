// Files over POSIX descriptors with 64-bit offsets (the build asks for the
// 64-bit file interfaces everywhere off Windows).

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/platform.h"
#include "platform/posix/native_path.h"

namespace orva::platform {

namespace {

// The handle is the descriptor widened to uintptr_t, so narrowing it back restores every
// descriptor that file_open returns.
int descriptor(FileHandle file) { return int(file); }

}  // namespace

FileHandle file_open(const ORVA_WCHAR* path, FileMode mode) {
    std::string native;
    if (!native_path(path, &native)) return 0;
    int flags = O_CLOEXEC;
    switch (mode) {
    case FileMode::kRead: flags |= O_RDONLY; break;
    case FileMode::kWrite: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case FileMode::kReadWrite: flags |= O_RDWR | O_CREAT; break;
    }
    int fd;
    // When a file is created, the 0666 mode is reduced by the process umask. The open is retried
    // whenever a signal interrupts it.
    do fd = ::open(native.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return 0;
    struct stat info;
    // A read-only open can succeed on a folder, so the kind is checked with fstat and a folder's
    // descriptor is closed instead of returned.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {  // folders are not files
        ::close(fd);
        return 0;
    }
    // F_DUPFD_CLOEXEC takes the lowest free descriptor from 1 up. For example, with standard input
    // closed, open returns 0 and the file carries on as the next free number.
    if (fd == 0) {  // 0 means "no file": move the descriptor up
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
        ::close(fd);
        if (moved < 0) return 0;
        fd = moved;
    }
    return FileHandle(fd);
}

void file_close(FileHandle file) {
    if (file) ::close(descriptor(file));
}

bool file_read(FileHandle file, void* data, uint32_t bytes, uint32_t* done) {
    *done = 0;
    auto* at = static_cast<unsigned char*>(data);
    // The loop runs until all bytes are read, an error occurs or the file ends. A true result with
    // a short count means end of file: asking for 100 bytes 40 before the end gives done 40.
    while (*done < bytes) {
        const ssize_t n = ::read(descriptor(file), at + *done, bytes - *done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;  // end of file
        *done += uint32_t(n);
    }
    return true;
}

bool file_write(FileHandle file, const void* data, uint32_t bytes, uint32_t* done) {
    *done = 0;
    const auto* at = static_cast<const unsigned char*>(data);
    while (*done < bytes) {
        const ssize_t n = ::write(descriptor(file), at + *done, bytes - *done);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 makes no progress, so it fails instead of looping forever. done
        // keeps the bytes written before that point.
        if (n <= 0) return false;
        *done += uint32_t(n);
    }
    return true;
}

bool file_seek(FileHandle file, int64_t offset, FileOrigin origin, uint64_t* position) {
    int whence = SEEK_SET;
    if (origin == FileOrigin::kCurrent) whence = SEEK_CUR;
    if (origin == FileOrigin::kEnd) whence = SEEK_END;
    // lseek returns a negative value for a position before the start, which gives the failure the
    // header describes.
    const off_t at = ::lseek(descriptor(file), off_t(offset), whence);
    if (at < 0) return false;
    *position = uint64_t(at);
    return true;
}

bool file_size(FileHandle file, uint64_t* size) {
    struct stat info;
    if (::fstat(descriptor(file), &info) != 0) return false;
    *size = uint64_t(info.st_size);
    return true;
}

bool file_truncate(FileHandle file, uint64_t length) {
    // A length above INT64_MAX would turn negative as off_t.
    if (length > uint64_t(INT64_MAX)) return false;
    if (::ftruncate(descriptor(file), off_t(length)) != 0) return false;
    // ftruncate does not move the file pointer, so this seek leaves it at the new end.
    return ::lseek(descriptor(file), off_t(length), SEEK_SET) >= 0;
}

}  // namespace orva::platform
