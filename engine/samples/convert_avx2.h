// AVX2 converters between F32 and the 1-, 2- and 4-byte integer classes and
// the packed 24-bit classes: 8 to 32 samples per step, where the baseline
// does four. They live in a file of their own, built for AVX2, and are
// chosen only where the processor has it (see select_converter). Each gives
// the same bytes as the baseline routine of its pair, and hands overlapping
// buffers and the last few samples to the routine of the level below (the
// SSSE3 one for packed samples).
#pragma once

#include "orva.h"

namespace orva::samples::avx2 {

// Whether the processor and the system run AVX2 instructions.
bool available();

}  // namespace orva::samples::avx2
