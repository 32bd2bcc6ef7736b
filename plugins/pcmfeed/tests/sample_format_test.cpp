// What each wave layout is delivered as, which layouts are declined, the
// speaker masks, and the G.711 expansion at its known points.
#include <gtest/gtest.h>

#include <cstring>

#include "g711.h"
#include "sample_format.h"

namespace {

using pcmfeed::DecodeFormat;
using pcmfeed::SampleConversion;
using pcmfeed::WaveLayout;

// A layout with no extensible fields, in which the valid bits equal the container bits.
WaveLayout plain(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t block_align, uint16_t bits) {
    WaveLayout layout;
    layout.format_tag = tag;
    layout.channels = channels;
    layout.rate = rate;
    layout.block_align = block_align;
    layout.bits_per_sample = bits;
    layout.valid_bits = bits;
    return layout;
}

// The rate is fixed at 48000, and block align is derived as channels × container / 8; for example,
// 6 channels of 32 bits give 24.
WaveLayout extensible(uint16_t tag, uint16_t channels, uint16_t container, uint16_t valid, uint32_t mask) {
    WaveLayout layout = plain(tag, channels, 48000, uint16_t(channels * container / 8), container);
    layout.extensible = true;
    layout.valid_bits = valid;
    layout.channel_mask = mask;
    return layout;
}

// The decode format expected for one accepted layout. The file and output frame sizes differ only
// where the conversion changes the sample width.
struct Accepted {
    const char* name;
    WaveLayout layout;
    ORVA_SFMT sfmt;
    SampleConversion conversion;
    uint32_t file_frame_bytes;
    uint32_t out_frame_bytes;
};

TEST(SampleFormat, DeliversTheFilesOwnFormatWhereTheEngineHasOne) {
    // Worked sizes: for f64, a 16-byte frame of two doubles becomes two floats of 8 bytes. For
    // A-law, 2 channels of one byte each become two int16, so 2 bytes grow to 4. Layouts with 12
    // valid bits in 16 or 20 in 24 keep their container format and are copied.
    const Accepted cases[] = {
        {"u8", plain(1, 1, 8000, 1, 8), ORVA_SFMT_U8, SampleConversion::copy, 1, 1},
        {"s16", plain(1, 2, 44100, 4, 16), ORVA_SFMT_S16, SampleConversion::copy, 4, 4},
        {"12 bits in 16", plain(1, 2, 44100, 4, 12), ORVA_SFMT_S16, SampleConversion::copy, 4, 4},
        {"s24 packed", plain(1, 2, 44100, 6, 24), ORVA_SFMT_P24LE, SampleConversion::copy, 6, 6},
        {"s32", plain(1, 2, 44100, 8, 32), ORVA_SFMT_S32, SampleConversion::copy, 8, 8},
        {"24 valid bits in 32", extensible(1, 2, 32, 24, 3), ORVA_SFMT_S32, SampleConversion::copy, 8, 8},
        {"20 valid bits in 24", extensible(1, 2, 24, 20, 3), ORVA_SFMT_P24LE, SampleConversion::copy, 6, 6},
        {"f32", plain(3, 2, 44100, 8, 32), ORVA_SFMT_F32, SampleConversion::copy, 8, 8},
        {"f64", plain(3, 2, 44100, 16, 64), ORVA_SFMT_F32, SampleConversion::f64_to_f32, 16, 8},
        {"A-law", plain(6, 2, 8000, 2, 8), ORVA_SFMT_S16, SampleConversion::alaw_to_s16, 2, 4},
        {"mu-law", plain(7, 1, 8000, 1, 8), ORVA_SFMT_S16, SampleConversion::mulaw_to_s16, 1, 2},
        {"8 channels", plain(1, 8, 44100, 16, 16), ORVA_SFMT_S16, SampleConversion::copy, 16, 16},
        {"384 kHz", plain(1, 2, 384000, 4, 16), ORVA_SFMT_S16, SampleConversion::copy, 4, 4},
        {"extensible float", extensible(3, 6, 32, 32, 0x3F), ORVA_SFMT_F32, SampleConversion::copy, 24, 24},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeFormat format;
        ASSERT_TRUE(pcmfeed::choose_decode_format(c.layout, &format));
        EXPECT_EQ(format.sfmt, c.sfmt);
        EXPECT_EQ(int(format.conversion), int(c.conversion));
        EXPECT_EQ(format.file_frame_bytes, c.file_frame_bytes);
        EXPECT_EQ(format.out_frame_bytes, c.out_frame_bytes);
        EXPECT_EQ(format.channels, c.layout.channels);
        EXPECT_EQ(format.rate, c.layout.rate);
        // Every accepted format must name a non-empty encoding.
        EXPECT_GT(std::strlen(format.encoding), 0u);
        EXPECT_LT(std::strlen(format.encoding), 16u);   // fits the description's field
    }
}

TEST(SampleFormat, DeclinesWhatItCannotDeliver) {
    struct Declined {
        const char* name;
        WaveLayout layout;
    };
    // As these cases show, nine channels are declined while eight were accepted above. Block align
    // must match channels × sample bytes, so 2 × 2 = 4 passes but 6 does not. A rate of 384001
    // fails where 384000 passed. Float of 16 bits, A-law of 16 bits, tags 2 and 0x55, tag 0, and
    // valid bits of 0 or above the container are declined as well.
    const Declined cases[] = {
        {"zero channels", plain(1, 0, 44100, 0, 16)},
        {"nine channels", plain(1, 9, 44100, 18, 16)},
        {"block align 0", plain(1, 2, 44100, 0, 16)},
        {"block align of another sample size", plain(1, 2, 44100, 6, 16)},
        {"rate 0", plain(1, 2, 0, 4, 16)},
        {"rate above 384 kHz", plain(1, 2, 384001, 4, 16)},
        {"0 bits", plain(1, 2, 44100, 4, 0)},
        {"40-bit PCM", plain(1, 1, 44100, 5, 40)},
        {"16-bit float", plain(3, 1, 44100, 2, 16)},
        {"16-bit A-law", plain(6, 1, 8000, 2, 16)},
        {"ADPCM", plain(2, 1, 8000, 256, 4)},
        {"MPEG", plain(0x55, 2, 44100, 1, 0)},
        {"extensible of a foreign subformat", extensible(0, 2, 16, 16, 3)},
        {"more valid bits than the container", extensible(1, 2, 16, 24, 3)},
        {"extensible of 0 valid bits", extensible(1, 2, 16, 0, 3)},
    };
    for (const Declined& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeFormat format;
        EXPECT_FALSE(pcmfeed::choose_decode_format(c.layout, &format));
    }
}

// The speaker mask keeps the lowest set bits when the file's mask has enough bits for the
// channels, and is 0 when it has too few. For one channel and 0x40000, dropping that bit leaves
// none, so the result is 0. A layout that is not extensible always gets 0.
TEST(SampleFormat, SpeakerMaskNamesEveryChannelOrNone) {
    struct MaskCase {
        uint16_t channels;
        uint32_t file_mask;
        uint32_t speaker_mask;
    };
    const MaskCase cases[] = {
        {6, 0x3F, 0x3F},
        {3, 0x07, 0x07},
        {2, 0x3F, 0x03},                // more bits than channels: the lowest ones
        {6, 0x07, 0},                   // too few bits: not usable
        {2, 0, 0},
        {2, 0x80000003u, 0x03},         // bits no channel mode word can hold are dropped
        {1, 0x40000, 0},
    };
    for (const MaskCase& c : cases) {
        // The trace shows the file mask, because these cases have no name.
        SCOPED_TRACE(c.file_mask);
        DecodeFormat format;
        ASSERT_TRUE(pcmfeed::choose_decode_format(extensible(1, c.channels, 16, 16, c.file_mask), &format));
        EXPECT_EQ(format.speaker_mask, c.speaker_mask);
    }
    DecodeFormat format;
    ASSERT_TRUE(pcmfeed::choose_decode_format(plain(1, 2, 44100, 4, 16), &format));
    EXPECT_EQ(format.speaker_mask, 0u);
}

// Pairs of codes that differ only in the sign bit expand to opposite values: A-law gives ±8 and
// ±32256, and mu-law gives ±32124. Both mu-law 0xFF and 0x7F give 0.
TEST(G711, ExpandsTheReferencePoints) {
    EXPECT_EQ(pcmfeed::alaw_to_linear(0xD5), 8);
    EXPECT_EQ(pcmfeed::alaw_to_linear(0x55), -8);
    EXPECT_EQ(pcmfeed::alaw_to_linear(0xAA), 32256);
    EXPECT_EQ(pcmfeed::alaw_to_linear(0x2A), -32256);
    EXPECT_EQ(pcmfeed::mulaw_to_linear(0xFF), 0);
    EXPECT_EQ(pcmfeed::mulaw_to_linear(0x7F), 0);
    EXPECT_EQ(pcmfeed::mulaw_to_linear(0x80), 32124);
    EXPECT_EQ(pcmfeed::mulaw_to_linear(0x00), -32124);
}

// Writes to out + 1, an odd address, and reads back with memcpy, so the conversion must not need
// aligned output. The second call converts two codes to out + 1 and out + 3, and the 0x00 code
// lands at out + 3.
TEST(G711, ConvertsIntoUnalignedBuffers) {
    const uint8_t codes[3] = {0xD5, 0x80, 0x00};
    uint8_t out[8] = {};
    pcmfeed::convert_samples(SampleConversion::alaw_to_s16, codes, out + 1, 1);
    int16_t value;
    std::memcpy(&value, out + 1, 2);
    EXPECT_EQ(value, 8);
    pcmfeed::convert_samples(SampleConversion::mulaw_to_s16, codes + 1, out + 1, 2);
    std::memcpy(&value, out + 3, 2);
    EXPECT_EQ(value, -32124);
}

}  // namespace
