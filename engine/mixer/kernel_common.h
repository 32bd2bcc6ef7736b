// Pieces both kernel sets share, so that their sums agree bit for bit.
#pragma once

#include <cstdint>

#include "mixer/link.h"

namespace orva::mixer {

// The clip of mixed samples: NaN becomes silence (0), everything else is
// held to [-1, 1].
inline float clip_sample(float value) {
    if (!(value == value)) return 0.0f;
    value = value > -1.0f ? value : -1.0f;
    return value < 1.0f ? value : 1.0f;
}

// The matrix with the weight folded in, one row of 8 per input channel and
// zeros beyond the output channels: rows[i][o] = matrix(i, o) * weight.
struct WeightedMatrix {
    alignas(16) float rows[kMaxChannels][kMaxChannels];
};

inline void weigh_matrix(const ConverterState& state, float weight, WeightedMatrix* weighted) {
    const uint32_t outs = state.out_channels;
    for (uint32_t i = 0; i < kMaxChannels; ++i) {
        for (uint32_t o = 0; o < kMaxChannels; ++o) {
            const bool used = i < state.in_channels && o < outs;
            weighted->rows[i][o] = used ? state.matrix[i * outs + o] * weight : 0.0f;
        }
    }
}

inline uint32_t effective_mode(uint32_t step, uint32_t mode) {
    if (step == kStepOne) return kResampleNearest;
    return mode < kResamplerModes ? mode : kResamplerModes - 1;
}

// Two one-pole stages per channel; coefficient 0 passes the frame through.
// State: first stage of every channel, then the second stage.
inline void low_pass(ConverterState* state, float* frame) {
    const float k = state->lowpass_coeff;
    const uint32_t ins = state->in_channels;
    for (uint32_t c = 0; c < ins; ++c) {
        float& first = state->lowpass_state[c];
        float& second = state->lowpass_state[ins + c];
        first = frame[c] + (first - frame[c]) * k;
        second = first + (second - first) * k;
        frame[c] = second;
    }
}

// Whether a converter can run at all: both channel counts in 1..8.
inline bool usable(const ConverterState& state) {
    return state.in_channels >= 1 && state.in_channels <= kMaxChannels && state.out_channels >= 1 &&
           state.out_channels <= kMaxChannels;
}

}  // namespace orva::mixer
