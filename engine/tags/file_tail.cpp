#include "tags/file_tail.h"

#include <cstring>

#include "platform/platform.h"
#include "tags/stream_io.h"

namespace orva::tags {

namespace {

constexpr uint32_t kBlockBytes = 4096;
constexpr uint32_t kLargestZeroBlock = 16u << 20;
// No tag format has a tag of 4 GiB or more, so no writer needs more room;
// a larger distance is a caller's error, not a reason to fill a disk.
constexpr uint64_t kLargestRoom = 0xFFFFFFFFu;

// The moving is written once for streams and for system files; each
// supplies positioned whole reads and writes and a way to set its length.
struct TailTarget {
    void* context;
    bool (*length)(void* context, uint64_t* length);
    bool (*read_at)(void* context, uint64_t position, void* data, uint32_t bytes);
    bool (*write_at)(void* context, uint64_t position, const void* data, uint32_t bytes);
    bool (*set_length)(void* context, uint64_t length);
};

bool grow(const TailTarget& target, uint64_t position, uint64_t old_length, uint64_t distance) {
    unsigned char block[kBlockBytes];
    // Room first, by appending: nothing of the old contents is touched until
    // the file holds its new length. The zeros go in blocks that double in
    // size, so a stream that reallocates its memory on every append (a
    // memory stream) is not copied once per 4 KiB of room.
    std::memset(block, 0, sizeof block);
    uint32_t zero_bytes = kBlockBytes;
    void* zeros = nullptr;
    bool appended = true;
    for (uint64_t done = 0; done < distance && appended;) {
        if (distance - done > zero_bytes && zero_bytes < kLargestZeroBlock) {
            void* larger = ORVA_Calloc(1, zero_bytes * 2);
            if (larger) {
                ORVA_Free(zeros);
                zeros = larger;
                zero_bytes *= 2;
            }
        }
        const uint32_t n = uint32_t(distance - done < zero_bytes ? distance - done : zero_bytes);
        appended = target.write_at(target.context, old_length + done, zeros ? zeros : block, n);
        done += n;
    }
    ORVA_Free(zeros);
    if (!appended) {
        target.set_length(target.context, old_length);
        return false;
    }
    // From the end backwards, so no block overwrites bytes not yet moved.
    for (uint64_t end = old_length; end > position;) {
        const uint32_t n = uint32_t(end - position < kBlockBytes ? end - position : kBlockBytes);
        const uint64_t start = end - n;
        if (!target.read_at(target.context, start, block, n)) return false;
        if (!target.write_at(target.context, start + distance, block, n)) return false;
        end = start;
    }
    return true;
}

bool shrink(const TailTarget& target, uint64_t position, uint64_t old_length, uint64_t distance) {
    unsigned char block[kBlockBytes];
    // From the front, so no block overwrites bytes not yet moved.
    for (uint64_t start = position; start < old_length;) {
        const uint32_t n = uint32_t(old_length - start < kBlockBytes ? old_length - start : kBlockBytes);
        if (!target.read_at(target.context, start, block, n)) return false;
        if (!target.write_at(target.context, start - distance, block, n)) return false;
        start += n;
    }
    return target.set_length(target.context, old_length - distance);
}

bool move_tail(const TailTarget& target, uint64_t position, int64_t distance) {
    uint64_t old_length = 0;
    if (!target.length(target.context, &old_length) || position > old_length) return false;
    if (distance == 0) return true;
    if (distance > 0) {
        if (uint64_t(distance) > kLargestRoom) return false;
        return grow(target, position, old_length, uint64_t(distance));
    }
    // -distance without overflow, also for INT64_MIN.
    const uint64_t cut = uint64_t(-(distance + 1)) + 1;
    if (cut > position) return false;
    return shrink(target, position, old_length, cut);
}

// Streams.
ORVA_STREAM* stream_of(void* context) { return static_cast<ORVA_STREAM*>(context); }

bool stream_length_of(void* context, uint64_t* length) { return stream_length(stream_of(context), length); }

bool stream_read_at(void* context, uint64_t position, void* data, uint32_t bytes) {
    return stream_seek(stream_of(context), position) && read_exact(stream_of(context), data, bytes);
}

// Writing exactly at the end appends; a seek to the end always succeeds.
bool stream_write_at(void* context, uint64_t position, const void* data, uint32_t bytes) {
    return stream_seek(stream_of(context), position) && write_exact(stream_of(context), data, bytes);
}

bool stream_set_length(void* context, uint64_t length) {
    return ORVA_Stream_Truncate64(stream_of(context), length) != 0;
}

// System files.
platform::FileHandle file_of(void* context) { return reinterpret_cast<platform::FileHandle>(context); }

bool file_length_of(void* context, uint64_t* length) { return platform::file_size(file_of(context), length); }

bool file_seek_to(void* context, uint64_t position) {
    uint64_t reached = 0;
    return position <= uint64_t(INT64_MAX) &&
           platform::file_seek(file_of(context), int64_t(position), platform::FileOrigin::kBegin, &reached);
}

bool file_read_at(void* context, uint64_t position, void* data, uint32_t bytes) {
    uint32_t done = 0;
    return file_seek_to(context, position) && platform::file_read(file_of(context), data, bytes, &done) &&
           done == bytes;
}

bool file_write_at(void* context, uint64_t position, const void* data, uint32_t bytes) {
    uint32_t done = 0;
    return file_seek_to(context, position) && platform::file_write(file_of(context), data, bytes, &done) &&
           done == bytes;
}

bool file_set_length_of(void* context, uint64_t length) { return platform::file_truncate(file_of(context), length); }

}  // namespace

uint32_t ORVA_CALL stream_move_tail(ORVA_STREAM* stream, uint64_t position, int64_t distance) {
    if (!stream) return 0;
    const TailTarget target = {stream, stream_length_of, stream_read_at, stream_write_at, stream_set_length};
    return move_tail(target, position, distance) ? 1 : 0;
}

uint32_t ORVA_CALL file_move_tail(void* file, uint64_t position, int64_t distance) {
    if (!file) return 0;
    const TailTarget target = {file, file_length_of, file_read_at, file_write_at, file_set_length_of};
    return move_tail(target, position, distance) ? 1 : 0;
}

uint32_t ORVA_CALL file_set_length_handle(void* file, uint64_t length) {
    return file && platform::file_truncate(file_of(file), length) ? 1 : 0;
}

uint32_t ORVA_CALL file_set_length_w(const ORVA_WCHAR* path, uint64_t length) {
    if (!path) return 0;
    // Probe first: opening for writing would create a missing file.
    const platform::FileHandle probe = platform::file_open(path, platform::FileMode::kRead);
    if (!probe) return 0;
    platform::file_close(probe);
    const platform::FileHandle file = platform::file_open(path, platform::FileMode::kReadWrite);
    if (!file) return 0;
    const bool done = platform::file_truncate(file, length);
    platform::file_close(file);
    return done ? 1 : 0;
}

uint32_t ORVA_CALL file_set_length_a(const char* path, uint64_t length) {
    if (!path) return 0;
    auto* wide = static_cast<ORVA_WCHAR*>(ORVA_Text_Encoding(path, ORVA_TEXT_OS_DEFAULT, ORVA_TEXT_UTF16LE));
    if (!wide) return 0;
    const uint32_t done = file_set_length_w(wide, length);
    ORVA_Text_Release(wide);
    return done;
}

}  // namespace orva::tags
