// Inputs: the record's common life (allocation, closing), the transport and
// the mixing settings. The kinds live in their own files.
#include "mixer/input.h"

#include <new>

#include "core/handle.h"
#include "core/last_error.h"
#include "mixer/engine.h"
#include "mixer/group.h"
#include "mixer/listener.h"
#include "mixer/virtual_stage.h"

namespace orva::mixer {

namespace {

constexpr float kMinPitch = 0.1f;
constexpr float kMaxPitch = 5.0f;

// Same order as ORVA_Input_Stop (status first, then the kind's stop, both under the source lock),
// but without its state and attachment checks, so closing can stop an input that is detached.
void stop_now(Input* input) {
    SourceGuard guard(&input->source);
    input->source.status.store(kStopped);
    if (input->source.ops.stop) input->source.ops.stop(&input->source);
}

// Closing stops the input, takes it out of its engine and releases its
// kind, chains and lock.
void ORVA_CALLBACK input_close(ORVA_HANDLE handle) {
    Input* input = static_cast<Input*>(handle);
    Source* source = &input->source;
    // Only a playing or paused input is stopped; a stopped one skips the kind's stop callback.
    if (status_of(source) != kStopped) stop_now(input);
    // A group member leaves its group; only an input outside any group is detached from its engine
    // directly.
    if (source->group) detach_member(group_of(static_cast<Source*>(source->group)), source);
    else if (source->engine) detach_source(source->engine, source);
    {
        // The listener link is read and changed under the input's lock, as the record's listener
        // field requires.
        SourceGuard guard(source);
        unbind_listener(source);
    }
    // A kind without release_kind has nothing of its own to free here.
    if (input->release_kind) input->release_kind(input);
    ORVA_CloseHandle(input->later_dsp_list);
    ORVA_CloseHandle(input->later_dsp_buffer);
    disable_virtual_stage(input);
    release_source(source);
    // The owner is read before the destructor runs, because the header holding it lives in the
    // record about to be destroyed and freed.
    ORVA_INSTANCE* owner = source->header.Owner;
    input->~Input();
    owner->Free(input);
}

}  // namespace

Input* allocate_input(ORVA_INSTANCE* instance, const ORVA_CINFO& cinfo) {
    // Calloc zeroes the record before the placement new, which is what makes it the "zeroed input"
    // the header promises.
    void* memory = instance->Calloc(1, sizeof(Input));
    if (!memory) {
        fail(ORVA_ERROR_OUT_OF_MEMORY);
        return nullptr;
    }
    Input* input = new (memory) Input();
    // Nothing here sets the last error on this path, so a rejected channel info leaves whatever
    // error init_mix_params set; the record is destroyed and freed as it was built.
    if (!init_mix_params(cinfo, &input->mix)) {
        input->~Input();
        instance->Free(memory);
        return nullptr;
    }
    // The 3D parameters start at their defaults, though they are used only once 3D is switched on.
    input->spatial = default_params_3d();
    input->raw_cinfo = cinfo;
    // The source is initialised last, with input_close as its close callback; until then a failure
    // frees the memory directly, and later the same memory goes through free_input.
    init_source(&input->source, input_close, ORVA_KIND_INPUT, instance);
    return input;
}

Input* checked_input(ORVA_HANDLE handle) { return check_input(handle) ? static_cast<Input*>(handle) : nullptr; }

bool speaker_of_flag(uint32_t flag, uint32_t* speaker) {
    // Only bits 0..17 count (0x3FFFF is eighteen bits). Example: flag 0x24 has bits 2 and 5, the
    // loop stops at bit 2, so speaker 2; flag 0x40000 masks to 0 and gives false. The loop ends
    // because bits is nonzero.
    const uint32_t bits = flag & 0x3FFFFu;
    if (!bits) return false;
    uint32_t bit = 0;
    while (!(bits & (1u << bit))) ++bit;
    *speaker = bit;
    return true;
}

void empty_input_slot(Engine* engine, Source* source) {
    // An input with no slot in this engine has nothing queued to forget.
    InputSlot* slot = input_slot_of(engine, source);
    if (!slot) return;
    ORVA_FrameBuffer_Reset(slot->frame_queue);
    if (slot->decode_buffer) ORVA_FrameBuffer_Reset(slot->decode_buffer);
    // Empty link entries are skipped.
    for (Link* link : slot->links) {
        if (!link) continue;
        link->read_position = 0;
        ORVA_FrameBuffer_Reset(link->later_dsp_buffer);
    }
    VirtualStage* stage = input_of(source)->virtual_stage;
    // The stage's fractional position goes back to 0, so resampling restarts without carrying a
    // partial step from before.
    if (stage) stage->converter.fraction = 0;
}

// The kind starts first (3D on needs the raw format some kinds know only
// once started); a failure to switch 3D on stops it again. A member of a
// group plays without an output of its own: it is attached to its group.
uint32_t play_input(Input* in, const uint8_t* loops, bool with_3d) {
    Source* source = &in->source;
    // Only a stopped input can be played, and it must be attached; a top-level input also needs an
    // engine with at least one started output, while a member plays through its group.
    if (status_of(source) != kStopped) return fail(ORVA_ERROR_BAD_INPUT_STATE);
    if (!is_attached(source)) return fail(ORVA_ERROR_NOT_ATTACHED);
    Engine* engine = source->engine;
    if (!source->group && count_started_outputs(engine) == 0) return fail(ORVA_ERROR_NO_STARTED_OUTPUT);
    {
        SourceGuard guard(source);
        // The kind is started under the source lock alone, before the container lock; if it
        // refuses, play returns 0 without touching 3D, status or queues.
        if (source->ops.start && !source->ops.start(source)) return 0;
    }

    // The container's lock before the input's own, as the mixer takes them.
    uint32_t result = 1;
    Source* parent = static_cast<Source*>(source->group);
    lock_container(source);
    {
        SourceGuard guard(source);
        if (!with_3d) {
            switch_3d_off(in);
        } else if (!switch_3d_on(in)) {
            if (source->ops.stop) source->ops.stop(source);
            result = 0;
        }
        if (result) {
            // Without a loop count the previous counter is kept.
            if (loops) source->loop_counter.store(*loops);
            // The queues are emptied before the status becomes playing, and both happen while the
            // container and source locks are held.
            empty_mixer_queues(source);
            if (in->virtual_stage) in->virtual_stage->converter.fraction = 0;
            source->status.store(kPlaying);
            // A member is also restarted inside its group's own bookkeeping.
            if (parent) restart_member(group_of(parent), source);
            // Both chains, the one before mixing and the later one per link, start from a clean
            // state.
            reset_dsp_chain(source->dsp_list, source->dsp_buffer);
            reset_dsp_chain(in->later_dsp_list, in->later_dsp_buffer);
        }
    }
    unlock_container(source);
    // Only a top-level input wakes its engine, and only after both locks are left.
    if (result && !parent) wake(engine);
    return result;
}

void lock_container(Source* source) {
    // The group's lock wins over the engine's; a source with neither takes no lock.
    if (source->group) platform::lock_enter(&static_cast<Source*>(source->group)->lock);
    else if (source->engine) platform::lock_enter(&source->engine->input_table_lock);
}

void unlock_container(Source* source) {
    // The same choice as lock_container, so group and engine must stay unchanged between the two
    // calls.
    if (source->group) platform::lock_leave(&static_cast<Source*>(source->group)->lock);
    else if (source->engine) platform::lock_leave(&source->engine->input_table_lock);
}

void empty_mixer_queues(Source* source) {
    if (source->group) {
        InputGroup* group = group_of(static_cast<Source*>(source->group));
        // A member without a slot in its group has nothing queued.
        if (MemberSlot* slot = member_slot_of(group, source)) {
            ORVA_FrameBuffer_Reset(slot->queue.frame_queue);
            if (slot->queue.decode_buffer) ORVA_FrameBuffer_Reset(slot->queue.decode_buffer);
            ORVA_FrameBuffer_Reset(slot->link.later_dsp_buffer);
            slot->link.read_position = 0;
        }
    } else if (source->engine) {
        // Unlike the group path, the engine path also resets the virtual stage's position.
        empty_input_slot(source->engine, source);
    }
}

// Unlike input_close, this releases no kind part, chains, listener or attachment; it only pairs
// with allocate_input and init_source.
void free_input(Input* input) {
    ORVA_INSTANCE* owner = input->source.header.Owner;
    release_source(&input->source);
    input->~Input();
    owner->Free(input);
}

}  // namespace orva::mixer

using namespace orva;
using namespace orva::mixer;

namespace {

// Transport: inputs and input groups alike (a group starts with an input
// record, and its operations are its own).
Input* transport_input(ORVA_HANDLE handle) {
    // Accepts input groups as well, so Play, Stop, Pause, Resume and Seek work on both.
    return check_input_side(handle) ? static_cast<Input*>(handle) : nullptr;
}

// A setter: under the input's lock, then the links are rebuilt at the next pump.
template <typename Change>
uint32_t change_mix(ORVA_HANDLE handle, Change change) {
    Input* input = checked_input(handle);
    if (!input) return 0;
    SourceGuard guard(&input->source);
    change(input->mix);
    // The relink flag makes the next pump rebuild the links from the new settings.
    input->source.relink.store(1);
    return 1;
}

template <typename Read>
uint32_t read_mix(ORVA_HANDLE handle, void* out, Read read) {
    Input* input = checked_input(handle);
    if (!input) return 0;
    // A null destination is rejected only after the handle has been checked.
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    SourceGuard guard(&input->source);
    read(input->mix);
    return 1;
}

}  // namespace

ORVA_EXPORT(uint32_t) ORVA_Input_Play(ORVA_HANDLE input, const uint8_t* loops) {
    Input* in = transport_input(input);
    // Plain Play passes false to play_input, so an input with 3D on has it switched off.
    return in ? play_input(in, loops, false) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Input_Stop(ORVA_HANDLE input) {
    Input* in = transport_input(input);
    if (!in) return 0;
    // Stopping a stopped input is an error, and the mixer's queues are not emptied here; the next
    // play empties them.
    if (status_of(&in->source) == kStopped) return fail(ORVA_ERROR_BAD_INPUT_STATE);
    if (!is_attached(&in->source)) return fail(ORVA_ERROR_NOT_ATTACHED);
    SourceGuard guard(&in->source);
    in->source.status.store(kStopped);
    if (in->source.ops.stop) in->source.ops.stop(&in->source);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Input_Pause(ORVA_HANDLE input) {
    Input* in = transport_input(input);
    if (!in) return 0;
    // Only a playing input can pause. No kind callback is made, only the status changes.
    if (status_of(&in->source) != kPlaying) return fail(ORVA_ERROR_BAD_INPUT_STATE);
    if (!is_attached(&in->source)) return fail(ORVA_ERROR_NOT_ATTACHED);
    SourceGuard guard(&in->source);
    in->source.status.store(kPaused);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Input_Resume(ORVA_HANDLE input) {
    Input* in = transport_input(input);
    if (!in) return 0;
    // Only a paused input resumes; unlike play, the kind is not started again.
    if (status_of(&in->source) != kPaused) return fail(ORVA_ERROR_BAD_INPUT_STATE);
    Engine* engine = in->source.engine;
    if (!is_attached(&in->source)) return fail(ORVA_ERROR_NOT_ATTACHED);
    {
        SourceGuard guard(&in->source);
        in->source.status.store(kPlaying);
    }
    // The engine is woken after the source lock is left, and not for a group member.
    if (!in->source.group) wake(engine);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Input_Seek(ORVA_HANDLE input, const ORVA_TIME* time) {
    Input* in = transport_input(input);
    if (!in) return 0;
    if (!time) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    // A kind without a seek operation reports NO_OPERATION; otherwise the kind's answer is
    // returned as given.
    if (!in->seek) return fail(ORVA_ERROR_NO_OPERATION);
    SourceGuard guard(&in->source);
    return in->seek(in, time);
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetDuration(ORVA_HANDLE input, ORVA_TIME* out) {
    Input* in = checked_input(input);
    if (!in) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!in->duration) return fail(ORVA_ERROR_NO_OPERATION);
    SourceGuard guard(&in->source);
    return in->duration(in, out);
}

ORVA_EXPORT(uint32_t) ORVA_Input_SetVolume(ORVA_HANDLE input, float volume) {
    // The volume is stored without a range check.
    return change_mix(input, [volume](MixParams& mix) { mix.volume = volume; });
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetVolume(ORVA_HANDLE input, float* out) {
    return read_mix(input, out, [out](const MixParams& mix) { *out = mix.volume; });
}

// Written so that NaN falls to the lower bound with everything not above it.
ORVA_EXPORT(uint32_t) ORVA_Input_SetPitch(ORVA_HANDLE input, float pitch) {
    // Traces: 7.0 is stored as 5.0, 2.0 as 2.0, and -1.0 or 0.05 as 0.1; NaN fails both
    // comparisons and stays 0.1.
    float stored = kMinPitch;
    if (pitch >= kMaxPitch) stored = kMaxPitch;
    else if (pitch > kMinPitch) stored = pitch;
    return change_mix(input, [stored](MixParams& mix) { mix.pitch = stored; });
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetPitch(ORVA_HANDLE input, float* out) {
    return read_mix(input, out, [out](const MixParams& mix) { *out = mix.pitch; });
}

// A mode outside 0..4 is not taken: the matrix stays as the last build made it.
ORVA_EXPORT(uint32_t) ORVA_Input_SetMatMode(ORVA_HANDLE input, uint32_t mode) {
    Input* in = checked_input(input);
    if (!in) return 0;
    // An unknown mode such as 7 still returns success, with nothing stored and no relink.
    if (mode > kMatrixWrapChannels) return 1;
    return change_mix(input, [mode](MixParams& mix) { mix.matrix_mode = mode; });
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetMatMode(ORVA_HANDLE input, uint32_t* out) {
    return read_mix(input, out, [out](const MixParams& mix) { *out = mix.matrix_mode; });
}

ORVA_EXPORT(uint32_t) ORVA_Input_SetMatGain(ORVA_HANDLE input, uint32_t speakerFlag, float gain) {
    // The handle is checked first, so a bad handle fails before the flag is judged. Example: flag
    // 0 gives INVALID_ARGUMENT, flag 0x3 sets speaker 0.
    if (!checked_input(input)) return 0;
    uint32_t speaker = 0;
    if (!speaker_of_flag(speakerFlag, &speaker)) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    return change_mix(input, [speaker, gain](MixParams& mix) { mix.speaker_gains[speaker] = gain; });
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetMatGain(ORVA_HANDLE input, uint32_t speakerFlag, float* out) {
    if (!checked_input(input)) return 0;
    uint32_t speaker = 0;
    if (!speaker_of_flag(speakerFlag, &speaker)) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    return read_mix(input, out, [out, speaker](const MixParams& mix) { *out = mix.speaker_gains[speaker]; });
}

// Takes effect at the next pump without a relink. Modes past the last one
// would index past the tables of taps, so they are held to the last mode.
ORVA_EXPORT(uint32_t) ORVA_Input_SetResampler(ORVA_HANDLE input, uint32_t mode) {
    Input* in = checked_input(input);
    if (!in) return 0;
    SourceGuard guard(&in->source);
    // Any mode of kResamplerModes or more is stored as kResamplerModes - 1.
    in->mix.resampler = mode < kResamplerModes ? mode : kResamplerModes - 1;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetResampler(ORVA_HANDLE input, uint32_t* out) {
    return read_mix(input, out, [out](const MixParams& mix) { *out = mix.resampler; });
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetChannelFormat(ORVA_HANDLE input, ORVA_CINFO* out) {
    // This is the mixing format in mix.cinfo, not what the kind delivers.
    return read_mix(input, out, [out](const MixParams& mix) { *out = mix.cinfo; });
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetRawChannelFormat(ORVA_HANDLE input, ORVA_CINFO* out) {
    // raw_cinfo lies outside MixParams, so it is read here directly rather than through read_mix.
    Input* in = checked_input(input);
    if (!in) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    SourceGuard guard(&in->source);
    *out = in->raw_cinfo;
    return 1;
}

// The later chain runs once per link, on frames already in that output's
// format.
ORVA_EXPORT(uint32_t) ORVA_Input_AddLaterDSP(ORVA_HANDLE input, ORVA_HANDLE dsp) {
    Input* in = checked_input(input);
    // These three act on the input's later chain, not on the source's own dsp_list.
    return in ? chain_add(&in->source, &in->later_dsp_list, &in->later_dsp_buffer, dsp) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Input_DeleteLaterDSP(ORVA_HANDLE input, ORVA_HANDLE dsp) {
    Input* in = checked_input(input);
    return in ? chain_delete(&in->source, &in->later_dsp_list, &in->later_dsp_buffer, dsp) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Input_RemoveLaterDSP(ORVA_HANDLE input, ORVA_HANDLE dsp) {
    Input* in = checked_input(input);
    return in ? chain_remove(&in->source, &in->later_dsp_list, &in->later_dsp_buffer, dsp) : 0;
}
