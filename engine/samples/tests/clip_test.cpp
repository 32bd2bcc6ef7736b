// The clip family: range limits, masking, container layouts and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "orva.h"

namespace {

// Builds a signed format word: bytes per sample in the top byte, valid bits at bit 16, container
// bits at bit 8. The container is rounded up to 8, 16 or 32, so signed_bits(12) is 0x020C1000 and
// signed_bits(24) gets a 4-byte container.
constexpr uint32_t signed_bits(uint32_t n) {
    const uint32_t container = n <= 8 ? 8 : n <= 16 ? 16 : 32;
    return ((container / 8) << 24) | (n << 16) | (container << 8);
}
// The same word with the unsigned flag set.
constexpr uint32_t unsigned_bits(uint32_t n) { return ORVA_SFMT_UNSIGNED | signed_bits(n); }

// Runs a clip and returns the bytes written (0xEE where nothing was).
template <typename Clip, typename Value>
uint64_t clip(Clip f, uint32_t sfmt, Value v, uint32_t* result = nullptr) {
    // The buffer is prefilled with 0xEE so bytes the clip does not write stay visible in the
    // result.
    unsigned char out[8];
    std::memset(out, 0xEE, sizeof out);
    const uint32_t r = f(sfmt, v, out);
    if (result) *result = r;
    uint64_t bytes;
    // Reading the 8 bytes into a uint64_t puts out[0] in the low byte only on a little-endian
    // host, which the byte helpers below assume.
    std::memcpy(&bytes, out, sizeof bytes);
    return bytes;
}

constexpr uint64_t kUntouched = 0xEEEEEEEEEEEEEEEEull;
// Expected results: the low n bytes written, the rest still 0xEE.
uint64_t one_byte(uint8_t b) { return (kUntouched & ~0xFFull) | b; }
uint64_t two_bytes(uint16_t w) { return (kUntouched & ~0xFFFFull) | w; }
uint64_t three_bytes(uint32_t w) { return (kUntouched & ~0xFFFFFFull) | (w & 0xFFFFFF); }
uint64_t four_bytes(uint32_t w) { return (kUntouched & ~0xFFFFFFFFull) | w; }

// Out-of-range values clip to the destination's limits, and the result is masked to its valid
// bits. For example, -20000 in 15 bits clips to -16384, stored as 0x4000, and -100 in 12 bits is
// 0xFF9C masked to 0xF9C.
TEST(ClipI32, IntegerDestinations) {
    const struct {
        uint32_t sfmt;
        int32_t v;
        uint64_t expected;
    } cases[] = {
        {ORVA_SFMT_S16, 40000, two_bytes(0x7FFF)},
        {ORVA_SFMT_S16, -40000, two_bytes(0x8000)},
        {ORVA_SFMT_S16, -2, two_bytes(0xFFFE)},
        {signed_bits(15), -20000, two_bytes(0x4000)},  // the 15-bit pattern of -16384
        {signed_bits(12), -100, two_bytes(0xF9C)},
        {ORVA_SFMT_S8, 200, one_byte(0x7F)},
        {ORVA_SFMT_S8, -200, one_byte(0x80)},
        {signed_bits(3), -9, one_byte(0x4)},
        {signed_bits(3), -1, one_byte(0x7)},
        {ORVA_SFMT_U8, -1, one_byte(0xFF)},       // negative clips to the maximum
        {ORVA_SFMT_U8, 0x10005, one_byte(0x05)},  // only the low 16 bits count
        {ORVA_SFMT_U8, 300, one_byte(0xFF)},
        {unsigned_bits(4), 9, one_byte(0x9)},
        {ORVA_SFMT_S24, 9000000, four_bytes(0x7FFFFF)},
        {ORVA_SFMT_S24, -9000000, four_bytes(0x800000)},
        {ORVA_SFMT_S24, -1, four_bytes(0xFFFFFF)},  // masked: upper byte zero
        {ORVA_SFMT_P24LE, 0x123456, three_bytes(0x123456)},
        {ORVA_SFMT_P24BE, 0x123456, three_bytes(0x563412)},
        {ORVA_SFMT_P24LE, 1 << 30, three_bytes(0x7FFFFF)},
        {signed_bits(31), -2147483647 - 1, four_bytes(0x40000000)},
    };
    // Unsigned destinations map negative input to the maximum and keep only the low 16 bits of
    // larger input, so 0x10005 becomes 5 while 300 clips to 0xFF. P24BE writes 0x123456 high byte
    // first, read back here as 0x563412.
    for (const auto& c : cases) {
        uint32_t result = 0;
        EXPECT_EQ(clip(ORVA_Sample_ClipAnyI32, c.sfmt, c.v, &result), c.expected) << std::hex << c.sfmt << " " << std::dec << c.v;
        EXPECT_EQ(result, 1u);
    }
}

// Each member accepts valid-bit counts from 1 up to one below lowest_refused, and refuses both 0
// and lowest_refused itself; these calls set only the bits field, at bit 16.
TEST(ClipFamily, RefusesBitCountsOutsideEachMember) {
    const struct {
        const char* name;
        uint32_t (*call)(uint32_t);
        uint32_t lowest_refused;
    } members[] = {
        {"I08", [](uint32_t f) { unsigned char o[8]; return ORVA_Sample_ClipAnyI08(f, 1, o); }, 8},
        {"I16", [](uint32_t f) { unsigned char o[8]; return ORVA_Sample_ClipAnyI16(f, 1, o); }, 16},
        {"I32", [](uint32_t f) { unsigned char o[8]; return ORVA_Sample_ClipAnyI32(f, 1, o); }, 32},
        {"F32", [](uint32_t f) { unsigned char o[8]; return ORVA_Sample_ClipAnyF32(f, 1.0f, o); }, 32},
        {"I64", [](uint32_t f) { unsigned char o[8]; return ORVA_Sample_ClipAnyI64(f, 1, o); }, 33},
        {"F64", [](uint32_t f) { unsigned char o[8]; return ORVA_Sample_ClipAnyF64(f, 1.0, o); }, 33},
    };
    for (const auto& m : members) {
        EXPECT_EQ(m.call(0), 0u) << m.name;  // no valid bits
        for (uint32_t n = 1; n < m.lowest_refused; ++n) EXPECT_EQ(m.call(n << 16), 1u) << m.name << " " << n;
        EXPECT_EQ(m.call(m.lowest_refused << 16), 0u) << m.name;
    }
    // A refused call writes nothing. The S16 word has 16 valid bits, the first count I16 refuses,
    // so all eight bytes stay 0xEE.
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyI16, ORVA_SFMT_S16, int16_t(5)), kUntouched);
    unsigned char o[4];
    EXPECT_EQ(ORVA_Sample_ClipAnyI32(ORVA_SFMT_PACKED | (25u << 16), 1, o), 0u);  // packed above 24 bits
    EXPECT_EQ(ORVA_Sample_ClipAnyI32(ORVA_SFMT_S16, 1, nullptr), 0u);
}

// The narrow members follow the same rules: -100 in 4 signed bits clips to -8, stored as 0x8, and
// 5000 in 12 bits clips to 2047.
TEST(ClipSmallValues, ByteAndWordMembers) {
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyI08, signed_bits(4), int8_t(-100)), one_byte(0x8));
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyI08, signed_bits(4), int8_t(5)), one_byte(0x5));
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyI08, unsigned_bits(7), int8_t(-1)), one_byte(0x7F));
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyI16, signed_bits(12), int16_t(5000)), two_bytes(0x7FF));
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyI16, ORVA_SFMT_U8, int16_t(-5)), one_byte(0xFF));
}

// Fractions truncate toward zero before clipping and masking, so -100.7f becomes -100 (0xF9C in 12
// bits) and -2048.5f becomes -2048, the 12-bit minimum 0x800. Unsigned targets again map negatives
// to 0xFF.
TEST(ClipFloat, TruncatesTowardZeroAndMasks) {
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyF32, signed_bits(12), 100.7f), two_bytes(100));
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyF32, signed_bits(12), -100.7f), two_bytes(0xF9C));
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyF32, signed_bits(12), 2047.9f), two_bytes(0x7FF));
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyF32, signed_bits(12), -2048.5f), two_bytes(0x800));
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyF64, ORVA_SFMT_S16, 1e300), two_bytes(0x7FFF));
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyF64, ORVA_SFMT_S16, -1e300), two_bytes(0x8000));
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyF64, ORVA_SFMT_S32, 3e9), four_bytes(0x7FFFFFFF));
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyF64, ORVA_SFMT_S32, -3e9), four_bytes(0x80000000));
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyF32, ORVA_SFMT_U8, -3.5f), one_byte(0xFF));
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyF32, ORVA_SFMT_U8, 1e20f), one_byte(0xFF));
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyF32, ORVA_SFMT_U8, 12.9f), one_byte(12));
}

TEST(ClipFloat, PositiveOverflowNeverWrapsToTheMinimum) {
    // 2^30 is not above 2^30 - 1 once both are rounded to float; the value
    // must still clip to the maximum, not wrap to the 31-bit minimum.
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyF32, signed_bits(31), 1073741824.0f), four_bytes(0x3FFFFFFF));
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyF32, signed_bits(31), -1073741824.0f), four_bytes(0x40000000));
}

TEST(ClipFloat, NaNIsSilence) {
    const float nan_f = std::numeric_limits<float>::quiet_NaN();
    const double nan_d = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyF32, ORVA_SFMT_S16, nan_f), two_bytes(0));
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyF64, ORVA_SFMT_S24, nan_d), four_bytes(0));
    float stored = 1;
    unsigned char out[4];
    ORVA_Sample_ClipAnyF64(ORVA_SFMT_F32, nan_d, out);
    std::memcpy(&stored, out, 4);
    EXPECT_EQ(stored, 0.0f);
}

// A float destination clips to -1.0 through 1.0 whatever the source member, so integer -5 stores
// -1.0f.
TEST(ClipFloat, FloatDestinationsClipToUnitRange) {
    const struct {
        double v;
        float expected;
    } cases[] = {{0.25, 0.25f}, {1.5, 1.0f}, {-7.0, -1.0f}, {-0.5, -0.5f}};
    for (const auto& c : cases) {
        unsigned char out[4];
        float stored;
        ASSERT_EQ(ORVA_Sample_ClipAnyF64(ORVA_SFMT_F32, c.v, out), 1u);
        std::memcpy(&stored, out, 4);
        EXPECT_EQ(stored, c.expected) << c.v;
    }
    unsigned char out[4];
    float stored;
    ASSERT_EQ(ORVA_Sample_ClipAnyI64(ORVA_SFMT_F32, -5, out), 1u);
    std::memcpy(&stored, out, 4);
    EXPECT_EQ(stored, -1.0f);
    // 25..31 valid bits with the float bit: written as a float (I32 and F32).
    const uint32_t float28 = ORVA_SFMT_FLOAT | signed_bits(28);
    // With the float flag and 28 valid bits, both F32 and I32 write a float, and the integer 3
    // clips to 1.0f.
    ASSERT_EQ(ORVA_Sample_ClipAnyF32(float28, 0.5f, out), 1u);
    std::memcpy(&stored, out, 4);
    EXPECT_EQ(stored, 0.5f);
    ASSERT_EQ(ORVA_Sample_ClipAnyI32(float28, 3, out), 1u);
    std::memcpy(&stored, out, 4);
    EXPECT_EQ(stored, 1.0f);
}

// Wide inputs are compared as 64-bit values for signed targets, so 0x100000001 clips to 0x7FFF
// instead of truncating to 1. The U8 target keeps only the low bits and writes 5.
TEST(ClipI64, WideComparisonsForSignedDestinations) {
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyI64, ORVA_SFMT_S32, int64_t(1) << 40), four_bytes(0x7FFFFFFF));
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyI64, ORVA_SFMT_S32, -(int64_t(1) << 40)), four_bytes(0x80000000));
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyI64, ORVA_SFMT_S16, int64_t(0x100000001)), two_bytes(0x7FFF));
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyI64, ORVA_SFMT_U8, int64_t(0x100000005)), one_byte(0x05));
    EXPECT_EQ(clip(ORVA_Sample_ClipAnyI64, ORVA_SFMT_S32, std::numeric_limits<int64_t>::min()), four_bytes(0x80000000));
}

}  // namespace
