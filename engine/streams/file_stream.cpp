// The file stream: a stream record over the platform's files, with 64-bit
// positions and the path of the open file kept in the record.
#include <cstring>

#include "platform/platform.h"
#include "streams/streams.h"

namespace orva::streams {

namespace {

using platform::FileHandle;

// All-ones failure results for the seek ops; file_seek_op turns a 64-bit failure into the 32-bit
// one, so callers of either width see -1.
constexpr uint32_t kFailed32 = 0xFFFFFFFFu;
constexpr uint64_t kFailed64 = ~uint64_t(0);

// The ORVA_STREAM is the first member of FileStream, and create_file_stream hands out
// &record->stream, so this cast gets back the record that holds the path array.
FileStream* record_of(ORVA_STREAM* s) { return reinterpret_cast<FileStream*>(s); }
FileHandle file_of(ORVA_STREAM* s) { return reinterpret_cast<FileHandle>(s->Handle); }

// Matches only when both strings end at the same place: "rb" against "r" fails at the 'b', and
// "rbx" against "rb" fails on the final terminator test.
bool same_text(const ORVA_WCHAR* text, const char* ascii) {
    for (; *ascii; ++text, ++ascii) {
        if (*text != ORVA_WCHAR(*ascii)) return false;
    }
    return *text == 0;
}

// The modes compare exactly, case included.
bool mode_of(const ORVA_WCHAR* mode, platform::FileMode* out) {
    if (same_text(mode, "rb") || same_text(mode, "r")) {
        *out = platform::FileMode::kRead;
    } else if (same_text(mode, "wb") || same_text(mode, "w")) {
        *out = platform::FileMode::kWrite;
    } else if (same_text(mode, "ab") || same_text(mode, "a") || same_text(mode, "rwb") || same_text(mode, "rw")) {
        *out = platform::FileMode::kReadWrite;  // append modes start at 0 too
    } else {
        return false;
    }
    return true;
}

// Joins a low word and an optional high word into a signed 64-bit value;
// without a high word the low word alone is a signed 32-bit value.
int64_t join(int32_t low, const int32_t* high) {
    // Without a high word the low word stays signed, so low 0xFFFFFFFF gives -1. With a high word
    // of 0 it is read unsigned and gives 4294967295.
    if (!high) return low;
    return int64_t((uint64_t(uint32_t(*high)) << 32) | uint32_t(low));
}

// Clearing Handle makes every other op treat the stream as closed. Zeroing the path makes
// file_path_op return an empty string and lets the next open copy a path without writing a
// terminator.
void ORVA_CALLBACK file_close_op(ORVA_STREAM* s) {
    platform::file_close(file_of(s));
    s->Handle = nullptr;
    std::memset(record_of(s)->path, 0, sizeof record_of(s)->path);
}

// A stream that is already open is closed before the mode and path are checked, so a reopen that
// fails leaves the stream closed rather than still on the old file.
uint32_t ORVA_CALLBACK file_open_op(ORVA_STREAM* s, const void* path_or_size, const ORVA_WCHAR* mode) {
    const auto* path = static_cast<const ORVA_WCHAR*>(path_or_size);
    if (!path || !mode) return 0;
    if (s->Handle) file_close_op(s);
    platform::FileMode file_mode;
    if (!mode_of(mode, &file_mode)) return 0;
    size_t length = 0;
    while (path[length] && length < ORVA_STREAM_PATH_CHARS) ++length;
    if (length >= ORVA_STREAM_PATH_CHARS) return 0;  // the record holds 259 characters
    const FileHandle file = platform::file_open(path, file_mode);
    if (!file) return 0;
    s->Handle = reinterpret_cast<void*>(file);
    // Copies the characters without their terminator. The path array is all zero from the template
    // or from the last close, so the characters left over end the string.
    std::memcpy(record_of(s)->path, path, length * sizeof(ORVA_WCHAR));
    return 1;
}

// Reads the position by seeking 0 bytes from the current position. A closed stream or a failed
// seek gives 0, the same as a stream at the start.
uint64_t ORVA_CALLBACK file_tell64_op(ORVA_STREAM* s) {
    uint64_t position = 0;
    if (!s->Handle || !platform::file_seek(file_of(s), 0, platform::FileOrigin::kCurrent, &position)) return 0;
    return position;
}

// Gives 0 when the stream is closed or the size query fails.
uint64_t ORVA_CALLBACK file_length64_op(ORVA_STREAM* s) {
    uint64_t size = 0;
    if (!s->Handle || !platform::file_size(file_of(s), &size)) return 0;
    return size;
}

// Splits the 64-bit position into words. A position of 0x100000010 gives *high = 1 and returns
// 0x10. Without a high pointer, the high word is dropped.
uint32_t ORVA_CALLBACK file_tell_op(ORVA_STREAM* s, uint32_t* high) {
    if (high) *high = 0;
    const uint64_t position = file_tell64_op(s);
    if (high) *high = uint32_t(position >> 32);
    return uint32_t(position);
}

uint32_t ORVA_CALLBACK file_length_op(ORVA_STREAM* s, uint32_t* high) {
    if (high) *high = 0;
    const uint64_t size = file_length64_op(s);
    if (high) *high = uint32_t(size >> 32);
    return uint32_t(size);
}

// Returns the byte count the platform reports as written, so a partial write shows as a smaller
// count. It is 0 when the stream is closed or data is null.
uint32_t ORVA_CALLBACK file_write_op(ORVA_STREAM* s, const void* data, uint32_t bytes) {
    if (!s->Handle || !data) return 0;
    uint32_t done = 0;
    platform::file_write(file_of(s), data, bytes, &done);
    return done;
}

// Like the write op, returns the count actually read, which may be less than bytes; it is 0 when
// the stream is closed or data is null.
uint32_t ORVA_CALLBACK file_read_op(ORVA_STREAM* s, void* data, uint32_t bytes) {
    if (!s->Handle || !data) return 0;
    uint32_t done = 0;
    platform::file_read(file_of(s), data, bytes, &done);
    return done;
}

uint64_t ORVA_CALLBACK file_seek64_op(ORVA_STREAM* s, int64_t offset, uint8_t origin) {
    // The origin is passed straight on as a platform::FileOrigin, so only 0 to 2 are accepted. On
    // success the new absolute position is returned.
    if (!s->Handle || origin > 2) return kFailed64;
    uint64_t position = 0;
    if (!platform::file_seek(file_of(s), offset, platform::FileOrigin(origin), &position)) return kFailed64;
    return position;
}

// With a high pointer, low and *high form a 64-bit offset, and *high receives the high word of the
// new position. Without one, low is a signed 32-bit offset. It returns -1 on failure.
uint32_t ORVA_CALLBACK file_seek_op(ORVA_STREAM* s, int32_t low, int32_t* high, uint8_t origin) {
    const uint64_t position = file_seek64_op(s, join(low, high), origin);
    if (position == kFailed64) return kFailed32;
    if (high) *high = int32_t(uint32_t(position >> 32));
    return uint32_t(position);
}

void* ORVA_CALLBACK file_to_handle_op(ORVA_STREAM* s) { return s->Handle; }

// The stored path while open; all zero, an empty string, when closed.
const ORVA_WCHAR* ORVA_CALLBACK file_path_op(ORVA_STREAM* s) { return record_of(s)->path; }

// The two words are unsigned here: high 1 and low 0 truncate to 4294967296 bytes.
uint32_t ORVA_CALLBACK file_truncate64_op(ORVA_STREAM* s, uint32_t low, uint32_t high) {
    if (!s->Handle) return 0;
    return platform::file_truncate(file_of(s), (uint64_t(high) << 32) | low) ? 1 : 0;
}

// Negative lengths are refused. Low -1 with no high word gives -1 and returns 0, while low -1 with
// high 0 gives 4294967295 and goes on.
uint32_t ORVA_CALLBACK file_truncate_op(ORVA_STREAM* s, int32_t low, int32_t* high) {
    const int64_t length = join(low, high);
    if (length < 0) return 0;
    return file_truncate64_op(s, uint32_t(uint64_t(length)), uint32_t(uint64_t(length) >> 32));
}

// The function pointers are listed in the order of the ORVA_STREAM fields, and the trailing {}
// starts the path array all zero.
const FileStream kTemplate = {
    {
        {stream_close, ORVA_KIND_STREAM, nullptr},
        ORVA_STREAM_FILE,
        file_open_op,
        file_close_op,
        file_tell_op,
        file_length_op,
        file_write_op,
        file_read_op,
        file_seek_op,
        file_to_handle_op,
        file_path_op,
        file_truncate_op,
        file_truncate64_op,
        file_tell64_op,
        file_length64_op,
        file_seek64_op,
        nullptr,
    },
    {},
};

}  // namespace

// Each new file stream is a copy of kTemplate, with its owner set. The returned pointer is also
// the address of the whole FileStream record.
ORVA_STREAM* create_file_stream(ORVA_INSTANCE* owner) {
    auto* record = static_cast<FileStream*>(ORVA_Malloc(sizeof(FileStream)));
    if (!record) return nullptr;
    *record = kTemplate;
    record->stream.Header.Owner = owner;
    return &record->stream;
}

}  // namespace orva::streams
