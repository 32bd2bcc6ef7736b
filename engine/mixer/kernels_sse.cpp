// The SSE kernel set: four floats per instruction. Every lane performs the
// same operations in the same order as the plain set, so the two sets give
// identical sums (the low-pass, when on, runs the shared scalar code).
#include "mixer/kernel_common.h"
#include "mixer/kernels.h"

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>

namespace orva::mixer {

namespace {

// Loads `count` (1..4) floats without touching memory past them; the other
// lanes are 0.
__m128 load_lanes(const float* p, uint32_t count) {
    if (count >= 4) return _mm_loadu_ps(p);
    if (count == 1) return _mm_load_ss(p);
    const __m128 pair = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p));
    if (count == 2) return pair;
    return _mm_movelh_ps(pair, _mm_load_ss(p + 2));
}

// A frame of up to 8 channels as two vectors (channels 0..3 and 4..7).
struct Frame {
    __m128 low;
    __m128 high;
};

Frame load_frame(const float* p, uint32_t channels) {
    Frame frame;
    frame.low = load_lanes(p, channels < 4 ? channels : 4);
    frame.high = channels > 4 ? load_lanes(p + 4, channels - 4) : _mm_setzero_ps();
    return frame;
}

__m128 linear(__m128 x0, __m128 x1, __m128 t) { return _mm_add_ps(x0, _mm_mul_ps(_mm_sub_ps(x1, x0), t)); }

__m128 catmull_rom(__m128 xm1, __m128 x0, __m128 x1, __m128 x2, __m128 t, __m128 t2) {
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 one_and_half = _mm_set1_ps(1.5f);
    __m128 a = _mm_sub_ps(_mm_mul_ps(one_and_half, x0), _mm_mul_ps(half, xm1));
    a = _mm_sub_ps(a, _mm_mul_ps(one_and_half, x1));
    a = _mm_add_ps(a, _mm_mul_ps(half, x2));
    __m128 b = _mm_sub_ps(xm1, _mm_mul_ps(_mm_set1_ps(2.5f), x0));
    b = _mm_add_ps(b, _mm_mul_ps(_mm_set1_ps(2.0f), x1));
    b = _mm_sub_ps(b, _mm_mul_ps(half, x2));
    const __m128 c = _mm_sub_ps(_mm_mul_ps(half, x1), _mm_mul_ps(half, xm1));
    __m128 v = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(a, t), b), t2);
    v = _mm_add_ps(v, _mm_mul_ps(c, t));
    return _mm_add_ps(v, x0);
}

__m128 quadratic(__m128 xm1, __m128 x0, __m128 x1, __m128 t) {
    __m128 p = _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(2.0f), x0), _mm_mul_ps(_mm_set1_ps(1.5f), xm1));
    p = _mm_sub_ps(p, _mm_mul_ps(_mm_set1_ps(0.5f), x1));
    const __m128 q = _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(0.5f), _mm_add_ps(xm1, x1)), x0);
    return _mm_add_ps(xm1, _mm_mul_ps(t, _mm_add_ps(p, _mm_mul_ps(t, q))));
}

// One vector of interpolated values from the tap vectors of `mode`; t and
// t2 = t * t hold each lane's position.
__m128 interpolate_lanes(uint32_t mode, __m128 xm1, __m128 x0, __m128 x1, __m128 x2, __m128 t, __m128 t2) {
    if (mode == kResampleLinear) return linear(x0, x1, t);
    if (mode == kResampleCatmullRom) return catmull_rom(xm1, x0, x1, x2, t, t2);
    return quadratic(xm1, x0, x1, t);
}

// Interpolates the frame at `current` (frames `ins` floats apart).
Frame interpolate(const float* current, uint32_t ins, uint32_t mode, float fraction_t) {
    const Frame x0 = load_frame(current, ins);
    if (mode == kResampleNearest) return x0;
    const __m128 t = _mm_set1_ps(fraction_t);
    const __m128 t2 = _mm_set1_ps(fraction_t * fraction_t);
    const Frame x1 = load_frame(current + ins, ins);
    const bool before = mode != kResampleLinear;
    const Frame xm1 = before ? load_frame(current - ins, ins) : x0;
    const Frame x2 = mode == kResampleCatmullRom ? load_frame(current + 2 * ins, ins) : x0;
    Frame v = x0;
    v.low = interpolate_lanes(mode, xm1.low, x0.low, x1.low, x2.low, t, t2);
    if (ins > 4) v.high = interpolate_lanes(mode, xm1.high, x0.high, x1.high, x2.high, t, t2);
    return v;
}

// Frames of one or two channels: two frames share one vector, the first in
// lanes 0..1, the second in lanes 2..3.
__m128 load_two_frames(const float* first, const float* second, uint32_t ins) {
    if (ins == 2) {
        const __m128 low = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(first));
        return _mm_loadh_pi(low, reinterpret_cast<const __m64*>(second));
    }
    return _mm_movelh_ps(_mm_load_ss(first), _mm_load_ss(second));
}

// Lane `lane` of v in all four lanes; lane is a constant at every call, so
// this folds to one shuffle.
inline __m128 broadcast(__m128 v, uint32_t lane) {
    switch (lane) {
        case 0: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
        case 1: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
        case 2: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
        default: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3));
    }
}

struct Sum {
    __m128 low;   // output channels 0..3
    __m128 high;  // output channels 4..7
};

void add_channel(__m128 xi, const float* row, bool wide_output, Sum* sum) {
    sum->low = _mm_add_ps(sum->low, _mm_mul_ps(xi, _mm_load_ps(row)));
    if (wide_output) sum->high = _mm_add_ps(sum->high, _mm_mul_ps(xi, _mm_load_ps(row + 4)));
}

// The matrix: sum[o] = x[0] * rows[0][o] + x[1] * rows[1][o] + ..., added
// left to right as the plain set does. Written out channel by channel so
// that every broadcast is a single shuffle.
Sum mix_frame(const Frame& v, uint32_t ins, const WeightedMatrix& weighted, bool wide_output) {
    const __m128 x0 = broadcast(v.low, 0);
    Sum sum{_mm_mul_ps(x0, _mm_load_ps(weighted.rows[0])), _mm_mul_ps(x0, _mm_load_ps(weighted.rows[0] + 4))};
    if (ins > 1) add_channel(broadcast(v.low, 1), weighted.rows[1], wide_output, &sum);
    if (ins > 2) add_channel(broadcast(v.low, 2), weighted.rows[2], wide_output, &sum);
    if (ins > 3) add_channel(broadcast(v.low, 3), weighted.rows[3], wide_output, &sum);
    if (ins > 4) add_channel(broadcast(v.high, 0), weighted.rows[4], wide_output, &sum);
    if (ins > 5) add_channel(broadcast(v.high, 1), weighted.rows[5], wide_output, &sum);
    if (ins > 6) add_channel(broadcast(v.high, 2), weighted.rows[6], wide_output, &sum);
    if (ins > 7) add_channel(broadcast(v.high, 3), weighted.rows[7], wide_output, &sum);
    return sum;
}

// The matrix for a frame of one or two channels held in lanes `first` and
// `first + 1` of v; the same operations as mix_frame.
Sum mix_narrow_frame(__m128 v, uint32_t first, uint32_t ins, const WeightedMatrix& weighted, bool wide_output) {
    const __m128 x0 = broadcast(v, first);
    Sum sum{_mm_mul_ps(x0, _mm_load_ps(weighted.rows[0])), _mm_mul_ps(x0, _mm_load_ps(weighted.rows[0] + 4))};
    if (ins > 1) add_channel(broadcast(v, first + 1), weighted.rows[1], wide_output, &sum);
    return sum;
}

// out[o] = out[o] + sum[o] for the frame's output channels.
void add_to_frame(float* out, uint32_t outs, const Sum& mixed) {
    if (outs == 4 || outs == 8) {
        _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), mixed.low));
        if (outs == 8) _mm_storeu_ps(out + 4, _mm_add_ps(_mm_loadu_ps(out + 4), mixed.high));
        return;
    }
    alignas(16) float sum[kMaxChannels];
    _mm_store_ps(sum, mixed.low);
    _mm_store_ps(sum + 4, mixed.high);
    for (uint32_t o = 0; o < outs; ++o) out[o] = out[o] + sum[o];
}

// What a run of frame pairs works on: a mono or stereo input without low-pass.
struct PairRun {
    float* destination;
    uint32_t output_frames;
    const float* source;
    uint32_t available;
    uint32_t ins;
    uint32_t outs;
    uint32_t step;
    bool wide_output;
    const WeightedMatrix* weighted;
};

// Two output frames per pass. The mode is fixed for the whole run, so the
// loop makes no per-frame choice of interpolation (this loop carries most
// of the mixer's time).
template <uint32_t kMode>
void mix_pairs(const PairRun& run, uint32_t* fraction_io, uint64_t* position_io, uint32_t* made_io) {
    const uint32_t ins = run.ins;
    const uint64_t after = resampler_taps(kMode).after;
    const int64_t back = kMode == kResampleLinear ? 0 : -int64_t(ins);
    const int64_t ahead = kMode == kResampleCatmullRom ? 2 * int64_t(ins) : 0;
    uint32_t fraction = *fraction_io;
    uint64_t position = *position_io;
    uint32_t made = *made_io;
    while (made + 1 < run.output_frames) {
        const uint32_t second_sum = fraction + run.step;
        const uint64_t second_position = position + (second_sum >> 14);
        const uint32_t second_fraction = second_sum & (kStepOne - 1);
        if (second_position + after >= run.available) break;
        const float t_first = float(fraction) * (1.0f / float(kStepOne));
        const float t_second = float(second_fraction) * (1.0f / float(kStepOne));
        const __m128 t = _mm_set_ps(t_second, t_second, t_first, t_first);
        const __m128 t2 = _mm_mul_ps(t, t);
        const float* first = run.source + position * ins;
        const float* second = run.source + second_position * ins;
        const __m128 x0 = load_two_frames(first, second, ins);
        const __m128 x1 = load_two_frames(first + ins, second + ins, ins);
        const __m128 xm1 = back ? load_two_frames(first + back, second + back, ins) : x0;
        const __m128 x2 = ahead ? load_two_frames(first + ahead, second + ahead, ins) : x0;
        const __m128 v = interpolate_lanes(kMode, xm1, x0, x1, x2, t, t2);

        float* out = run.destination + uint64_t(made) * run.outs;
        add_to_frame(out, run.outs, mix_narrow_frame(v, 0, ins, *run.weighted, run.wide_output));
        add_to_frame(out + run.outs, run.outs, mix_narrow_frame(v, 2, ins, *run.weighted, run.wide_output));

        fraction = second_fraction + run.step;
        position = second_position + (fraction >> 14);
        fraction &= kStepOne - 1;
        made += 2;
    }
    *fraction_io = fraction;
    *position_io = position;
    *made_io = made;
}

uint32_t convert_and_mix(ConverterState* state, float* destination, uint32_t output_frames, const float* source,
                         uint32_t available, uint32_t mode, float weight, uint32_t* produced) {
    if (produced) *produced = 0;
    if (!state || !destination || !source || !usable(*state)) return 0;
    const uint32_t ins = state->in_channels;
    const uint32_t outs = state->out_channels;
    const uint32_t step = state->step;
    mode = effective_mode(step, mode);
    const uint64_t after = resampler_taps(mode).after;
    const bool filtered = state->lowpass_coeff != 0.0f;
    const bool wide_output = outs > 4;

    WeightedMatrix weighted;
    weigh_matrix(*state, weight, &weighted);

    uint32_t fraction = state->fraction & (kStepOne - 1);
    uint64_t position = 0;
    uint32_t made = 0;

    // Mono and stereo input: two output frames per pass fill the vector.
    if (ins <= 2 && mode != kResampleNearest && !filtered) {
        const PairRun run{destination, output_frames, source, available, ins, outs, step, wide_output, &weighted};
        if (mode == kResampleLinear) mix_pairs<kResampleLinear>(run, &fraction, &position, &made);
        else if (mode == kResampleCatmullRom) mix_pairs<kResampleCatmullRom>(run, &fraction, &position, &made);
        else mix_pairs<kResampleQuadratic>(run, &fraction, &position, &made);
    }

    alignas(16) float x[kMaxChannels];
    for (; made < output_frames && position + after < available; ++made) {
        const float t = float(fraction) * (1.0f / float(kStepOne));
        Frame v = interpolate(source + position * ins, ins, mode, t);
        if (filtered) {
            _mm_store_ps(x, v.low);
            _mm_store_ps(x + 4, v.high);
            low_pass(state, x);
            v.low = _mm_load_ps(x);
            v.high = _mm_load_ps(x + 4);
        }
        add_to_frame(destination + uint64_t(made) * outs, outs, mix_frame(v, ins, weighted, wide_output));

        fraction += step;
        position += fraction >> 14;
        fraction &= kStepOne - 1;
    }
    state->fraction = fraction;
    if (produced) *produced = made;
    return position > UINT32_MAX ? UINT32_MAX : uint32_t(position);
}

// clip_sample on four lanes: NaN lanes become 0, the rest are held to [-1, 1].
__m128 clip_lanes(__m128 v) {
    v = _mm_and_ps(v, _mm_cmpord_ps(v, v));
    v = _mm_max_ps(v, _mm_set1_ps(-1.0f));
    return _mm_min_ps(v, _mm_set1_ps(1.0f));
}

void scale_and_clip(float* buffer, uint32_t samples, float gain) {
    if (!buffer) return;
    const __m128 g = _mm_set1_ps(gain);
    uint32_t k = 0;
    for (; k + 16 <= samples; k += 16) {
        const __m128 a = _mm_loadu_ps(buffer + k);
        const __m128 b = _mm_loadu_ps(buffer + k + 4);
        const __m128 c = _mm_loadu_ps(buffer + k + 8);
        const __m128 d = _mm_loadu_ps(buffer + k + 12);
        _mm_storeu_ps(buffer + k, clip_lanes(_mm_mul_ps(a, g)));
        _mm_storeu_ps(buffer + k + 4, clip_lanes(_mm_mul_ps(b, g)));
        _mm_storeu_ps(buffer + k + 8, clip_lanes(_mm_mul_ps(c, g)));
        _mm_storeu_ps(buffer + k + 12, clip_lanes(_mm_mul_ps(d, g)));
    }
    for (; k + 4 <= samples; k += 4) _mm_storeu_ps(buffer + k, clip_lanes(_mm_mul_ps(_mm_loadu_ps(buffer + k), g)));
    for (; k < samples; ++k) buffer[k] = clip_sample(buffer[k] * gain);
}

void multiply_add_and_clip(float* destination, const float* source, uint32_t samples, float gain) {
    if (!destination || !source) return;
    const __m128 g = _mm_set1_ps(gain);
    uint32_t k = 0;
    for (; k + 8 <= samples; k += 8) {
        const __m128 a = _mm_add_ps(_mm_loadu_ps(destination + k), _mm_mul_ps(_mm_loadu_ps(source + k), g));
        const __m128 b = _mm_add_ps(_mm_loadu_ps(destination + k + 4), _mm_mul_ps(_mm_loadu_ps(source + k + 4), g));
        _mm_storeu_ps(destination + k, clip_lanes(a));
        _mm_storeu_ps(destination + k + 4, clip_lanes(b));
    }
    for (; k < samples; ++k) destination[k] = clip_sample(destination[k] + source[k] * gain);
}

const KernelSet kSseKernels = {4, convert_and_mix, scale_and_clip, multiply_add_and_clip};

}  // namespace

const KernelSet& sse_kernels() { return kSseKernels; }

}  // namespace orva::mixer

#else  // no SSE on this target: the plain set stands in

namespace orva::mixer {
const KernelSet& sse_kernels() { return plain_kernels(); }
}  // namespace orva::mixer

#endif
