// The general converter: any integer or float class to any other class.
//
// Every sample passes through one intermediate value: a 32-bit signed
// integer holding the sample left-justified (the source's b bits in the top
// of the word). For integer sources this is exactly F = f x 2^31 with
// f = s / 2^(b-1), so the destination's d bits are the top d bits of the
// word (an arithmetic shift right by 32 - d: zero bits appended when
// widening, low bits dropped, rounding toward minus infinity, when
// narrowing). A float source is scaled by 2^31, saturated and rounded half
// to even into the word once; a float destination is the word times 2^-31,
// rounded once to float, which equals the division in double precision.
//
// Samples go through a small block on the stack, read in one loop and
// written in another; both loops are plain element-wise code that the
// compiler vectorises. Blocks are visited upward or downward by address, so
// the same buffer can be converted to a wider or a narrower format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "samples/clip_table.h"
#include "samples/convert.h"
#include "samples/convert_order.h"

namespace orva::samples::general {

constexpr size_t kBlock = 512;  // samples per block: 2 KiB of intermediate words

constexpr unsigned width_of(int sample_class) {
    return sample_class == kClassSigned8 || sample_class == kClassUnsigned8 ? 1
           : sample_class == kClassSigned16                                 ? 2
           : sample_class == kClassPackedLE || sample_class == kClassPackedBE ? 3
                                                                              : 4;
}

// Valid bits a class's container can hold (float ignores its bits).
constexpr unsigned max_bits_of(int sample_class) {
    return sample_class == kClassPackedLE || sample_class == kClassPackedBE ? 24 : width_of(sample_class) * 8;
}

// 2^d - 1 from the clip table of the destination's width.
inline uint32_t value_mask(unsigned bits) {
    if (bits <= 8) return kSigned8[bits].mask;
    if (bits <= 16) return kSigned16[bits].mask;
    return kSigned32[bits].mask;
}

inline uint32_t load_u16(const unsigned char* p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline uint32_t load_u32(const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline float load_f32(const unsigned char* p) {
    float v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// f x 2^31 saturated to 32 bits and rounded half to even; NaN gives the
// most negative value. Adding 1.5 x 2^52 to a double below 2^51 in
// magnitude rounds it to an integer (in the default rounding mode, nearest
// even) and leaves that integer in the low bits of the mantissa.
inline int32_t float_to_word(float f) {
    const double scaled = double(f) * 2147483648.0;
    if (scaled >= 2147483648.0) return INT32_MAX;
    if (!(scaled > -2147483648.0)) return INT32_MIN;
    const double shifted = scaled + 6755399441055744.0;
    uint64_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    return int32_t(uint32_t(bits));
}

inline void floats_to_words(const unsigned char* __restrict in, int32_t* __restrict out, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    // f x 2^31 is exact in single precision, so the float comparison and
    // conversion give the same result as double precision. The conversion
    // rounds half to even (default rounding mode) and answers 0x80000000 for
    // NaN and for anything out of range; the lanes at or above 2^31 are
    // flipped to 0x7FFFFFFF by the mask of the comparison.
    const __m128 scale = _mm_set1_ps(2147483648.0f);
    for (; i + 4 <= n; i += 4) {
        const __m128 scaled = _mm_mul_ps(_mm_loadu_ps(reinterpret_cast<const float*>(in + i * 4)), scale);
        const __m128i rounded = _mm_cvtps_epi32(scaled);
        const __m128i overflow = _mm_castps_si128(_mm_cmpge_ps(scaled, scale));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_xor_si128(rounded, overflow));
    }
#endif
    for (; i < n; ++i) out[i] = float_to_word(load_f32(in + i * 4));
}

// Reads n samples of class From into left-justified words.
template <int From>
inline void read_block(const unsigned char* __restrict in, int32_t* __restrict out, size_t n, unsigned bits) {
    const unsigned shift = 32 - bits;
    if constexpr (From == kClassFloat) {
        floats_to_words(in, out, n);
    } else if constexpr (From == kClassSigned8) {
        for (size_t i = 0; i < n; ++i) out[i] = int32_t(uint32_t(in[i]) << shift);
    } else if constexpr (From == kClassUnsigned8) {
        // Offset binary: the top bit of the left-justified value flips.
        for (size_t i = 0; i < n; ++i) out[i] = int32_t((uint32_t(in[i]) << shift) ^ 0x80000000u);
    } else if constexpr (From == kClassSigned16) {
        for (size_t i = 0; i < n; ++i) out[i] = int32_t(load_u16(in + i * 2) << shift);
    } else if constexpr (From == kClassSigned24 || From == kClassSigned32) {
        for (size_t i = 0; i < n; ++i) out[i] = int32_t(load_u32(in + i * 4) << shift);
    } else if constexpr (From == kClassPackedLE) {
        for (size_t i = 0; i < n; ++i) {
            const unsigned char* p = in + i * 3;
            const uint32_t value = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
            out[i] = int32_t(value << shift);
        }
    } else {
        static_assert(From == kClassPackedBE, "no reader for this class");
        for (size_t i = 0; i < n; ++i) {
            const unsigned char* p = in + i * 3;
            const uint32_t value = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
            out[i] = int32_t(value << shift);
        }
    }
}

// Writes n left-justified words as samples of class To with d valid bits.
template <int To>
inline void write_block(const int32_t* __restrict in, unsigned char* __restrict out, size_t n, unsigned bits) {
    const unsigned shift = 32 - bits;
    const uint32_t mask = value_mask(bits);
    if constexpr (To == kClassFloat) {
        const float scale = 1.0f / 2147483648.0f;
        for (size_t i = 0; i < n; ++i) {
            const float f = float(in[i]) * scale;
            std::memcpy(out + i * 4, &f, sizeof f);
        }
    } else if constexpr (To == kClassSigned8) {
        for (size_t i = 0; i < n; ++i) out[i] = uint8_t(uint32_t(in[i] >> shift) & mask);
    } else if constexpr (To == kClassUnsigned8) {
        // (r + 2^(d-1)) & mask: the top d bits with their top bit flipped.
        const uint32_t zero = kUnsigned8[bits].zero;
        for (size_t i = 0; i < n; ++i) out[i] = uint8_t((uint32_t(in[i]) >> shift) ^ zero);
    } else if constexpr (To == kClassSigned16) {
        for (size_t i = 0; i < n; ++i) {
            const uint16_t v = uint16_t(uint32_t(in[i] >> shift) & mask);
            std::memcpy(out + i * 2, &v, sizeof v);
        }
    } else if constexpr (To == kClassSigned24 || To == kClassSigned32) {
        for (size_t i = 0; i < n; ++i) {
            const uint32_t v = uint32_t(in[i] >> shift) & mask;
            std::memcpy(out + i * 4, &v, sizeof v);
        }
    } else {
        static_assert(To == kClassPackedLE || To == kClassPackedBE, "no writer for this class");
        for (size_t i = 0; i < n; ++i) {
            const uint32_t v = uint32_t(in[i] >> shift) & mask;
            unsigned char* p = out + i * 3;
            p[To == kClassPackedBE ? 2 : 0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
            p[To == kClassPackedBE ? 0 : 2] = uint8_t(v >> 16);
        }
    }
}

template <int From, int To>
void ORVA_CALLBACK convert(const void* src, uint32_t src_bits, void* dst, uint32_t dst_bits, uint32_t count) {
    if (!src || !dst) return;
    constexpr size_t in_width = width_of(From), out_width = width_of(To);
    const unsigned b = valid_bits(src_bits, max_bits_of(From));
    const unsigned d = valid_bits(dst_bits, max_bits_of(To));
    const unsigned char* in = static_cast<const unsigned char*>(src);
    unsigned char* out = static_cast<unsigned char*>(dst);
    alignas(16) int32_t words[kBlock];

    if (convert_upward(src, dst, in_width, out_width)) {
        for (size_t first = 0; first < count;) {
            const size_t n = count - first < kBlock ? count - first : kBlock;
            read_block<From>(in + first * in_width, words, n, b);
            write_block<To>(words, out + first * out_width, n, d);
            first += n;
        }
    } else {
        for (size_t end = count; end > 0;) {
            const size_t n = end < kBlock ? end : kBlock;
            const size_t first = end - n;
            read_block<From>(in + first * in_width, words, n, b);
            write_block<To>(words, out + first * out_width, n, d);
            end = first;
        }
    }
}

}  // namespace orva::samples::general
