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

constexpr unsigned container_bits(int sample_class) {
    return sample_class == kClassSigned8 || sample_class == kClassUnsigned8 ? 8
           : sample_class == kClassSigned16                                 ? 16
                                                                            : 32;
}

constexpr size_t width_of(int sample_class) { return container_bits(sample_class) / 8; }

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

// Eight left-justified words as samples of d valid bits: the top d bits
// (shifted down by 32 - d), or F32 (the word times 2^-31).
template <int To>
void write_words(__m256i words, unsigned char* out, __m128i shift, __m256i mask, __m256i unsigned_zero) {
    if constexpr (To == kClassFloat) {
        const __m256 scale = _mm256_set1_ps(1.0f / 2147483648.0f);
        _mm256_storeu_ps(reinterpret_cast<float*>(out), _mm256_mul_ps(_mm256_cvtepi32_ps(words), scale));
    } else if constexpr (To == kClassUnsigned8) {
        // The top d bits with their top bit flipped; they fit a byte, so the
        // packs only narrow.
        const __m256i values = _mm256_xor_si256(_mm256_srl_epi32(words, shift), unsigned_zero);
        const __m256i halves = _mm256_packus_epi32(values, values);
        const __m256i bytes = _mm256_packus_epi16(halves, halves);
        const __m256i joined = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 0, 4, 0, 4, 0, 4));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(joined));
    } else if constexpr (To == kClassSigned8) {
        const __m256i values = _mm256_sra_epi32(words, shift);
        const __m256i halves = _mm256_packs_epi32(values, values);
        const __m256i bytes = _mm256_and_si256(_mm256_packs_epi16(halves, halves), mask);
        const __m256i joined = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 0, 4, 0, 4, 0, 4));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(joined));
    } else if constexpr (To == kClassSigned16) {
        const __m256i values = _mm256_sra_epi32(words, shift);
        const __m256i halves = _mm256_and_si256(_mm256_packs_epi32(values, values), mask);
        const __m256i joined = _mm256_permute4x64_epi64(halves, 0x08);  // qwords 0 and 2
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(joined));
    } else {
        const __m256i values = _mm256_and_si256(_mm256_sra_epi32(words, shift), mask);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), values);
    }
}

// Lanes of a mask for the packed results: 8-bit destinations mask bytes,
// 16-bit ones halves, wider ones words.
template <int To>
__m256i destination_mask(unsigned bits) {
    if constexpr (To == kClassSigned8) return _mm256_set1_epi8(char(value_mask(bits)));
    if constexpr (To == kClassSigned16) return _mm256_set1_epi16(short(value_mask(bits)));
    return _mm256_set1_epi32(int(value_mask(bits)));
}

template <int From, int To>
void ORVA_CALLBACK convert_avx2(const void* src, uint32_t src_bits, void* dst, uint32_t dst_bits, uint32_t count) {
    const ORVA_CVTPROC baseline = kConverterMatrix[From][To];
    if (!src || !dst) return;
    const unsigned char* in = static_cast<const unsigned char*>(src);
    unsigned char* out = static_cast<unsigned char*>(dst);
    // Overlapping buffers need the baseline's visiting order.
    if (!regions_apart(in, size_t(count) * width_of(From), out, size_t(count) * width_of(To))) {
        baseline(src, src_bits, dst, dst_bits, count);
        return;
    }
    const unsigned b = valid_bits(src_bits, container_bits(From));
    const unsigned d = valid_bits(dst_bits, container_bits(To));
    const __m128i read_shift = _mm_cvtsi32_si128(int(From == kClassFloat ? 0 : 32 - b));
    const __m128i write_shift = _mm_cvtsi32_si128(int(To == kClassFloat ? 0 : 32 - d));
    const __m256i mask = destination_mask<To>(d);
    const __m256i unsigned_zero = _mm256_set1_epi32(int(uint32_t(1) << (d - 1)));
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        write_words<To>(read_words<From>(in + i * width_of(From), read_shift), out + i * width_of(To), write_shift,
                        mask, unsigned_zero);
    if (i < count)
        baseline(in + i * width_of(From), src_bits, out + i * width_of(To), dst_bits, uint32_t(count - i));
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
     kFromFloat<kClassSigned24>, kFromFloat<kClassSigned24>, kFromFloat<kClassUnsigned8>},
    {},
    {},
};

bool avx2::available() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

}  // namespace orva::samples
