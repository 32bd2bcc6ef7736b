// Built with SSSE3 enabled. Nothing here is inline or shared with other
// files: a function the linker merged with a copy built for the baseline
// could run SSSE3 instructions on a processor without them.
#include "samples/convert_ssse3.h"

#include <tmmintrin.h>

namespace orva::samples::ssse3 {

namespace {

// Lane k takes bytes 3k..3k+2 as its low three bytes (high byte first:
// reversed); its top byte is zero.
__m128i packed_to_lanes_shuffle(bool big_endian) {
    return big_endian ? _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1)
                      : _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
}

// The low three bytes of each lane as twelve packed bytes, then four zeros.
__m128i lanes_to_packed_shuffle(bool big_endian) {
    return big_endian ? _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1)
                      : _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
}

template <bool ToFloat>
size_t packed_to_words_loop(const unsigned char* in, unsigned char* out, size_t n, unsigned shift, __m128i order) {
    const __m128i count = _mm_cvtsi32_si128(int(shift));
    const __m128 scale = _mm_set1_ps(1.0f / 2147483648.0f);
    size_t i = 0;
    for (; i + 6 <= n; i += 4) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * 3));
        const __m128i words = _mm_sll_epi32(_mm_shuffle_epi8(bytes, order), count);
        if (ToFloat) {
            _mm_storeu_ps(reinterpret_cast<float*>(out + i * 4), _mm_mul_ps(_mm_cvtepi32_ps(words), scale));
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), words);
        }
    }
    return i;
}

template <bool FromFloat>
size_t words_to_packed_loop(const unsigned char* in, unsigned char* out, size_t n, unsigned shift, uint32_t mask,
                            __m128i order) {
    const __m128i count = _mm_cvtsi32_si128(int(shift));
    const __m128i value_mask = _mm_set1_epi32(int(mask));
    const __m128 scale = _mm_set1_ps(2147483648.0f);
    const __m128 ceiling = _mm_set1_ps(2147483520.0f);  // the largest float below 2^31
    size_t i = 0;
    for (; i + 6 <= n; i += 4) {
        __m128i words;
        if (FromFloat) {
            const __m128 scaled = _mm_mul_ps(_mm_loadu_ps(reinterpret_cast<const float*>(in + i * 4)), scale);
            words = _mm_cvtps_epi32(_mm_min_ps(ceiling, scaled));
        } else {
            words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * 4));
        }
        const __m128i values = _mm_and_si128(_mm_sra_epi32(words, count), value_mask);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 3), _mm_shuffle_epi8(values, order));
    }
    return i;
}

}  // namespace

bool available() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
}

size_t packed_to_words(const unsigned char* in, unsigned char* out, size_t n, unsigned shift, bool big_endian,
                       bool to_float) {
    const __m128i order = packed_to_lanes_shuffle(big_endian);
    return to_float ? packed_to_words_loop<true>(in, out, n, shift, order)
                    : packed_to_words_loop<false>(in, out, n, shift, order);
}

size_t words_to_packed(const unsigned char* in, unsigned char* out, size_t n, unsigned shift, uint32_t mask,
                       bool big_endian, bool from_float) {
    const __m128i order = lanes_to_packed_shuffle(big_endian);
    return from_float ? words_to_packed_loop<true>(in, out, n, shift, mask, order)
                      : words_to_packed_loop<false>(in, out, n, shift, mask, order);
}

}  // namespace orva::samples::ssse3
