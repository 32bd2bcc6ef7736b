// Limits per valid-bit count, shared by the clip functions and the sample
// converters: magnitude of the minimum, zero level, maximum and mask. The
// magnitude of the minimum, stored in the destination width, is also the bit
// pattern of the most negative n-bit number.
#pragma once

#include <cstdint>

namespace orva::samples {

template <typename Word>
struct ClipLimits {
    Word min_magnitude;
    Word zero;
    Word max;
    Word mask;
};

// Indexed by the valid-bit count; entry 0 is unused.
extern const ClipLimits<uint8_t> kSigned8[9];     // 1..8 bits
extern const ClipLimits<uint8_t> kUnsigned8[9];   // 1..8 bits
extern const ClipLimits<uint16_t> kSigned16[17];  // 9..16 bits
extern const ClipLimits<uint32_t> kSigned32[33];  // 17..32 bits

}  // namespace orva::samples
