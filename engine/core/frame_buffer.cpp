// Frame buffer: a growing FIFO of audio frames. The frame size is not
// stored; every call that moves frames passes it. No lock: the object that
// holds a frame buffer guards it.
#include <cstddef>
#include <cstring>

#include "core/handle.h"
#include "core/last_error.h"
#include "orva.h"

// header_of casts a handle pointer straight to ORVA_HANDLE_HEADER, so the header must stay the
// first member for the checks and ORVA_CloseHandle to find it.
struct ORVA_FRAMEBUFFER {
    ORVA_HANDLE_HEADER header;
    unsigned char* data;
    uint32_t capacity;  // bytes
    // valid can exceed what capacity holds for a given frame size, after Resize shrinks the data
    // or a caller switches frame size; frames_held caps it before any read or drop.
    uint32_t valid;     // frames
};

#if UINTPTR_MAX == 0xFFFFFFFFu
// On 32 bits this is a three-word header (close, kind, owner) of 12 bytes, plus 4 each for data,
// capacity and valid, giving 24.
static_assert(sizeof(ORVA_FRAMEBUFFER) == 24, "the frame buffer record is 24 bytes");
#endif

namespace {

// The owner is the instance given to Create; every block of the buffer is taken from and returned
// to that instance's service table.
ORVA_INSTANCE* owner_of(ORVA_FRAMEBUFFER* fb) { return fb->header.Owner; }

// On failure check_typed has already set the last error, so the exports just return 0.
bool valid(const ORVA_FRAMEBUFFER* fb) { return orva::check_typed(fb, ORVA_KIND_FRAME_BUFFER); }

// Valid frames that actually fit the data for this frame size: a caller
// that changes the frame size between calls gets fewer frames, never bytes
// past the end.
uint32_t frames_held(const ORVA_FRAMEBUFFER* fb, uint32_t frame_bytes) {
    // Example: capacity 1000 and frame_bytes 8 give fit 125, so a valid count of 130 reads as 125.
    // Callers reject frame_bytes 0 before calling.
    const uint32_t fit = fb->capacity / frame_bytes;
    return fb->valid < fit ? fb->valid : fit;
}

// Makes room for `count` more frames behind the valid ones, growing the data
// to exactly the bytes they need. Sizes beyond 32 bits cannot be held.
bool make_room(ORVA_FRAMEBUFFER* fb, uint32_t frame_bytes, uint32_t count) {
    // The 64-bit product cannot wrap. Example: valid 3, count 5, frame_bytes 4 need 32 bytes.
    // Growth is exact with no slack, so each write past capacity reallocates.
    const uint64_t needed = (uint64_t(fb->valid) + count) * frame_bytes;
    if (needed > UINT32_MAX) return orva::fail(ORVA_ERROR_OUT_OF_MEMORY);
    if (needed <= fb->capacity) return true;
    ORVA_INSTANCE* owner = owner_of(fb);
    void* block = fb->data ? owner->Realloc(fb->data, uint32_t(needed)) : owner->Malloc(uint32_t(needed));
    // data and capacity change only after the allocation succeeds, so on failure the buffer keeps
    // its old block and frames.
    if (!block) return orva::fail(ORVA_ERROR_OUT_OF_MEMORY);
    fb->data = static_cast<unsigned char*>(block);
    fb->capacity = uint32_t(needed);
    return true;
}

// Drops `count` frames from the front, moving the rest down.
void drop_front(ORVA_FRAMEBUFFER* fb, uint32_t frame_bytes, uint32_t held, uint32_t count) {
    // held - count cannot underflow: Read passes the smaller of held and count, and Unprepare
    // refuses count > held. Example: held 10, count 4, frame 4 moves 24 bytes from offset 16 to 0.
    const size_t rest = size_t(held - count) * frame_bytes;
    if (rest) std::memmove(fb->data, fb->data + size_t(count) * frame_bytes, rest);
    // Frames counted in valid beyond what fit are discarded here as well.
    fb->valid = held - count;
}

// owner is read from the record before either free, and the record goes last.
void ORVA_CALLBACK frame_buffer_close(ORVA_HANDLE handle) {
    auto* fb = static_cast<ORVA_FRAMEBUFFER*>(handle);
    ORVA_INSTANCE* owner = owner_of(fb);
    if (fb->data) owner->Free(fb->data);
    owner->Free(fb);
}

}  // namespace

// capacity is in bytes; 0 leaves data null until the first write. Calloc leaves data, capacity and
// valid at zero. On any failure *out is not written.
ORVA_EXPORT(uint32_t) ORVA_FrameBuffer_Create(ORVA_INSTANCE* instance, uint32_t capacity, ORVA_FRAMEBUFFER** out) {
    if (!instance || !out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    auto* fb = static_cast<ORVA_FRAMEBUFFER*>(instance->Calloc(1, sizeof(ORVA_FRAMEBUFFER)));
    if (!fb) return orva::fail(ORVA_ERROR_OUT_OF_MEMORY);
    // A non-null Owner and Close make has_live_header accept the record, and Close lets
    // ORVA_CloseHandle free it.
    fb->header = ORVA_HANDLE_HEADER{frame_buffer_close, ORVA_KIND_FRAME_BUFFER, instance};
    if (capacity) {
        fb->data = static_cast<unsigned char*>(instance->Malloc(capacity));
        if (!fb->data) {
            instance->Free(fb);
            return orva::fail(ORVA_ERROR_OUT_OF_MEMORY);
        }
        fb->capacity = capacity;
    }
    *out = fb;
    return 1;
}

// All or nothing: either every frame is appended and *written (optional) is count, or nothing
// changes and 0 is returned.
ORVA_EXPORT(uint32_t) ORVA_FrameBuffer_Write(ORVA_FRAMEBUFFER* fb, uint32_t frameBytes, const void* frames, uint32_t count,
                                             uint32_t* written) {
    if (!valid(fb)) return 0;
    if (frameBytes == 0 || !frames || count == 0) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!make_room(fb, frameBytes, count)) return 0;
    // The append offset uses the raw valid count, not frames_held.
    std::memcpy(fb->data + size_t(fb->valid) * frameBytes, frames, size_t(count) * frameBytes);
    fb->valid += count;
    if (written) *written = count;
    return 1;
}

// read is required. An empty buffer still returns 1, with *read set to 0. Read frames are removed
// from the front.
ORVA_EXPORT(uint32_t) ORVA_FrameBuffer_Read(ORVA_FRAMEBUFFER* fb, uint32_t frameBytes, void* out, uint32_t count,
                                            uint32_t* read) {
    if (!valid(fb)) return 0;
    if (frameBytes == 0 || !out || count == 0 || !read) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    const uint32_t held = frames_held(fb, frameBytes);
    const uint32_t n = held < count ? held : count;
    if (n) {
        std::memcpy(out, fb->data, size_t(n) * frameBytes);
        drop_front(fb, frameBytes, held, n);
    }
    *read = n;
    return 1;
}

// The count frames are counted as valid at once, before the caller fills them. at is optional, and
// the pointer moves whenever make_room reallocates.
ORVA_EXPORT(uint32_t) ORVA_FrameBuffer_Prepare(ORVA_FRAMEBUFFER* fb, uint32_t frameBytes, uint32_t count, void** at) {
    if (!valid(fb)) return 0;
    if (frameBytes == 0 || count == 0) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!make_room(fb, frameBytes, count)) return 0;
    if (at) *at = fb->data + size_t(fb->valid) * frameBytes;
    fb->valid += count;
    return 1;
}

// Removes count frames from the front, as a read that discards them. Having too few frames returns
// 0 without setting the last error.
ORVA_EXPORT(uint32_t) ORVA_FrameBuffer_Unprepare(ORVA_FRAMEBUFFER* fb, uint32_t frameBytes, uint32_t count) {
    if (!valid(fb)) return 0;
    if (frameBytes == 0 || count == 0) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    const uint32_t held = frames_held(fb, frameBytes);
    if (held == 0 || count > held) return 0;
    drop_front(fb, frameBytes, held, count);
    return 1;
}

// Sets capacity to exactly bytes, shrinking too. valid is left as it is unless clear is set;
// frames_held then caps later reads. An equal size allocates nothing.
ORVA_EXPORT(uint32_t) ORVA_FrameBuffer_Resize(ORVA_FRAMEBUFFER* fb, uint32_t bytes, uint32_t clear) {
    if (!valid(fb)) return 0;
    if (bytes == 0) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (bytes != fb->capacity) {
        ORVA_INSTANCE* owner = owner_of(fb);
        void* block = fb->data ? owner->Realloc(fb->data, bytes) : owner->Malloc(bytes);
        if (!block) return orva::fail(ORVA_ERROR_OUT_OF_MEMORY);
        fb->data = static_cast<unsigned char*>(block);
        fb->capacity = bytes;
    }
    if (clear) fb->valid = 0;
    return 1;
}

// Keeps the data block and capacity; only the frame count goes.
ORVA_EXPORT(uint32_t) ORVA_FrameBuffer_Reset(ORVA_FRAMEBUFFER* fb) {
    if (!valid(fb)) return 0;
    fb->valid = 0;
    return 1;
}

// The pointer is null before the first allocation and goes stale after any growth or Resize.
ORVA_EXPORT(uint32_t) ORVA_FrameBuffer_Get(ORVA_FRAMEBUFFER* fb, void** out) {
    if (!valid(fb)) return 0;
    if (!out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = fb->data;
    return 1;
}

// Reports the raw count, which frames_held may cap for a given frame size.
ORVA_EXPORT(uint32_t) ORVA_FrameBuffer_GetValidFrames(ORVA_FRAMEBUFFER* fb, uint32_t* out) {
    if (!valid(fb)) return 0;
    if (!out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = fb->valid;
    return 1;
}
