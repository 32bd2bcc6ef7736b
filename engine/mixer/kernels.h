// The mixer's numeric routines. An engine chooses one kernel set at creation:
// the widest the processor runs (AVX2, SSE, else plain). All sets give the
// same sums, bit for bit.
#pragma once

#include <cstdint>

#include "mixer/link.h"

namespace orva::mixer {

struct KernelSet {
    uint32_t bytes_per_sample;  // of mixed frames: 4 (F32)

    // Interpolates, low-passes and matrixes input frames into output frames,
    // adding to destination (not clipping) with the given weight:
    //   destination[f * out_channels + o] += sum_i x[i] * matrix[i][o] * weight.
    // source points at the current input frame; `taps.before` frames behind
    // it are readable too. available counts the readable frames from source
    // on. The kernel produces output frames while the interpolation stays
    // within available, at most output_frames, and writes how many to
    // *produced. Returns the input frames consumed (whole frames the position
    // moved on); the fraction is kept in state. mode is taken as nearest when
    // state->step == kStepOne; other out-of-range modes are clamped by the caller.
    uint32_t (*convert_and_mix)(ConverterState* state, float* destination, uint32_t output_frames,
                                const float* source, uint32_t available, uint32_t mode, float weight,
                                uint32_t* produced);

    // x = clamp(x * gain, -1, 1) over `samples` samples.
    void (*scale_and_clip)(float* buffer, uint32_t samples, float gain);

    // d = clamp(d + s * gain, -1, 1) over `samples` samples.
    void (*multiply_add_and_clip)(float* destination, const float* source, uint32_t samples, float gain);
};

// Only where the processor runs AVX2; on other targets it is the SSE set.
const KernelSet& avx2_kernels();
const KernelSet& sse_kernels();
const KernelSet& plain_kernels();

// The AVX2 set when the processor (and the system) runs AVX2, else the SSE
// set when it runs SSE, else the plain set.
const KernelSet& choose_kernel_set();

}  // namespace orva::mixer
