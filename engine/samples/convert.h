// Sample converters: the classes that group formats by storage, the matrix of
// converter routines indexed by source and destination class, and the
// routines that are not generated from the general converter.
#pragma once

#include <cstdint>

#include "orva.h"

namespace orva::samples {

// Storage classes of sample formats. Row 0 of the matrix holds the identity
// copies; columns 1..3 hold the routines for pairs of equal valid bits.
enum SampleClass : int {
    kNoClass = -1,
    kSameBits = 1,           // column: same valid bits, other signedness or container
    kSameBitsPackedLE = 2,   // column: same valid bits, to packed low byte first
    kSameBitsPackedBE = 3,   // column: same valid bits, to packed high byte first
    kClassSigned8 = 4,       // signed, 1..8 valid bits, 1 byte
    kClassSigned16 = 5,      // signed, 9..16 valid bits, 2 bytes
    kClassSigned24 = 6,      // signed, 17..24 valid bits, 4 bytes
    kClassSigned32 = 7,      // signed, 25..32 valid bits, 4 bytes
    kClassUnsigned8 = 8,     // unsigned, 1..8 valid bits, 1 byte
    kClassFloat = 9,         // F32
    kClassPackedLE = 10,     // packed, at most 24 valid bits, low byte first
    kClassPackedBE = 11,     // packed, at most 24 valid bits, high byte first
};

constexpr int kMatrixSize = 12;

// The class of a valid format, or kNoClass. A format whose sample size
// differs from its class's container is refused: the routines would read or
// write samples of the wrong size.
int sample_class(ORVA_SFMT sfmt);

// Bytes per sample that the routines of a class read or write.
unsigned class_width(int sample_class);

// The same as constants for the routines' loops. Static: every file gets its
// own copy, so the files built for wider instruction sets never hand one of
// theirs to the baseline through the linker.
static constexpr unsigned width_of(int sample_class) {
    return sample_class == kClassSigned8 || sample_class == kClassUnsigned8 ? 1
           : sample_class == kClassSigned16                                 ? 2
           : sample_class == kClassPackedLE || sample_class == kClassPackedBE ? 3
                                                                              : 4;
}

// Valid bits a class's samples can hold (F32 ignores its bits).
static constexpr unsigned max_bits_of(int sample_class) {
    return sample_class == kClassPackedLE || sample_class == kClassPackedBE ? 24 : width_of(sample_class) * 8;
}

// The converter matrix: [source class or 0][destination class or 1..3].
extern const ORVA_CVTPROC kConverterMatrix[kMatrixSize][kMatrixSize];

// The vector instructions a converter may use beyond the baseline (SSE2 on
// x86); each level includes the ones before it.
enum class VectorLevel { kBaseline, kSsse3, kAvx2 };

// The highest level the processor (and the system) runs.
VectorLevel processor_vector_level();

// Routines for some cells of the matrix built for a higher level; null where
// the lower levels' routine serves. SSSE3: the general converters that read
// or write packed samples. AVX2: F32 to and from the 1-, 2- and 4-byte
// integer classes and the packed classes.
extern const ORVA_CVTPROC kPackedConverterMatrixSsse3[kMatrixSize][kMatrixSize];
extern const ORVA_CVTPROC kConverterMatrixAvx2[kMatrixSize][kMatrixSize];

// The routine for a pair of formats, or null: the one of the highest level
// up to `level` that has a routine for the pair. Only a processor that runs
// `level` may run what it gives.
ORVA_CVTPROC select_converter(ORVA_SFMT src, ORVA_SFMT dst, VectorLevel level);

// Identity copies of 1-, 2-, 3- and 4-byte samples (overlap-safe).
void ORVA_CALLBACK copy_1_byte(const void* src, uint32_t src_bits, void* dst, uint32_t dst_bits, uint32_t count);
void ORVA_CALLBACK copy_2_bytes(const void* src, uint32_t src_bits, void* dst, uint32_t dst_bits, uint32_t count);
void ORVA_CALLBACK copy_3_bytes(const void* src, uint32_t src_bits, void* dst, uint32_t dst_bits, uint32_t count);
void ORVA_CALLBACK copy_4_bytes(const void* src, uint32_t src_bits, void* dst, uint32_t dst_bits, uint32_t count);

// Same valid bits, other storage: 1-byte sign flips, 4-byte words to packed
// and back, and the byte reversal between the two packed orders.
void ORVA_CALLBACK signed_to_unsigned(const void* src, uint32_t src_bits, void* dst, uint32_t dst_bits,
                                      uint32_t count);
void ORVA_CALLBACK unsigned_to_signed(const void* src, uint32_t src_bits, void* dst, uint32_t dst_bits,
                                      uint32_t count);
void ORVA_CALLBACK word_to_packed_le(const void* src, uint32_t src_bits, void* dst, uint32_t dst_bits,
                                     uint32_t count);
void ORVA_CALLBACK word_to_packed_be(const void* src, uint32_t src_bits, void* dst, uint32_t dst_bits,
                                     uint32_t count);
void ORVA_CALLBACK packed_le_to_word(const void* src, uint32_t src_bits, void* dst, uint32_t dst_bits,
                                     uint32_t count);
void ORVA_CALLBACK packed_be_to_word(const void* src, uint32_t src_bits, void* dst, uint32_t dst_bits,
                                     uint32_t count);
void ORVA_CALLBACK reverse_packed(const void* src, uint32_t src_bits, void* dst, uint32_t dst_bits,
                                  uint32_t count);

}  // namespace orva::samples
