// Writing a file so that a crash or a failed write never leaves a damaged
// one: the new contents go to a temporary file beside it, which replaces the
// old file only once every byte is written and on the disk.
#pragma once

#include <cstddef>
#include <cstdio>

#include "text.h"

namespace horavox {

// Writes one piece of the new contents; returns the number of bytes written,
// as fwrite does. The default writes with fwrite; tests put a writer here
// that fails or stops in the middle of the file.
class FileWriter {
public:
    virtual ~FileWriter() = default;
    virtual size_t Write(std::FILE* file, const void* data, size_t size) = 0;
};

// The temporary file used while `path` is being replaced.
HvString TemporaryPathFor(const HvString& path);

// Replaces the contents of `path` with `size` bytes at `data`. On failure the
// old file stays as it was and the temporary file is removed. A null writer
// uses fwrite.
bool WriteFileReplacing(const HvString& path, const void* data, size_t size, FileWriter* writer = nullptr);

}  // namespace horavox
