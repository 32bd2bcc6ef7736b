// The memory stream: a stream record over a growing byte buffer (type 4).
// Memory streams are limited to 32-bit sizes and positions.
#include "streams/streams.h"

namespace orva::streams {

namespace {

constexpr uint32_t kFailed32 = 0xFFFFFFFFu;
constexpr uint64_t kFailed64 = ~uint64_t(0);

ORVA_BUFFER* buffer_of(ORVA_STREAM* s) { return static_cast<ORVA_BUFFER*>(s->Handle); }

uint32_t size_of(ORVA_STREAM* s) {
    uint32_t size = 0;
    ORVA_Buffer_GetSize(buffer_of(s), &size);
    return size;
}

uint32_t cursor_of(ORVA_STREAM* s) {
    uint32_t cursor = 0;
    ORVA_Buffer_GetWritePos(buffer_of(s), &cursor);
    return cursor;
}

void ORVA_CALLBACK memory_close_op(ORVA_STREAM* s) {
    if (s->Handle) ORVA_CloseHandle(s->Handle);
    s->Handle = nullptr;
}

// A new buffer of `size` bytes, contents not set, replaces any earlier one
// once it exists.
uint32_t ORVA_CALLBACK memory_open_op(ORVA_STREAM* s, const void* path_or_size, const ORVA_WCHAR*) {
    const uintptr_t size = reinterpret_cast<uintptr_t>(path_or_size);
    if (size > UINT32_MAX) return 0;
    ORVA_BUFFER* buffer = nullptr;
    if (!ORVA_Buffer_Create(s->Header.Owner, ORVA_BUFFER_GROWING, uint32_t(size), &buffer)) return 0;
    memory_close_op(s);
    s->Handle = buffer;
    return 1;
}

uint32_t ORVA_CALLBACK memory_tell_op(ORVA_STREAM* s, uint32_t* high) {
    if (high) *high = 0;
    return s->Handle ? cursor_of(s) : 0;
}

uint32_t ORVA_CALLBACK memory_length_op(ORVA_STREAM* s, uint32_t* high) {
    if (high) *high = 0;
    return s->Handle ? size_of(s) : 0;
}

uint32_t ORVA_CALLBACK memory_write_op(ORVA_STREAM* s, const void* data, uint32_t bytes) {
    if (!s->Handle) return 0;
    uint32_t n = bytes;
    return ORVA_Buffer_Write(buffer_of(s), data, &n) ? bytes : 0;
}

uint32_t ORVA_CALLBACK memory_read_op(ORVA_STREAM* s, void* data, uint32_t bytes) {
    if (!s->Handle) return 0;
    uint32_t n = bytes;
    return ORVA_Buffer_Read(buffer_of(s), data, &n) ? n : 0;
}

// Moves the cursor, clamped into [0, size]; returns 0, or -1 on failure.
uint32_t ORVA_CALLBACK memory_seek_op(ORVA_STREAM* s, int32_t low, int32_t*, uint8_t origin) {
    if (!s->Handle) return kFailed32;
    const int64_t size = size_of(s);
    int64_t position;
    switch (origin) {
    case ORVA_SEEK_BEGIN: position = low; break;
    case ORVA_SEEK_CURRENT: position = int64_t(cursor_of(s)) + low; break;
    case ORVA_SEEK_END: position = low < 1 ? size + low : size; break;
    default: return kFailed32;
    }
    if (position < 0) position = 0;
    if (position > size) position = size;
    return ORVA_Buffer_SetWritePos(buffer_of(s), uint32_t(position)) ? 0 : kFailed32;
}

void* ORVA_CALLBACK memory_to_handle_op(ORVA_STREAM* s) { return s->Handle; }

const ORVA_WCHAR* ORVA_CALLBACK memory_path_op(ORVA_STREAM* s) {
    static const ORVA_WCHAR kEmpty[1] = {0};
    return s->Handle ? kEmpty : nullptr;
}

// A length that does not fit 32 bits is refused rather than cut to its low
// word, which would throw the contents away.
uint32_t ORVA_CALLBACK memory_truncate64_op(ORVA_STREAM* s, uint32_t low, uint32_t high) {
    if (!s->Handle || high != 0) return 0;
    return ORVA_Buffer_Resize(buffer_of(s), low);
}

uint32_t ORVA_CALLBACK memory_truncate_op(ORVA_STREAM* s, int32_t low, int32_t* high) {
    if (high ? *high != 0 : low < 0) return 0;
    return memory_truncate64_op(s, uint32_t(low), 0);
}

uint64_t ORVA_CALLBACK memory_tell64_op(ORVA_STREAM* s) { return s->Handle ? cursor_of(s) : 0; }

uint64_t ORVA_CALLBACK memory_length64_op(ORVA_STREAM* s) { return s->Handle ? size_of(s) : 0; }

// The 32-bit seek; offsets beyond 32 bits saturate, which clamps them to
// the same ends a 64-bit position would reach.
uint64_t ORVA_CALLBACK memory_seek64_op(ORVA_STREAM* s, int64_t offset, uint8_t origin) {
    const int32_t low = offset < INT32_MIN ? INT32_MIN : offset > INT32_MAX ? INT32_MAX : int32_t(offset);
    return memory_seek_op(s, low, nullptr, origin) == kFailed32 ? kFailed64 : 0;
}

const ORVA_STREAM kTemplate = {
    {stream_close, ORVA_KIND_STREAM, nullptr},
    ORVA_STREAM_MEMORY,
    memory_open_op,
    memory_close_op,
    memory_tell_op,
    memory_length_op,
    memory_write_op,
    memory_read_op,
    memory_seek_op,
    memory_to_handle_op,
    memory_path_op,
    memory_truncate_op,
    memory_truncate64_op,
    memory_tell64_op,
    memory_length64_op,
    memory_seek64_op,
    nullptr,
};

}  // namespace

ORVA_STREAM* create_memory_stream(ORVA_INSTANCE* owner) {
    auto* s = static_cast<ORVA_STREAM*>(ORVA_Malloc(sizeof(ORVA_STREAM)));
    if (!s) return nullptr;
    *s = kTemplate;
    s->Header.Owner = owner;
    return s;
}

}  // namespace orva::streams
