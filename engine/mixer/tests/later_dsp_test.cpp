// The later-DSP chain of an input: run once per output, on the input's
// frames already converted to that output's format.
#include <vector>

#include "mixer/input.h"
#include "mixer/tests/mixer_fixture.h"
#include "mixer/tests/test_dsps.h"

namespace {

using namespace mixer_test;

constexpr float kRate = 8000.0f;
constexpr uint32_t kCycleFrames = 200;  // 8000 Hz x 0.1 s x 0.25

class LaterDspTest : public MixerTest {};

// One chain, two outputs of different widths: the DSP runs for each in that
// output's mode word, and its gain is its coefficient x the input's DSP gain.
TEST_F(LaterDspTest, ChainRunsPerOutputInItsFormat) {
    std::vector<float> mono_out(kCycleFrames, 9.0f);
    std::vector<float> stereo_out(2 * kCycleFrames, 9.0f);
    add_static_output(mono_out, kMono, kRate);
    add_static_output(stereo_out, kStereo, kRate);
    const std::vector<float> in(4 * kCycleFrames, 0.1f);
    ORVA_HANDLE input = add_static_input(in, kMono, kRate);
    TestDsp* dsp = TestDsp::make(ins);
    ASSERT_EQ(ORVA_Input_AddLaterDSP(input, dsp), 1u);
    ASSERT_EQ(ORVA_Source_SetDSPCoeff(input, 3.0f, 1.0f, 1.0f), 1u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    cycle();
    for (uint32_t f = 0; f < kCycleFrames; ++f) ASSERT_NEAR(mono_out[f], 0.2f, 1e-6f) << "frame " << f;
    for (uint32_t s = 0; s < 2 * kCycleFrames; ++s) ASSERT_NEAR(stereo_out[s], 0.2f, 1e-6f) << "sample " << s;
    ASSERT_EQ(dsp->modes.size(), 2u);
    EXPECT_EQ(ORVA_CHANNEL_COUNT(dsp->modes[0]) + ORVA_CHANNEL_COUNT(dsp->modes[1]), 3u);
    EXPECT_EQ(dsp->last_gain, 0.5f * 3.0f);
}

// A chain that hands back twice the frames it got: the pass takes what it
// needs, the rest waits in the link and starts the next pump, so the
// stretched sound stays continuous.
TEST_F(LaterDspTest, FramesBeyondThePassWaitForTheNextPump) {
    std::vector<float> in(4 * kCycleFrames);
    for (uint32_t f = 0; f < in.size(); ++f) in[f] = 0.001f * float(f);
    std::vector<float> out(2 * kCycleFrames, 9.0f);
    add_static_output(out, kMono, kRate);
    ORVA_HANDLE input = add_static_input(in, kMono, kRate);
    ASSERT_EQ(ORVA_Input_AddLaterDSP(input, TestDsp::make(ins, TestDsp::kStretch)), 1u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    cycle();
    cycle();
    for (uint32_t f = 0; f < 2 * kCycleFrames; ++f) ASSERT_EQ(out[f], in[f / 2]) << "frame " << f;
}

// A chain that keeps everything leaves the pass silent and the mixer going.
TEST_F(LaterDspTest, ChainThatReturnsNothingGivesSilence) {
    std::vector<float> out(kCycleFrames, 9.0f);
    add_static_output(out, kMono, kRate);
    const std::vector<float> in(4 * kCycleFrames, 0.5f);
    ORVA_HANDLE input = add_static_input(in, kMono, kRate);
    TestDsp* dsp = TestDsp::make(ins, TestDsp::kSwallow);
    ASSERT_EQ(ORVA_Input_AddLaterDSP(input, dsp), 1u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    cycle();
    for (uint32_t f = 0; f < kCycleFrames; ++f) ASSERT_EQ(out[f], 0.0f) << "frame " << f;
    EXPECT_EQ(dsp->modes.size(), 1u);
}

// Adding resets the DSP and a wrong kind is refused; Remove hands the DSP
// back reset, Delete closes it; the last one out takes the chain with it,
// and the input mixes straight again.
TEST_F(LaterDspTest, ChainComesAndGoes) {
    std::vector<float> out(kCycleFrames, 9.0f);
    add_static_output(out, kMono, kRate);
    const std::vector<float> in(4 * kCycleFrames, 0.1f);
    ORVA_HANDLE input = add_static_input(in, kMono, kRate);
    auto* record = static_cast<orva::mixer::Input*>(input);
    bool closed = false;
    TestDsp* dsp = TestDsp::make(ins);
    dsp->closed = &closed;

    EXPECT_EQ(ORVA_Input_AddLaterDSP(input, engine), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 27u);
    EXPECT_EQ(ORVA_Input_AddLaterDSP(nullptr, dsp), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ASSERT_EQ(ORVA_Input_AddLaterDSP(input, dsp), 1u);
    EXPECT_EQ(dsp->resets, 1);
    ASSERT_EQ(ORVA_Input_RemoveLaterDSP(input, dsp), 1u);
    EXPECT_EQ(dsp->resets, 2);
    EXPECT_EQ(record->later_dsp_list, nullptr);
    EXPECT_FALSE(closed);
    ASSERT_EQ(ORVA_Input_AddLaterDSP(input, dsp), 1u);
    ASSERT_EQ(ORVA_Input_DeleteLaterDSP(input, dsp), 1u);
    EXPECT_TRUE(closed);
    EXPECT_EQ(record->later_dsp_list, nullptr);

    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    cycle();
    EXPECT_EQ(out[0], 0.1f);
}

}  // namespace
