// The virtual stage of an input: raw frames converted to another channel
// format before the engine mixes them. Expected frames are computed here
// from the samples and the documented gains.
#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

#include "mixer/tests/mixer_fixture.h"

namespace {

using namespace mixer_test;

constexpr float kRate = 8000.0f;
constexpr uint32_t kCycleFrames = 200;  // 8000 Hz x 0.1 s x 0.25
constexpr float kCross = 0.707107f;     // gain between two different speakers
constexpr uint32_t kMonoCentre = 0x01000004u;

class VirtualStageTest : public MixerTest {
protected:
    // Stereo frames whose channels differ and never clip when summed.
    static std::vector<float> stereo_wave(uint32_t frames) {
        std::vector<float> v(size_t(frames) * 2);
        for (uint32_t f = 0; f < frames; ++f) {
            v[2 * f] = 0.4f * std::sin(0.05f * float(f));
            v[2 * f + 1] = 0.3f * std::cos(0.11f * float(f));
        }
        return v;
    }
    uint32_t status(ORVA_HANDLE source) {
        uint32_t value = 0;
        EXPECT_EQ(ORVA_Source_GetStatus(source, &value), 1u);
        return value;
    }
};

struct FoldCase {
    const char* name;
    uint32_t matrix_mode;
    uint32_t scale_mix;
    uint32_t (*adjust)(ORVA_HANDLE input);  // a stage setter, or none
    double left;                             // output = left x L + right x R
    double right;
};

// A stereo input folded to mono by its stage, then mixed into a mono output
// by its own (mode 4) link: the stage's matrix, volumes, gains and
// scale-mix decide the output alone.
TEST_F(VirtualStageTest, StageMatrixFoldsStereoIntoMono) {
    const FoldCase cases[] = {
        {"mode 0", 0, 0, nullptr, kCross, kCross},
        {"mode 0, raw volume 0.5", 0, 0, [](ORVA_HANDLE in) { return ORVA_Input_SetVolumeInVirtual(in, 0.5f); },
         0.5 * kCross, 0.5 * kCross},
        {"mode 0, virtual volume 0.5", 0, 0, [](ORVA_HANDLE in) { return ORVA_Input_SetVolumeOutVirtual(in, 0.5f); },
         0.5 * kCross, 0.5 * kCross},
        {"mode 0, right gain 0", 0, 0, [](ORVA_HANDLE in) { return ORVA_Input_SetMatGainVirtual(in, 0x2, 0.0f); },
         kCross, 0.0},
        {"mode 0, scale-mix", 0, 1, nullptr, 0.5, 0.5},
        {"mode 4", 4, 0, nullptr, 1.0, 0.0},
        {"mode 4 set after", 0, 0, [](ORVA_HANDLE in) { return ORVA_Input_SetMatModeVirtual(in, 4); }, 1.0, 0.0},
    };
    const std::vector<float> in = stereo_wave(kCycleFrames);
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> out(kCycleFrames, 9.0f);
        ORVA_HANDLE output = add_static_output(out, kMono, kRate);
        ORVA_HANDLE input = add_static_input(in, kStereo, kRate);
        const ORVA_CINFO mono = cinfo(ORVA_SFMT_S16, kMonoCentre, kRate);
        ASSERT_EQ(ORVA_Input_SetVirtual(input, 1, &mono, c.scale_mix, c.matrix_mode), 1u);
        if (c.adjust) {
            ASSERT_EQ(c.adjust(input), 1u);
        }
        ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
        cycle();
        for (uint32_t f = 0; f < kCycleFrames; ++f)
            ASSERT_NEAR(out[f], c.left * in[2 * f] + c.right * in[2 * f + 1], 2e-6) << "frame " << f;
        ORVA_Engine_DeleteSource(engine, input);
        ORVA_Engine_DeleteSource(engine, output);
    }
}

// The input reports both formats while the stage is on, and everything
// goes back to the raw format when it is taken off.
TEST_F(VirtualStageTest, FormatsFollowTheStage) {
    const std::vector<float> in = stereo_wave(4 * kCycleFrames);
    std::vector<float> out(2 * kCycleFrames, 9.0f);
    add_static_output(out, kMono, kRate);
    ORVA_HANDLE input = add_static_input(in, kStereo, kRate);
    const ORVA_CINFO mono = cinfo(ORVA_SFMT_F32, kMonoCentre, 16000.0f);
    ASSERT_EQ(ORVA_Input_SetVirtual(input, 1, &mono, 0, 0), 1u);
    ORVA_CINFO seen{};
    ASSERT_EQ(ORVA_Input_GetChannelFormat(input, &seen), 1u);
    EXPECT_EQ(seen.mode, kMonoCentre);
    EXPECT_EQ(seen.rate, 16000.0f);
    ASSERT_EQ(ORVA_Input_GetRawChannelFormat(input, &seen), 1u);
    EXPECT_EQ(seen.mode, kStereo);
    uint32_t flag = 0;
    ASSERT_EQ(ORVA_Source_IsVirtual(input, &flag), 1u);
    EXPECT_EQ(flag, 1u);

    // Played once through the stage, then stopped and played raw: the
    // stereo input in mode 4 gives its left channel to the mono output.
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    cycle();
    ASSERT_EQ(ORVA_Input_Stop(input), 1u);
    ASSERT_EQ(ORVA_Input_SetVirtual(input, 0, &mono, 0, 0), 1u);
    ASSERT_EQ(ORVA_Source_IsVirtual(input, &flag), 1u);
    EXPECT_EQ(flag, 0u);
    ASSERT_EQ(ORVA_Input_GetChannelFormat(input, &seen), 1u);
    EXPECT_EQ(seen.mode, kStereo);
    float volume = 0.0f;
    EXPECT_EQ(ORVA_Input_GetVolumeInVirtual(input, &volume), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 25u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    cycle();
    for (uint32_t f = 0; f < kCycleFrames; ++f)
        ASSERT_EQ(out[kCycleFrames + f], in[2 * f]) << "frame " << f;
}

// Half-rate linear interpolation of a mono signal: output frame f lies at
// input position f / 2.
double half_rate_linear(const std::vector<float>& in, uint32_t f) {
    const uint32_t i = f / 2;
    const double t = (f % 2) * 0.5;
    return in[i] + (double(in[i + 1]) - in[i]) * t;
}

// The stage resamples (linear, its default) and its pitch moves its step:
// at pitch 2 the 4000 Hz input lands on whole frames of the 8000 Hz virtual
// rate. Both hold across cycles, where raw frames wait in the decode buffer.
TEST_F(VirtualStageTest, StageResamplesAcrossCycles) {
    std::vector<float> in(1000);
    for (uint32_t f = 0; f < in.size(); ++f) in[f] = 0.5f * std::sin(0.07f * float(f));
    for (const float pitch : {1.0f, 2.0f}) {
        SCOPED_TRACE(pitch);
        std::vector<float> out(3 * kCycleFrames, 9.0f);
        ORVA_HANDLE output = add_static_output(out, kMono, kRate);
        ORVA_HANDLE input = add_static_input(in, kMono, 4000.0f);
        const ORVA_CINFO virtual_format = cinfo(ORVA_SFMT_F32, kMono, kRate);
        ASSERT_EQ(ORVA_Input_SetVirtual(input, 1, &virtual_format, 0, 4), 1u);
        ASSERT_EQ(ORVA_Input_SetPitchVirtual(input, pitch), 1u);
        float stored = 0.0f;
        ASSERT_EQ(ORVA_Input_GetPitchVirtual(input, &stored), 1u);
        EXPECT_EQ(stored, pitch);
        ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
        for (int i = 0; i < 3; ++i) cycle();
        for (uint32_t f = 0; f < 3 * kCycleFrames; ++f) {
            const double expected = pitch == 1.0f ? half_rate_linear(in, f) : double(in[f]);
            ASSERT_NEAR(out[f], expected, 1e-6) << "frame " << f;
        }
        ORVA_Engine_DeleteSource(engine, input);
        ORVA_Engine_DeleteSource(engine, output);
    }
}

// A virtual input that runs out is heard to its last frame, then stops;
// played again it starts from its first frame.
TEST_F(VirtualStageTest, VirtualInputEndsAndReplays) {
    const std::vector<float> in(150, 0.25f);
    std::vector<float> out(4 * kCycleFrames, 9.0f);
    add_static_output(out, kMono, kRate);
    ORVA_HANDLE input = add_static_input(in, kMono, 4000.0f);
    const ORVA_CINFO virtual_format = cinfo(ORVA_SFMT_F32, kMono, kRate);
    ASSERT_EQ(ORVA_Input_SetVirtual(input, 1, &virtual_format, 0, 4), 1u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    cycle();
    cycle();
    EXPECT_EQ(status(input), uint32_t(ORVA_SOURCE_STOPPED));
    uint32_t heard = 0;
    for (uint32_t f = 0; f < 2 * kCycleFrames; ++f) heard += out[f] == 0.25f ? 1 : 0;
    // 150 frames at twice the rate; the last one is only half reached.
    EXPECT_GE(heard, 298u);
    EXPECT_LE(heard, 300u);
    for (uint32_t f = 300; f < 2 * kCycleFrames; ++f) ASSERT_EQ(out[f], 0.0f) << "frame " << f;

    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    cycle();
    EXPECT_EQ(out[2 * kCycleFrames], 0.25f);
}

TEST_F(VirtualStageTest, ExportsCheckTheirArguments) {
    const std::vector<float> in(4 * kCycleFrames, 0.1f);
    std::vector<float> out(kCycleFrames);
    ORVA_HANDLE output = add_static_output(out, kMono, kRate);
    ORVA_HANDLE input = add_static_input(in, kStereo, kRate);
    const ORVA_CINFO mono = cinfo(ORVA_SFMT_F32, kMono, kRate);
    float value = 0.0f;
    uint32_t word = 0;

    // Without a stage every setter and getter fails with 25.
    const std::function<uint32_t()> without_stage[] = {
        [&] { return ORVA_Input_SetVolumeInVirtual(input, 1.0f); },
        [&] { return ORVA_Input_GetVolumeInVirtual(input, &value); },
        [&] { return ORVA_Input_SetVolumeOutVirtual(input, 1.0f); },
        [&] { return ORVA_Input_GetVolumeOutVirtual(input, &value); },
        [&] { return ORVA_Input_SetScaleMixVirtual(input, 1); },
        [&] { return ORVA_Input_GetScaleMixVirtual(input, &word); },
        [&] { return ORVA_Input_SetMatModeVirtual(input, 1); },
        [&] { return ORVA_Input_GetMatModeVirtual(input, &word); },
        [&] { return ORVA_Input_SetMatGainVirtual(input, 1, 1.0f); },
        [&] { return ORVA_Input_GetMatGainVirtual(input, 1, &value); },
        [&] { return ORVA_Input_SetPitchVirtual(input, 1.0f); },
        [&] { return ORVA_Input_GetPitchVirtual(input, &value); },
    };
    for (size_t i = 0; i < std::size(without_stage); ++i) {
        ORVA_SetLastError(0);
        EXPECT_EQ(without_stage[i](), 0u) << "call " << i;
        EXPECT_EQ(ORVA_GetLastError(), 25u) << "call " << i;
    }

    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Input_SetVirtual(nullptr, 1, &mono, 0, 0), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    EXPECT_EQ(ORVA_Input_SetVirtual(output, 1, &mono, 0, 0), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 27u);
    const ORVA_CINFO nine = cinfo(ORVA_SFMT_F32, 0x09000000u, kRate);
    EXPECT_EQ(ORVA_Input_SetVirtual(input, 1, &nine, 0, 0), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 25u);
    ASSERT_EQ(ORVA_Source_IsVirtual(input, &word), 1u);
    EXPECT_EQ(word, 0u);

    ASSERT_EQ(ORVA_Input_SetVirtual(input, 1, &mono, 1, 2), 1u);
    EXPECT_EQ(ORVA_Input_GetPitchVirtual(input, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    EXPECT_EQ(ORVA_Input_SetMatGainVirtual(input, 0x40000, 0.5f), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ASSERT_EQ(ORVA_Input_GetMatModeVirtual(input, &word), 1u);
    EXPECT_EQ(word, 2u);
    ASSERT_EQ(ORVA_Input_GetScaleMixVirtual(input, &word), 1u);
    EXPECT_EQ(word, 1u);
    // The lowest set bit names the speaker: 0x6 sets front right.
    ASSERT_EQ(ORVA_Input_SetMatGainVirtual(input, 0x6, 0.25f), 1u);
    ASSERT_EQ(ORVA_Input_GetMatGainVirtual(input, 0x2, &value), 1u);
    EXPECT_EQ(value, 0.25f);

    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    EXPECT_EQ(ORVA_Input_SetVirtual(input, 0, nullptr, 0, 0), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 28u);
    ASSERT_EQ(ORVA_Input_Pause(input), 1u);
    EXPECT_EQ(ORVA_Input_SetVirtual(input, 1, &mono, 0, 0), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 28u);
    // Setters of an existing stage work in any state.
    EXPECT_EQ(ORVA_Input_SetVolumeOutVirtual(input, 0.5f), 1u);
}

}  // namespace
