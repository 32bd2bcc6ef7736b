// 3D processing of inputs: switching it on and off, Play3D, binding to a
// listener, and the 3D parameters. Input groups share these through the
// input record they start with.
#include <cfloat>

#include "core/handle.h"
#include "core/last_error.h"
#include "mixer/engine.h"
#include "mixer/input.h"
#include "mixer/listener.h"
#include "mixer/virtual_stage.h"

namespace orva::mixer {

bool switch_3d_on(Input* input) {
    Source* source = &input->source;
    // Already on means success with no relink and no stage change.
    if (input->active_3d) return true;
    // A group member cannot switch 3D on.
    if (source->group) return fail(ORVA_ERROR_NO_OPERATION);
    // A mixing layout that is already front-centre mono needs no stage, so the relink below is the
    // only change.
    if (!is_front_centre_mono(input->mix.layout)) {
        // A group mixes its members straight into its format; it has no
        // stage to reach mono through.
        if (is_group(source)) return fail(ORVA_ERROR_NO_OPERATION);
        ORVA_CINFO raw{};
        SpeakerLayout raw_layout{};
        // The kind must be able to report its raw format; without it 3D cannot start.
        if (!source->ops.raw_channel_info || !source->ops.raw_channel_info(source, &raw))
            return fail(ORVA_ERROR_NO_OPERATION);
        // When the raw format is already front-centre mono, any old stage is dropped rather than
        // kept.
        if (build_speaker_layout(raw.mode, &raw_layout) && is_front_centre_mono(raw_layout)) {
            disable_virtual_stage(input);
        } else {
            // Every raw channel at the same share: the source is heard whole
            // from its one point.
            const ORVA_CINFO mono{raw.sfmt, kMonoFrontCentre, raw.rate};
            // A failed stage setup leaves active_3d unset and returns false with whatever error
            // enable_virtual_stage set.
            if (!enable_virtual_stage(input, mono, 1, kMatrixAllSpeakers)) return false;
        }
    }
    input->active_3d = 1;
    source->relink.store(1);
    return true;
}

void switch_3d_off(Input* input) {
    // Switching off when already off changes nothing and triggers no relink.
    if (!input->active_3d) return;
    disable_virtual_stage(input);
    input->active_3d = 0;
    input->source.relink.store(1);
}

}  // namespace orva::mixer

using namespace orva;
using namespace orva::mixer;

namespace {

Input* checked_source_3d(ORVA_HANDLE handle) {
    // Input groups pass too, so they share the 3D exports.
    return check_input_side(handle) ? static_cast<Input*>(handle) : nullptr;
}

// A 3D setter: 3D must be on; stored under the source's lock, and the
// links are rebuilt at the next pump.
template <typename Change>
uint32_t change_3d(ORVA_HANDLE handle, Change change) {
    Input* input = checked_source_3d(handle);
    if (!input) return 0;
    SourceGuard guard(&input->source);
    // active_3d is tested under the source lock, the same lock Active3D holds while it changes it.
    if (!input->active_3d) return fail(ORVA_ERROR_NO_3D);
    change(input->spatial);
    input->source.relink.store(1);
    return 1;
}

template <typename Read>
uint32_t read_3d(ORVA_HANDLE handle, bool outputs_given, Read read) {
    Input* input = checked_source_3d(handle);
    if (!input) return 0;
    // The caller decides what counts as given: all three pointers for vectors, at least one for
    // the optional pairs and the cone.
    if (!outputs_given) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    SourceGuard guard(&input->source);
    if (!input->active_3d) return fail(ORVA_ERROR_NO_3D);
    read(input->spatial);
    return 1;
}

void store3(float* target, float x, float y, float z) {
    target[0] = x;
    target[1] = y;
    target[2] = z;
}

void load3(const float* source, float* x, float* y, float* z) {
    *x = source[0];
    *y = source[1];
    *z = source[2];
}

// Distances below 1 (and NaN) become 1.
float at_least_one(float value) { return value >= 1.0f ? value : 1.0f; }

// Angles are held to [0, 360] degrees (NaN to 0).
float cone_angle(float degrees) {
    // Example: 400 becomes 360, and -10 or NaN becomes 0.
    if (degrees > 360.0f) return 360.0f;
    return degrees > 0.0f ? degrees : 0.0f;
}

}  // namespace

// The queued frames may change width with the stage, so they are dropped
// under the lock of the engine's input table (or of the group), as Play
// drops them.
ORVA_EXPORT(uint32_t) ORVA_Input_Active3D(ORVA_HANDLE input, uint32_t enable) {
    Input* in = checked_source_3d(input);
    if (!in) return 0;
    Source* source = &in->source;
    if (status_of(source) != kStopped) return fail(ORVA_ERROR_BAD_INPUT_STATE);
    lock_container(source);
    uint32_t result = 1;
    {
        SourceGuard guard(source);
        if (status_of(source) != kStopped) {
            result = fail(ORVA_ERROR_BAD_INPUT_STATE);
        } else if (enable) {
            result = switch_3d_on(in) ? 1 : 0;
        } else {
            switch_3d_off(in);
        }
        // The queues are emptied on any success, even when 3D was already in the requested state.
        if (result) empty_mixer_queues(source);
    }
    unlock_container(source);
    return result;
}

ORVA_EXPORT(uint32_t) ORVA_Input_IsActive3D(ORVA_HANDLE input, uint32_t* out) {
    Input* in = checked_source_3d(input);
    if (!in) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    SourceGuard guard(&in->source);
    *out = in->active_3d;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Input_Play3D(ORVA_HANDLE input, const uint8_t* loops) {
    Input* in = checked_source_3d(input);
    // Play3D keeps 3D on, or switches it on, after the kind starts.
    return in ? play_input(in, loops, true) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Input_BindListener3D(ORVA_HANDLE input, ORVA_HANDLE listener) {
    // Binding is done by the listener's call, with the arguments in the other order.
    return ORVA_Listener_AddSource(listener, input);
}

ORVA_EXPORT(uint32_t) ORVA_Input_SetRollOff3D(ORVA_HANDLE input, float rolloff) {
    return change_3d(input, [=](Params3D& p) { p.rolloff = rolloff; });
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetRollOff3D(ORVA_HANDLE input, float* rolloff) {
    return read_3d(input, rolloff != nullptr, [=](const Params3D& p) { *rolloff = p.rolloff; });
}

// The strength is the inverse of the roll-off; a strength of 0 is the
// strongest roll-off there is.
ORVA_EXPORT(uint32_t) ORVA_Input_SetStrength3D(ORVA_HANDLE input, float strength) {
    // Example: strength 4 gives a roll-off of 0.25, and strength 0 gives FLT_MAX instead of a
    // division by zero.
    const float rolloff = strength != 0.0f ? 1.0f / strength : FLT_MAX;
    return change_3d(input, [=](Params3D& p) { p.rolloff = rolloff; });
}

ORVA_EXPORT(uint32_t) ORVA_Input_SetDopplerGain3D(ORVA_HANDLE input, float gain) {
    return change_3d(input, [=](Params3D& p) { p.doppler_gain = gain; });
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetDopplerGain3D(ORVA_HANDLE input, float* gain) {
    return read_3d(input, gain != nullptr, [=](const Params3D& p) { *gain = p.doppler_gain; });
}

ORVA_EXPORT(uint32_t) ORVA_Input_SetPosition3D(ORVA_HANDLE input, float x, float y, float z) {
    return change_3d(input, [=](Params3D& p) { store3(p.position, x, y, z); });
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetPosition3D(ORVA_HANDLE input, float* x, float* y, float* z) {
    return read_3d(input, x && y && z, [=](const Params3D& p) { load3(p.position, x, y, z); });
}

ORVA_EXPORT(uint32_t) ORVA_Input_SetVelocity3D(ORVA_HANDLE input, float x, float y, float z) {
    return change_3d(input, [=](Params3D& p) { store3(p.velocity, x, y, z); });
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetVelocity3D(ORVA_HANDLE input, float* x, float* y, float* z) {
    return read_3d(input, x && y && z, [=](const Params3D& p) { load3(p.velocity, x, y, z); });
}

ORVA_EXPORT(uint32_t) ORVA_Input_Move3D(ORVA_HANDLE input, float x, float y, float z) {
    return change_3d(input, [=](Params3D& p) {
        // The velocity is computed from the old position before it is overwritten. Example: moving
        // from (1,0,0) to (4,0,2) gives velocity (3,0,2).
        store3(p.velocity, x - p.position[0], y - p.position[1], z - p.position[2]);
        store3(p.position, x, y, z);
    });
}

ORVA_EXPORT(uint32_t) ORVA_Input_SetDirection3D(ORVA_HANDLE input, float x, float y, float z) {
    return change_3d(input, [=](Params3D& p) { store3(p.direction, x, y, z); });
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetDirection3D(ORVA_HANDLE input, float* x, float* y, float* z) {
    return read_3d(input, x && y && z, [=](const Params3D& p) { load3(p.direction, x, y, z); });
}

ORVA_EXPORT(uint32_t) ORVA_Input_SetDistance3D(ORVA_HANDLE input, const float* reference, const float* maximum) {
    return change_3d(input, [=](Params3D& p) {
        // A null pointer leaves that distance as it was. Both null still succeeds and still
        // relinks.
        if (reference) p.ref_distance = at_least_one(*reference);
        if (maximum) p.max_distance = at_least_one(*maximum);
    });
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetDistance3D(ORVA_HANDLE input, float* reference, float* maximum) {
    // At least one output pointer is needed, and only the given ones are written.
    return read_3d(input, reference || maximum, [=](const Params3D& p) {
        if (reference) *reference = p.ref_distance;
        if (maximum) *maximum = p.max_distance;
    });
}

ORVA_EXPORT(uint32_t) ORVA_Input_SetCone3D(ORVA_HANDLE input, const float* inner, const float* outer,
                                           const float* outerGain) {
    return change_3d(input, [=](Params3D& p) {
        if (inner) p.cone_inner = cone_angle(*inner);
        if (outer) p.cone_outer = cone_angle(*outer);
        // The outer gain is stored as given, without a bound, unlike the two angles.
        if (outerGain) p.cone_outer_gain = *outerGain;
    });
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetCone3D(ORVA_HANDLE input, float* inner, float* outer, float* outerGain) {
    return read_3d(input, inner || outer || outerGain, [=](const Params3D& p) {
        if (inner) *inner = p.cone_inner;
        if (outer) *outer = p.cone_outer;
        if (outerGain) *outerGain = p.cone_outer_gain;
    });
}

ORVA_EXPORT(uint32_t) ORVA_Input_SetHeadRelative3D(ORVA_HANDLE input, uint32_t relative) {
    // Any nonzero value is stored as given, not reduced to 1.
    return change_3d(input, [=](Params3D& p) { p.head_relative = relative; });
}

ORVA_EXPORT(uint32_t) ORVA_Input_GetHeadRelative3D(ORVA_HANDLE input, uint32_t* relative) {
    return read_3d(input, relative != nullptr, [=](const Params3D& p) { *relative = p.head_relative; });
}
