// Outputs: the record's common life, start and stop, pause and resume, the
// mixing settings and the runtime figures. The kinds live in their own files.
#include "mixer/output.h"

#include <new>

#include "core/handle.h"
#include "core/last_error.h"
#include "mixer/engine.h"
#include "mixer/pan_table.h"

namespace orva::mixer {

namespace {

// Close callback handed to init_source. It stops the output if it is not stopped, detaches it from
// its engine, lets the kind close what it owns, and then frees the pan table and the record with
// the instance that allocated them.
void ORVA_CALLBACK output_close(ORVA_HANDLE handle) {
    Output* output = static_cast<Output*>(handle);
    Source* source = &output->source;
    if (status_of(source) != kStopped) {
        SourceGuard guard(source);
        // Status is set to stopped under the source's lock before the kind's stop runs, in the
        // same order as ORVA_Output_Terminate.
        source->status.store(kStopped);
        if (source->ops.stop) source->ops.stop(source);
    }
    // Detaching comes before the kind's release, so the engine no longer lists the output when its
    // device, encoder or medium is closed.
    if (source->engine) detach_source(source->engine, source);
    if (output->release_kind) output->release_kind(output);
    release_source(source);
    ORVA_INSTANCE* owner = source->header.Owner;
    owner->Free(output->params.pan_table);
    // The record was built with placement new, so it is destroyed explicitly before its memory
    // goes back to the owner.
    output->~Output();
    owner->Free(output);
}

}  // namespace

Output* allocate_output(ORVA_INSTANCE* instance, const ORVA_CINFO& cinfo, uint32_t scale_mix) {
    // Calloc gives zeroed memory, so every kind part and callback pointer stays null until a
    // create function fills it.
    void* memory = instance->Calloc(1, sizeof(Output));
    if (!memory) {
        fail(ORVA_ERROR_OUT_OF_MEMORY);
        return nullptr;
    }
    Output* output = new (memory) Output();
    // On a refused layout init_output_params has already set last error 25; here only the memory
    // is handed back.
    if (!init_output_params(cinfo, &output->params)) {
        output->~Output();
        instance->Free(memory);
        return nullptr;
    }
    // Built once: an output's format never changes.
    output->params.pan_table = create_pan_table(instance, output->params.layout);
    if (!output->params.pan_table) {
        output->~Output();
        instance->Free(memory);
        fail(ORVA_ERROR_OUT_OF_MEMORY);
        return nullptr;
    }
    // raw_cinfo keeps the caller's channel info as given, beside params.cinfo.
    output->raw_cinfo = cinfo;
    output->scale_mix = scale_mix;
    // Done last, once nothing else can fail; from here on, closing the handle runs output_close.
    init_source(&output->source, output_close, ORVA_KIND_OUTPUT, instance);
    return output;
}

// Unlike output_close, this neither stops the output, detaches it nor calls release_kind. It frees
// only the pan table, the source and the record.
void free_output(Output* output) {
    ORVA_INSTANCE* owner = output->source.header.Owner;
    owner->Free(output->params.pan_table);
    release_source(&output->source);
    output->~Output();
    owner->Free(output);
}

}  // namespace orva::mixer

using namespace orva;
using namespace orva::mixer;

namespace {

Output* checked_output(ORVA_HANDLE handle) {
    return check_output_side(handle) ? static_cast<Output*>(handle) : nullptr;
}

// Applies a change under the output's lock and then raises relink, which flags the source for
// relinking with the new parameters. Returns 0 for a handle that is not an output.
template <typename Change>
uint32_t change_params(ORVA_HANDLE handle, Change change) {
    Output* output = checked_output(handle);
    if (!output) return 0;
    SourceGuard guard(&output->source);
    change(*output);
    output->source.relink.store(1);
    return 1;
}

// Reads under the same lock, so a value is never seen halfway through a change. A null destination
// fails with invalid argument before the lock is taken.
template <typename Read>
uint32_t read_params(ORVA_HANDLE handle, void* out, Read read) {
    Output* output = checked_output(handle);
    if (!output) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    SourceGuard guard(&output->source);
    read(*output);
    return 1;
}

}  // namespace

ORVA_EXPORT(uint32_t) ORVA_Output_Startup(ORVA_HANDLE output) {
    Output* out = checked_output(output);
    if (!out) return 0;
    Source* source = &out->source;
    Engine* engine = source->engine;
    // Checks run in order: attached, stopped, then a kind that has a start operation. Each failure
    // sets its own error.
    if (!engine) return fail(ORVA_ERROR_NOT_ATTACHED);
    if (status_of(source) != kStopped) return fail(ORVA_ERROR_NOT_STOPPED);
    if (!source->ops.start) return fail(ORVA_ERROR_NO_OPERATION);
    // The figures restart before the output does; the table lock is taken
    // outside the output's own, as the mixer takes them.
    platform::lock_enter(&engine->output_table_lock);
    if (OutputSlot* slot = output_slot_of(engine, source)) {
        // Runtime and latency restart at zero for the new run.
        slot->runtime.store(0.0f);
        slot->latency.store(0);
    }
    platform::lock_leave(&engine->output_table_lock);
    {
        SourceGuard guard(source);
        // A failed start returns 0, with the status still stopped and the DSP chain untouched.
        if (!source->ops.start(source)) return 0;
        source->status.store(kPlaying);
        // Clears the DSP chain's state so the new run does not carry over what the last run left.
        reset_dsp_chain(source->dsp_list, source->dsp_buffer);
    }
    // Wakes the engine's thread so it starts mixing into the output without waiting.
    wake(engine);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Output_Terminate(ORVA_HANDLE output) {
    Output* out = checked_output(output);
    if (!out) return 0;
    Source* source = &out->source;
    if (!source->engine) return fail(ORVA_ERROR_NOT_ATTACHED);
    if (status_of(source) == kStopped) return fail(ORVA_ERROR_ALREADY_STOPPED);
    if (!source->ops.stop) return fail(ORVA_ERROR_NO_OPERATION);
    SourceGuard guard(source);
    // The status stays stopped even when the kind's stop fails; the return value reports only the
    // stop's result.
    source->status.store(kStopped);
    return source->ops.stop(source) ? 1 : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Output_Pause(ORVA_HANDLE output) {
    Output* out = checked_output(output);
    if (!out) return 0;
    if (!out->source.engine) return fail(ORVA_ERROR_NOT_ATTACHED);
    // Only an output that is already paused is refused; a stopped or playing one becomes paused.
    if (status_of(&out->source) == kPaused) return fail(ORVA_ERROR_ALREADY_PAUSED);
    SourceGuard guard(&out->source);
    out->source.status.store(kPaused);
    return 1;
}

// Resume also wakes the engine: a thread that parked while the output was
// paused would otherwise wait for an unrelated wake.
ORVA_EXPORT(uint32_t) ORVA_Output_Resume(ORVA_HANDLE output) {
    Output* out = checked_output(output);
    if (!out) return 0;
    Engine* engine = out->source.engine;
    if (!engine) return fail(ORVA_ERROR_NOT_ATTACHED);
    if (status_of(&out->source) != kPaused) return fail(ORVA_ERROR_NOT_PAUSED);
    {
        SourceGuard guard(&out->source);
        out->source.status.store(kPlaying);
    }
    wake(engine);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Output_SetVolume(ORVA_HANDLE output, float volume) {
    return change_params(output, [volume](Output& out) { out.params.volume = volume; });
}

ORVA_EXPORT(uint32_t) ORVA_Output_GetVolume(ORVA_HANDLE output, float* out) {
    return read_params(output, out, [out](const Output& o) { *out = o.params.volume; });
}

ORVA_EXPORT(uint32_t) ORVA_Output_SetScaleMix(ORVA_HANDLE output, uint32_t flag) {
    return change_params(output, [flag](Output& out) { out.scale_mix = flag; });
}

ORVA_EXPORT(uint32_t) ORVA_Output_GetScaleMix(ORVA_HANDLE output, uint32_t* out) {
    return read_params(output, out, [out](const Output& o) { *out = o.scale_mix; });
}

// Values not above 0 (NaN too) store 0, values not below 1 store 1.
ORVA_EXPORT(uint32_t) ORVA_Output_SetHeadDampen(ORVA_HANDLE output, float dampen) {
    // Example: 0.4 is stored as given, -0.2 is stored as 0 and 3.0 is stored as 1.
    float stored = dampen > 0.0f ? dampen : 0.0f;
    if (stored >= 1.0f) stored = 1.0f;
    return change_params(output, [stored](Output& out) { out.params.head_dampen = stored; });
}

ORVA_EXPORT(uint32_t) ORVA_Output_GetHeadDampen(ORVA_HANDLE output, float* out) {
    return read_params(output, out, [out](const Output& o) { *out = o.params.head_dampen; });
}

ORVA_EXPORT(uint32_t) ORVA_Output_GetChannelFormat(ORVA_HANDLE output, ORVA_CINFO* out) {
    return read_params(output, out, [out](const Output& o) { *out = o.params.cinfo; });
}

ORVA_EXPORT(uint32_t) ORVA_Output_GetRawChannelFormat(ORVA_HANDLE output, ORVA_CINFO* out) {
    return ORVA_Output_GetChannelFormat(output, out);
}

ORVA_EXPORT(uint32_t) ORVA_Output_GetRuntime(ORVA_HANDLE output, float* seconds, uint32_t* milliseconds) {
    Output* out = checked_output(output);
    if (!out) return 0;
    // Either destination may be null, but not both. The runtime in seconds goes to seconds and the
    // latency goes to milliseconds.
    if (!seconds && !milliseconds) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    Engine* engine = out->source.engine;
    if (!engine) return fail(ORVA_ERROR_NOT_ATTACHED);
    platform::lock_enter(&engine->output_table_lock);
    // The table lock is held so the slot cannot be removed while its figures are read. A missing
    // slot means the engine no longer lists the output, which fails as not attached.
    OutputSlot* slot = output_slot_of(engine, &out->source);
    if (slot) {
        if (seconds) *seconds = slot->runtime.load();
        if (milliseconds) *milliseconds = slot->latency.load();
    }
    platform::lock_leave(&engine->output_table_lock);
    return slot ? 1 : fail(ORVA_ERROR_NOT_ATTACHED);
}
