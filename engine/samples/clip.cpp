// The clip family: store a value that is already in the destination's scale,
// clipped to the range of the destination's valid bits. Per-sample routines
// for plug-in inner loops: table lookups only, no allocation, no locks.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "orva.h"
#include "samples/clip_table.h"

namespace {

using orva::samples::ClipLimits;

template <typename Word>
Word clip_signed(int64_t v, const ClipLimits<Word>& limits) {
    if (v < -int64_t(limits.min_magnitude)) return limits.min_magnitude;  // the most negative pattern
    if (v > int64_t(limits.max)) return limits.max;
    return Word(uint64_t(v) & limits.mask);
}

void store_float(float v, void* out) {
    if (std::isnan(v)) v = 0.0f;
    if (v < -1.0f) v = -1.0f;
    if (v > 1.0f) v = 1.0f;
    std::memcpy(out, &v, sizeof v);
}

// The common path of every member once the value is an integer. max_bits is
// the largest valid-bit count the member accepts.
uint32_t clip_integer(ORVA_SFMT sfmt, int64_t v, uint32_t max_bits, void* out) {
    const uint32_t n = ORVA_SFMT_BITS(sfmt);
    if (n == 0 || n > max_bits) return 0;
    const bool is_packed = (sfmt & ORVA_SFMT_PACKED) != 0;

    if (n <= 8) {
        uint8_t byte;
        if (sfmt & ORVA_SFMT_UNSIGNED) {
            // Only the low 16 bits are compared, so a negative value clips to the maximum.
            const ClipLimits<uint8_t>& limits = orva::samples::kUnsigned8[n];
            const uint16_t low = uint16_t(uint64_t(v));
            byte = low > limits.max ? limits.max : uint8_t(low & limits.mask);
        } else {
            byte = clip_signed(v, orva::samples::kSigned8[n]);
        }
        std::memcpy(out, &byte, 1);
        return 1;
    }
    if (n <= 16) {
        const uint16_t word = clip_signed(v, orva::samples::kSigned16[n]);
        std::memcpy(out, &word, sizeof word);
        return 1;
    }
    if (is_packed) {
        if (n > 24) return 0;
        const uint32_t word = clip_signed(v, orva::samples::kSigned32[n]);
        unsigned char* bytes = static_cast<unsigned char*>(out);
        const unsigned char low = uint8_t(word), middle = uint8_t(word >> 8), high = uint8_t(word >> 16);
        const bool big_endian = (sfmt & ORVA_SFMT_BIG_ENDIAN) != 0;
        bytes[0] = big_endian ? high : low;
        bytes[1] = middle;
        bytes[2] = big_endian ? low : high;
        return 1;
    }
    if (n >= 25 && (sfmt & ORVA_SFMT_FLOAT)) {
        store_float(float(v), out);
        return 1;
    }
    const uint32_t word = clip_signed(v, orva::samples::kSigned32[n]);
    std::memcpy(out, &word, sizeof word);
    return 1;
}

// Floating-point values: float destinations take the value itself, clipped
// to [-1, 1]; integer destinations take it truncated toward zero. Truncation
// saturates at the 32-bit range, the widest destination, so out-of-range
// values clip instead of overflowing, and comparing the truncated value against the
// integer limits gives the same result as comparing the float exactly. NaN is
// silence.
uint32_t clip_floating(ORVA_SFMT sfmt, double v, uint32_t max_bits, void* out) {
    const uint32_t n = ORVA_SFMT_BITS(sfmt);
    if (n == 0 || n > max_bits) return 0;
    if (std::isnan(v)) v = 0.0;
    if (n >= 25 && !(sfmt & ORVA_SFMT_PACKED) && (sfmt & ORVA_SFMT_FLOAT)) {
        store_float(float(v < -1.0 ? -1.0 : v > 1.0 ? 1.0 : v), out);
        return 1;
    }
    constexpr double kLowest = -2147483648.0, kHighest = 2147483647.0;
    const double truncated = std::trunc(v < kLowest ? kLowest : v > kHighest ? kHighest : v);
    return clip_integer(sfmt, int64_t(truncated), max_bits, out);
}

}  // namespace

ORVA_EXPORT(uint32_t) ORVA_Sample_ClipAnyI08(ORVA_SFMT sfmt, int8_t value, void* out) {
    return out ? clip_integer(sfmt, value, 7, out) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Sample_ClipAnyI16(ORVA_SFMT sfmt, int16_t value, void* out) {
    return out ? clip_integer(sfmt, value, 15, out) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Sample_ClipAnyI32(ORVA_SFMT sfmt, int32_t value, void* out) {
    return out ? clip_integer(sfmt, value, 31, out) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Sample_ClipAnyI64(ORVA_SFMT sfmt, int64_t value, void* out) {
    return out ? clip_integer(sfmt, value, 32, out) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Sample_ClipAnyF32(ORVA_SFMT sfmt, float value, void* out) {
    return out ? clip_floating(sfmt, value, 31, out) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Sample_ClipAnyF64(ORVA_SFMT sfmt, double value, void* out) {
    return out ? clip_floating(sfmt, value, 32, out) : 0;
}
