// Outputs that hand the mix to an encoder object, which writes the target
// a sound describes: to a path or into a stream.
#include "core/handle.h"
#include "core/last_error.h"
#include "mixer/output.h"
#include "mixer/owned.h"

namespace orva::mixer {

namespace {

// Buffer length, in seconds, that encoder outputs report to the engine.
constexpr float kEncoderBufferSeconds = 0.1f;

EncoderOutputPart& part_of(Source* source) { return output_of(source)->kind.encoder; }

uint32_t ORVA_CALLBACK encoder_start(Source* source) {
    EncoderOutputPart& part = part_of(source);
    ORVA_ENCODER_OBJECT* encoder = part.encoder;
    // For a stream target, the stream is moved back to where the target starts before each start;
    // part.start is 0 for outputs made here. A failed seek fails the start with no operation.
    if ((part.file.Flags & ORVA_FILEPARAM_STREAM) && part.file.Stream &&
        !ORVA_Stream_Seek64(part.file.Stream, int64_t(part.start), ORVA_SEEK_BEGIN))
        return fail(ORVA_ERROR_NO_OPERATION);
    // The encoder gets the target and the array holding the sound, passed as an integer value. A
    // missing Startup fails the same way as a refused one.
    if (!encoder->Startup || !encoder->Startup(encoder, &part.file, reinterpret_cast<uintptr_t>(part.sounds)))
        return fail(ORVA_ERROR_NO_OPERATION);
    return 1;
}

uint32_t ORVA_CALLBACK encoder_stop(Source* source) {
    ORVA_ENCODER_OBJECT* encoder = part_of(source).encoder;
    // Without a Terminate, the stop reports 0.
    return encoder->Terminate ? encoder->Terminate(encoder) : 0;
}

uint32_t ORVA_CALLBACK encoder_is_eof(Source* source) {
    ORVA_ENCODER_OBJECT* encoder = part_of(source).encoder;
    // Missing operations answer as ended here and as closed in encoder_is_open, so an encoder
    // without them reads as finished.
    return encoder->IsEof ? encoder->IsEof(encoder) : 1;
}

uint32_t ORVA_CALLBACK encoder_is_open(Source* source) {
    ORVA_ENCODER_OBJECT* encoder = part_of(source).encoder;
    return encoder->IsOpen ? encoder->IsOpen(encoder) : 0;
}

uint32_t ORVA_CALLBACK encoder_current_time(Source* source, ORVA_TIME* out) {
    // The lock is taken without touching the status. A null position from the encoder fails with
    // no operation and leaves out as it was.
    SourceGuard guard(source, SourceGuard::kLeavesStatus);
    ORVA_ENCODER_OBJECT* encoder = part_of(source).encoder;
    const ORVA_POSITION* position = encoder->GetCurPos ? encoder->GetCurPos(encoder) : nullptr;
    if (!position) return fail(ORVA_ERROR_NO_OPERATION);
    *out = position->Current;
    return 1;
}

// With the lock held, by the pump: the position alone. The end test does
// not take the lock and is asked of the encoder itself.
void encoder_status_values(Source* source, StatusValues* out) {
    ORVA_ENCODER_OBJECT* encoder = part_of(source).encoder;
    const ORVA_POSITION* position = encoder->GetCurPos ? encoder->GetCurPos(encoder) : nullptr;
    // Reports no end value, so the end figure comes from encoder_is_eof. Without GetCurPos,
    // has_time is false as well.
    out->has_eof = false;
    out->has_time = position != nullptr;
    if (position) out->time = position->Current;
}

uint32_t ORVA_CALLBACK encoder_raw_channel_info(Source* source, ORVA_CINFO* out) {
    *out = sound_cinfo(part_of(source).sound);
    return 1;
}

uint32_t ORVA_CALLBACK encoder_write(Output* output, const void* frames, uint32_t count) {
    ORVA_ENCODER_OBJECT* encoder = output->kind.encoder.encoder;
    // Returns what Encode returns; without Encode every write fails.
    return encoder->Encode ? encoder->Encode(encoder, frames, count) : kWriteFailed;
}

float ORVA_CALLBACK encoder_buffer_length(Output*) { return kEncoderBufferSeconds; }

// Releases the encoder before the array and sound it was started with, then the stream if the
// target is one, and last the path copy.
void release_encoder(Output* output) {
    EncoderOutputPart& part = output->kind.encoder;
    close_unless_kept(part.encoder);
    ORVA_CloseHandle(part.sounds);  // holds the sound's handle, closes nothing
    close_unless_kept(part.sound);
    // Only a stream target has a stream to close; a path target has only its copy, freed below.
    if (part.file.Flags & ORVA_FILEPARAM_STREAM) close_unless_kept(part.file.Stream);
    free_path(output->source.header.Owner, part.path);
}

}  // namespace

}  // namespace orva::mixer

using namespace orva;
using namespace orva::mixer;

ORVA_EXPORT(uint32_t) ORVA_Output_CreateByEncoder(ORVA_INSTANCE* instance, ORVA_HANDLE encoder,
                                                  const ORVA_FILEPARAM* file, ORVA_SOUND* sound, uint32_t scaleMix,
                                                  ORVA_HANDLE* out) {
    if (!usable_instance(instance) || !encoder || !sound || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!check_typed(encoder, kind_id(ORVA_KIND_ENCODER)) || !check_typed(sound, ORVA_KIND_SOUND)) return 0;
    // A given record must name a path or a stream. A stream must be a stream handle, and a path
    // must be non-null.
    if (file && !(file->Flags & (ORVA_FILEPARAM_PATH | ORVA_FILEPARAM_STREAM))) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (file && (file->Flags & ORVA_FILEPARAM_STREAM) && !check_typed(file->Stream, ORVA_KIND_STREAM)) return 0;
    if (file && (file->Flags & ORVA_FILEPARAM_PATH) && !file->Path) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    const ORVA_CINFO cinfo = sound_cinfo(sound);
    // A sound format with zero bytes per sample or zero channels has no frame size and is refused.
    if (ORVA_SFMT_BYTES(cinfo.sfmt) * ORVA_CHANNEL_COUNT(cinfo.mode) == 0) return fail(ORVA_ERROR_INVALID_ARGUMENT);

    // Without a record the target is the sound's own path.
    ORVA_FILEPARAM target{};
    // sound_path lives on this stack, so copy_file_path below gives the output its own copy before
    // the function returns.
    ORVA_WCHAR sound_path[ORVA_SOUND_PATH_CHARS] = {};
    if (file) {
        target = *file;
    } else {
        if (!ORVA_Sound_GetPath(sound, sound_path, ORVA_SOUND_PATH_CHARS) || !sound_path[0])
            return fail(ORVA_ERROR_INVALID_ARGUMENT);
        target.Flags = ORVA_FILEPARAM_PATH;
        target.Path = sound_path;
    }
    ORVA_WCHAR* path = nullptr;
    // copy_file_path sets its own error on failure; nothing has been acquired yet.
    if (!copy_file_path(instance, target, &path)) return 0;
    ORVA_ARRAY* sounds = ORVA_Array_Create(instance, 1, sizeof(ORVA_SOUND*), 0);
    // The array stores the sound pointer by value. On failure, the array and the path copy made so
    // far are released and out of memory is reported.
    if (!sounds || ORVA_Array_PushBottom(sounds, &sound) < 0) {
        if (sounds) ORVA_CloseHandle(sounds);
        free_path(instance, path);
        return fail(ORVA_ERROR_OUT_OF_MEMORY);
    }
    Output* output = allocate_output(instance, cinfo, scaleMix);
    // allocate_output has already set the last error; only the array and the path copy are
    // released here.
    if (!output) {
        ORVA_CloseHandle(sounds);
        free_path(instance, path);
        return 0;
    }
    EncoderOutputPart& part = output->kind.encoder;
    // The stored target now points at the output's own path copy instead of the caller's path or
    // the stack buffer.
    part.file = with_owned_path(target, path);
    part.path = path;
    part.start = 0;
    part.sound = sound;
    part.sounds = sounds;
    part.encoder = static_cast<ORVA_ENCODER_OBJECT*>(encoder);
    output->source.ops = SourceOps{encoder_start, encoder_stop, encoder_is_eof, encoder_is_open, encoder_current_time,
                                   encoder_raw_channel_info, encoder_status_values};
    output->write = encoder_write;
    output->buffer_length = encoder_buffer_length;
    output->release_kind = release_encoder;
    *out = output;
    return 1;
}
