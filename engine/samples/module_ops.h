// Helpers shared by the exports that forward to the operation tables of
// decoder, encoder, device and DSP objects.
#pragma once

#include <cstring>

#include "core/handle.h"
#include "core/last_error.h"
#include "orva.h"

namespace orva::samples {

// Kind ids of the four module object kinds.
constexpr uint32_t kDecoderId = ORVA_KIND_DECODER & ORVA_KIND_ID_MASK;  // 1
constexpr uint32_t kEncoderId = ORVA_KIND_ENCODER & ORVA_KIND_ID_MASK;  // 2
constexpr uint32_t kDeviceId = ORVA_KIND_DEVICE & ORVA_KIND_ID_MASK;    // 6
constexpr uint32_t kDspId = ORVA_KIND_DSP & ORVA_KIND_ID_MASK;          // 7

// A module must fill every operation word of its kind; the exports still
// refuse an empty word with 25 rather than jump to address 0.

// Copies the record an operation handed back. A module that hands back
// none fails the call with 25 instead of being read through a null pointer.
inline uint32_t copy_record(const void* record, void* out, size_t bytes) {
    if (!record) return fail(ORVA_ERROR_NO_OPERATION);
    std::memcpy(out, record, bytes);
    return 1;
}

}  // namespace orva::samples
