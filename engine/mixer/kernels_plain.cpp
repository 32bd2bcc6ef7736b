// The plain kernel set: scalar code, one sample at a time.
#include "mixer/kernel_common.h"
#include "mixer/kernels.h"

namespace orva::mixer {

namespace {

// One input channel's value at position t in [0, 1) from `frame` (the
// current frame); `stride` is the distance between frames. The order of the
// operations is the one the SSE set uses lane by lane.
float interpolate(const float* frame, uint32_t stride, uint32_t mode, float t) {
    const float x0 = frame[0];
    switch (mode) {
        case kResampleNearest: return x0;
        case kResampleLinear: {
            const float x1 = frame[stride];
            return x0 + (x1 - x0) * t;
        }
        case kResampleCatmullRom: {
            // Catmull-Rom and the default case read the frame before `frame`, so at position 0 the
            // memory one frame ahead of `source` must be readable.
            const float xm1 = frame[-int64_t(stride)];
            const float x1 = frame[stride];
            const float x2 = frame[2 * stride];
            const float a = 1.5f * x0 - 0.5f * xm1 - 1.5f * x1 + 0.5f * x2;
            const float b = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
            const float c = 0.5f * x1 - 0.5f * xm1;
            const float t2 = t * t;
            // This is a*t^3 + b*t^2 + c*t + x0 in Horner form, so at t = 0 it yields x0 exactly.
            return (a * t + b) * t2 + c * t + x0;
        }
        default: {
            const float xm1 = frame[-int64_t(stride)];
            const float x1 = frame[stride];
            const float p = 2.0f * x0 - 1.5f * xm1 - 0.5f * x1;
            const float q = 0.5f * (xm1 + x1) - x0;
            return xm1 + t * (p + t * q);
        }
    }
}

uint32_t convert_and_mix(ConverterState* state, float* destination, uint32_t output_frames, const float* source,
                         uint32_t available, uint32_t mode, float weight, uint32_t* produced) {
    if (produced) *produced = 0;
    // `produced` is zeroed first so every early return reports no frames made.
    if (!state || !destination || !source || !usable(*state)) return 0;
    const uint32_t ins = state->in_channels;
    const uint32_t outs = state->out_channels;
    const uint32_t step = state->step;
    mode = effective_mode(step, mode);
    // `after` counts the frames read beyond the current one; the loop stops once frame position +
    // after would reach `available`.
    const uint64_t after = resampler_taps(mode).after;
    const bool filtered = state->lowpass_coeff != 0.0f;

    WeightedMatrix weighted;
    weigh_matrix(*state, weight, &weighted);

    // Only the sub-frame part of the saved phase is kept, and whole frames are always counted from
    // frame 0 of `source`.
    uint32_t fraction = state->fraction & (kStepOne - 1);
    uint64_t position = 0;
    uint32_t made = 0;
    for (; made < output_frames && position + after < available; ++made) {
        const float* frame = source + position * ins;
        const float t = float(fraction) * (1.0f / float(kStepOne));
        float x[kMaxChannels];
        for (uint32_t c = 0; c < ins; ++c) x[c] = interpolate(frame + c, ins, mode, t);
        // The low-pass runs after interpolation and before the matrix, and it updates the state
        // once per output frame.
        if (filtered) low_pass(state, x);

        float* out = destination + uint64_t(made) * outs;
        for (uint32_t o = 0; o < outs; ++o) {
            float sum = x[0] * weighted.rows[0][o];
            for (uint32_t i = 1; i < ins; ++i) sum = sum + x[i] * weighted.rows[i][o];
            // Output is added to what is already there rather than overwritten, so `destination`
            // must hold the existing mix or zeros.
            out[o] = out[o] + sum;
        }

        fraction += step;
        // The carry above bit 14 advances the input; for example, fraction + step = 40000 moves
        // position by 2 (40000 >> 14).
        position += fraction >> 14;
        fraction &= kStepOne - 1;
    }
    // Saving the phase lets the next call resume mid-frame; the return value is the number of
    // input frames consumed, so the caller can advance `source`.
    state->fraction = fraction;
    if (produced) *produced = made;
    return position > UINT32_MAX ? UINT32_MAX : uint32_t(position);
}

void scale_and_clip(float* buffer, uint32_t samples, float gain) {
    if (!buffer) return;
    // Gain is applied before clipping, so clip_sample bounds the scaled value.
    for (uint32_t k = 0; k < samples; ++k) buffer[k] = clip_sample(buffer[k] * gain);
}

void multiply_add_and_clip(float* destination, const float* source, uint32_t samples, float gain) {
    if (!destination || !source) return;
    for (uint32_t k = 0; k < samples; ++k) destination[k] = clip_sample(destination[k] + source[k] * gain);
}

const KernelSet kPlainKernels = {4, convert_and_mix, scale_and_clip, multiply_add_and_clip};

}  // namespace

// Returns a reference to the one static set.
const KernelSet& plain_kernels() { return kPlainKernels; }

}  // namespace orva::mixer
