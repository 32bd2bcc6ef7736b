// SSE2 kernels of the general converter, for what the compiler does not
// vectorise by itself: rounding F32 (the conversion instruction rounds in
// the default mode, half to even, with no library call) and rearranging
// 3-byte samples. Each returns how many samples it did; the caller
// finishes the rest with the portable loops.
#pragma once

#if defined(__SSE2__)

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "samples/clip_table.h"
#include "samples/convert.h"
#include "samples/convert_order.h"

namespace orva::samples::general {

// F32 to left-justified words, four at a time. f x 2^31 is exact in single
// precision, so the float comparison and conversion give the same result
// as double precision. The conversion rounds half to even (default rounding
// mode) and answers 0x80000000 for NaN and for anything out of range; the
// lanes at or above 2^31 are flipped to 0x7FFFFFFF by the mask of the
// comparison. Returns the samples done.
inline size_t floats_to_words_sse2(const unsigned char* in, int32_t* out, size_t n) {
    const __m128 scale = _mm_set1_ps(2147483648.0f);
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 scaled = _mm_mul_ps(_mm_loadu_ps(reinterpret_cast<const float*>(in + i * 4)), scale);
        const __m128i rounded = _mm_cvtps_epi32(scaled);
        const __m128i overflow = _mm_castps_si128(_mm_cmpge_ps(scaled, scale));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_xor_si128(rounded, overflow));
    }
    return i;
}

// F32 to 4-byte samples of `bits` valid bits in one pass: the word of
// floats_to_words_sse2, shifted down by 32 - bits and masked, as the general
// writer does with it. Returns the samples done.
inline size_t floats_to_wide(const unsigned char* in, unsigned char* out, size_t n, unsigned bits) {
    const __m128 scale = _mm_set1_ps(2147483648.0f);
    const __m128i shift = _mm_cvtsi32_si128(int(32 - bits));
    const __m128i mask = _mm_set1_epi32(int(value_mask(bits)));
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 scaled = _mm_mul_ps(_mm_loadu_ps(reinterpret_cast<const float*>(in + i * 4)), scale);
        const __m128i rounded = _mm_cvtps_epi32(scaled);
        const __m128i overflow = _mm_castps_si128(_mm_cmpge_ps(scaled, scale));
        const __m128i words = _mm_xor_si128(rounded, overflow);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), _mm_and_si128(_mm_sra_epi32(words, shift), mask));
    }
    return i;
}

// Reverses the bytes of each 32-bit lane: within 16-bit halves, then the halves.
inline __m128i byte_swap_lanes(__m128i v) {
    const __m128i swapped = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(swapped, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
}

// Packed samples to left-justified words, or to F32 samples, four at a
// time: lane k of the rearranged load holds bytes 3k..3k+3, whose fourth
// byte the shift by 32 - b >= 8 drops (high byte first: the byte swap moves
// it to the bottom, where the shift right by 8 drops it). A 16-byte load at
// sample i reaches into sample i + 5, so the loop stops six samples before
// the end.
template <bool BigEndian, bool ToFloat>
inline size_t from_packed(const unsigned char* in, unsigned char* out, size_t n, unsigned shift) {
    const __m128i count = _mm_cvtsi32_si128(int(shift));
    const __m128 scale = _mm_set1_ps(1.0f / 2147483648.0f);
    size_t i = 0;
    for (; i + 6 <= n; i += 4) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * 3));
        const __m128i first = _mm_unpacklo_epi32(bytes, _mm_srli_si128(bytes, 3));
        const __m128i second = _mm_unpacklo_epi32(_mm_srli_si128(bytes, 6), _mm_srli_si128(bytes, 9));
        __m128i samples = _mm_unpacklo_epi64(first, second);
        if (BigEndian) samples = _mm_srli_epi32(byte_swap_lanes(samples), 8);
        const __m128i words = _mm_sll_epi32(samples, count);
        if (ToFloat) {
            _mm_storeu_ps(reinterpret_cast<float*>(out + i * 4), _mm_mul_ps(_mm_cvtepi32_ps(words), scale));
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), words);
        }
    }
    return i;
}

// Four values of at most 24 bits, one per lane, as twelve packed bytes
// (low byte first) followed by four zero bytes: each 64-bit lane joins its
// two values' three bytes, then the upper lane's six bytes move down next
// to the lower lane's.
inline __m128i pack_values(__m128i values) {
    const __m128i low_words = _mm_set_epi32(0, -1, 0, -1);
    const __m128i low_lane = _mm_set_epi32(0, 0, -1, -1);
    const __m128i pairs =
        _mm_or_si128(_mm_and_si128(values, low_words), _mm_srli_epi64(_mm_andnot_si128(low_words, values), 8));
    return _mm_or_si128(_mm_and_si128(pairs, low_lane), _mm_srli_si128(_mm_andnot_si128(low_lane, pairs), 2));
}

// Left-justified words, or F32 samples, to packed samples, four at a time.
// The 16-byte store writes four zero bytes into samples i + 4 and i + 5,
// which the following steps overwrite, so the loop stops six samples before
// the end. F32 is clamped below 2^31 as in floats_to_narrow: exact, since
// the shift by 32 - d >= 8 drops the low 7 bits of the clamped 0x7FFFFF80.
template <bool BigEndian, bool FromFloat>
inline size_t to_packed(const unsigned char* in, unsigned char* out, size_t n, unsigned shift, uint32_t mask) {
    const __m128i count = _mm_cvtsi32_si128(int(shift));
    const __m128i value_mask = _mm_set1_epi32(int(mask));
    const __m128 scale = _mm_set1_ps(2147483648.0f);
    const __m128 ceiling = _mm_set1_ps(2147483520.0f);
    size_t i = 0;
    for (; i + 6 <= n; i += 4) {
        __m128i words;
        if (FromFloat) {
            const __m128 scaled = _mm_mul_ps(_mm_loadu_ps(reinterpret_cast<const float*>(in + i * 4)), scale);
            words = _mm_cvtps_epi32(_mm_min_ps(ceiling, scaled));
        } else {
            words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * 4));
        }
        __m128i values = _mm_and_si128(_mm_sra_epi32(words, count), value_mask);
        if (BigEndian) values = _mm_srli_epi32(byte_swap_lanes(values), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 3), pack_values(values));
    }
    return i;
}

// F32 to 1- and 2-byte samples in one pass, without the intermediate block.
// Clamping the scaled value to the largest float below 2^31 is exact here:
// the clamped result 0x7FFFFF80 loses its low 7 bits in the shift by
// 32 - d >= 16. As min(ceiling, x) the clamp passes NaN on to the
// conversion, which gives 0x80000000 for it. The shifted values fit the
// destination, so the saturating packs only narrow. Returns the samples
// done; the rest (fewer than 16) go the general way.
template <int To>
inline size_t floats_to_narrow(const unsigned char* in, unsigned char* out, size_t n, unsigned bits) {
    const __m128 scale = _mm_set1_ps(2147483648.0f);
    const __m128 ceiling = _mm_set1_ps(2147483520.0f);
    const __m128i shift = _mm_cvtsi32_si128(int(32 - bits));
    auto four_values = [&](size_t i) {
        const __m128 scaled = _mm_mul_ps(_mm_loadu_ps(reinterpret_cast<const float*>(in + i * 4)), scale);
        return _mm_sra_epi32(_mm_cvtps_epi32(_mm_min_ps(ceiling, scaled)), shift);
    };
    size_t i = 0;
    if constexpr (To == kClassSigned16) {
        const __m128i mask = _mm_set1_epi16(int16_t(value_mask(bits)));
        for (; i + 8 <= n; i += 8) {
            const __m128i values = _mm_packs_epi32(four_values(i), four_values(i + 4));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 2), _mm_and_si128(values, mask));
        }
    } else {
        static_assert(To == kClassSigned8 || To == kClassUnsigned8, "1- and 2-byte destinations only");
        const __m128i mask = _mm_set1_epi8(char(value_mask(bits)));
        const __m128i zero = _mm_set1_epi8(To == kClassUnsigned8 ? char(kUnsigned8[bits].zero) : char(0));
        for (; i + 16 <= n; i += 16) {
            const __m128i low = _mm_packs_epi32(four_values(i), four_values(i + 4));
            const __m128i high = _mm_packs_epi32(four_values(i + 8), four_values(i + 12));
            const __m128i values = _mm_and_si128(_mm_packs_epi16(low, high), mask);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_xor_si128(values, zero));
        }
    }
    return i;
}

}  // namespace orva::samples::general

#endif  // __SSE2__
