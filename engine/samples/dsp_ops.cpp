// The ORVA_DSP_ exports: forwarding to a DSP object's operations, its
// activity bit and its gain coefficient.
#include <cstddef>

#include "samples/module_ops.h"

using namespace orva;
using namespace orva::samples;

#if UINTPTR_MAX == 0xFFFFFFFFu
// On 32-bit builds these fix a 48-byte object whose Process, Reset and coefficient sit at bytes
// 28, 40 and 44; the coefficient is the last word.
static_assert(sizeof(ORVA_DSP_OBJECT) == 12 * 4, "a DSP object has words 0..11");
static_assert(offsetof(ORVA_DSP_OBJECT, Process) == 7 * 4, "Process is word 7");
static_assert(offsetof(ORVA_DSP_OBJECT, Reset) == 10 * 4, "Reset is word 10");
static_assert(offsetof(ORVA_DSP_OBJECT, Coefficient) == 11 * 4, "the coefficient is word 11");
#endif

namespace {

ORVA_DSP_OBJECT* dsp_of(ORVA_HANDLE handle) {
    return check_typed(handle, kDspId) ? static_cast<ORVA_DSP_OBJECT*>(handle) : nullptr;
}

// Activity is kept as an off bit in the header's kind word, so a kind word without that bit counts
// as active.
bool is_active(const ORVA_DSP_OBJECT* d) { return (d->Header.Header.Kind & ORVA_KIND_DSP_OFF) == 0; }

}  // namespace

ORVA_EXPORT(uint32_t) ORVA_DSP_Process(ORVA_HANDLE dsp, ORVA_FRAMEBUFFER* frames, void* record) {
    ORVA_DSP_OBJECT* d = dsp_of(dsp);
    if (!d) return 0;
    if (!frames) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    // An inactive object succeeds before its Process word is examined. Bypassing therefore works
    // even when the module supplied no Process, and frames are left as they came.
    if (!is_active(d)) return 1;
    if (!d->Process) return fail(ORVA_ERROR_NO_OPERATION);
    return d->Process(dsp, frames, record);
}

// Both arguments are opaque words passed straight to the module, and its result is returned
// unchanged.
ORVA_EXPORT(uint32_t) ORVA_DSP_SetParam(ORVA_HANDLE dsp, uintptr_t a, uintptr_t b) {
    ORVA_DSP_OBJECT* d = dsp_of(dsp);
    if (!d) return 0;
    if (!d->SetParam) return fail(ORVA_ERROR_NO_OPERATION);
    return d->SetParam(dsp, a, b);
}

ORVA_EXPORT(uint32_t) ORVA_DSP_GetParam(ORVA_HANDLE dsp, uintptr_t a, uintptr_t b) {
    ORVA_DSP_OBJECT* d = dsp_of(dsp);
    if (!d) return 0;
    if (!d->GetParam) return fail(ORVA_ERROR_NO_OPERATION);
    return d->GetParam(dsp, a, b);
}

ORVA_EXPORT(uint32_t) ORVA_DSP_Reset(ORVA_HANDLE dsp) {
    ORVA_DSP_OBJECT* d = dsp_of(dsp);
    if (!d) return 0;
    if (!d->Reset) return fail(ORVA_ERROR_NO_OPERATION);
    return d->Reset(dsp);
}

// Any nonzero on activates. Only the off bit changes, so the kind id that dsp_of checks stays
// intact.
ORVA_EXPORT(uint32_t) ORVA_DSP_Active(ORVA_HANDLE dsp, uint32_t on) {
    ORVA_DSP_OBJECT* d = dsp_of(dsp);
    if (!d) return 0;
    if (on) d->Header.Header.Kind &= ~ORVA_KIND_DSP_OFF;
    else d->Header.Header.Kind |= ORVA_KIND_DSP_OFF;
    return 1;
}

// Unlike the device and encoder queries, the stored flag is normalised to 0 or 1.
ORVA_EXPORT(uint32_t) ORVA_DSP_IsActive(ORVA_HANDLE dsp, uint32_t* out) {
    ORVA_DSP_OBJECT* d = dsp_of(dsp);
    if (!d) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = is_active(d) ? 1 : 0;
    return 1;
}

// The coefficient scales a gain, so it is never negative; the comparison
// is false for NaN, which therefore stores 0.0 as well.
ORVA_EXPORT(uint32_t) ORVA_DSP_SetCoeff(ORVA_HANDLE dsp, float coefficient) {
    ORVA_DSP_OBJECT* d = dsp_of(dsp);
    if (!d) return 0;
    // For example -2.5f and -0.0f both store +0.0f, while 0.75f is kept.
    d->Coefficient = coefficient > 0.0f ? coefficient : 0.0f;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_DSP_GetCoeff(ORVA_HANDLE dsp, float* out) {
    ORVA_DSP_OBJECT* d = dsp_of(dsp);
    if (!d) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = d->Coefficient;
    return 1;
}
