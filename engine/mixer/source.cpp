// The common part of every source: initialisation, release and the DSP
// chains.
#include "mixer/source.h"

#include "core/last_error.h"

namespace orva::mixer {

namespace {

// Only the id bits of the DSP kind, so flag bits such as ORVA_KIND_DSP_OFF play no part in
// recognising a DSP.
constexpr uint32_t kDspKindId = ORVA_KIND_DSP & ORVA_KIND_ID_MASK;

// Null is never a DSP. A DSP switched off with ORVA_KIND_DSP_OFF still passes, since only the id
// bits are compared.
bool is_dsp(ORVA_HANDLE dsp) {
    return dsp && (static_cast<ORVA_HANDLE_HEADER*>(dsp)->Kind & ORVA_KIND_ID_MASK) == kDspKindId;
}

// Reset is optional on a DSP object; one without it keeps its state.
void reset_dsp(ORVA_HANDLE dsp) {
    auto* d = static_cast<ORVA_DSP_OBJECT*>(dsp);
    if (d->Reset) d->Reset(dsp);
}

// Both pointers are cleared so the next chain_add builds a fresh list and buffer. release_source
// calls this whether or not a chain was ever built.
void close_chain(ORVA_OBJECTLIST** list, ORVA_FRAMEBUFFER** buffer) {
    ORVA_CloseHandle(*list);
    ORVA_CloseHandle(*buffer);
    *list = nullptr;
    *buffer = nullptr;
}

}  // namespace

bool usable_instance(const ORVA_INSTANCE* instance) {
    return instance && instance->Calloc && instance->Malloc && instance->Free;
}

// Fields not set here (the DSP list and buffer, virtual_flag, ops) keep the zeros of the fresh
// record. A loop counter of 1 means one play.
void init_source(Source* source, ORVA_CLOSEPROC close, uint32_t kind, ORVA_INSTANCE* owner) {
    source->header = ORVA_HANDLE_HEADER{close, kind, owner};
    source->engine = nullptr;
    source->group = nullptr;
    source->slot_id = kNoSlot;
    source->status.store(kStopped);
    source->relink.store(0);
    source->loop_counter.store(1);
    source->priority.store(kDefaultPriority);
    source->user_data = 0;
    source->published.sequence.store(0);
    source->published.has.store(0);
    source->published.held.store(0);
    platform::lock_init(&source->lock);
}

void release_source(Source* source) {
    close_chain(&source->dsp_list, &source->dsp_buffer);
    platform::lock_destroy(&source->lock);
}

// The buffer is emptied even when there is no list, and list entries that cannot be fetched or are
// null are skipped.
void reset_dsp_chain(ORVA_OBJECTLIST* list, ORVA_FRAMEBUFFER* buffer) {
    if (buffer) ORVA_FrameBuffer_Reset(buffer);
    if (!list) return;
    const uint32_t count = ORVA_ObjectList_Count(list);
    for (uint32_t i = 0; i < count; ++i) {
        ORVA_HANDLE dsp = nullptr;
        if (ORVA_ObjectList_Get(list, i, &dsp) && dsp) reset_dsp(dsp);
    }
}

// Each active DSP works on the same buffer in turn, so list order is processing order. Its record
// carries its own coefficient times dsp_gain (0.5 x 0.8 gives 0.4), with value3 before value2 as
// DspRecord lays them out.
void run_dsp_chain(ORVA_OBJECTLIST* list, ORVA_FRAMEBUFFER* buffer, const ORVA_CINFO& cinfo, float dsp_gain,
                   float value2, float value3) {
    if (!list || !buffer) return;
    const uint32_t count = ORVA_ObjectList_Count(list);
    for (uint32_t i = 0; i < count; ++i) {
        ORVA_HANDLE handle = nullptr;
        if (!ORVA_ObjectList_Get(list, i, &handle) || !handle) continue;
        auto* dsp = static_cast<ORVA_DSP_OBJECT*>(handle);
        if ((dsp->Header.Header.Kind & ORVA_KIND_DSP_OFF) || !dsp->Process) continue;
        DspRecord record{ORVA_SFMT_F32, cinfo.mode, cinfo.rate, dsp->Coefficient * dsp_gain, value3, value2};
        dsp->Process(handle, buffer, &record);
    }
}

uint32_t chain_add(Source* source, ORVA_OBJECTLIST** list, ORVA_FRAMEBUFFER** buffer, ORVA_HANDLE dsp) {
    // The kind is checked before the lock is taken, and taking the lock drops the published
    // status. List and buffer are made together with the first DSP; if the buffer fails, the new
    // list is closed, so a chain never has one without the other.
    if (!is_dsp(dsp)) return fail(ORVA_ERROR_WRONG_KIND);
    SourceGuard guard(source);
    if (!*list) {
        ORVA_INSTANCE* owner = source->header.Owner;
        ORVA_OBJECTLIST* new_list = nullptr;
        ORVA_FRAMEBUFFER* new_buffer = nullptr;
        if (!ORVA_ObjectList_Create(owner, ORVA_MODULE_DSP, &new_list) || !new_list) return 0;
        if (!ORVA_FrameBuffer_Create(owner, 0, &new_buffer)) {
            ORVA_CloseHandle(new_list);
            return 0;
        }
        *list = new_list;
        *buffer = new_buffer;
    }
    const uint32_t result = ORVA_ObjectList_AddObject(*list, dsp);
    // A DSP that joins is reset so it starts without old state. A failed add that leaves the chain
    // empty closes that chain again.
    if (result) reset_dsp(dsp);
    else if (ORVA_ObjectList_Count(*list) == 0) close_chain(list, buffer);
    return result;
}

uint32_t chain_delete(Source* source, ORVA_OBJECTLIST** list, ORVA_FRAMEBUFFER** buffer, ORVA_HANDLE dsp) {
    if (!is_dsp(dsp)) return fail(ORVA_ERROR_WRONG_KIND);
    SourceGuard guard(source);
    // With no chain there is nothing to delete, so 0 comes back without this function setting an
    // error.
    if (!*list) return 0;
    const uint32_t result = ORVA_ObjectList_DeleteObject(*list, dsp);
    // The chain is closed as soon as its last DSP goes, so an empty list and its buffer are never
    // kept.
    if (ORVA_ObjectList_Count(*list) == 0) close_chain(list, buffer);
    return result;
}

uint32_t chain_remove(Source* source, ORVA_OBJECTLIST** list, ORVA_FRAMEBUFFER** buffer, ORVA_HANDLE dsp) {
    if (!is_dsp(dsp)) return fail(ORVA_ERROR_WRONG_KIND);
    SourceGuard guard(source);
    if (!*list) return 0;
    const uint32_t result = ORVA_ObjectList_RemoveObject(*list, dsp);
    if (ORVA_ObjectList_Count(*list) == 0) close_chain(list, buffer);
    // Only a DSP that was in the chain goes back to the caller reset.
    if (result) reset_dsp(dsp);
    return result;
}

}  // namespace orva::mixer
