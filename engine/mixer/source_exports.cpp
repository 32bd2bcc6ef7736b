// The ORVA_Source_ exports: the header fields every input, input group and
// output shares.
#include "core/handle.h"
#include "core/last_error.h"
#include "mixer/engine.h"
#include "mixer/group.h"
#include "mixer/input.h"
#include "mixer/output.h"
#include "mixer/published_status.h"

using namespace orva;
using namespace orva::mixer;

namespace {

// A null source fails quietly; a handle that is no source fails with 1.
Source* source_of(ORVA_HANDLE handle) {
    if (!handle || !check_source(handle)) return nullptr;
    return static_cast<Source*>(handle);
}

// A null out pointer fails with ORVA_ERROR_INVALID_ARGUMENT and writes nothing; otherwise the
// value is stored and 1 returned, which every getter here passes on.
template <typename T>
uint32_t write_out(T* out, T value) {
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = value;
    return 1;
}

}  // namespace

ORVA_EXPORT(uint32_t) ORVA_Source_GetInstance(ORVA_HANDLE source, ORVA_INSTANCE** out) {
    Source* s = source_of(source);
    return s ? write_out(out, s->header.Owner) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Source_GetEngine(ORVA_HANDLE source, ORVA_HANDLE* out) {
    Source* s = source_of(source);
    return s ? write_out(out, static_cast<ORVA_HANDLE>(s->engine)) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Source_GetGroup(ORVA_HANDLE source, ORVA_HANDLE* out) {
    Source* s = source_of(source);
    return s ? write_out(out, static_cast<ORVA_HANDLE>(s->group)) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Source_IsInput(ORVA_HANDLE source, uint32_t* out) {
    Source* s = source_of(source);
    // Input side and output side are separate Kind bits, so IsInput and IsOutput are each read on
    // their own.
    return s ? write_out(out, uint32_t((s->header.Kind & ORVA_KIND_INPUT_SIDE) ? 1 : 0)) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Source_IsOutput(ORVA_HANDLE source, uint32_t* out) {
    Source* s = source_of(source);
    return s ? write_out(out, uint32_t((s->header.Kind & ORVA_KIND_OUTPUT_SIDE) ? 1 : 0)) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Source_IsGroup(ORVA_HANDLE source, uint32_t* out) {
    Source* s = source_of(source);
    return s ? write_out(out, uint32_t(is_group(s) ? 1 : 0)) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Source_GetID(ORVA_HANDLE source, uint32_t* out) {
    Source* s = source_of(source);
    // A free source reports kNoSlot, 255, as its id.
    return s ? write_out(out, uint32_t(s->slot_id)) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Source_GetStatus(ORVA_HANDLE source, uint32_t* out) {
    Source* s = source_of(source);
    return s ? write_out(out, status_of(s)) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Source_IsVirtual(ORVA_HANDLE source, uint32_t* out) {
    Source* s = source_of(source);
    return s ? write_out(out, s->virtual_flag) : 0;
}

// The engine's (or group's) sum moves by the difference under the source's
// lock, which attaching and detaching also hold while they add or subtract
// the priority: the sum always equals the current priorities of the members.
ORVA_EXPORT(uint32_t) ORVA_Source_SetPriority(ORVA_HANDLE source, uint32_t priority) {
    // The delta is computed modulo 2^32: lowering from 500 to 300 gives 2^32 - 200, and adding
    // that to a 32-bit unsigned sum takes 200 off. A source in a group moves only the group's sum;
    // a source that is neither input side nor in a group moves no sum at all.
    Source* s = source_of(source);
    if (!s) return 0;
    SourceGuard guard(s);
    const uint32_t delta = priority - s->priority.load();
    if (s->group) {
        group_of(static_cast<Source*>(s->group))->priority_sum.fetch_add(delta);
    } else if (s->engine && is_input_side(s)) {
        s->engine->priority_sum.fetch_add(delta);
    }
    s->priority.store(priority);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Source_GetPriority(ORVA_HANDLE source, uint32_t* out) {
    Source* s = source_of(source);
    return s ? write_out(out, s->priority.load()) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Source_GetLoopTimes(ORVA_HANDLE source, uint8_t* out) {
    Source* s = source_of(source);
    // As the loop counter field states, 255 stands for endless plays, while 0 and 1 both mean one
    // play.
    return s ? write_out(out, s->loop_counter.load()) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Source_SetUserData(ORVA_HANDLE source, uint32_t value) {
    Source* s = source_of(source);
    if (!s) return 0;
    s->user_data = value;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Source_GetUserData(ORVA_HANDLE source, uint32_t* out) {
    Source* s = source_of(source);
    return s ? write_out(out, s->user_data) : 0;
}

// Polled by players while the mixer works: what the pump published answers
// without the source's lock while it holds.
ORVA_EXPORT(uint32_t) ORVA_Source_IsEof(ORVA_HANDLE source, uint32_t* out) {
    // The argument and operation checks come first, so a kind without is_eof fails with
    // ORVA_ERROR_NO_OPERATION even when a status was published. Without a published end, the
    // kind's own is_eof answers.
    Source* s = source_of(source);
    if (!s) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!s->ops.is_eof) return fail(ORVA_ERROR_NO_OPERATION);
    StatusValues published{};
    *out = published_status(s, &published) && published.has_eof ? published.eof : s->ops.is_eof(s);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Source_GetCurTime(ORVA_HANDLE source, ORVA_TIME* out) {
    Source* s = source_of(source);
    if (!s) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!s->ops.current_time) return fail(ORVA_ERROR_NO_OPERATION);
    StatusValues published{};
    // A published time answers in full; otherwise current_time fills out and its result is
    // returned as it is.
    if (published_status(s, &published) && published.has_time) {
        *out = published.time;
        return 1;
    }
    return s->ops.current_time(s, out);
}

ORVA_EXPORT(uint32_t) ORVA_Source_AddDSP(ORVA_HANDLE source, ORVA_HANDLE dsp) {
    Source* s = source_of(source);
    // A source's own chain lives in dsp_list and dsp_buffer; the chain helpers check the DSP's
    // kind and take the lock.
    return s ? chain_add(s, &s->dsp_list, &s->dsp_buffer, dsp) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Source_DeleteDSP(ORVA_HANDLE source, ORVA_HANDLE dsp) {
    Source* s = source_of(source);
    return s ? chain_delete(s, &s->dsp_list, &s->dsp_buffer, dsp) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Source_RemoveDSP(ORVA_HANDLE source, ORVA_HANDLE dsp) {
    Source* s = source_of(source);
    return s ? chain_remove(s, &s->dsp_list, &s->dsp_buffer, dsp) : 0;
}

// An input keeps the coefficients and turns them into its DSP gain and
// values at the next link build; an output uses them as they are. The
// lock keeps the mixer from reading them half-written.
ORVA_EXPORT(uint32_t) ORVA_Source_SetDSPCoeff(ORVA_HANDLE source, float c1, float c2, float c3) {
    Source* s = source_of(source);
    if (!s) return 0;
    SourceGuard guard(s);
    // Groups are input side too, so input_of serves both; any other source is treated as an
    // output.
    if (is_input_side(s)) {
        MixParams& mix = input_of(s)->mix;  // inputs and groups alike
        mix.dsp_coeff[0] = c1;
        mix.dsp_coeff[1] = c2;
        mix.dsp_coeff[2] = c3;
    } else {
        OutputParams& params = output_of(s)->params;
        params.dsp_gain = c1;
        params.dsp_value2 = c2;
        params.dsp_value3 = c3;
    }
    // This is set after the new values are in place, so the mixer's next link build reads them.
    s->relink.store(1);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Source_GetDSPCoeff(ORVA_HANDLE source, float* c1, float* c2, float* c3) {
    Source* s = source_of(source);
    if (!s) return 0;
    // At least one out pointer is needed; any of the three may be null and is then skipped.
    if (!c1 && !c2 && !c3) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    // The lock makes the three values come from a single write, never a mix of an old set and a
    // new one.
    SourceGuard guard(s);
    float values[3] = {1.0f, 1.0f, 1.0f};
    if (is_input_side(s)) {
        const MixParams& mix = input_of(s)->mix;
        values[0] = mix.dsp_coeff[0];
        values[1] = mix.dsp_coeff[1];
        values[2] = mix.dsp_coeff[2];
    } else {
        const OutputParams& params = output_of(s)->params;
        values[0] = params.dsp_gain;
        values[1] = params.dsp_value2;
        values[2] = params.dsp_value3;
    }
    if (c1) *c1 = values[0];
    if (c2) *c2 = values[1];
    if (c3) *c3 = values[2];
    return 1;
}
