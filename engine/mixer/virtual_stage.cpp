// The virtual stage of an input and its exports.
#include "mixer/virtual_stage.h"

#include <new>

#include "core/last_error.h"
#include "mixer/engine.h"
#include "mixer/input.h"

namespace orva::mixer {

namespace {

// Recomputes the raw-to-virtual converter from the raw side, the virtual side and scale_mix, so it
// must follow any change to one of these, or the converter keeps converting with the old values.
void rebuild_converter(VirtualStage* stage) {
    build_link(&stage->raw, stage->virtual_side, stage->scale_mix, &stage->converter);
}

}  // namespace

// The layout is built before anything is allocated or changed, so a format it rejects leaves the
// input exactly as it was. An input that already has a stage keeps that stage and only re-targets
// it.
bool enable_virtual_stage(Input* input, const ORVA_CINFO& format, uint32_t scale_mix, uint32_t matrix_mode) {
    SpeakerLayout layout{};
    if (!build_speaker_layout(format.mode, &layout)) return false;
    VirtualStage* stage = input->virtual_stage;
    if (!stage) {
        ORVA_INSTANCE* owner = input->source.header.Owner;
        // The block comes zeroed from the owning instance's allocator, and both failure and
        // teardown give it back through that same owner's Free.
        void* memory = owner->Calloc(1, sizeof(VirtualStage));
        if (!memory) {
            fail(ORVA_ERROR_OUT_OF_MEMORY);
            return false;
        }
        // Placement new builds the stage in the owner's memory, so it is torn down by an explicit
        // destructor call followed by Free, never by delete.
        stage = new (memory) VirtualStage();
        // The raw side starts from the kind's format with default settings;
        // the input keeps its own settings for the links after the stage.
        if (!init_mix_params(input->raw_cinfo, &stage->raw) || !init_output_params(format, &stage->virtual_side)) {
            // The input does not point at the new stage yet, so after this free nothing refers to
            // the block and the input is unchanged.
            owner->Free(memory);
            return false;
        }
    }
    // These steps run for a new stage and a reused one alike. A re-target therefore replaces the
    // format, layout, scale-mix flag and matrix mode, but keeps the stage's raw volume, pitch and
    // speaker gains.
    stage->virtual_side.cinfo = format;
    stage->virtual_side.layout = layout;
    stage->scale_mix = scale_mix;
    stage->raw.matrix_mode = matrix_mode;
    rebuild_converter(stage);
    input->virtual_stage = stage;
    // From here on, the input's own mix parameters describe the virtual format, which is what the
    // links after the stage start from. disable_virtual_stage restores them from the stage's raw
    // side.
    input->mix.cinfo = format;
    input->mix.layout = layout;
    input->source.virtual_flag = 1;
    // The stage's converter was rebuilt directly above; the relink flag asks for the input's links
    // to be rebuilt against the new mix format.
    input->source.relink.store(1);
    return true;
}

void disable_virtual_stage(Input* input) {
    VirtualStage* stage = input->virtual_stage;
    // With no stage this returns quietly, so disabling twice, or disabling an input that never had
    // a stage, changes nothing.
    if (!stage) return;
    // The raw format is read back from the stage before the stage is freed, because once it is
    // freed no copy of it is left.
    input->mix.cinfo = stage->raw.cinfo;
    input->mix.layout = stage->raw.layout;
    input->virtual_stage = nullptr;
    input->source.virtual_flag = 0;
    input->source.relink.store(1);
    stage->~VirtualStage();
    input->source.header.Owner->Free(stage);
}

}  // namespace orva::mixer

using namespace orva;
using namespace orva::mixer;

namespace {

// A setter of the stage: under the input's lock, and the converter is
// rebuilt at once (the stage is not a link; no relink reaches it).
template <typename Change>
uint32_t change_stage(ORVA_HANDLE handle, Change change) {
    // On a bad handle this returns 0 straight away, before any lock is taken.
    Input* input = checked_input(handle);
    if (!input) return 0;
    // The guard covers the change and the converter rebuild together, so both happen under a
    // single hold of the input's lock.
    SourceGuard guard(&input->source);
    VirtualStage* stage = input->virtual_stage;
    // The setters never create a stage; without one they report NO_OPERATION and store nothing.
    if (!stage) return fail(ORVA_ERROR_NO_OPERATION);
    change(*stage);
    rebuild_converter(stage);
    return 1;
}

// The lambda captures out itself. Here out is only tested for null, which happens before the lock
// is taken.
template <typename Read>
uint32_t read_stage(ORVA_HANDLE handle, const void* out, Read read) {
    Input* input = checked_input(handle);
    if (!input) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    SourceGuard guard(&input->source);
    const VirtualStage* stage = input->virtual_stage;
    if (!stage) return fail(ORVA_ERROR_NO_OPERATION);
    read(*stage);
    return 1;
}

}  // namespace

// The frames queued for the input change width with the stage, so they are
// dropped under the lock of its engine's input table (or of its group), as
// Play drops them.
ORVA_EXPORT(uint32_t) ORVA_Input_SetVirtual(ORVA_HANDLE input, uint32_t enable, const ORVA_CINFO* format,
                                            uint32_t scaleMix, uint32_t matMode) {
    Input* in = checked_input(input);
    if (!in) return 0;
    Source* source = &in->source;
    // The state is checked once without locks, to refuse early, and checked again under the guard,
    // because it may change before the locks are held.
    if (status_of(source) != kStopped) return fail(ORVA_ERROR_BAD_INPUT_STATE);
    if (in->active_3d) return fail(ORVA_ERROR_NO_OPERATION);
    // The container lock is taken before the input's guard and released after the guard's scope
    // ends, which fixes the order of the two locks.
    lock_container(source);
    uint32_t result = 1;
    {
        SourceGuard guard(source);
        if (status_of(source) != kStopped) {
            result = fail(ORVA_ERROR_BAD_INPUT_STATE);
        } else if (enable && format) {
            result = enable_virtual_stage(in, *format, scaleMix, matMode) ? 1 : 0;
        } else {
            disable_virtual_stage(in);
        }
        // On failure the queues are kept, since a failed enable leaves the input's format as it
        // was.
        if (result) empty_mixer_queues(source);
    }
    unlock_container(source);
    return result;
}

ORVA_EXPORT(uint32_t) ORVA_Input_SetVolumeInVirtual(ORVA_HANDLE input, float volume) {
    return change_stage(input, [volume](VirtualStage& stage) { stage.raw.volume = volume; });
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetVolumeInVirtual(ORVA_HANDLE input, float* out) {
    return read_stage(input, out, [out](const VirtualStage& stage) { *out = stage.raw.volume; });
}

ORVA_EXPORT(uint32_t) ORVA_Input_SetVolumeOutVirtual(ORVA_HANDLE input, float volume) {
    return change_stage(input, [volume](VirtualStage& stage) { stage.virtual_side.volume = volume; });
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetVolumeOutVirtual(ORVA_HANDLE input, float* out) {
    return read_stage(input, out, [out](const VirtualStage& stage) { *out = stage.virtual_side.volume; });
}

ORVA_EXPORT(uint32_t) ORVA_Input_SetScaleMixVirtual(ORVA_HANDLE input, uint32_t scaleMix) {
    const uint32_t result = change_stage(input, [scaleMix](VirtualStage& stage) { stage.scale_mix = scaleMix; });
    // Only this setter also flags a relink. The cast relies on change_stage having accepted the
    // handle, which a nonzero result shows.
    if (result) static_cast<Input*>(input)->source.relink.store(1);
    return result;
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetScaleMixVirtual(ORVA_HANDLE input, uint32_t* out) {
    return read_stage(input, out, [out](const VirtualStage& stage) { *out = stage.scale_mix; });
}

// Stored as given: a mode past the last one builds like the last one.
ORVA_EXPORT(uint32_t) ORVA_Input_SetMatModeVirtual(ORVA_HANDLE input, uint32_t mode) {
    return change_stage(input, [mode](VirtualStage& stage) { stage.raw.matrix_mode = mode; });
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetMatModeVirtual(ORVA_HANDLE input, uint32_t* out) {
    return read_stage(input, out, [out](const VirtualStage& stage) { *out = stage.raw.matrix_mode; });
}

ORVA_EXPORT(uint32_t) ORVA_Input_SetMatGainVirtual(ORVA_HANDLE input, uint32_t speakerFlag, float gain) {
    // The handle is checked before the speaker flag, so a bad handle reports its own error rather
    // than INVALID_ARGUMENT.
    if (!checked_input(input)) return 0;
    uint32_t speaker = 0;
    // speaker_of_flag turns the flag into an index into speaker_gains; a flag it refuses never
    // reaches the array.
    if (!speaker_of_flag(speakerFlag, &speaker)) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    return change_stage(input, [speaker, gain](VirtualStage& stage) { stage.raw.speaker_gains[speaker] = gain; });
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetMatGainVirtual(ORVA_HANDLE input, uint32_t speakerFlag, float* out) {
    if (!checked_input(input)) return 0;
    uint32_t speaker = 0;
    if (!speaker_of_flag(speakerFlag, &speaker)) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    return read_stage(input, out, [out, speaker](const VirtualStage& stage) { *out = stage.raw.speaker_gains[speaker]; });
}

// Stored as given; a pitch that gives no usable step builds the smallest one.
ORVA_EXPORT(uint32_t) ORVA_Input_SetPitchVirtual(ORVA_HANDLE input, float pitch) {
    return change_stage(input, [pitch](VirtualStage& stage) { stage.raw.pitch = pitch; });
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetPitchVirtual(ORVA_HANDLE input, float* out) {
    return read_stage(input, out, [out](const VirtualStage& stage) { *out = stage.raw.pitch; });
}
