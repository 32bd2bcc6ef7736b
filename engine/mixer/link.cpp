// Building a link's converter state from its input and output parameters.
#include "mixer/link.h"

#include <cmath>

namespace orva::mixer {

namespace {

constexpr float kOtherSpeaker = 0.707107f;  // gain between two different speakers

// Base gain factor by d = |input channels - output channels| div 4: 1/sqrt(d+1)
// when the input has no more channels than the output, sqrt(d+1) otherwise.
constexpr float kSpreadGain[5] = {1.0f, 0.707107f, 0.57735f, 0.5f, 0.447214f};
// base_gain uses kSpreadGain when the output has at least as many channels and kFoldGain
// otherwise; e.g. 2 in and 6 out gives d = (6 - 2) / 4 = 1 and factor 0.707107.
constexpr float kFoldGain[5] = {1.0f, 1.414214f, 1.732051f, 2.0f, 2.236065f};

// Up to this many input frames per output frame: fraction + step stays
// within 32 bits.
constexpr uint32_t kMaxStep = 1u << 30;

// NaN goes to 0 with the rest of the values below the range.
float clamp_unit(float value) {
    if (value > 1.0f) return 1.0f;
    return value > 0.0f ? value : 0.0f;
}

// Turns pitch * input_rate / output_rate into 14-bit fixed point; e.g. pitch 1, 44100 in and 48000
// out gives ratio 0.91875 and step 15052 after truncation, just under kStepOne.
uint32_t step_from(float pitch, float input_rate, float output_rate) {
    const float ratio = pitch * input_rate / output_rate;
    const double step = double(ratio) * 16384.0;
    // At least one unit is kept so the position always advances; the negated test also sends a NaN
    // ratio, as from 0 / 0, to 1.
    if (!(step >= 1.0)) return 1;  // zero, negative, NaN
    if (step >= double(kMaxStep)) return kMaxStep;
    return uint32_t(step);
}

float base_gain(uint32_t in_channels, uint32_t out_channels, float in_volume, float out_volume) {
    // Equal counts take the spread table, and the subtraction is ordered so it never wraps; e.g. 1
    // in and 4 out gives d = 3 / 4 = 0, factor 1, and the gain is just the product of the two
    // volumes.
    const bool spread = in_channels <= out_channels;
    const uint32_t d = (spread ? out_channels - in_channels : in_channels - out_channels) / 4;
    const float factor = spread ? kSpreadGain[d] : kFoldGain[d];
    return factor * in_volume * out_volume;
}

uint32_t speaker_mask(const SpeakerLayout& layout) {
    uint32_t mask = 0;
    for (uint32_t c = 0; c < layout.channels; ++c) mask |= 1u << layout.speakers[c];
    return mask;
}

// The speaker gain is looked up by the input speaker's id, not by channel index, and every entry
// is clamped to [0, 1] before it is stored, keeping the range the matrix promises.
void fill_matrix(const MixParams& input, const OutputParams& output, float base, ConverterState* state) {
    const uint32_t ins = state->in_channels;
    const uint32_t outs = state->out_channels;
    const uint32_t in_mask = speaker_mask(input.layout);
    const uint32_t out_mask = speaker_mask(output.layout);
    // Any mode above kMatrixWrapChannels is treated as it, so the switch's default covers both
    // wrap and unknown modes.
    const uint32_t mode = input.matrix_mode <= kMatrixWrapChannels ? input.matrix_mode : kMatrixWrapChannels;

    for (uint32_t i = 0; i < ins; ++i) {
        const uint32_t si = input.layout.speakers[i];
        const float gain = input.speaker_gains[si];
        for (uint32_t o = 0; o < outs; ++o) {
            const uint32_t so = output.layout.speakers[o];
            const float all_speakers = si == so ? gain * base : gain * base * kOtherSpeaker;
            float entry = 0.0f;
            switch (mode) {
                case kMatrixAllSpeakers: entry = all_speakers; break;
                case kMatrixSameSpeaker: entry = si == so ? gain * base : 0.0f; break;
                // The full all-speakers value survives only when the input speaker also appears in
                // the output layout; the next case is the mirror test on the output speaker.
                case kMatrixInputInOutput: entry = (out_mask >> si) & 1u ? all_speakers : 0.0f; break;
                case kMatrixOutputInInput: entry = (in_mask >> so) & 1u ? all_speakers : 0.0f; break;
                // Wrap mode uses the speaker gain without the base gain: output o takes input o %
                // ins, e.g. 2 in and 5 out feed outputs 0, 2 and 4 from input 0 and outputs 1 and
                // 3 from input 1.
                default: entry = o % ins == i ? gain : 0.0f; break;
            }
            state->matrix[i * outs + o] = clamp_unit(entry);
        }
    }
}

// Divides the matrix so that no output channel sums to more than 1.
void scale_to_unit_columns(ConverterState* state) {
    const uint32_t ins = state->in_channels;
    const uint32_t outs = state->out_channels;
    // Starting at 1 leaves a matrix whose columns all sum to 1 or less unchanged; otherwise every
    // entry is divided by the largest column sum, e.g. 1.6, so the columns keep their ratios.
    float largest = 1.0f;
    for (uint32_t o = 0; o < outs; ++o) {
        float sum = 0.0f;
        for (uint32_t i = 0; i < ins; ++i) sum += state->matrix[i * outs + o];
        if (sum > largest) largest = sum;
    }
    for (uint32_t k = 0; k < ins * outs; ++k) state->matrix[k] /= largest;
}

}  // namespace

void build_link(MixParams* input, const OutputParams& output, uint32_t scale_mix, ConverterState* state) {
    if (!input || !state) return;
    // A count over kMaxChannels is taken as 0, which leaves the matrix all zero and skips
    // fill_matrix below.
    const uint32_t ins = input->layout.channels <= kMaxChannels ? input->layout.channels : 0;
    const uint32_t outs = output.layout.channels <= kMaxChannels ? output.layout.channels : 0;
    state->in_channels = uint8_t(ins);
    state->out_channels = uint8_t(outs);
    state->step = step_from(input->pitch, input->cinfo.rate, output.cinfo.rate);
    // Only the low 14 bits of the fraction are kept, so a position carried over a rebuild stays
    // inside one input frame and the step can change while playing.
    state->fraction &= kStepOne - 1;

    // The whole array is zeroed, not only ins * outs entries, so no entry keeps a value from an
    // earlier, larger layout.
    for (float& entry : state->matrix) entry = 0.0f;
    // The base gain is computed even when a count is zero, because the DSP gain below uses it.
    const float base = base_gain(ins, outs, input->volume, output.volume);
    if (ins > 0 && outs > 0) {
        fill_matrix(*input, output, base, state);
        if (scale_mix) scale_to_unit_columns(state);
    }

    // The DSP gain carries the same base gain as the matrix; the other two values copy their
    // coefficients unchanged.
    input->dsp_gain = input->dsp_coeff[0] * base;
    input->dsp_value2 = input->dsp_coeff[1];
    input->dsp_value3 = input->dsp_coeff[2];

    state->lowpass_coeff = 0.0f;
    for (float& value : state->lowpass_state) value = 0.0f;
}

ResamplerTaps resampler_taps(uint32_t mode) {
    switch (mode) {
        case kResampleNearest: return {0, 0};
        case kResampleLinear: return {0, 1};
        case kResampleCatmullRom: return {1, 2};
        default: return {1, 1};
    }
}

uint32_t input_frames_needed(const ConverterState& state, uint32_t mode, uint32_t output_frames) {
    // At exactly kStepOne the input is read frame for frame, so no neighbouring frames are needed.
    const ResamplerTaps taps = resampler_taps(state.step == kStepOne ? kResampleNearest : mode);
    // This is the ceiling of (step * frames + fraction) / 16384, done in 64 bits so the product
    // cannot overflow; e.g. step 15052, 100 frames and fraction 0 give 92, and linear mode adds
    // one tap for 93.
    const uint64_t span = (uint64_t(state.step) * output_frames + state.fraction + (kStepOne - 1)) >> 14;
    const uint64_t needed = span + taps.before + taps.after;
    // The result saturates at UINT32_MAX instead of wrapping.
    return needed > UINT32_MAX ? UINT32_MAX : uint32_t(needed);
}

}  // namespace orva::mixer
