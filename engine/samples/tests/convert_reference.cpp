/*
 * Models the converters one sample at a time. sample_width and expected_operation decide from two
 * format words whether a converter exists and which kind it is, and convert_sample applies that
 * kind to a single sample. Raw containers pass through load_raw and store_raw. The general path
 * reads any format as a double in [-1, 1), or as the float itself, and writes it back through the
 * 32-bit rounding and flooring of write_normalised.
 */
#include "convert_reference.h"

#include <cmath>
#include <cstring>

#include "orva.h"

namespace convert_reference {

namespace {

uint32_t bits_of(uint32_t sfmt) { return ORVA_SFMT_BITS(sfmt); }
bool is_float(uint32_t sfmt) { return (sfmt & ORVA_SFMT_FLOAT) != 0; }
bool is_packed(uint32_t sfmt) { return (sfmt & ORVA_SFMT_PACKED) != 0; }
bool is_unsigned(uint32_t sfmt) { return (sfmt & ORVA_SFMT_UNSIGNED) != 0; }
bool is_big_endian(uint32_t sfmt) { return (sfmt & ORVA_SFMT_BIG_ENDIAN) != 0; }
bool is_4_byte_word(uint32_t sfmt) {
    // True exactly for the integer formats that sample_width gives a 4-byte container.
    return !is_float(sfmt) && !is_packed(sfmt) && bits_of(sfmt) > 16;
}

// The unsigned value of a sample's container (packed in its byte order,
// others little-endian as on every host we build for).
uint64_t load_raw(uint32_t sfmt, const unsigned char* p) {
    const size_t width = sample_width(sfmt);
    uint64_t raw = 0;
    for (size_t i = 0; i < width; ++i) {
        // Only packed big-endian formats reverse the byte order; i always counts from the least
        // significant byte.
        const size_t byte = is_packed(sfmt) && is_big_endian(sfmt) ? width - 1 - i : i;
        raw |= uint64_t(p[byte]) << (8 * i);
    }
    return raw;
}

void store_raw(uint32_t sfmt, unsigned char* p, uint64_t raw) {
    const size_t width = sample_width(sfmt);
    for (size_t i = 0; i < width; ++i) {
        const size_t byte = is_packed(sfmt) && is_big_endian(sfmt) ? width - 1 - i : i;
        p[byte] = uint8_t(raw >> (8 * i));
    }
}

// The low n bits of raw as an n-bit two's complement number.
int64_t signed_value(uint64_t raw, uint32_t n) {
    const uint64_t value = raw & ((uint64_t(1) << n) - 1);
    // Example: n = 12 and raw = 0x0FFF has bit 11 set, so 4095 - 4096 = -1. n must be at least 1.
    return (value & (uint64_t(1) << (n - 1))) ? int64_t(value) - (int64_t(1) << n) : int64_t(value);
}

double read_normalised(uint32_t sfmt, const unsigned char* p) {
    if (is_float(sfmt)) {
        float f;
        std::memcpy(&f, p, sizeof f);
        return f;
    }
    const uint32_t b = bits_of(sfmt);
    uint64_t raw = load_raw(sfmt, p);
    // Subtracting half the range, then reading the low b bits as signed, flips the top valid bit:
    // U8 0 becomes -128 and reads as -1.0.
    if (is_unsigned(sfmt)) raw -= uint64_t(1) << (b - 1);  // offset binary
    return double(signed_value(raw, b)) / std::ldexp(1.0, int(b) - 1);
}

void write_normalised(uint32_t sfmt, unsigned char* p, double f) {
    if (is_float(sfmt)) {
        const float value = float(f);
        std::memcpy(p, &value, sizeof value);
        return;
    }
    const uint32_t d = bits_of(sfmt);
    const int64_t max = (int64_t(1) << (d - 1)) - 1, min = -(int64_t(1) << (d - 1));
    // Every destination is rounded once at 32-bit resolution and then floored to d bits. NaN gives
    // the minimum, and anything at or beyond plus or minus 1.0 saturates.
    const double scaled = f * 2147483648.0;
    int64_t result;
    if (std::isnan(f)) {
        result = min;
    } else if (scaled >= 2147483648.0) {
        result = max;
    } else if (scaled <= -2147483648.0) {
        result = min;
    } else {
        const int64_t rounded = int64_t(std::nearbyint(scaled));  // default mode: half to even
        // Example for d = 16: f = -1e-5 scales to about -21474.8, rounds to -21475, and floors
        // after division by 65536 to -1, not 0.
        result = int64_t(std::floor(double(rounded) / std::ldexp(1.0, int(32 - d))));
    }
    if (is_unsigned(sfmt)) result += int64_t(1) << (d - 1);
    // The mask keeps only the d valid bits, so a 12-bit -1 is stored as 0x0FFF.
    store_raw(sfmt, p, uint64_t(result) & ((uint64_t(1) << d) - 1));
}

}  // namespace

size_t sample_width(uint32_t sfmt) {
    if (!ORVA_Sample_IsValidSFmt(sfmt)) return 0;
    const uint32_t b = bits_of(sfmt);
    size_t width;
    if (is_float(sfmt)) width = 4;
    else if (is_packed(sfmt)) width = b <= 24 ? 3 : 0;
    else width = b <= 8 ? 1 : b <= 16 ? 2 : 4;
    // A format whose declared byte count differs from its class's width also gives 0, for example
    // 16 valid bits in a 4-byte container.
    return width == ORVA_SFMT_BYTES(sfmt) ? width : 0;
}

Operation expected_operation(uint32_t src, uint32_t dst) {
    if (sample_width(src) == 0 || sample_width(dst) == 0) return Operation::kNone;
    // The low byte is not compared: all of it for unpacked formats, all of it but bit 0 for packed
    // ones. Words differing only there are one format and copy.
    const uint32_t ignored_src = is_packed(src) ? 0xFE : 0xFF, ignored_dst = is_packed(dst) ? 0xFE : 0xFF;
    if ((src & ~ignored_src) == (dst & ~ignored_dst)) return Operation::kCopy;
    // A float source with a float destination is copied even when other bits of the words differ.
    if (is_float(src)) return is_float(dst) ? Operation::kCopy : Operation::kGeneral;
    if (is_float(dst) || bits_of(src) != bits_of(dst)) return Operation::kGeneral;

    // Equal valid bits, integer source.
    if (is_packed(src)) {
        if (is_unsigned(dst)) return Operation::kNone;
        if (is_packed(dst)) return Operation::kReversePacked;
        return is_4_byte_word(dst) ? Operation::kPackedToWord : Operation::kGeneral;
    }
    if (is_packed(dst)) return is_4_byte_word(src) ? Operation::kWordToPacked : Operation::kNone;
    if (bits_of(src) <= 8 && !is_unsigned(src) && is_unsigned(dst)) return Operation::kSignedToUnsigned;
    if (is_unsigned(src) && !is_unsigned(dst)) return Operation::kUnsignedToSigned;
    return Operation::kNone;
}

void convert_sample(Operation operation, uint32_t src, const unsigned char* in, uint32_t dst, unsigned char* out) {
    const uint32_t b = bits_of(src);
    // mask and half come from the source's bits; the byte operations below are reached only for
    // pairs with equal bits.
    const uint64_t mask = (uint64_t(1) << b) - 1, half = uint64_t(1) << (b - 1);
    switch (operation) {
    case Operation::kNone:
        break;
    case Operation::kCopy:
        std::memcpy(out, in, sample_width(src));
        break;
    case Operation::kSignedToUnsigned:
        // With 8 bits, S8 -128 (0x80) plus 0x80, masked to 0xFF, gives U8 0x00.
        out[0] = uint8_t((in[0] + half) & mask);
        break;
    case Operation::kUnsignedToSigned:
        out[0] = uint8_t((in[0] - half) & mask);
        break;
    case Operation::kWordToPacked:
        store_raw(dst, out, load_raw(src, in) & 0xFFFFFF);
        break;
    case Operation::kPackedToWord:
        store_raw(dst, out, load_raw(src, in));
        break;
    case Operation::kReversePacked:
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        break;
    case Operation::kGeneral:
        write_normalised(dst, out, read_normalised(src, in));
        break;
    }
}

}  // namespace convert_reference
