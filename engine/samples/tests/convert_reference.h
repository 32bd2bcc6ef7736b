// A slow, per-sample model of the sample converters for the tests: which
// operation a pair of formats gets, and what that operation makes of one
// sample, computed in double precision straight from the format definitions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace convert_reference {

enum class Operation {
    kNone,              // no converter for the pair
    kCopy,              // identity
    kSignedToUnsigned,  // 1-byte sign flip
    kUnsignedToSigned,
    kWordToPacked,      // three low bytes of a 4-byte word
    kPackedToWord,
    kReversePacked,
    kGeneral,           // normalise, scale by 2^31, saturate, round, shift
};

// Bytes per sample the converters read or write for a format; 0 when the
// format has no converters at all.
size_t sample_width(uint32_t sfmt);

Operation expected_operation(uint32_t src_sfmt, uint32_t dst_sfmt);

// Converts one sample with the given operation.
void convert_sample(Operation operation, uint32_t src_sfmt, const unsigned char* in, uint32_t dst_sfmt,
                    unsigned char* out);

}  // namespace convert_reference
