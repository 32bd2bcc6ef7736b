/*
 * Writes the new contents to a sibling .tmp file in bounded pieces through a replaceable writer,
 * then commits and closes it, and only after that moves it over the target. Any failure along the
 * way removes the temporary file.
 */
#include "atomic_file.h"

#include "system_io.h"

namespace horavox {

namespace {

// Pieces of this size keep each fwrite call small and give a test writer
// many points at which to fail.
constexpr size_t kPieceSize = 64 * 1024;

class StdioWriter : public FileWriter {
public:
    size_t Write(std::FILE* file, const void* data, size_t size) override {
        return std::fwrite(data, 1, size, file);
    }
};

bool WriteAll(std::FILE* file, const unsigned char* data, size_t size, FileWriter& writer) {
    size_t done = 0;
    while (done < size) {
        // Example: 150 KiB goes out as pieces of 64, 64 and 22 KiB; a short count from any piece
        // stops the write.
        const size_t piece = size - done < kPieceSize ? size - done : kPieceSize;
        if (writer.Write(file, data + done, piece) != piece) return false;
        done += piece;
    }
    return true;
}

}  // namespace

HvString TemporaryPathFor(const HvString& path) {
    return path + HV_TEXT(".tmp");
}

bool WriteFileReplacing(const HvString& path, const void* data, size_t size, FileWriter* writer) {
    if (path.empty() || (data == nullptr && size != 0)) return false;
    StdioWriter stdio_writer;
    FileWriter& use = writer != nullptr ? *writer : stdio_writer;

    const HvString temporary = TemporaryPathFor(path);
    std::FILE* file = OpenFile(temporary, "wb");
    if (file == nullptr) return false;
    const bool written = WriteAll(file, static_cast<const unsigned char*>(data), size, use) && CommitFile(file);
    // The file is closed before any move or removal, even after a failed write, and a failing
    // close counts as a failed write.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || !MoveFileOver(temporary, path)) {
        RemoveFile(temporary);
        return false;
    }
    return true;
}

}  // namespace horavox
