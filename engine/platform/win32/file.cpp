// Files over the Win32 file API.
#include <windows.h>

#include "platform/platform.h"

namespace orva::platform {

namespace {

// A FileHandle carries the HANDLE's bits. file_open never returns an invalid or null handle, so 0
// stays free to mean no file.
HANDLE handle_of(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

}  // namespace

FileHandle file_open(const ORVA_WCHAR* path, FileMode mode) {
    if (!path || !*path) return 0;
    DWORD access = GENERIC_READ;
    DWORD share = FILE_SHARE_READ;
    DWORD disposition = OPEN_EXISTING;
    switch (mode) {
    // kRead keeps read access, read sharing and OPEN_EXISTING, so a missing file fails.
    case FileMode::kRead: break;
    case FileMode::kWrite:
        access = GENERIC_WRITE;
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        // CREATE_ALWAYS empties an existing file and creates a missing one.
        disposition = CREATE_ALWAYS;
        break;
    case FileMode::kReadWrite:
        access = GENERIC_READ | GENERIC_WRITE;
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        // OPEN_ALWAYS opens an existing file without emptying it, with the pointer at 0, or
        // creates it.
        disposition = OPEN_ALWAYS;
        break;
    }
    HANDLE h = CreateFileW(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE || h == nullptr) return 0;
    return reinterpret_cast<FileHandle>(h);
}

void file_close(FileHandle file) {
    if (file) CloseHandle(handle_of(file));
}

bool file_read(FileHandle file, void* data, uint32_t bytes, uint32_t* done) {
    DWORD n = 0;
    // This is one call with no retry. At end of file it succeeds with done below bytes, and done
    // is 0 when nothing is left.
    const BOOL ok = ReadFile(handle_of(file), data, bytes, &n, nullptr);
    *done = n;
    return ok != FALSE;
}

bool file_write(FileHandle file, const void* data, uint32_t bytes, uint32_t* done) {
    DWORD n = 0;
    const BOOL ok = WriteFile(handle_of(file), data, bytes, &n, nullptr);
    *done = n;
    return ok != FALSE;
}

bool file_seek(FileHandle file, int64_t offset, FileOrigin origin, uint64_t* position) {
    DWORD method = FILE_BEGIN;
    if (origin == FileOrigin::kCurrent) method = FILE_CURRENT;
    if (origin == FileOrigin::kEnd) method = FILE_END;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER at;
    // SetFilePointerEx fails when the resulting position would be negative, as the header
    // requires.
    if (!SetFilePointerEx(handle_of(file), distance, &at, method)) return false;
    *position = uint64_t(at.QuadPart);
    return true;
}

bool file_size(FileHandle file, uint64_t* size) {
    LARGE_INTEGER value;
    if (!GetFileSizeEx(handle_of(file), &value)) return false;
    *size = uint64_t(value.QuadPart);
    return true;
}

bool file_truncate(FileHandle file, uint64_t length) {
    if (length > uint64_t(INT64_MAX)) return false;
    LARGE_INTEGER distance;
    distance.QuadPart = int64_t(length);
    // SetEndOfFile cuts the file at the current pointer, so the pointer is moved there first and
    // stays at the new end afterwards.
    if (!SetFilePointerEx(handle_of(file), distance, nullptr, FILE_BEGIN)) return false;
    return SetEndOfFile(handle_of(file)) != FALSE;
}

}  // namespace orva::platform
