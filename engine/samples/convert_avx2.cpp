// Built with AVX2 enabled. Nothing here has external linkage but the matrix
// and the probe, and nothing is shared with other files through inline
// functions: a function the linker merged with a copy built for the
// baseline could run AVX2 instructions on a processor without them.
#include "samples/convert_avx2.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "samples/convert.h"

namespace orva::samples {

namespace {

// The low byte of a bits argument within 1..max, as the baseline reads it.
unsigned valid_bits(uint32_t bits_argument, unsigned max) {
    const unsigned bits = bits_argument & 0xFFu;
    return bits == 0 || bits > max ? max : bits;
}

uint32_t value_mask(unsigned bits) { return bits >= 32 ? 0xFFFFFFFFu : (uint32_t(1) << bits) - 1; }

bool regions_apart(const void* a, size_t a_bytes, const void* b, size_t b_bytes) {
    const uintptr_t a_begin = reinterpret_cast<uintptr_t>(a), b_begin = reinterpret_cast<uintptr_t>(b);
    return a_begin + a_bytes <= b_begin || b_begin + b_bytes <= a_begin;
}

// Eight samples as left-justified words. F32 is scaled by 2^31 and rounded
// half to even; lanes at or above 2^31 become 0x7FFFFFFF (the conversion
// gives 0x80000000 for them, which the comparison mask flips), NaN and
// values below -1 0x80000000.
template <int From>
__m256i read_words(const unsigned char* in, __m128i shift) {
    if constexpr (From == kClassFloat) {
        const __m256 scale = _mm256_set1_ps(2147483648.0f);
        const __m256 scaled = _mm256_mul_ps(_mm256_loadu_ps(reinterpret_cast<const float*>(in)), scale);
        const __m256i overflow = _mm256_castps_si256(_mm256_cmp_ps(scaled, scale, _CMP_GE_OQ));
        return _mm256_xor_si256(_mm256_cvtps_epi32(scaled), overflow);
    } else if constexpr (From == kClassSigned8) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
        return _mm256_sll_epi32(_mm256_cvtepi8_epi32(bytes), shift);
    } else if constexpr (From == kClassUnsigned8) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
        const __m256i words = _mm256_sll_epi32(_mm256_cvtepu8_epi32(bytes), shift);
        return _mm256_xor_si256(words, _mm256_set1_epi32(int(0x80000000u)));  // offset binary
    } else if constexpr (From == kClassSigned16) {
        const __m128i halves = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        return _mm256_sll_epi32(_mm256_cvtepi16_epi32(halves), shift);
    } else {
        return _mm256_sll_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)), shift);
    }
}

// Eight left-justified words as F32 samples (the word times 2^-31) or as
// 4-byte samples of d valid bits (the top d bits: shifted down by 32 - d).
template <int To>
void write_words(__m256i words, unsigned char* out, __m128i shift, __m256i mask) {
    if constexpr (To == kClassFloat) {
        const __m256 scale = _mm256_set1_ps(1.0f / 2147483648.0f);
        _mm256_storeu_ps(reinterpret_cast<float*>(out), _mm256_mul_ps(_mm256_cvtepi32_ps(words), scale));
    } else {
        static_assert(To == kClassSigned24, "F32 and 4-byte destinations only");
        const __m256i values = _mm256_and_si256(_mm256_sra_epi32(words, shift), mask);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), values);
    }
}

// F32 scaled by 2^31, clamped to the largest float below 2^31 and rounded
// half to even, for destinations of at most 24 bits: the clamped 0x7FFFFF80
// loses its low 7 bits in the shift by 32 - d >= 8, so it gives the same
// samples as 0x7FFFFFFF. min(ceiling, x) passes NaN on to the conversion,
// which gives 0x80000000 for it, as for values below -1. One operation
// fewer than the comparison and flip of read_words.
struct ClampedWords {
    __m256 scale = _mm256_set1_ps(2147483648.0f);
    __m256 ceiling = _mm256_set1_ps(2147483520.0f);

    __m256i operator()(const unsigned char* in) const {
        const __m256 scaled = _mm256_mul_ps(_mm256_loadu_ps(reinterpret_cast<const float*>(in)), scale);
        return _mm256_cvtps_epi32(_mm256_min_ps(ceiling, scaled));
    }
};

// F32 to 2-byte samples, 16 per step: the clamped words shifted down by
// 32 - d fit the destination, so the saturating pack only narrows. With 16
// valid bits (FullBits) the mask keeps every bit and is left out. Returns
// the samples done.
template <bool FullBits>
size_t floats_to_halves(const unsigned char* in, unsigned char* out, size_t n, unsigned d) {
    const ClampedWords words;
    const __m128i shift = _mm_cvtsi32_si128(int(32 - d));
    const __m256i mask = _mm256_set1_epi16(short(value_mask(d)));
    auto eight = [&](size_t i) { return _mm256_sra_epi32(words(in + i * 4), shift); };
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        // The pack leaves samples 0-3 8-11 | 4-7 12-15: the middle quarters swap.
        const __m256i packed = _mm256_packs_epi32(eight(i), eight(i + 8));
        __m256i halves = _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0));
        if constexpr (!FullBits) halves = _mm256_and_si256(halves, mask);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i * 2), halves);
    }
    return i;
}

// F32 to 1-byte samples, 32 per step: four conversions, one 32-byte store.
// The top byte of a clamped word is the word shifted down by 24, the sample
// of 8 valid bits; a byte shuffle copies the top bytes of each lane's four
// words into every dword of the lane, dword blends take one vector's four
// samples for each dword, and a dword permutation puts the groups of four
// in order. Fewer valid bits (not FullBits) shift each byte down by 8 - d
// (a shift of 16-bit lanes: the mask clears the bits it brings over from
// the next byte). Unsigned samples flip their top bit. Returns the samples
// done.
template <int To, bool FullBits>
size_t floats_to_bytes(const unsigned char* in, unsigned char* out, size_t n, unsigned d) {
    const ClampedWords words;
    const __m256i top_bytes = _mm256_setr_epi8(3, 7, 11, 15, 3, 7, 11, 15, 3, 7, 11, 15, 3, 7, 11, 15,  //
                                               3, 7, 11, 15, 3, 7, 11, 15, 3, 7, 11, 15, 3, 7, 11, 15);
    // Dword k of lane 0 holds samples 8k..8k+3, of lane 1 8k+4..8k+7.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m128i shift = _mm_cvtsi32_si128(int(8 - d));
    const __m256i mask = _mm256_set1_epi8(char(value_mask(d)));
    const __m256i zero = _mm256_set1_epi8(char(1u << (d - 1)));
    auto four_per_lane = [&](const unsigned char* at) { return _mm256_shuffle_epi8(words(at), top_bytes); };
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const unsigned char* p = in + i * 4;
        const __m256i first = _mm256_blend_epi32(four_per_lane(p), four_per_lane(p + 32), 0xAA);
        const __m256i second = _mm256_blend_epi32(four_per_lane(p + 64), four_per_lane(p + 96), 0xAA);
        __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_blend_epi32(first, second, 0xCC), order);
        if constexpr (!FullBits) bytes = _mm256_and_si256(_mm256_srl_epi16(bytes, shift), mask);
        if constexpr (To == kClassUnsigned8) bytes = _mm256_xor_si256(bytes, zero);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), bytes);
    }
    return i;
}

// Within each 16-byte lane, lane k of a vector of words gives bytes 1..3 as
// packed bytes 3k..3k+2 (high byte first: reversed); bytes 12..15 are zero.
__m256i words_to_packed_shuffle(bool big_endian) {
    return big_endian ? _mm256_setr_epi8(3, 2, 1, 7, 6, 5, 11, 10, 9, 15, 14, 13, -1, -1, -1, -1,  //
                                         3, 2, 1, 7, 6, 5, 11, 10, 9, 15, 14, 13, -1, -1, -1, -1)
                      : _mm256_setr_epi8(1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15, -1, -1, -1, -1,  //
                                         1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15, -1, -1, -1, -1);
}

// The inverse: packed bytes 3k..3k+2 of each lane as bytes 1..3 of word k,
// whose byte 0 is zero.
__m256i packed_to_words_shuffle(bool big_endian) {
    return big_endian ? _mm256_setr_epi8(-1, 2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9,  //
                                         -1, 2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9)
                      : _mm256_setr_epi8(-1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11,  //
                                         -1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11);
}

// F32 to packed samples of d valid bits, 32 per step: the clamped words
// shifted down by 24 - d and masked to bits 8..8 + d - 1 hold the sample in
// bytes 1..3 (for 24 bits the shift and mask change nothing and are left
// out). A byte shuffle gathers those bytes at the bottom of each lane, one
// dword permutation per vector puts each vector's 24 bytes where they go
// in the step's 96, and three blends join them for three 32-byte stores
// that write exactly the step's samples. Returns the samples done.
template <bool BigEndian, bool FullBits>
size_t floats_to_packed(const unsigned char* in, unsigned char* out, size_t n, unsigned d) {
    const ClampedWords words;
    const __m128i shift = _mm_cvtsi32_si128(int(24 - d));
    const __m256i mask = _mm256_set1_epi32(int(value_mask(d) << 8));
    const __m256i gather = words_to_packed_shuffle(BigEndian);
    auto eight = [&](size_t i, __m256i place) {
        __m256i values = words(in + i * 4);
        if constexpr (!FullBits) values = _mm256_and_si256(_mm256_sra_epi32(values, shift), mask);
        return _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(values, gather), place);
    };
    // Dwords 0-2 and 4-6 of a gathered vector hold its 24 bytes. x: unused.
    constexpr int x = 0;
    const __m256i place_a = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, x, x);  // bytes 0..23
    const __m256i place_b = _mm256_setr_epi32(2, 4, 5, 6, x, x, 0, 1);  // 24..31 at the top, 32..47 below
    const __m256i place_c = _mm256_setr_epi32(5, 6, x, x, 0, 1, 2, 4);  // 48..63 at the top, 64..71 below
    const __m256i place_d = _mm256_setr_epi32(x, x, 0, 1, 2, 4, 5, 6);  // 72..95 at the top
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i a = eight(i, place_a), b = eight(i + 8, place_b);
        const __m256i c = eight(i + 16, place_c), e = eight(i + 24, place_d);
        unsigned char* p = out + i * 3;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_blend_epi32(a, b, 0xC0));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 32), _mm256_blend_epi32(b, c, 0xF0));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 64), _mm256_blend_epi32(c, e, 0xFC));
    }
    return i;
}

// Packed samples of b valid bits to F32, 32 per step: three 32-byte loads
// take exactly the step's 96 bytes; a blend and a dword permutation give
// each vector of eight samples its 24 bytes, 12 per lane; the byte shuffle
// puts each sample in bytes 1..3 of its word, and the shift up by 24 - b
// (none for 24 bits) left-justifies it, dropping the bits above b. The
// word times 2^-31, as in write_words. Returns the samples done.
template <bool BigEndian, bool FullBits>
size_t packed_to_floats(const unsigned char* in, unsigned char* out, size_t n, unsigned b) {
    const __m128i shift = _mm_cvtsi32_si128(int(24 - b));
    const __m256i spread = packed_to_words_shuffle(BigEndian);
    const __m256 scale = _mm256_set1_ps(1.0f / 2147483648.0f);
    constexpr int x = 0;
    const __m256i take_a = _mm256_setr_epi32(0, 1, 2, x, 3, 4, 5, x);  // first load, dwords 0..5
    const __m256i take_b = _mm256_setr_epi32(6, 7, 0, x, 1, 2, 3, x);  // first 6..7, second 0..3
    const __m256i take_c = _mm256_setr_epi32(4, 5, 6, x, 7, 0, 1, x);  // second 4..7, third 0..1
    const __m256i take_d = _mm256_setr_epi32(2, 3, 4, x, 5, 6, 7, x);  // third 2..7
    auto write_eight = [&](__m256i bytes, __m256i take, unsigned char* to) {
        __m256i words = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(bytes, take), spread);
        if constexpr (!FullBits) words = _mm256_sll_epi32(words, shift);
        _mm256_storeu_ps(reinterpret_cast<float*>(to), _mm256_mul_ps(_mm256_cvtepi32_ps(words), scale));
    };
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const unsigned char* p = in + i * 3;
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        const __m256i third = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 64));
        unsigned char* to = out + i * 4;
        write_eight(first, take_a, to);
        write_eight(_mm256_blend_epi32(first, second, 0x0F), take_b, to + 32);
        write_eight(_mm256_blend_epi32(second, third, 0x03), take_c, to + 64);
        write_eight(third, take_d, to + 96);
    }
    return i;
}

// The samples from the start that the AVX2 loops do for a pair; the rest
// go to the routine of the level below.
template <int From, int To>
size_t vector_part(const unsigned char* in, unsigned char* out, size_t count, unsigned b, unsigned d) {
    if constexpr (From == kClassFloat && (To == kClassSigned8 || To == kClassUnsigned8)) {
        return d == 8 ? floats_to_bytes<To, true>(in, out, count, d) : floats_to_bytes<To, false>(in, out, count, d);
    } else if constexpr (From == kClassFloat && To == kClassSigned16) {
        return d == 16 ? floats_to_halves<true>(in, out, count, d) : floats_to_halves<false>(in, out, count, d);
    } else if constexpr (From == kClassFloat && (To == kClassPackedLE || To == kClassPackedBE)) {
        return d == 24 ? floats_to_packed<To == kClassPackedBE, true>(in, out, count, d)
                       : floats_to_packed<To == kClassPackedBE, false>(in, out, count, d);
    } else if constexpr (To == kClassFloat && (From == kClassPackedLE || From == kClassPackedBE)) {
        return b == 24 ? packed_to_floats<From == kClassPackedBE, true>(in, out, count, b)
                       : packed_to_floats<From == kClassPackedBE, false>(in, out, count, b);
    } else {
        const __m128i read_shift = _mm_cvtsi32_si128(int(From == kClassFloat ? 0 : 32 - b));
        const __m128i write_shift = _mm_cvtsi32_si128(int(To == kClassFloat ? 0 : 32 - d));
        const __m256i mask = _mm256_set1_epi32(int(value_mask(d)));
        size_t i = 0;
        for (; i + 8 <= count; i += 8)
            write_words<To>(read_words<From>(in + i * width_of(From), read_shift), out + i * width_of(To),
                            write_shift, mask);
        return i;
    }
}

template <int From, int To>
void ORVA_CALLBACK convert_avx2(const void* src, uint32_t src_bits, void* dst, uint32_t dst_bits, uint32_t count) {
    // The routine of the level below: SSSE3 where it has one for the pair.
    const ORVA_CVTPROC below =
        kPackedConverterMatrixSsse3[From][To] ? kPackedConverterMatrixSsse3[From][To] : kConverterMatrix[From][To];
    if (!src || !dst) return;
    const unsigned char* in = static_cast<const unsigned char*>(src);
    unsigned char* out = static_cast<unsigned char*>(dst);
    // Overlapping buffers need the visiting order of the routines below.
    if (!regions_apart(in, size_t(count) * width_of(From), out, size_t(count) * width_of(To))) {
        below(src, src_bits, dst, dst_bits, count);
        return;
    }
    const unsigned b = valid_bits(src_bits, max_bits_of(From));
    const unsigned d = valid_bits(dst_bits, max_bits_of(To));
    const size_t i = vector_part<From, To>(in, out, count, b, d);
    if (i < count)
        below(in + i * width_of(From), src_bits, out + i * width_of(To), dst_bits, uint32_t(count - i));
}

template <int From>
constexpr ORVA_CVTPROC kToFloat = convert_avx2<From, kClassFloat>;
template <int To>
constexpr ORVA_CVTPROC kFromFloat = convert_avx2<kClassFloat, To>;

}  // namespace

// Columns 6 and 7 share the writer of a 4-byte word, rows 6 and 7 the
// reader, as in the baseline matrix.
const ORVA_CVTPROC kConverterMatrixAvx2[kMatrixSize][kMatrixSize] = {
    {}, {}, {}, {},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kToFloat<kClassSigned8>},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kToFloat<kClassSigned16>},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kToFloat<kClassSigned24>},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kToFloat<kClassSigned24>},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kToFloat<kClassUnsigned8>},
    {nullptr, nullptr, nullptr, nullptr, kFromFloat<kClassSigned8>, kFromFloat<kClassSigned16>,
     kFromFloat<kClassSigned24>, kFromFloat<kClassSigned24>, kFromFloat<kClassUnsigned8>, nullptr,
     kFromFloat<kClassPackedLE>, kFromFloat<kClassPackedBE>},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kToFloat<kClassPackedLE>},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kToFloat<kClassPackedBE>},
};

bool avx2::available() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

}  // namespace orva::samples
