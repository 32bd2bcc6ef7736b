// Sample format validity, silence and the default speaker masks.
#include <gtest/gtest.h>

#include <cstring>

#include "orva.h"

namespace {

TEST(SampleFormat, ValidityRule) {
    const struct {
        uint32_t sfmt;
        uint32_t valid;
    } cases[] = {
        {ORVA_SFMT_S8, 1},  {ORVA_SFMT_U8, 1},    {ORVA_SFMT_S16, 1},   {ORVA_SFMT_S24, 1},
        {ORVA_SFMT_S32, 1}, {ORVA_SFMT_P24LE, 1}, {ORVA_SFMT_P24BE, 1}, {ORVA_SFMT_F32, 1},
        {ORVA_SFMT_F64, 0},      // 64 bits
        {0x81101000u, 0},        // unsigned 16-bit
        {0x24202001u, 1},        // F32 with the big-endian bit: not examined
        {0x24182000u, 0},        // 24-bit float
        {0x03182000u, 0},        // bytes field 3 for a 32-bit container
        {0x020C1000u, 1},        // 12 bits in 16
        {0x02111000u, 0},        // more bits than the container
        {0x00000000u, 0},        // no bits
        {0x01080800u | 0xFEu, 1},  // bits 1..7 are never examined
        {0xC3181800u, 0},        // packed and unsigned
        {0xA4202000u, 0},        // unsigned float
        {0x64202000u, 0},        // packed float
        {0x81040800u, 1},        // unsigned 4 bits in a byte
    };
    for (const auto& c : cases) EXPECT_EQ(ORVA_Sample_IsValidSFmt(c.sfmt), c.valid) << std::hex << c.sfmt;
}

TEST(SampleFormat, SilenceIsZeroBytes) {
    const void* zero = nullptr;
    EXPECT_EQ(ORVA_Sample_GetZero(0xDEADBEEFu, &zero), 1u);
    ASSERT_NE(zero, nullptr);
    const unsigned char eight_zeros[8] = {};
    EXPECT_EQ(std::memcmp(zero, eight_zeros, 8), 0);
    EXPECT_EQ(ORVA_Sample_GetZero(ORVA_SFMT_S16, nullptr), 0u);

    unsigned char buffer[64];
    std::memset(buffer, 0xAA, sizeof buffer);
    EXPECT_EQ(ORVA_Sample_Zero(ORVA_SFMT_U8, buffer, 4), 1u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(buffer[i], 0) << i;
    EXPECT_EQ(buffer[4], 0xAA);

    std::memset(buffer, 0xAA, sizeof buffer);
    EXPECT_EQ(ORVA_Sample_Zero(ORVA_SFMT_S16, buffer, 0), 1u);
    EXPECT_EQ(ORVA_Sample_Zero(ORVA_SFMT_S16, buffer, -3), 1u);
    EXPECT_EQ(buffer[0], 0xAA);

    // A bytes field of 31 with the unsigned bit: more than the 8-byte zero block.
    EXPECT_EQ(ORVA_Sample_Zero(0x9F000000u, buffer, 2), 1u);
    for (int i = 0; i < 62; ++i) EXPECT_EQ(buffer[i], 0) << i;
    EXPECT_EQ(buffer[62], 0xAA);

    EXPECT_EQ(ORVA_Sample_Zero(ORVA_SFMT_S16, nullptr, 4), 0u);
}

TEST(ChannelMode, DefaultMasksByCount) {
    const uint32_t masks[] = {0xFF, 0x4, 0x3, 0xB, 0x33, 0x3B, 0x3F, 0x70F, 0x63F};
    for (uint16_t channels = 0; channels <= 18; ++channels) {
        uint32_t mode = 0xDEADBEEF;
        ASSERT_EQ(ORVA_GuessChannelMode(channels, &mode), 1u) << channels;
        const uint32_t mask = channels < 9 ? masks[channels] : 0;
        EXPECT_EQ(mode, mask | (uint32_t(channels) << 24)) << channels;
    }
    uint32_t mode = 0;
    ORVA_GuessChannelMode(6, &mode);
    EXPECT_EQ(mode, 0x0600003Fu);

    mode = 1234;
    EXPECT_EQ(ORVA_GuessChannelMode(19, &mode), 0u);
    EXPECT_EQ(mode, 1234u);
    EXPECT_EQ(ORVA_GuessChannelMode(2, nullptr), 0u);
}

TEST(SampleServices, InstanceSlotsHoldTheExports) {
    ORVA_SetLastError(77);
    ORVA_INSTANCE* ins = ORVA_Initialize(0);
    ASSERT_NE(ins, nullptr);
    EXPECT_EQ(ins->GuessChannelMode, &ORVA_GuessChannelMode);
    EXPECT_EQ(ins->Sample_GetZero, &ORVA_Sample_GetZero);
    EXPECT_EQ(ins->Sample_Zero, &ORVA_Sample_Zero);
    EXPECT_EQ(ins->Sample_IsValidSFmt, &ORVA_Sample_IsValidSFmt);
    EXPECT_EQ(ins->Sample_ClipAnyI08, &ORVA_Sample_ClipAnyI08);
    EXPECT_EQ(ins->Sample_ClipAnyI16, &ORVA_Sample_ClipAnyI16);
    EXPECT_EQ(ins->Sample_ClipAnyI32, &ORVA_Sample_ClipAnyI32);
    EXPECT_EQ(ins->Sample_ClipAnyF32, &ORVA_Sample_ClipAnyF32);
    EXPECT_EQ(ins->Sample_ClipAnyI64, &ORVA_Sample_ClipAnyI64);
    EXPECT_EQ(ins->Sample_ClipAnyF64, &ORVA_Sample_ClipAnyF64);

    // None of these functions touches the last error, refusals included.
    uint32_t mode;
    unsigned char out[4];
    ins->GuessChannelMode(40, &mode);
    ins->Sample_ClipAnyI16(ORVA_SFMT_S16, 1, out);
    ins->Sample_IsValidSFmt(0);
    EXPECT_EQ(ORVA_GetLastError(), 77u);
    ORVA_CloseHandle(ins);
}

}  // namespace
