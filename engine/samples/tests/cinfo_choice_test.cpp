// ORVA_Device_IsCInfoSupport and ORVA_Device_ChooseNearCInfo against device
// descriptions of chosen capabilities.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "orva.h"

namespace {

// A quiet NaN rate, which the support check refuses and the choice replaces.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Mode words as the case names read them: channel count in the top byte and a speaker mask below.
// Here that is 2 with mask 0x3; below it is 8 with the eight mask bits of 0x63F.
constexpr uint32_t kStereo = 0x02000003;
constexpr uint32_t kSurround71 = 0x0800063F;

// Builds a zeroed playback description. caps carry the channel limit in the top byte and format
// bits below, and max_rate is in kHz, so 48 admits rates up to 48000.0f.
ORVA_DEVICE_DESCRIPTION device(uint32_t caps, uint32_t max_rate_khz) {
    ORVA_DEVICE_DESCRIPTION d{};
    d.Direction = ORVA_DIRECTION_PLAYBACK;
    d.Capabilities = caps;
    d.MaxRate = max_rate_khz;
    return d;
}

::testing::AssertionResult same(const ORVA_CINFO& got, const ORVA_CINFO& want) {
    // Compares the three fields. On a mismatch it reports what was got: format and mode in hex,
    // the rate in decimal. The case name streamed after it tells which expectation failed.
    if (got.sfmt == want.sfmt && got.mode == want.mode && got.rate == want.rate) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "got {0x" << got.sfmt << ", 0x" << got.mode << ", " << std::dec
                                         << got.rate << "}";
}

// Each case presets last error 77 and requires it unchanged afterwards, so the support check must
// refuse without recording an error.
TEST(CInfoSupport, FormatRateAndChannelRules) {
    const struct {
        const char* name;
        uint32_t caps;
        uint32_t max_rate;
        ORVA_CINFO cinfo;
        uint32_t supported;
    } cases[] = {
        {"S16 stereo at 44100 on an F32/S32 stereo device", 0x02001020, 48, {ORVA_SFMT_S16, kStereo, 44100.0f}, 1},
        {"rate just above the limit", 0x02001020, 48, {ORVA_SFMT_S16, kStereo, 48000.5f}, 0},
        {"rate exactly at the limit", 0x02001020, 48, {ORVA_SFMT_S16, kStereo, 48000.0f}, 1},
        {"rate that is not a number", 0x02001020, 48, {ORVA_SFMT_S16, kStereo, kNaN}, 0},
        {"count 3 with a two-speaker mask", 0x02001020, 48, {ORVA_SFMT_S16, 0x03000003, 44100.0f}, 0},
        {"eight channels on a stereo device", 0x02001020, 48, {ORVA_SFMT_F32, kSurround71, 44100.0f}, 0},
        {"eight channels on an eight-channel device", 0x08001020, 48, {ORVA_SFMT_F32, kSurround71, 44100.0f}, 1},
        {"only the low 16 bits of the rate count", 0x02001020, 0x10030, {ORVA_SFMT_S16, kStereo, 44100.0f}, 1},
        {"F32 without the float bit", 0x02000010, 48, {ORVA_SFMT_F32, kStereo, 44100.0f}, 0},
        {"S24 in 4 bytes on a 24-bit device", 0x02000018, 48, {ORVA_SFMT_S24, kStereo, 44100.0f}, 0},
        {"S24 in 4 bytes on a 32-bit device", 0x02000020, 48, {ORVA_SFMT_S24, kStereo, 44100.0f}, 1},
        {"S24 on a 20-bit device", 0x02000014, 48, {ORVA_SFMT_S24, kStereo, 44100.0f}, 0},
        {"20 bits in 4 bytes on a 20-bit device", 0x02000014, 48, {0x04142000, kStereo, 44100.0f}, 1},
        {"S8 on a 16-bit device", 0x02000010, 48, {ORVA_SFMT_S8, kStereo, 44100.0f}, 1},
        {"U8 on a signed-only device", 0x02000010, 48, {ORVA_SFMT_U8, kStereo, 44100.0f}, 0},
        {"U8 on an unsigned 8-bit device", 0x02000200, 48, {ORVA_SFMT_U8, kStereo, 44100.0f}, 1},
        {"P24LE with the low-first bit", 0x02004000, 48, {ORVA_SFMT_P24LE, kStereo, 44100.0f}, 1},
        {"P24BE with only the low-first bit", 0x02004000, 48, {ORVA_SFMT_P24BE, kStereo, 44100.0f}, 0},
        {"P24BE with the high-first bit", 0x02008000, 48, {ORVA_SFMT_P24BE, kStereo, 44100.0f}, 1},
        {"F64 with its bit", 0x02002000, 48, {ORVA_SFMT_F64, kStereo, 44100.0f}, 1},
        {"24-bit float", 0x02003000, 48, {0x24182000, kStereo, 44100.0f}, 0},
    };
    for (const auto& c : cases) {
        const ORVA_DEVICE_DESCRIPTION d = device(c.caps, c.max_rate);
        ORVA_SetLastError(77);
        EXPECT_EQ(ORVA_Device_IsCInfoSupport(&d, &c.cinfo), c.supported) << c.name;
        EXPECT_EQ(ORVA_GetLastError(), 77u) << c.name;
    }
    const ORVA_DEVICE_DESCRIPTION d = device(0x02001020, 48);
    const ORVA_CINFO cinfo{ORVA_SFMT_S16, kStereo, 44100.0f};
    // Either null pointer is refused with 0.
    EXPECT_EQ(ORVA_Device_IsCInfoSupport(nullptr, &cinfo), 0u);
    EXPECT_EQ(ORVA_Device_IsCInfoSupport(&d, nullptr), 0u);
}

// Each choice must return 1 and match the expected record. Formats fall back to the device's
// widest integer width. S24 on a 16-bit device gives 0x02101000, the word signed_bits(16) builds
// in the clip tests: 2 bytes, 16 bits, 16-bit container. A 24-bit device gives 0x03181800, and a
// 20-bit one gives 0x03141800, 20 bits in a 3-byte, 24-bit container. When several kinds are
// allowed, float F32 wins over integers, low-first packed over high-first, and F64 comes last.
TEST(CInfoChoice, NearestChannelInfo) {
    const struct {
        const char* name;
        uint32_t caps;
        uint32_t max_rate;
        ORVA_CINFO in;
        ORVA_CINFO out;
    } cases[] = {
        {"7.1 at 96 kHz on a stereo 48 kHz device", 0x02001020, 48, {ORVA_SFMT_F32, kSurround71, 96000.0f},
         {ORVA_SFMT_F32, kStereo, 44100.0f}},
        {"the same on a 23 kHz device", 0x02001020, 23, {ORVA_SFMT_F32, kSurround71, 96000.0f},
         {ORVA_SFMT_F32, kStereo, 23000.0f}},
        {"a supported record stays as it is", 0x08001020, 48, {ORVA_SFMT_F32, kSurround71, 44100.0f},
         {ORVA_SFMT_F32, kSurround71, 44100.0f}},
        {"a lower rate stays", 0x02001020, 48, {ORVA_SFMT_S16, kStereo, 22050.0f}, {ORVA_SFMT_S16, kStereo, 22050.0f}},
        {"S24 on a 16-bit device", 0x02000010, 48, {ORVA_SFMT_S24, kStereo, 44100.0f}, {0x02101000, kStereo, 44100.0f}},
        {"U8 on a 16-bit device", 0x02000010, 48, {ORVA_SFMT_U8, kStereo, 44100.0f}, {0x02101000, kStereo, 44100.0f}},
        {"S24 on a 24-bit device", 0x02000018, 48, {ORVA_SFMT_S24, kStereo, 44100.0f}, {0x03181800, kStereo, 44100.0f}},
        {"20-bit device: 20 bits in 3 bytes", 0x02000014, 48, {ORVA_SFMT_F32, kStereo, 44100.0f},
         {0x03141800, kStereo, 44100.0f}},
        {"F32 comes before integers", 0x02001010, 48, {ORVA_SFMT_S24, kStereo, 44100.0f}, {ORVA_SFMT_F32, kStereo, 44100.0f}},
        {"unsigned native", 0x02000200, 48, {ORVA_SFMT_S16, kStereo, 44100.0f}, {ORVA_SFMT_U8, kStereo, 44100.0f}},
        {"packed high-first native", 0x02008000, 48, {ORVA_SFMT_S16, kStereo, 44100.0f},
         {ORVA_SFMT_P24BE, kStereo, 44100.0f}},
        {"packed low-first before high-first", 0x0200C000, 48, {ORVA_SFMT_S16, kStereo, 44100.0f},
         {ORVA_SFMT_P24LE, kStereo, 44100.0f}},
        {"F64 last", 0x02002000, 48, {ORVA_SFMT_S16, kStereo, 44100.0f}, {ORVA_SFMT_F64, kStereo, 44100.0f}},
        {"count rewritten from the mask", 0x02001020, 48, {ORVA_SFMT_F32, 0x03000003, 44100.0f},
         {ORVA_SFMT_F32, kStereo, 44100.0f}},
        {"a mono device gets mono", 0x01001020, 48, {ORVA_SFMT_F32, kSurround71, 44100.0f},
         {ORVA_SFMT_F32, 0x01000004, 44100.0f}},
        {"six channels on a four-channel device get stereo", 0x04001020, 48, {ORVA_SFMT_F32, 0x0600003F, 44100.0f},
         {ORVA_SFMT_F32, kStereo, 44100.0f}},
        {"a rate that is not a number", 0x02001020, 48, {ORVA_SFMT_F32, kStereo, kNaN}, {ORVA_SFMT_F32, kStereo, 44100.0f}},
        {"a negative rate", 0x02001020, 48, {ORVA_SFMT_F32, kStereo, -8000.0f}, {ORVA_SFMT_F32, kStereo, 44100.0f}},
        {"a count without a mask gets stereo", 0x10001020, 48, {ORVA_SFMT_F32, 0x0A000000, 44100.0f},
         {ORVA_SFMT_F32, kStereo, 44100.0f}},
    };
    // Rates above the limit become 44100 when the limit allows it, else the limit itself, so 96000
    // on a 23 kHz device gives 23000. NaN and negative rates also become 44100.
    for (const auto& c : cases) {
        const ORVA_DEVICE_DESCRIPTION d = device(c.caps, c.max_rate);
        ORVA_CINFO cinfo = c.in;
        ORVA_SetLastError(77);
        // For channels, a mode over the device limit drops to stereo, or to mono 0x01000004 on a
        // one-channel device. A count that disagrees with its mask, or has no mask, is rewritten
        // to stereo.
        EXPECT_EQ(ORVA_Device_ChooseNearCInfo(&d, &cinfo), 1u) << c.name;
        EXPECT_TRUE(same(cinfo, c.out)) << c.name;
        // The chosen record must also pass the support check, so chooser and checker cannot drift
        // apart.
        EXPECT_EQ(ORVA_Device_IsCInfoSupport(&d, &cinfo), 1u) << c.name << ": the choice must be accepted";
        EXPECT_EQ(ORVA_GetLastError(), 77u) << c.name;
    }
}

// When the choice gives up it returns 0 but leaves what it already rewrote. The expected records
// show format chosen first, then rate, then channels: a channel limit of 0 still leaves S16 and
// 44100 in place, and a maximum rate of 0 writes rate 0.0f with the format untouched.
TEST(CInfoChoice, DevicesThatTakeNothing) {
    const struct {
        const char* name;
        uint32_t caps;
        uint32_t max_rate;
        ORVA_CINFO after;  // what the record holds when the choice gives up
    } cases[] = {
        {"no sample format", 0x02000000, 48, {ORVA_SFMT_S24, kSurround71, 96000.0f}},
        {"a maximum rate of 0", 0x02001020, 0, {ORVA_SFMT_S24, kSurround71, 0.0f}},
        {"a channel limit of 0", 0x00000010, 48, {0x02101000, kSurround71, 44100.0f}},
    };
    for (const auto& c : cases) {
        const ORVA_DEVICE_DESCRIPTION d = device(c.caps, c.max_rate);
        ORVA_CINFO cinfo{ORVA_SFMT_S24, kSurround71, 96000.0f};
        EXPECT_EQ(ORVA_Device_ChooseNearCInfo(&d, &cinfo), 0u) << c.name;
        EXPECT_TRUE(same(cinfo, c.after)) << c.name;
    }
    const ORVA_DEVICE_DESCRIPTION d = device(0x02001020, 48);
    ORVA_CINFO cinfo{ORVA_SFMT_S16, kStereo, 44100.0f};
    // Null pointers return 0, as in the support check.
    EXPECT_EQ(ORVA_Device_ChooseNearCInfo(nullptr, &cinfo), 0u);
    EXPECT_EQ(ORVA_Device_ChooseNearCInfo(&d, nullptr), 0u);
}

// The instance from ORVA_Initialize must expose these two exports in its service slots, compared
// by address; the instance is then released with ORVA_CloseHandle.
TEST(CInfoChoice, ServiceSlotsHoldTheExports) {
    ORVA_INSTANCE* ins = ORVA_Initialize(0);
    ASSERT_NE(ins, nullptr);
    EXPECT_EQ(ins->Device_IsCInfoSupport, &ORVA_Device_IsCInfoSupport);
    EXPECT_EQ(ins->Device_ChooseNearCInfo, &ORVA_Device_ChooseNearCInfo);
    ORVA_CloseHandle(ins);
}

}  // namespace
