// Time values: conversions, arithmetic, clamps, comparison, the null values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "orva.h"

namespace {

// With this mode the conversions count two samples per frame: 1.5 s becomes 66150 frames and
// 132300 samples.
ORVA_CINFO stereo44100() { return ORVA_CINFO{ORVA_SFMT_S16, 0x02000003u, 44100.0f}; }

// The middle field is left 0; the value sits at byte 8 of the 16-byte time.
ORVA_TIME at(uint32_t unit, double value) { return ORVA_TIME{unit, 0, value}; }

// Unit 3 is seconds, 4 milliseconds, 5 frames and 6 samples, as the first cases show at 44100 Hz;
// 1 to 2 turns 0.5 into 30, so those are hours and minutes.
TEST(TimeCvt, ConvertsThroughFrames) {
    const ORVA_CINFO cinfo = stereo44100();
    const struct {
        ORVA_TIME src;
        uint32_t unit;
        double expected;
    } cases[] = {
        {at(3, 1.5), 5, 66150.0},
        {at(3, 1.5), 4, 1500.0},
        {at(3, 1.5), 6, 132300.0},
        {at(6, 1000.0), 5, 500.0},
        {at(1, 0.5), 2, 30.0},
        {at(5, 44100.0), 1, 44100.0 / (44100.0 * 3600.0)},
        {at(4, 250.0), 5, 11025.0},
        {at(0, 12.0), 3, 0.0},   // invalid units give the null value
        {at(7, 12.0), 3, 0.0},
        {at(3, 12.0), 7, 0.0},
        {at(7, 12.0), 7, 12.0},  // equal units: unchanged, even invalid ones
    };
    for (const auto& c : cases) {
        // The destination starts with a unit and value no case expects, so a field left unwritten
        // fails the checks.
        ORVA_TIME dst = at(99, -7.0);
        // Cvt returns 1 whenever its pointers are set, even when the converted value is the null
        // 0.
        EXPECT_EQ(ORVA_Time_Cvt(&cinfo, &c.src, c.unit, &dst), 1u);
        EXPECT_EQ(dst.unit, c.unit);
        EXPECT_DOUBLE_EQ(dst.value, c.expected) << c.src.unit << " -> " << c.unit;
    }
}

TEST(TimeCvt, FollowsTheWrittenOrderOfOperations) {
    // Hours to frames multiply by 3600 first, then by the rate; back, the
    // rate is multiplied by 3600 first. Exact equality checks the order.
    const ORVA_CINFO cinfo{ORVA_SFMT_F32, 0x01000004u, 22050.5f};
    // With the rate 22050.5, the roundings differ by order, so exact equality pins each written
    // formula.
    const double v = 0.123456789;
    double out = 0;
    ORVA_Time_Cvt2(&cinfo, 1, v, 5, &out);
    EXPECT_EQ(out, double(cinfo.rate) * (v * 3600.0));
    ORVA_Time_Cvt2(&cinfo, 5, v, 1, &out);
    EXPECT_EQ(out, v / (double(cinfo.rate) * 3600.0));
    ORVA_Time_Cvt2(&cinfo, 5, v, 4, &out);
    EXPECT_EQ(out, (v / double(cinfo.rate)) * 1000.0);
    ORVA_Time_Cvt2(&cinfo, 4, v, 5, &out);
    EXPECT_EQ(out, double(cinfo.rate) * (v / 1000.0));
}

TEST(TimeCvt, ZeroRateOrChannelsGiveTheNullValueInsteadOfInfinity) {
    const ORVA_CINFO silent{ORVA_SFMT_S16, 0, 0.0f};
    double out = -1;
    // Frames to seconds with rate 0 returns the null value before dividing; Cvt2 then reports 0
    // because the result is 0.
    EXPECT_EQ(ORVA_Time_Cvt2(&silent, 5, 100.0, 3, &out), 0u);
    EXPECT_EQ(out, 0.0);
    // Samples to frames divides by the channel count, 0 here, so the null value comes back.
    EXPECT_EQ(ORVA_Time_Cvt2(&silent, 6, 100.0, 5, &out), 0u);
    EXPECT_EQ(out, 0.0);
    // Seconds to frames multiplies: 0 × 100 is 0 frames, with no division to guard.
    EXPECT_EQ(ORVA_Time_Cvt2(&silent, 3, 100.0, 5, &out), 0u);  // 0 frames: finite
    EXPECT_EQ(out, 0.0);
}

TEST(TimeCvt2, ResultTellsWhetherTheValueIsNonZero) {
    const ORVA_CINFO cinfo = stereo44100();
    double out = -1;
    // Cvt2's result is only whether the value is non-zero, so a true 0 looks the same as a
    // failure.
    EXPECT_EQ(ORVA_Time_Cvt2(&cinfo, 3, 2.0, 4, &out), 1u);
    EXPECT_EQ(out, 2000.0);
    EXPECT_EQ(ORVA_Time_Cvt2(&cinfo, 3, 0.0, 4, &out), 0u);
    EXPECT_EQ(out, 0.0);
    EXPECT_EQ(ORVA_Time_Cvt2(&cinfo, 7, 5.0, 4, &out), 0u);
    EXPECT_EQ(ORVA_Time_Cvt2(&cinfo, 3, 1.0, 4, nullptr), 0u);
    EXPECT_EQ(ORVA_Time_Cvt2(nullptr, 3, 1.0, 4, &out), 0u);
}

TEST(TimeArithmetic, AddSubAndFrameCounts) {
    const ORVA_CINFO cinfo = stereo44100();
    ORVA_TIME out = at(4, 123.0);
    const ORVA_TIME a = at(4, 100.0), b = at(4, 250.0);
    // Sub negates b and adds: 100 + (−250) = −150, which every combine raises to 0.
    EXPECT_EQ(ORVA_Time_Sub(&cinfo, &out, &a, &b), 1u);
    EXPECT_EQ(out.value, 0.0);  // raised to 0, not -150
    EXPECT_EQ(out.unit, 4u);

    const ORVA_TIME one_second = at(3, 1.0), half = at(4, 500.0);
    // The units differ, so both go to out's milliseconds first: 1000 + 500 = 1500.
    EXPECT_EQ(ORVA_Time_Add(&cinfo, &out, &one_second, &half), 1u);
    EXPECT_DOUBLE_EQ(out.value, 1500.0);
    EXPECT_EQ(out.unit, 4u);

    // Equal units: summed in a's unit, then converted to out's unit.
    ORVA_TIME frames = at(5, 0.0);
    // Both in seconds: 1 + 1 = 2 s, then one conversion to frames, 2 × 44100 = 88200.
    EXPECT_EQ(ORVA_Time_Add(&cinfo, &frames, &one_second, &one_second), 1u);
    EXPECT_DOUBLE_EQ(frames.value, 88200.0);

    ORVA_TIME t = at(5, 1.0);
    // The added count is a frames value and t is in frames, so they are summed directly.
    EXPECT_EQ(ORVA_Time_AddFrameNums(&cinfo, &t, 4294967295u), 1u);
    EXPECT_EQ(t.value, 4294967296.0);  // unsigned: adds 4294967295, not -1
    ORVA_TIME ms = at(4, 0.0);
    // The 441 frames are converted to t's milliseconds: 441 / 44100 × 1000 = 10.
    EXPECT_EQ(ORVA_Time_AddFrameNums(&cinfo, &ms, 441), 1u);
    EXPECT_DOUBLE_EQ(ms.value, 10.0);

    EXPECT_EQ(ORVA_Time_Add(&cinfo, nullptr, &a, &b), 0u);
    EXPECT_EQ(ORVA_Time_Sub(&cinfo, &out, &a, nullptr), 0u);
    EXPECT_EQ(ORVA_Time_AddFrameNums(nullptr, &t, 1), 0u);
}

TEST(TimeArithmetic, MulAndDivConvertOnceOrTwice) {
    const ORVA_CINFO cinfo = stereo44100();
    ORVA_TIME out = at(4, 0.0);
    const ORVA_TIME two_s = at(3, 2.0), three_s = at(3, 3.0), ms = at(4, 1000.0);
    // Equal units multiply as seconds, 2 × 3 = 6 s, and only the product becomes 6000 ms.
    EXPECT_EQ(ORVA_Time_Mul(&cinfo, &out, &two_s, &three_s), 1u);
    EXPECT_DOUBLE_EQ(out.value, 6000.0);  // 6 s, converted once
    EXPECT_EQ(ORVA_Time_Mul(&cinfo, &out, &two_s, &ms), 1u);
    EXPECT_DOUBLE_EQ(out.value, 2000.0 * 1000.0);  // each operand converted
    EXPECT_EQ(ORVA_Time_Div(&cinfo, &out, &three_s, &two_s), 1u);
    // 3 / 2 = 1.5 s, then converted once to 1500 ms.
    EXPECT_DOUBLE_EQ(out.value, 1500.0);
    const ORVA_TIME negative = at(3, -2.0);
    EXPECT_EQ(ORVA_Time_Mul(&cinfo, &out, &negative, &three_s), 1u);
    // −2 × 3 = −6 is raised to 0 like every negative result.
    EXPECT_EQ(out.value, 0.0);
}

TEST(TimeCompare, OrderEqualityAndUnordered) {
    const ORVA_CINFO cinfo = stereo44100();
    const ORVA_TIME one_s = at(3, 1.0), thousand_ms = at(4, 1000.0), frames = at(5, 44101.0);
    const ORVA_TIME nan = at(4, std::numeric_limits<double>::quiet_NaN());
    // a is converted to b's unit before comparing.
    EXPECT_EQ(ORVA_Time_Compare(&cinfo, &one_s, &thousand_ms), 0);
    // 44101 frames become 44101 / 44100 s, just above 1 s.
    EXPECT_EQ(ORVA_Time_Compare(&cinfo, &frames, &one_s), 1);
    EXPECT_EQ(ORVA_Time_Compare(&cinfo, &one_s, &frames), -1);
    // A NaN on either side fails both the greater and equal tests and falls to −1.
    EXPECT_EQ(ORVA_Time_Compare(&cinfo, &nan, &thousand_ms), -1);
    EXPECT_EQ(ORVA_Time_Compare(&cinfo, &thousand_ms, &nan), -1);
    EXPECT_EQ(ORVA_Time_Compare(&cinfo, nullptr, &one_s), 0);  // same as equality
}

TEST(TimeRange, ClampsIntoZeroToLimit) {
    const ORVA_CINFO cinfo = stereo44100();
    const ORVA_TIME limit = at(3, 2.0);
    ORVA_TIME t = at(4, 2500.0);
    // Range converts the limit into t's unit, 2 s to 2000 ms, and keeps t's unit.
    EXPECT_EQ(ORVA_Time_Range(&cinfo, &limit, &t), 1u);
    EXPECT_EQ(t.unit, 4u);
    EXPECT_DOUBLE_EQ(t.value, 2000.0);
    t = at(4, -5.0);
    ORVA_Time_Range(&cinfo, &limit, &t);
    EXPECT_EQ(t.value, 0.0);
    t = at(4, std::numeric_limits<double>::quiet_NaN());
    ORVA_Time_Range(&cinfo, &limit, &t);
    // NaN is neither below 0 nor above the limit, so the clamp leaves it.
    EXPECT_TRUE(std::isnan(t.value));

    const ORVA_TIME ms_limit = at(4, 1000.0);
    t = at(3, 0.25);
    // RangeAndCvt converts t into the limit's unit first and takes that unit: 0.25 s becomes 250
    // ms.
    EXPECT_EQ(ORVA_Time_RangeAndCvt(&cinfo, &ms_limit, &t), 1u);
    EXPECT_EQ(t.unit, 4u);
    EXPECT_DOUBLE_EQ(t.value, 250.0);
    t = at(3, 5.0);
    ORVA_Time_RangeAndCvt(&cinfo, &ms_limit, &t);
    EXPECT_EQ(t.value, 1000.0);
    EXPECT_EQ(ORVA_Time_Range(&cinfo, nullptr, &t), 0u);
    EXPECT_EQ(ORVA_Time_RangeAndCvt(&cinfo, &ms_limit, nullptr), 0u);
}

TEST(TimeNull, ExportedDataAndTheInstanceCopies) {
    EXPECT_EQ(ORVA_TIMEDATANULL, 0.0);
    ASSERT_NE(ORVA_TIMENULL, nullptr);
    EXPECT_EQ(ORVA_TIMENULL->unit, 0u);
    EXPECT_EQ(ORVA_TIMENULL->value, -1.0);

    ORVA_INSTANCE* ins = ORVA_Initialize(0);
    ASSERT_NE(ins, nullptr);
    // The instance's table points at the same data and functions as the exports.
    EXPECT_EQ(ins->TimeDataNull, ORVA_TIMEDATANULL);
    EXPECT_EQ(ins->TimeNull, ORVA_TIMENULL);
    EXPECT_EQ(ins->Time_Cvt, &ORVA_Time_Cvt);
    EXPECT_EQ(ins->Time_Cvt2, &ORVA_Time_Cvt2);
    EXPECT_EQ(ins->Time_Compare, &ORVA_Time_Compare);
    EXPECT_EQ(ins->Time_Range, &ORVA_Time_Range);
    EXPECT_EQ(ins->Time_RangeAndCvt, &ORVA_Time_RangeAndCvt);
    EXPECT_EQ(ins->Time_Sub, &ORVA_Time_Sub);
    EXPECT_EQ(ins->Time_Add, &ORVA_Time_Add);
    EXPECT_EQ(ins->Time_AddFrameNums, &ORVA_Time_AddFrameNums);
    EXPECT_EQ(ORVA_CloseHandle(ins), 1u);
}

}  // namespace
