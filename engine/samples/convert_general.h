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
// written in another; both loops are element-wise code that the compiler
// vectorises, or SSE2 code where it cannot (float rounding, 3-byte
// samples). Blocks are visited in the order visit_runs gives, so source and
// destination may overlap in any way. Common cases skip the intermediate
// words: integers to F32 between buffers that do not overlap, and F32 to
// every integer class. Packed samples use SSSE3 byte shuffles in the
// converters built for processors that have them (see convert_matrix.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "samples/clip_table.h"
#include "samples/convert.h"
#include "samples/convert_order.h"
#include "samples/convert_sse2.h"
#include "samples/convert_ssse3.h"

namespace orva::samples::general {

constexpr size_t kBlock = 512;  // samples per block: 2 KiB of intermediate words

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

inline void store_u32(unsigned char* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

inline uint32_t byte_swap(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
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
    i = floats_to_words_sse2(in, out, n);
#endif
    for (; i < n; ++i) out[i] = float_to_word(load_f32(in + i * 4));
}

// One sample of a 1-, 2- or 4-byte integer class as a left-justified word.
template <int From>
inline int32_t word_at(const unsigned char* in, size_t i, unsigned shift) {
    if constexpr (From == kClassSigned8) {
        return int32_t(uint32_t(in[i]) << shift);
    } else if constexpr (From == kClassUnsigned8) {
        return int32_t((uint32_t(in[i]) << shift) ^ 0x80000000u);  // offset binary: the top bit flips
    } else if constexpr (From == kClassSigned16) {
        return int32_t(load_u16(in + i * 2) << shift);
    } else {
        static_assert(From == kClassSigned24 || From == kClassSigned32, "1-, 2- and 4-byte integers only");
        return int32_t(load_u32(in + i * 4) << shift);
    }
}

// The vector kernels for packed samples: SSSE3 for the converters built to
// use it (chosen at run time), else SSE2. They return the samples they did.
template <bool BigEndian, bool ToFloat, bool Ssse3>
inline size_t packed_to_words_vector(const unsigned char* in, unsigned char* out, size_t n, unsigned shift) {
    if constexpr (Ssse3) return ssse3::packed_to_words(in, out, n, shift, BigEndian, ToFloat);
#if defined(__SSE2__)
    return from_packed<BigEndian, ToFloat>(in, out, n, shift);
#else
    return 0;
#endif
}

template <bool BigEndian, bool FromFloat, bool Ssse3>
inline size_t words_to_packed_vector(const unsigned char* in, unsigned char* out, size_t n, unsigned shift,
                                     uint32_t mask) {
    if constexpr (Ssse3) return ssse3::words_to_packed(in, out, n, shift, mask, BigEndian, FromFloat);
#if defined(__SSE2__)
    return to_packed<BigEndian, FromFloat>(in, out, n, shift, mask);
#else
    return 0;
#endif
}

// Packed samples to left-justified words.
template <int From, bool Ssse3>
inline void packed_block_to_words(const unsigned char* __restrict in, int32_t* __restrict out, size_t n,
                                  unsigned shift) {
    // A 4-byte load at a sample also takes the first byte of the next
    // one, which the shift by 32 - b >= 8 drops again (for high byte
    // first, the byte swap puts it at the bottom). The last sample has
    // no next one in the block and is assembled byte by byte.
    if (n == 0) return;
    const size_t start =
        packed_to_words_vector<From == kClassPackedBE, false, Ssse3>(in, reinterpret_cast<unsigned char*>(out), n, shift);
    auto read_all_but_last = [&](unsigned word_shift) {
        for (size_t i = start; i + 1 < n; ++i) {
            const uint32_t word = load_u32(in + i * 3);
            const uint32_t value = From == kClassPackedBE ? byte_swap(word) >> 8 : word;
            out[i] = int32_t(value << word_shift);
        }
    };
    // A shift by a variable count costs several operations in scalar
    // code; 24 valid bits get a constant one.
    if (shift == 8) {
        read_all_but_last(8);
    } else {
        read_all_but_last(shift);
    }
    const unsigned char* p = in + (n - 1) * 3;
    const uint32_t low = p[From == kClassPackedBE ? 2 : 0], high = p[From == kClassPackedBE ? 0 : 2];
    out[n - 1] = int32_t(((high << 16) | (uint32_t(p[1]) << 8) | low) << shift);
}

// Reads n samples of class From into left-justified words.
template <int From, bool Ssse3>
inline void read_block(const unsigned char* __restrict in, int32_t* __restrict out, size_t n, unsigned bits) {
    const unsigned shift = 32 - bits;
    if constexpr (From == kClassFloat) {
        floats_to_words(in, out, n);
    } else if constexpr (From == kClassPackedLE || From == kClassPackedBE) {
        packed_block_to_words<From, Ssse3>(in, out, n, shift);
    } else {
        for (size_t i = 0; i < n; ++i) out[i] = word_at<From>(in, i, shift);
    }
}

// Writes n left-justified words as samples of class To with d valid bits.
template <int To, bool Ssse3>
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
        // Upward 4-byte stores: the extra byte lands on the next sample of
        // the block, which is written next. The last sample gets exactly
        // three bytes, so nothing beyond the block is touched.
        if (n == 0) return;
        const size_t start = words_to_packed_vector<To == kClassPackedBE, false, Ssse3>(
            reinterpret_cast<const unsigned char*>(in), out, n, shift, mask);
        auto write_all_but_last = [&](unsigned word_shift) {
            for (size_t i = start; i + 1 < n; ++i) {
                const uint32_t v = uint32_t(in[i] >> word_shift) & mask;
                store_u32(out + i * 3, To == kClassPackedBE ? byte_swap(v << 8) : v);
            }
        };
        if (shift == 8) {
            write_all_but_last(8);
        } else {
            write_all_but_last(shift);
        }
        const uint32_t v = uint32_t(in[n - 1] >> shift) & mask;
        unsigned char* p = out + (n - 1) * 3;
        p[To == kClassPackedBE ? 2 : 0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[To == kClassPackedBE ? 0 : 2] = uint8_t(v >> 16);
    }
}

// 1-, 2- and 4-byte integers to F32 in one loop, for buffers that do not
// overlap: no intermediate block, one vectorised pass.
template <int From>
inline void integers_to_floats(const unsigned char* __restrict in, unsigned char* __restrict out, size_t n,
                               unsigned bits) {
    const unsigned shift = 32 - bits;
    const float scale = 1.0f / 2147483648.0f;
    for (size_t i = 0; i < n; ++i) {
        const float f = float(word_at<From>(in, i, shift)) * scale;
        std::memcpy(out + i * 4, &f, sizeof f);
    }
}

inline bool regions_apart(const void* a, size_t a_bytes, const void* b, size_t b_bytes) {
    const uintptr_t a_begin = reinterpret_cast<uintptr_t>(a), b_begin = reinterpret_cast<uintptr_t>(b);
    return a_begin + a_bytes <= b_begin || b_begin + b_bytes <= a_begin;
}

// One block: the fused path where there is one, then the two loops. The
// fused paths read and write as they go upward (packed stores also reach
// two samples ahead); a block visited downward is read whole first.
template <int From, int To, bool Ssse3>
inline void convert_block(const unsigned char* in, unsigned char* out, size_t n, unsigned src_bits,
                          unsigned dst_bits, int32_t* words, bool upward) {
    size_t done = 0;
    if constexpr (From == kClassFloat && (To == kClassPackedLE || To == kClassPackedBE)) {
        if (upward)
            done = words_to_packed_vector<To == kClassPackedBE, true, Ssse3>(in, out, n, 32 - dst_bits,
                                                                            value_mask(dst_bits));
    }
#if defined(__SSE2__)
    if constexpr (From == kClassFloat && (To == kClassSigned8 || To == kClassUnsigned8 || To == kClassSigned16)) {
        if (upward) done = floats_to_narrow<To>(in, out, n, dst_bits);
    } else if constexpr (From == kClassFloat && (To == kClassSigned24 || To == kClassSigned32)) {
        if (upward) done = floats_to_wide(in, out, n, dst_bits);
    }
#endif
    if (done == n) return;
    read_block<From, Ssse3>(in + done * width_of(From), words, n - done, src_bits);
    write_block<To, Ssse3>(words, out + done * width_of(To), n - done, dst_bits);
}

// Ssse3: the converter uses the SSSE3 kernels for packed samples; only
// chosen where the processor has them.
template <int From, int To, bool Ssse3 = false>
void ORVA_CALLBACK convert(const void* src, uint32_t src_bits, void* dst, uint32_t dst_bits, uint32_t count) {
    if (!src || !dst) return;
    constexpr size_t in_width = width_of(From), out_width = width_of(To);
    const unsigned b = valid_bits(src_bits, max_bits_of(From));
    const unsigned d = valid_bits(dst_bits, max_bits_of(To));
    const unsigned char* in = static_cast<const unsigned char*>(src);
    unsigned char* out = static_cast<unsigned char*>(dst);
    if constexpr (To == kClassFloat && From != kClassFloat && From != kClassPackedLE && From != kClassPackedBE) {
        if (regions_apart(in, count * in_width, out, count * out_width)) {
            integers_to_floats<From>(in, out, count, b);
            return;
        }
    }
    alignas(16) int32_t words[kBlock];
#if defined(__SSE2__)
    if constexpr (To == kClassFloat && (From == kClassPackedLE || From == kClassPackedBE)) {
        if (regions_apart(in, count * in_width, out, count * out_width)) {
            const size_t done = packed_to_words_vector<From == kClassPackedBE, true, Ssse3>(in, out, count, 32 - b);
            if (done < count)
                convert_block<From, To, Ssse3>(in + done * 3, out + done * 4, count - done, b, d, words, true);
            return;
        }
    }
#endif

    visit_runs(in, out, count, in_width, out_width, [&](size_t first_of_run, size_t end_of_run, bool upward) {
        if (upward) {
            for (size_t first = first_of_run; first < end_of_run;) {
                const size_t n = end_of_run - first < kBlock ? end_of_run - first : kBlock;
                convert_block<From, To, Ssse3>(in + first * in_width, out + first * out_width, n, b, d, words, true);
                first += n;
            }
        } else {
            for (size_t end = end_of_run; end > first_of_run;) {
                const size_t n = end - first_of_run < kBlock ? end - first_of_run : kBlock;
                const size_t first = end - n;
                convert_block<From, To, Ssse3>(in + first * in_width, out + first * out_width, n, b, d, words, false);
                end = first;
            }
        }
    });
}

}  // namespace orva::samples::general
