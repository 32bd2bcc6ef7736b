// Inputs over memory: a byte buffer, a stream of raw samples, or a caller's
// block. One kind part and one set of operations serve the three; only the
// medium the bytes come from differs.
#include <cmath>
#include <cstring>

#include "core/handle.h"
#include "core/last_error.h"
#include "mixer/input.h"

namespace orva::mixer {

namespace {

// With 8-byte frames, 40 bytes (5 frames) is the smallest block accepted; 39 bytes gives 4 whole
// frames and is refused.
constexpr uint32_t kMinStaticFrames = 4;  // a block must hold more than this

MemoryInputPart& part_of(Source* source) { return input_of(source)->kind.memory; }

// Seeks to an absolute byte offset and turns the stream's zero result into false.
bool position_stream(ORVA_STREAM* stream, uint64_t offset) {
    return ORVA_Stream_Seek64(stream, int64_t(offset), ORVA_SEEK_BEGIN) != 0;
}

// Each play rewinds the medium to start, sets the byte offset back to start and the position to
// zero in the instance's default unit; if the stream cannot seek, start returns 0 and open stays
// unset.
uint32_t ORVA_CALLBACK memory_start(Source* source) {
    MemoryInputPart& part = part_of(source);
    if (part.stream && !position_stream(part.stream, part.start)) return 0;
    if (part.buffer) ORVA_Buffer_SetReadPos(part.buffer, uint32_t(part.start));
    part.offset = part.start;
    part.position = ORVA_TIME{ORVA_Ins_GetDefaultTimeUnit(source->header.Owner), 0, 0.0};
    part.open = 1;
    return 1;
}

// Only the open flag changes; the offset and position stay as they are until the next start
// rewinds them.
uint32_t ORVA_CALLBACK memory_stop(Source* source) {
    part_of(source).open = 0;
    return 1;
}

// The end test and the position are asked from any thread while the mixer
// moves them; the source's lock keeps them whole. Callers on other threads
// mostly read what the pump published from memory_status_values instead.
uint32_t ORVA_CALLBACK memory_is_eof(Source* source) {
    SourceGuard guard(source, SourceGuard::kLeavesStatus);
    const MemoryInputPart& part = part_of(source);
    return part.offset >= part.end ? 1 : 0;
}

// The open flag is read without the lock.
uint32_t ORVA_CALLBACK memory_is_open(Source* source) { return part_of(source).open; }

uint32_t ORVA_CALLBACK memory_current_time(Source* source, ORVA_TIME* out) {
    SourceGuard guard(source, SourceGuard::kLeavesStatus);
    *out = part_of(source).position;
    return 1;
}

// Both flags are always true because a memory input always knows its end and its position; eof is
// 1 once the offset reaches end.
void memory_status_values(Source* source, StatusValues* out) {
    const MemoryInputPart& part = part_of(source);
    *out = StatusValues{true, part.offset >= part.end ? 1u : 0u, true, part.position};
}

uint32_t ORVA_CALLBACK memory_raw_channel_info(Source* source, ORVA_CINFO* out) {
    *out = part_of(source).cinfo;
    return 1;
}

// The byte span is divided by the frame size and rounded down: start 0, end 100 and 8-byte frames
// give 12 frames, and the last 4 bytes are never counted.
uint64_t total_frames(const MemoryInputPart& part) { return (part.end - part.start) / part.frame_size; }

// Whole frames only, and never past the end offset.
uint32_t ORVA_CALLBACK memory_read(Input* input, void* destination, uint32_t frames) {
    MemoryInputPart& part = input->kind.memory;
    // This is zero once the offset has reached or passed end.
    const uint64_t left = part.offset < part.end ? part.end - part.offset : 0;
    // The product is taken in 64 bits so a large frame count cannot wrap before the clamp to left.
    uint64_t bytes = uint64_t(frames) * part.frame_size;
    if (bytes > left) bytes = left;
    // Trims to whole frames: 20 bytes left with 8-byte frames reads 16 bytes, which is 2 frames.
    bytes -= bytes % part.frame_size;
    // At the end a read returns kReadFailed, not 0 frames.
    if (bytes == 0) return kReadFailed;
    uint32_t got = uint32_t(bytes);
    if (part.buffer) {
        // The buffer may shorten got to what it delivered; a failed read counts as nothing read.
        if (!ORVA_Buffer_Read(part.buffer, destination, &got)) got = 0;
    } else if (part.stream) {
        got = part.stream->Read ? part.stream->Read(part.stream, destination, got) : 0;
        if (got > bytes) got = 0;  // a stream that claims more than it was asked for is broken
    } else {
        std::memcpy(destination, part.block + part.offset, got);
    }
    // The offset moves by the bytes actually delivered, while the position moves by whole frames
    // only.
    if (got == 0) return kReadFailed;
    part.offset += got;
    const uint32_t whole = got / part.frame_size;
    ORVA_Time_AddFrameNums(&part.cinfo, &part.position, whole);
    return whole;
}

// The target becomes a whole frame, so the read offset never lands inside
// a frame.
uint32_t ORVA_CALLBACK memory_seek(Input* input, const ORVA_TIME* time) {
    MemoryInputPart& part = input->kind.memory;
    ORVA_TIME frames{};
    // The requested time is converted to frames through the channel info; if the conversion fails,
    // seek returns 0 and nothing moves.
    if (!ORVA_Time_Cvt(&part.cinfo, time, ORVA_TIME_FRAMES, &frames)) return 0;
    const double total = double(total_frames(part));
    double target = frames.value > 0.0 ? frames.value : 0.0;  // NaN goes to 0 too
    // The target is clamped to [0, total] and then rounded: a request of 10.6 frames lands on 11,
    // and one past the end lands on the end.
    if (target > total) target = total;
    const uint64_t whole = uint64_t(std::llround(target));
    // For example, start 100, frame 11 and 4-byte frames give byte offset 144.
    const uint64_t offset = part.start + whole * part.frame_size;
    if (part.stream && !position_stream(part.stream, offset)) return 0;
    if (part.buffer) ORVA_Buffer_SetReadPos(part.buffer, uint32_t(offset));
    part.offset = offset;
    const ORVA_TIME at{ORVA_TIME_FRAMES, 0, double(whole)};
    // The position keeps the unit it already has and uses the instance default only when that unit
    // is 0.
    const uint32_t unit = part.position.unit ? part.position.unit : ORVA_Ins_GetDefaultTimeUnit(input->source.header.Owner);
    ORVA_Time_Cvt(&part.cinfo, &at, unit, &part.position);
    return 1;
}

uint32_t ORVA_CALLBACK memory_duration(Input* input, ORVA_TIME* out) {
    *out = ORVA_TIME{ORVA_TIME_FRAMES, 0, double(total_frames(input->kind.memory))};
    return 1;
}

// Null objects are ignored, and objects carrying the kept flag stay open; everything else handed
// to the input is closed with it.
void close_unless_kept(void* object) {
    if (object && !(static_cast<ORVA_HANDLE_HEADER*>(object)->Kind & ORVA_KIND_KEPT)) ORVA_CloseHandle(object);
}

void release_memory(Input* input) {
    // A static block is never closed, since its memory stays the caller's.
    close_unless_kept(input->kind.memory.buffer);
    close_unless_kept(input->kind.memory.stream);
}

// The shared part of the three constructors once the medium is checked.
uint32_t make_input(ORVA_INSTANCE* instance, const ORVA_CINFO& cinfo, const MemoryInputPart& medium,
                    ORVA_HANDLE* out) {
    Input* input = allocate_input(instance, cinfo);
    if (!input) return 0;
    MemoryInputPart& part = input->kind.memory;
    // The medium brings buffer or stream or block plus start and end; the fields below are derived
    // from cinfo.
    part = medium;
    part.cinfo = cinfo;
    part.frame_size = frame_size_of(cinfo);
    part.offset = part.start;
    part.position = ORVA_TIME{ORVA_Ins_GetDefaultTimeUnit(instance), 0, 0.0};
    part.duration = ORVA_TIME{ORVA_TIME_FRAMES, 0, double(total_frames(part))};
    input->source.ops = SourceOps{memory_start, memory_stop, memory_is_eof, memory_is_open, memory_current_time,
                                  memory_raw_channel_info, memory_status_values};
    input->read = memory_read;
    input->seek = memory_seek;
    input->duration = memory_duration;
    input->release_kind = release_memory;
    *out = input;
    return 1;
}

}  // namespace

}  // namespace orva::mixer

using namespace orva;
using namespace orva::mixer;

ORVA_EXPORT(uint32_t) ORVA_Input_CreateByBuffer(ORVA_INSTANCE* instance, ORVA_BUFFER* buffer, const ORVA_CINFO* cinfo,
                                                const uint32_t* start, const uint32_t* end, ORVA_HANDLE* out) {
    if (!usable_instance(instance) || !buffer || !cinfo || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!check_typed(buffer, ORVA_KIND_BUFFER)) return 0;
    uint32_t real_size = 0;
    // The buffer's real size is only queried when the caller gives no end.
    if (!end && !ORVA_Buffer_GetRealSize(buffer, &real_size)) return 0;
    MemoryInputPart medium{};
    medium.buffer = buffer;
    medium.start = start ? *start : 0;
    medium.end = end ? *end : real_size;
    // This rejects a zero frame size and any empty or reversed range, so start 10 with end 10
    // fails; an end that is given is not checked against the buffer's real size.
    if (frame_size_of(*cinfo) == 0 || medium.start >= medium.end) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    return make_input(instance, *cinfo, medium, out);
}

ORVA_EXPORT(uint32_t) ORVA_Input_CreateByStream(ORVA_INSTANCE* instance, ORVA_STREAM* stream, const ORVA_CINFO* cinfo,
                                                const uint64_t* start, const uint64_t* end, ORVA_HANDLE* out) {
    if (!usable_instance(instance) || !stream || !cinfo || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!check_typed(stream, ORVA_KIND_STREAM)) return 0;
    uint64_t length = 0;
    // If the stream's length cannot be read, the call fails with an invalid-argument error.
    if (!end && !ORVA_Stream_Length64(stream, &length)) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    MemoryInputPart medium{};
    medium.stream = stream;
    medium.start = start ? *start : 0;
    medium.end = end ? *end : length;
    if (frame_size_of(*cinfo) == 0 || medium.start >= medium.end) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    return make_input(instance, *cinfo, medium, out);
}

ORVA_EXPORT(uint32_t) ORVA_Input_CreateByStatic(ORVA_INSTANCE* instance, const void* block, uint32_t bytes,
                                                const ORVA_CINFO* cinfo, ORVA_HANDLE* out) {
    if (!usable_instance(instance) || !block || !cinfo || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    const uint32_t frame_size = frame_size_of(*cinfo);
    if (frame_size == 0 || bytes / frame_size <= kMinStaticFrames) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    MemoryInputPart medium{};
    medium.block = static_cast<const unsigned char*>(block);
    medium.start = 0;
    // The end is rounded down to whole frames: 42 bytes with 8-byte frames gives end 40.
    medium.end = uint64_t(bytes / frame_size) * frame_size;
    return make_input(instance, *cinfo, medium, out);
}
