// The AVX2 kernel set: eight floats per instruction. Every lane performs the
// same operations in the same order as the plain set, so all sets give
// identical sums. It takes what carries the mixer's time, mono and stereo
// inputs without low-pass, in blocks of eight output frames: the block's
// frames are interpolated together into a small buffer, then mixed from it
// with the output's channel layout in mind. Everything else (inputs of more
// channels, the low-pass, the frames short of a whole block) goes to the SSE
// set, which carries on exactly where this one stops.
#include "mixer/kernel_common.h"
#include "mixer/kernels.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>

// Only the code below is built for AVX2. The inline helpers included above
// stay baseline code wherever the compiler emits them on their own, so the
// linker cannot hand the other sets a copy that runs AVX2 instructions.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace orva::mixer {

namespace {

constexpr uint32_t kBlock = 8;  // output frames interpolated and mixed together
constexpr uint32_t kFractionMask = kStepOne - 1;
constexpr uint32_t kFractionBits = 14;
// Blocks place their frames in 32-bit lanes: fraction + 7 * step must not
// wrap. Steps beyond this (more than 16384 input frames per output frame)
// go to the SSE set.
constexpr uint32_t kLargestBlockStep = 1u << 28;

// Where a block's output frames lie: each one's input frame, counted from
// the block's first position, and its position t in [0, 1) after that frame.
struct BlockPlace {
    alignas(32) uint32_t offset[kBlock];
    __m256 t;
};

// frame_steps holds 0, step, 2 * step, ... 7 * step.
BlockPlace place_block(uint32_t fraction, __m256i frame_steps) {
    BlockPlace place;
    const __m256i totals = _mm256_add_epi32(_mm256_set1_epi32(int(fraction)), frame_steps);
    _mm256_store_si256(reinterpret_cast<__m256i*>(place.offset), _mm256_srli_epi32(totals, kFractionBits));
    const __m256i fractions = _mm256_and_si256(totals, _mm256_set1_epi32(int(kFractionMask)));
    place.t = _mm256_mul_ps(_mm256_cvtepi32_ps(fractions), _mm256_set1_ps(1.0f / float(kStepOne)));
    return place;
}

// The input values around each lane's position: xm1 the frame before, x0
// the current frame, x1 and x2 the frames after. A mode fills only the taps
// it reads.
struct Taps {
    __m256 xm1;
    __m256 x0;
    __m256 x1;
    __m256 x2;
};

__m256 linear(const Taps& x, __m256 t) { return _mm256_add_ps(x.x0, _mm256_mul_ps(_mm256_sub_ps(x.x1, x.x0), t)); }

__m256 catmull_rom(const Taps& x, __m256 t, __m256 t2) {
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 one_and_half = _mm256_set1_ps(1.5f);
    __m256 a = _mm256_sub_ps(_mm256_mul_ps(one_and_half, x.x0), _mm256_mul_ps(half, x.xm1));
    a = _mm256_sub_ps(a, _mm256_mul_ps(one_and_half, x.x1));
    a = _mm256_add_ps(a, _mm256_mul_ps(half, x.x2));
    __m256 b = _mm256_sub_ps(x.xm1, _mm256_mul_ps(_mm256_set1_ps(2.5f), x.x0));
    b = _mm256_add_ps(b, _mm256_mul_ps(_mm256_set1_ps(2.0f), x.x1));
    b = _mm256_sub_ps(b, _mm256_mul_ps(half, x.x2));
    const __m256 c = _mm256_sub_ps(_mm256_mul_ps(half, x.x1), _mm256_mul_ps(half, x.xm1));
    __m256 v = _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(a, t), b), t2);
    v = _mm256_add_ps(v, _mm256_mul_ps(c, t));
    return _mm256_add_ps(v, x.x0);
}

__m256 quadratic(const Taps& x, __m256 t) {
    __m256 p = _mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(2.0f), x.x0), _mm256_mul_ps(_mm256_set1_ps(1.5f), x.xm1));
    p = _mm256_sub_ps(p, _mm256_mul_ps(_mm256_set1_ps(0.5f), x.x1));
    const __m256 q = _mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(0.5f), _mm256_add_ps(x.xm1, x.x1)), x.x0);
    return _mm256_add_ps(x.xm1, _mm256_mul_ps(t, _mm256_add_ps(p, _mm256_mul_ps(t, q))));
}

template <uint32_t kMode>
__m256 interpolate(const Taps& x, __m256 t) {
    if constexpr (kMode == kResampleNearest) return x.x0;
    if constexpr (kMode == kResampleLinear) return linear(x, t);
    if constexpr (kMode == kResampleCatmullRom) return catmull_rom(x, t, _mm256_mul_ps(t, t));
    return quadratic(x, t);
}

__m128 load_pair(const float* p) { return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p)); }

__m256 join(__m128 low, __m128 high) { return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1); }

// Four floats from each pointer: lanes 0..3 from low, 4..7 from high.
__m256 load_spans(const float* low, const float* high) { return join(_mm_loadu_ps(low), _mm_loadu_ps(high)); }

// Stereo frames travel as 64-bit units. even holds two frames' spans from
// the block's frames 0 and 2 (or 1 and 3 in odd); these pick the first or
// the second frame of every span, in the order of the block's frames.
__m256 first_of_spans(__m256 even, __m256 odd) {
    return _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(even), _mm256_castps_pd(odd)));
}
__m256 second_of_spans(__m256 even, __m256 odd) {
    return _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(even), _mm256_castps_pd(odd)));
}

// The taps of four stereo output frames, f[k] pointing at each one's
// current frame; lanes 2k and 2k + 1 belong to frame k. Only the frames the
// mode reads are touched.
template <uint32_t kMode>
Taps stereo_taps(const float* const* f) {
    Taps x{};
    if constexpr (kMode == kResampleNearest) {
        const __m128 low = _mm_loadh_pi(load_pair(f[0]), reinterpret_cast<const __m64*>(f[1]));
        const __m128 high = _mm_loadh_pi(load_pair(f[2]), reinterpret_cast<const __m64*>(f[3]));
        x.x0 = join(low, high);
    } else if constexpr (kMode == kResampleLinear) {
        const __m256 even = load_spans(f[0], f[2]), odd = load_spans(f[1], f[3]);
        x.x0 = first_of_spans(even, odd);
        x.x1 = second_of_spans(even, odd);
    } else {
        const __m256 even = load_spans(f[0] - 2, f[2] - 2), odd = load_spans(f[1] - 2, f[3] - 2);
        x.xm1 = first_of_spans(even, odd);
        x.x0 = second_of_spans(even, odd);
        if constexpr (kMode == kResampleCatmullRom) {
            const __m256 even_after = load_spans(f[0] + 2, f[2] + 2), odd_after = load_spans(f[1] + 2, f[3] + 2);
            x.x1 = first_of_spans(even_after, odd_after);
            x.x2 = second_of_spans(even_after, odd_after);
        } else {
            x.x1 = second_of_spans(load_spans(f[0], f[2]), load_spans(f[1], f[3]));
        }
    }
    return x;
}

// Up to four taps of one mono output frame, in lanes 0..3 in the order
// xm1, x0, x1, x2 (quadratic: xm1, x0, x0, x1; linear: x0, x1, 0, 0).
template <uint32_t kMode>
__m128 mono_span(const float* f) {
    if constexpr (kMode == kResampleLinear) return load_pair(f);
    if constexpr (kMode == kResampleQuadratic)
        return _mm_loadh_pi(load_pair(f - 1), reinterpret_cast<const __m64*>(f));
    return _mm_loadu_ps(f - 1);
}

// The taps of eight mono output frames, lane k for frame k: the spans
// transposed, four by four in each half.
template <uint32_t kMode>
Taps mono_taps(const float* const* f) {
    Taps x{};
    if constexpr (kMode == kResampleNearest) {
        x.x0 = _mm256_setr_ps(*f[0], *f[1], *f[2], *f[3], *f[4], *f[5], *f[6], *f[7]);
        return x;
    }
    const __m256 c0 = join(mono_span<kMode>(f[0]), mono_span<kMode>(f[4]));
    const __m256 c1 = join(mono_span<kMode>(f[1]), mono_span<kMode>(f[5]));
    const __m256 c2 = join(mono_span<kMode>(f[2]), mono_span<kMode>(f[6]));
    const __m256 c3 = join(mono_span<kMode>(f[3]), mono_span<kMode>(f[7]));
    const __m256 low01 = _mm256_unpacklo_ps(c0, c1), high01 = _mm256_unpackhi_ps(c0, c1);
    const __m256 low23 = _mm256_unpacklo_ps(c2, c3), high23 = _mm256_unpackhi_ps(c2, c3);
    const __m256 lane0 = _mm256_shuffle_ps(low01, low23, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 lane1 = _mm256_shuffle_ps(low01, low23, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 lane2 = _mm256_shuffle_ps(high01, high23, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 lane3 = _mm256_shuffle_ps(high01, high23, _MM_SHUFFLE(3, 2, 3, 2));
    if constexpr (kMode == kResampleLinear) {
        x.x0 = lane0;
        x.x1 = lane1;
    } else {
        x.xm1 = lane0;
        x.x0 = lane1;
        x.x1 = kMode == kResampleQuadratic ? lane3 : lane2;
        x.x2 = lane3;
    }
    return x;
}

// How a block's interpolated frames meet the output frames.
enum class OutputLayout {
    kEight,   // one output frame per vector
    kTwo,     // four output frames per vector
    kOne,     // mono into mono: eight output frames per vector
    kMasked,  // one output frame per vector, lanes beyond the channels left alone
};

// The weighted matrix laid out for the output: rows[i] holds input channel
// i's weights lane by lane as the layout meets the output frames.
struct MixPlan {
    OutputLayout layout;
    uint32_t outs;
    __m256 rows[2];
    __m256i lanes;  // kMasked: all ones in the lanes of the output channels
};

MixPlan plan_mix(const WeightedMatrix& weighted, uint32_t ins, uint32_t outs) {
    MixPlan plan{};
    plan.outs = outs;
    plan.layout = outs == 8 ? OutputLayout::kEight
                  : outs == 2 ? OutputLayout::kTwo
                  : outs == 1 && ins == 1 ? OutputLayout::kOne
                                          : OutputLayout::kMasked;
    for (uint32_t i = 0; i < ins; ++i) {
        const float* row = weighted.rows[i];
        if (plan.layout == OutputLayout::kTwo)
            plan.rows[i] = _mm256_castpd_ps(_mm256_broadcast_sd(reinterpret_cast<const double*>(row)));
        else if (plan.layout == OutputLayout::kOne)
            plan.rows[i] = _mm256_set1_ps(row[0]);
        else
            plan.rows[i] = _mm256_loadu_ps(row);
    }
    plan.lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(int(outs)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    return plan;
}

// One output frame's sums from an input frame of kIns channels:
// sum[o] = x[0] * rows[0][o] + x[1] * rows[1][o].
template <uint32_t kIns>
__m256 frame_sum(const float* frame, const MixPlan& plan) {
    __m256 sum = _mm256_mul_ps(_mm256_broadcast_ss(frame), plan.rows[0]);
    if constexpr (kIns == 2) sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_broadcast_ss(frame + 1), plan.rows[1]));
    return sum;
}

void add_to(float* out, __m256 sum) { _mm256_storeu_ps(out, _mm256_add_ps(_mm256_loadu_ps(out), sum)); }

// Adds the matrixed sums of kBlock interpolated frames (x, kIns floats per
// frame) to kBlock output frames at out. Inlined into the block loop, where
// the weights stay in registers and the layout's test is hoisted.
template <uint32_t kIns>
inline __attribute__((always_inline)) void mix_block(const float* x, const MixPlan& plan, float* out) {
    switch (plan.layout) {
        case OutputLayout::kEight:
            for (uint32_t k = 0; k < kBlock; ++k) add_to(out + 8 * k, frame_sum<kIns>(x + kIns * k, plan));
            return;
        case OutputLayout::kTwo:
            for (uint32_t half = 0; half < 2; ++half) {
                __m256 sum;
                if constexpr (kIns == 2) {
                    const __m256 v = _mm256_loadu_ps(x + 8 * half);
                    sum = _mm256_mul_ps(_mm256_moveldup_ps(v), plan.rows[0]);
                    sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_movehdup_ps(v), plan.rows[1]));
                } else {
                    const __m256 v = _mm256_castps128_ps256(_mm_loadu_ps(x + 4 * half));
                    const __m256 doubled = _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
                    sum = _mm256_mul_ps(doubled, plan.rows[0]);
                }
                add_to(out + 8 * half, sum);
            }
            return;
        case OutputLayout::kOne:
            add_to(out, _mm256_mul_ps(_mm256_loadu_ps(x), plan.rows[0]));
            return;
        case OutputLayout::kMasked:
            for (uint32_t k = 0; k < kBlock; ++k) {
                float* frame = out + plan.outs * k;
                const __m256 before = _mm256_maskload_ps(frame, plan.lanes);
                _mm256_maskstore_ps(frame, plan.lanes, _mm256_add_ps(before, frame_sum<kIns>(x + kIns * k, plan)));
            }
            return;
    }
}

// What a run of blocks works on: a mono or stereo input without low-pass.
struct BlockRun {
    float* destination;
    uint32_t output_frames;
    const float* source;
    uint32_t available;
    uint32_t after;  // frames the mode reads past the current one
    uint32_t step;
    MixPlan plan;
};

// Whole blocks while they fit the output and the available input. The mode
// is fixed for the run, so nothing per block chooses an interpolation.
template <uint32_t kIns, uint32_t kMode>
void mix_blocks(const BlockRun& run, uint32_t* fraction_io, uint64_t* position_io, uint32_t* made_io) {
    const uint32_t outs = run.plan.outs;
    const __m256i frame_steps =
        _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(int(run.step)));
    const __m256i first_half = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i second_half = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
    uint32_t fraction = *fraction_io;
    uint64_t position = *position_io;
    uint32_t made = *made_io;
    alignas(32) float interpolated[kBlock * kIns];
    while (made + kBlock <= run.output_frames) {
        const BlockPlace place = place_block(fraction, frame_steps);
        if (position + place.offset[kBlock - 1] + run.after >= run.available) break;
        const float* block_source = run.source + position * kIns;
        float* out = run.destination + uint64_t(made) * outs;
        if (kMode == kResampleNearest && run.step == kStepOne) {
            // Same rate: the block's frames are the source frames themselves.
            mix_block<kIns>(block_source, run.plan, out);
        } else {
            const float* frames[kBlock];
            for (uint32_t k = 0; k < kBlock; ++k) frames[k] = block_source + place.offset[k] * kIns;
            if constexpr (kIns == 2) {
                const __m256 t_first = _mm256_permutevar8x32_ps(place.t, first_half);
                const __m256 t_second = _mm256_permutevar8x32_ps(place.t, second_half);
                _mm256_store_ps(interpolated, interpolate<kMode>(stereo_taps<kMode>(frames), t_first));
                _mm256_store_ps(interpolated + 8, interpolate<kMode>(stereo_taps<kMode>(frames + 4), t_second));
            } else {
                _mm256_store_ps(interpolated, interpolate<kMode>(mono_taps<kMode>(frames), place.t));
            }
            mix_block<kIns>(interpolated, run.plan, out);
        }
        const uint64_t total = uint64_t(fraction) + uint64_t(kBlock) * run.step;
        position += total >> kFractionBits;
        fraction = uint32_t(total) & kFractionMask;
        made += kBlock;
    }
    *fraction_io = fraction;
    *position_io = position;
    *made_io = made;
}

template <uint32_t kIns>
void mix_blocks_in_mode(uint32_t mode, const BlockRun& run, uint32_t* fraction, uint64_t* position, uint32_t* made) {
    switch (mode) {
        case kResampleNearest: mix_blocks<kIns, kResampleNearest>(run, fraction, position, made); return;
        case kResampleLinear: mix_blocks<kIns, kResampleLinear>(run, fraction, position, made); return;
        case kResampleCatmullRom: mix_blocks<kIns, kResampleCatmullRom>(run, fraction, position, made); return;
        default: mix_blocks<kIns, kResampleQuadratic>(run, fraction, position, made); return;
    }
}

uint32_t convert_and_mix(ConverterState* state, float* destination, uint32_t output_frames, const float* source,
                         uint32_t available, uint32_t mode, float weight, uint32_t* produced) {
    const KernelSet& rest = sse_kernels();
    const bool blocks_apply = state && destination && source && usable(*state) && state->in_channels <= 2 &&
                              state->lowpass_coeff == 0.0f && state->step <= kLargestBlockStep &&
                              output_frames >= kBlock;
    if (!blocks_apply)
        return rest.convert_and_mix(state, destination, output_frames, source, available, mode, weight, produced);

    const uint32_t ins = state->in_channels;
    const uint32_t outs = state->out_channels;
    mode = effective_mode(state->step, mode);
    WeightedMatrix weighted;
    weigh_matrix(*state, weight, &weighted);
    const BlockRun run{destination, output_frames, source, available, resampler_taps(mode).after, state->step,
                       plan_mix(weighted, ins, outs)};

    uint32_t fraction = state->fraction & kFractionMask;
    uint64_t position = 0;
    uint32_t made = 0;
    if (ins == 2) mix_blocks_in_mode<2>(mode, run, &fraction, &position, &made);
    else mix_blocks_in_mode<1>(mode, run, &fraction, &position, &made);
    state->fraction = fraction;

    // The frames short of a whole block; the blocks may also have stepped
    // past the input's end, where the plain loop would have stopped too.
    uint32_t made_after = 0;
    if (position + run.after < available) {
        position += rest.convert_and_mix(state, destination + uint64_t(made) * outs, output_frames - made,
                                         source + position * ins, available - uint32_t(position), mode, weight,
                                         &made_after);
    }
    if (produced) *produced = made + made_after;
    return position > UINT32_MAX ? UINT32_MAX : uint32_t(position);
}

// clip_sample on eight lanes: NaN lanes become 0, the rest are held to [-1, 1].
__m256 clip_lanes(__m256 v) {
    v = _mm256_and_ps(v, _mm256_cmp_ps(v, v, _CMP_ORD_Q));
    v = _mm256_max_ps(v, _mm256_set1_ps(-1.0f));
    return _mm256_min_ps(v, _mm256_set1_ps(1.0f));
}

void scale_and_clip(float* buffer, uint32_t samples, float gain) {
    if (!buffer) return;
    const __m256 g = _mm256_set1_ps(gain);
    uint32_t k = 0;
    for (; k + 16 <= samples; k += 16) {
        const __m256 a = _mm256_loadu_ps(buffer + k);
        const __m256 b = _mm256_loadu_ps(buffer + k + 8);
        _mm256_storeu_ps(buffer + k, clip_lanes(_mm256_mul_ps(a, g)));
        _mm256_storeu_ps(buffer + k + 8, clip_lanes(_mm256_mul_ps(b, g)));
    }
    for (; k < samples; ++k) buffer[k] = clip_sample(buffer[k] * gain);
}

void multiply_add_and_clip(float* destination, const float* source, uint32_t samples, float gain) {
    if (!destination || !source) return;
    const __m256 g = _mm256_set1_ps(gain);
    uint32_t k = 0;
    for (; k + 8 <= samples; k += 8) {
        const __m256 sum = _mm256_add_ps(_mm256_loadu_ps(destination + k), _mm256_mul_ps(_mm256_loadu_ps(source + k), g));
        _mm256_storeu_ps(destination + k, clip_lanes(sum));
    }
    for (; k < samples; ++k) destination[k] = clip_sample(destination[k] + source[k] * gain);
}

}  // namespace

}  // namespace orva::mixer

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace orva::mixer {

namespace {
const KernelSet kAvx2Kernels = {4, convert_and_mix, scale_and_clip, multiply_add_and_clip};
}  // namespace

const KernelSet& avx2_kernels() { return kAvx2Kernels; }

}  // namespace orva::mixer

#else  // not an x86 target: the SSE set (or the plain one) stands in

namespace orva::mixer {
const KernelSet& avx2_kernels() { return sse_kernels(); }
}  // namespace orva::mixer

#endif
