// Outputs into memory: a byte buffer, a stream of raw samples, or a
// caller's block. One kind part and one set of operations serve the three;
// only the medium the bytes go to differs.
#include <cstring>

#include "core/handle.h"
#include "core/last_error.h"
#include "mixer/output.h"

namespace orva::mixer {

namespace {

// A block needs at least kMinStaticFrames + 1 whole frames: with 4-byte frames, 16 bytes is
// refused and 20 bytes is accepted.
constexpr uint32_t kMinStaticFrames = 4;   // a block must hold more than this
constexpr float kMemoryBufferSeconds = 0.1f;

MemoryOutputPart& part_of(Source* source) { return output_of(source)->kind.memory; }

// Position zero, in the instance's default time unit.
ORVA_TIME zero_time(Source* source) {
    return ORVA_TIME{ORVA_Ins_GetDefaultTimeUnit(source->header.Owner), 0, 0.0};
}

uint32_t ORVA_CALLBACK memory_start(Source* source) {
    MemoryOutputPart& part = part_of(source);
    // Only a block rewinds. A buffer or stream keeps writing from where the last run stopped, so
    // its end test may already be true.
    if (part.block) part.offset = 0;  // a block is written from its start each time
    part.position = zero_time(source);
    part.open = 1;
    return 1;
}

uint32_t ORVA_CALLBACK memory_stop(Source* source) {
    // Stopping only clears the flag; offset and position keep their values.
    part_of(source).open = 0;
    return 1;
}

// The end test and the position are asked from any thread while the mixer
// moves them; the source's lock keeps them whole. Callers on other threads
// mostly read what the pump published from memory_status_values instead.
uint32_t ORVA_CALLBACK memory_is_eof(Source* source) {
    SourceGuard guard(source, SourceGuard::kLeavesStatus);
    const MemoryOutputPart& part = part_of(source);
    return part.offset >= part.end ? 1 : 0;
}

uint32_t ORVA_CALLBACK memory_is_open(Source* source) { return part_of(source).open; }

uint32_t ORVA_CALLBACK memory_current_time(Source* source, ORVA_TIME* out) {
    SourceGuard guard(source, SourceGuard::kLeavesStatus);
    *out = part_of(source).position;
    return 1;
}

void memory_status_values(Source* source, StatusValues* out) {
    // The pump calls this with the lock held, so the fields are read directly: the end is reached
    // once offset is at or past end, and the position is passed on.
    const MemoryOutputPart& part = part_of(source);
    *out = StatusValues{true, part.offset >= part.end ? 1u : 0u, true, part.position};
}

uint32_t ORVA_CALLBACK memory_raw_channel_info(Source* source, ORVA_CINFO* out) {
    *out = part_of(source).cinfo;
    return 1;
}

float ORVA_CALLBACK memory_buffer_length(Output*) { return kMemoryBufferSeconds; }

// Whole frames only, and never past the end. A medium that takes nothing
// fails the write, which ends the pump's writing for this cycle.
uint32_t ORVA_CALLBACK memory_write(Output* output, const void* frames, uint32_t count) {
    MemoryOutputPart& part = output->kind.memory;
    // room is zero once offset reaches end.
    const uint64_t room = part.offset < part.end ? part.end - part.offset : 0;
    uint64_t bytes = uint64_t(count) * part.frame_size;
    if (bytes > room) bytes = room;
    // Example: 4-byte frames, count 100 and room 250 give 400 bytes, cut to 250 and then to 248,
    // which is 62 frames.
    bytes -= bytes % part.frame_size;
    // With no room for a whole frame, a block fails the write, while a buffer or stream accepts
    // nothing and returns 0.
    if (bytes == 0) return part.block ? kWriteFailed : 0;
    uint32_t taken = uint32_t(bytes);
    if (part.buffer) {
        // The buffer's write position is set from offset before each write. Offset stays below the
        // 32-bit end given at creation, so the cast keeps its value.
        ORVA_Buffer_SetWritePos(part.buffer, uint32_t(part.offset));
        if (!ORVA_Buffer_Write(part.buffer, frames, &taken)) taken = 0;
    } else if (part.stream) {
        taken = part.stream->Write ? part.stream->Write(part.stream, frames, taken) : 0;
        // A stream that claims more bytes than it was given counts as having taken nothing.
        if (taken > bytes) taken = 0;
    } else {
        std::memcpy(part.block + part.offset, frames, taken);
    }
    if (taken == 0) return kWriteFailed;
    // offset moves by every byte taken, but position moves only by the whole frames among them.
    part.offset += taken;
    const uint32_t whole = taken / part.frame_size;
    ORVA_Time_AddFrameNums(&part.cinfo, &part.position, whole);
    return whole;
}

// Closes the object unless its handle header carries the kept bit; a null object is skipped.
void close_unless_kept(void* object) {
    if (object && !(static_cast<ORVA_HANDLE_HEADER*>(object)->Kind & ORVA_KIND_KEPT)) ORVA_CloseHandle(object);
}

void release_memory(Output* output) {
    // Each pointer is null for the kinds that do not use it, so its call is skipped there. A block
    // is never closed.
    close_unless_kept(output->kind.memory.buffer);
    close_unless_kept(output->kind.memory.stream);
}

uint32_t make_output(ORVA_INSTANCE* instance, const ORVA_CINFO& cinfo, uint32_t scale_mix,
                     const MemoryOutputPart& medium, ORVA_HANDLE* out) {
    Output* output = allocate_output(instance, cinfo, scale_mix);
    if (!output) return 0;
    MemoryOutputPart& part = output->kind.memory;
    // Copies the medium's pointers and bounds, then sets the format, the frame size and a zero
    // position here.
    part = medium;
    part.cinfo = cinfo;
    part.frame_size = frame_size_of(cinfo);
    part.position = ORVA_TIME{ORVA_Ins_GetDefaultTimeUnit(instance), 0, 0.0};
    output->source.ops = SourceOps{memory_start, memory_stop, memory_is_eof, memory_is_open, memory_current_time,
                                   memory_raw_channel_info, memory_status_values};
    output->write = memory_write;
    output->buffer_length = memory_buffer_length;
    output->release_kind = release_memory;
    *out = output;
    return 1;
}

}  // namespace

}  // namespace orva::mixer

using namespace orva;
using namespace orva::mixer;

ORVA_EXPORT(uint32_t) ORVA_Output_CreateByBuffer(ORVA_INSTANCE* instance, ORVA_BUFFER* buffer, const ORVA_CINFO* cinfo,
                                                 const uint32_t* start, const uint32_t* end, uint32_t scaleMix,
                                                 ORVA_HANDLE* out) {
    if (!usable_instance(instance) || !buffer || !cinfo || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!check_typed(buffer, ORVA_KIND_BUFFER)) return 0;
    MemoryOutputPart medium{};
    medium.buffer = buffer;
    medium.offset = start ? *start : 0;
    // Without an end, the buffer may be written up to 0xFFFFFFFF. Start must lie before end: start
    // 100 with end 100 is refused.
    medium.end = end ? *end : 0xFFFFFFFFu;
    if (frame_size_of(*cinfo) == 0 || medium.offset >= medium.end) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    return make_output(instance, *cinfo, scaleMix, medium, out);
}

ORVA_EXPORT(uint32_t) ORVA_Output_CreateByStream(ORVA_INSTANCE* instance, ORVA_STREAM* stream, const ORVA_CINFO* cinfo,
                                                 const uint64_t* limit, uint32_t scaleMix, ORVA_HANDLE* out) {
    if (!usable_instance(instance) || !stream || !cinfo || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!check_typed(stream, ORVA_KIND_STREAM)) return 0;
    MemoryOutputPart medium{};
    medium.stream = stream;
    medium.offset = 0;
    // Without a limit the stream takes up to UINT64_MAX bytes. A zero limit is refused, since
    // nothing could be written.
    medium.end = limit ? *limit : UINT64_MAX;
    if (frame_size_of(*cinfo) == 0 || medium.end == 0) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    return make_output(instance, *cinfo, scaleMix, medium, out);
}

ORVA_EXPORT(uint32_t) ORVA_Output_CreateByStatic(ORVA_INSTANCE* instance, void* block, uint32_t bytes,
                                                 const ORVA_CINFO* cinfo, ORVA_HANDLE* out) {
    if (!usable_instance(instance) || !block || !cinfo || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    const uint32_t frame_size = frame_size_of(*cinfo);
    if (frame_size == 0 || bytes / frame_size <= kMinStaticFrames) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    MemoryOutputPart medium{};
    medium.block = static_cast<unsigned char*>(block);
    medium.offset = 0;
    // end is the block size rounded down to whole frames: 1000 bytes of 6-byte frames give 166
    // frames and an end of 996.
    medium.end = uint64_t(bytes / frame_size) * frame_size;
    // A block output is always created with scale mix 0.
    return make_output(instance, *cinfo, 0, medium, out);
}
