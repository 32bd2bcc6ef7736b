// Links: the conversion state between one input and one output, and how it
// is built from the two sides' parameters.
#pragma once

#include <cstdint>

#include "mixer/mix_params.h"

namespace orva::mixer {

constexpr uint32_t kStepOne = 16384;  // 14-bit fixed point: one input frame per output frame

// Resampling, channel matrix and low-pass of one link. The same state serves
// a virtual stage and an input group's member slots.
struct ConverterState {
    uint8_t in_channels;
    uint8_t out_channels;
    float matrix[kMaxChannels * kMaxChannels];  // [i * out_channels + o], each in [0, 1]
    uint32_t step;            // input frames per output frame, 14-bit fixed point
    uint32_t fraction;        // 0..16383, position between two input frames
    float lowpass_coeff;      // 0: filter off
    float lowpass_state[2 * kMaxChannels];  // first stage per channel, then second stage
};

// Builds (or rebuilds) a converter from input to output: channel counts,
// step from pitch and rates, matrix by the input's matrix mode with its base
// gain and clamping, scale-mix, and the input's DSP gain and values. Clears
// the low-pass filter. The fraction is kept, so a rebuild while playing
// stays continuous.
void build_link(MixParams* input, const OutputParams& output, uint32_t scale_mix, ConverterState* state);

// Input frames a resampler mode reads around the current frame. `before`
// frames lie behind the position the kernel is given.
struct ResamplerTaps {
    uint32_t before;
    uint32_t after;
};
ResamplerTaps resampler_taps(uint32_t mode);

// Input frames from the current position needed for `output_frames` output
// frames (taps included, before and after), for a converter at its current
// fraction. mode is taken as nearest when the step is kStepOne.
uint32_t input_frames_needed(const ConverterState& state, uint32_t mode, uint32_t output_frames);

}  // namespace orva::mixer
