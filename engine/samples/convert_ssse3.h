// SSSE3 kernels for packed 24-bit samples: one byte shuffle puts four packed
// samples into four words, or four words into twelve bytes, where the SSE2
// kernels need a chain of shifts and unpacks. They live in a file of their
// own, built for SSSE3, and run only where the processor has it; the SSE2
// kernels stay the baseline. Same contracts as the SSE2 ones: they work
// upward, return how many samples they did and stop six samples before the
// end (a 16-byte load or store at sample i reaches into sample i + 5).
#pragma once

#include <cstddef>
#include <cstdint>

namespace orva::samples::ssse3 {

// Whether the processor runs SSSE3 instructions.
bool available();

// Packed samples (three bytes, high byte first when big_endian) to
// left-justified words shifted up by `shift`, or to F32 samples.
size_t packed_to_words(const unsigned char* in, unsigned char* out, size_t n, unsigned shift, bool big_endian,
                       bool to_float);

// Left-justified words, or F32 samples, to packed samples: shifted down by
// `shift` and masked with `mask`. F32 is scaled by 2^31 and clamped below it
// first, as the SSE2 kernel does.
size_t words_to_packed(const unsigned char* in, unsigned char* out, size_t n, unsigned shift, uint32_t mask,
                       bool big_endian, bool from_float);

}  // namespace orva::samples::ssse3
