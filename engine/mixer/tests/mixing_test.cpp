// Mixing through memory inputs and outputs, one cycle at a time on the
// test's thread. Expected frames are computed here from the input samples
// and the documented gains, not by the mixer's own routines.
#include <cmath>
#include <cstring>
#include <vector>

#include "mixer/tests/mixer_fixture.h"

namespace {

using namespace mixer_test;

constexpr float kOutRate = 8000.0f;
constexpr uint32_t kCycleFrames = 200;  // 8000 Hz x 0.1 s x 0.25
constexpr float kCross = 0.707107f;     // gain between two different speakers
constexpr float kTolerance = 1e-6f;

std::vector<float> wave(uint32_t frames, uint32_t channels, float scale) {
    std::vector<float> v(size_t(frames) * channels);
    for (uint32_t f = 0; f < frames; ++f)
        for (uint32_t c = 0; c < channels; ++c) v[size_t(f) * channels + c] = scale * std::sin(0.05f * f + 0.9f * c);
    return v;
}

// Linear interpolation of a mono signal at half rate: output frame f lies
// at input position f / 2.
double half_rate_linear(const std::vector<float>& in, uint32_t f) {
    const uint32_t i = f / 2;
    const double t = (f % 2) * 0.5;
    return in[i] + (double(in[i + 1]) - in[i]) * t;
}

class MixingTest : public MixerTest {};

struct HalfRateCase {
    const char* name;
    uint32_t matrix_mode;
    float input_volume;
    float engine_volume;
    double left_gain;   // of the interpolated input
    double right_gain;
};

// Mode 4 ignores volumes but not the engine's; mode 0 takes the input
// volume into its base gain and 0.707107 between front left and right.
TEST_F(MixingTest, HalfRateMonoIntoStereo) {
    const HalfRateCase cases[] = {
        {"mode 4", 4, 0.5f, 1.0f, 1.0, 1.0},
        {"mode 4, engine volume", 4, 1.0f, 0.5f, 0.5, 0.5},
        {"mode 0, input volume", 0, 0.5f, 1.0f, 0.5, 0.5 * kCross},
    };
    for (const HalfRateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> in = wave(400, 1, 0.8f);
        std::vector<float> out(2 * kCycleFrames * 2, 9.0f);
        ORVA_HANDLE output = add_static_output(out, kStereo, kOutRate);
        ORVA_HANDLE input = add_static_input(in, kMonoFL, 4000.0f);
        ASSERT_EQ(ORVA_Input_SetMatMode(input, c.matrix_mode), 1u);
        ASSERT_EQ(ORVA_Input_SetVolume(input, c.input_volume), 1u);
        ASSERT_EQ(ORVA_Engine_SetVolume(engine, c.engine_volume), 1u);
        ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
        cycle();
        cycle();
        for (uint32_t f = 0; f < 2 * kCycleFrames; ++f) {
            const double x = half_rate_linear(in, f);
            ASSERT_NEAR(out[2 * f], x * c.left_gain, kTolerance) << "frame " << f;
            ASSERT_NEAR(out[2 * f + 1], x * c.right_gain, kTolerance) << "frame " << f;
        }
        ORVA_Engine_DeleteSource(engine, input);
        ORVA_Engine_DeleteSource(engine, output);
    }
}

// Six channels into two in mode 0: the base gain is sqrt(2), so every entry
// (0.707107 x sqrt(2) as well) reaches the clamp at 1.0 and each output
// channel carries the sum of all six.
TEST_F(MixingTest, SixChannelsIntoStereoClampEntries) {
    std::vector<float> in(kCycleFrames * 6);
    for (uint32_t f = 0; f < kCycleFrames; ++f)
        for (uint32_t ch = 0; ch < 6; ++ch) in[f * 6 + ch] = 0.02f * (ch + 1) * float(f % 5 + 1) / 5.0f;
    std::vector<float> out(kCycleFrames * 2);
    add_static_output(out, kStereo, kOutRate);
    ORVA_HANDLE input = add_static_input(in, kSurround51, kOutRate);
    ASSERT_EQ(ORVA_Input_SetMatMode(input, 0), 1u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    cycle();
    for (uint32_t f = 0; f < kCycleFrames; ++f) {
        double sum = 0.0;
        for (uint32_t ch = 0; ch < 6; ++ch) sum += in[f * 6 + ch];
        ASSERT_NEAR(out[2 * f], sum, 2e-4 * sum) << "frame " << f;
        ASSERT_NEAR(out[2 * f + 1], sum, 2e-4 * sum) << "frame " << f;
    }
}

// Scale-mix divides a stereo mode-0 matrix by its column sum 1.707107.
TEST_F(MixingTest, ScaleMixKeepsColumnsAtOne) {
    const std::vector<float> in = wave(kCycleFrames, 2, 0.9f);
    std::vector<float> out(kCycleFrames * 2);
    ORVA_HANDLE output = add_static_output(out, kStereo, kOutRate);
    ASSERT_EQ(ORVA_Output_SetScaleMix(output, 1), 1u);
    ORVA_HANDLE input = add_static_input(in, kStereo, kOutRate);
    ASSERT_EQ(ORVA_Input_SetMatMode(input, 0), 1u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    cycle();
    const double column = 1.0 + kCross;
    for (uint32_t f = 0; f < kCycleFrames; ++f) {
        const double l = in[2 * f], r = in[2 * f + 1];
        ASSERT_NEAR(out[2 * f], (l + kCross * r) / column, 1e-5) << "frame " << f;
        ASSERT_NEAR(out[2 * f + 1], (kCross * l + r) / column, 1e-5) << "frame " << f;
    }
}

// Pitch 2.0 at equal rates reads two input frames per output frame, always
// landing on whole frames.
TEST_F(MixingTest, PitchTwoReadsTwiceAsFast) {
    const std::vector<float> in = wave(1000, 1, 0.7f);
    std::vector<float> out(2 * kCycleFrames);
    add_static_output(out, kMono, kOutRate);
    ORVA_HANDLE input = add_static_input(in, kMono, kOutRate);
    ASSERT_EQ(ORVA_Input_SetPitch(input, 2.0f), 1u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    cycle();
    cycle();
    for (uint32_t f = 0; f < 2 * kCycleFrames; ++f) ASSERT_NEAR(out[f], in[2 * f], kTolerance) << "frame " << f;
}

// Full-scale stereo in mode 0 sums to 1.707 on each side: clipped to the
// range, never wrapped, on an F32 and on an S16 output.
TEST_F(MixingTest, SumsAboveFullScaleAreClipped) {
    std::vector<float> in(kCycleFrames * 2);
    for (uint32_t f = 0; f < kCycleFrames; ++f) in[2 * f] = in[2 * f + 1] = f % 2 ? -0.9f : 0.9f;
    std::vector<float> out(kCycleFrames * 2);
    add_static_output(out, kStereo, kOutRate);
    std::vector<int16_t> out16(kCycleFrames * 2);
    const ORVA_CINFO info16 = cinfo(ORVA_SFMT_S16, kStereo, kOutRate);
    ORVA_HANDLE output16 = nullptr;
    ASSERT_EQ(ORVA_Output_CreateByStatic(ins, out16.data(), uint32_t(out16.size() * 2), &info16, &output16), 1u);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, output16), 1u);
    ASSERT_EQ(ORVA_Output_Startup(output16), 1u);
    ORVA_HANDLE input = add_static_input(in, kStereo, kOutRate);
    ASSERT_EQ(ORVA_Input_SetMatMode(input, 0), 1u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    cycle();
    for (uint32_t f = 0; f < kCycleFrames; ++f) {
        const float expected = f % 2 ? -1.0f : 1.0f;
        ASSERT_EQ(out[2 * f], expected) << "frame " << f;
        ASSERT_EQ(out[2 * f + 1], expected) << "frame " << f;
        ASSERT_EQ(out16[2 * f], f % 2 ? -32768 : 32767) << "frame " << f;
    }
}

// An S16 output receives the mix converted by the sample converter.
TEST_F(MixingTest, S16OutputGetsConvertedFrames) {
    const std::vector<float> in = wave(kCycleFrames, 2, 0.6f);
    std::vector<int16_t> out(kCycleFrames * 2, 77);
    const ORVA_CINFO info = cinfo(ORVA_SFMT_S16, kStereo, kOutRate);
    ORVA_HANDLE output = nullptr;
    ASSERT_EQ(ORVA_Output_CreateByStatic(ins, out.data(), uint32_t(out.size() * 2), &info, &output), 1u);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, output), 1u);
    ASSERT_EQ(ORVA_Output_Startup(output), 1u);
    ORVA_HANDLE input = add_static_input(in, kStereo, kOutRate);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    cycle();
    std::vector<int16_t> expected(in.size());
    ASSERT_EQ(ORVA_Cvt_ASCAnyToAny2(ORVA_SFMT_F32, in.data(), ORVA_SFMT_S16, expected.data(), uint32_t(in.size()), nullptr), 1u);
    EXPECT_EQ(out, expected);
}

// Each input's share is its priority over the engine's sum, and a changed
// priority counts from the next pump on.
TEST_F(MixingTest, PrioritiesWeighInputs) {
    const std::vector<float> a(3 * kCycleFrames, 0.4f), b(3 * kCycleFrames, 0.2f);
    std::vector<float> out(2 * kCycleFrames);
    add_static_output(out, kMono, kOutRate);
    ORVA_HANDLE first = add_static_input(a, kMono, kOutRate);
    ORVA_HANDLE second = add_static_input(b, kMono, kOutRate);
    ASSERT_EQ(ORVA_Input_Play(first, nullptr), 1u);
    ASSERT_EQ(ORVA_Input_Play(second, nullptr), 1u);
    cycle();
    ASSERT_EQ(ORVA_Source_SetPriority(first, 1500), 1u);
    cycle();
    for (uint32_t f = 0; f < kCycleFrames; ++f) ASSERT_NEAR(out[f], 0.5 * 0.4 + 0.5 * 0.2, kTolerance);
    for (uint32_t f = kCycleFrames; f < 2 * kCycleFrames; ++f) ASSERT_NEAR(out[f], 0.75 * 0.4 + 0.25 * 0.2, kTolerance);
}

struct LoopCase {
    uint8_t loops;
    uint32_t input_frames;
    uint32_t plays;           // how often the input is heard in three cycles
    uint32_t status;          // after three cycles
    uint8_t loops_after_one;  // the counter after the first cycle
};

TEST_F(MixingTest, LoopCountsReplayTheInput) {
    const LoopCase cases[] = {
        {1, 10, 1, ORVA_SOURCE_STOPPED, 0},
        {3, 10, 3, ORVA_SOURCE_STOPPED, 0},
        {3, 100, 3, ORVA_SOURCE_STOPPED, 1},  // wrapped twice in the first cycle
        {255, 10, 60, ORVA_SOURCE_PLAYING, 255},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "loops " << int(c.loops) << ", frames " << c.input_frames);
        std::vector<float> in(c.input_frames);
        for (uint32_t i = 0; i < c.input_frames; ++i) in[i] = 0.001f * (i + 1);
        std::vector<float> out(3 * kCycleFrames, 9.0f);
        ORVA_HANDLE output = add_static_output(out, kMono, kOutRate);
        ORVA_HANDLE input = add_static_input(in, kMono, kOutRate);
        ASSERT_EQ(ORVA_Input_Play(input, &c.loops), 1u);
        cycle();
        uint8_t left = 0;
        ASSERT_EQ(ORVA_Source_GetLoopTimes(input, &left), 1u);
        EXPECT_EQ(left, c.loops_after_one);
        cycle();
        cycle();
        for (uint32_t f = 0; f < out.size(); ++f) {
            const float expected = f < c.plays * c.input_frames ? in[f % c.input_frames] : 0.0f;
            ASSERT_EQ(out[f], expected) << "frame " << f;
        }
        uint32_t status = 0;
        ASSERT_EQ(ORVA_Source_GetStatus(input, &status), 1u);
        EXPECT_EQ(status, c.status);
        ORVA_Engine_DeleteSource(engine, input);
        ORVA_Engine_DeleteSource(engine, output);
    }
}

// A stream that fails after 30 frames: those are heard, then silence, and
// the input is stopped. An endless loop count must not rewind a failing
// stream forever.
TEST_F(MixingTest, FailingReadEndsTheInput) {
    for (uint8_t loops : {uint8_t(1), uint8_t(255)}) {
        SCOPED_TRACE(testing::Message() << "loops " << int(loops));
        std::vector<int16_t> samples(100);
        for (uint32_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(300 * i - 12000);
        TestStream* stream = TestStream::make(ins, bytes_of(samples));
        stream->fail_after = 60;
        const ORVA_CINFO info = cinfo(ORVA_SFMT_S16, kMono, kOutRate);
        ORVA_HANDLE input = nullptr;
        ASSERT_EQ(ORVA_Input_CreateByStream(ins, &stream->stream, &info, nullptr, nullptr, &input), 1u);
        std::vector<float> out(kCycleFrames, 9.0f);
        ORVA_HANDLE output = add_static_output(out, kMono, kOutRate);
        ASSERT_EQ(ORVA_Engine_AddSource(engine, input), 1u);
        ASSERT_EQ(ORVA_Input_Play(input, &loops), 1u);
        cycle();
        std::vector<float> heard(30);
        ASSERT_EQ(ORVA_Cvt_ASCAnyToAny2(ORVA_SFMT_S16, samples.data(), ORVA_SFMT_F32, heard.data(), 30, nullptr), 1u);
        for (uint32_t f = 0; f < kCycleFrames; ++f) ASSERT_EQ(out[f], f < 30 ? heard[f] : 0.0f) << "frame " << f;
        uint32_t status = 0;
        ASSERT_EQ(ORVA_Source_GetStatus(input, &status), 1u);
        EXPECT_EQ(status, ORVA_SOURCE_STOPPED);
        ORVA_Engine_DeleteSource(engine, input);
        ORVA_Engine_DeleteSource(engine, output);
    }
}

// A started output with nothing playing still gets a period of silence,
// and its position moves on by it.
TEST_F(MixingTest, NoInputWritesSilence) {
    std::vector<float> out(2 * kCycleFrames, 9.0f);
    ORVA_HANDLE output = add_static_output(out, kMono, kOutRate);
    cycle();
    for (uint32_t f = 0; f < out.size(); ++f) ASSERT_EQ(out[f], f < kCycleFrames ? 0.0f : 9.0f) << "frame " << f;
    ORVA_TIME at{};
    ASSERT_EQ(ORVA_Source_GetCurTime(output, &at), 1u);
    EXPECT_EQ(at.unit, ORVA_TIME_MILLISECONDS);
    EXPECT_DOUBLE_EQ(at.value, 25.0);
}

// The pause wish: 100 ms without an output; the paced 15 ms less the work
// with an output; none once three inputs play (15 is not above 3 x 5).
TEST_F(MixingTest, CyclePauseFollowsOutputsAndInputs) {
    EXPECT_EQ(cycle(), 100u);
    std::vector<float> out(20 * kCycleFrames);
    ORVA_HANDLE output = add_static_output(out, kMono, kOutRate);
    const uint32_t idle = cycle();
    EXPECT_GT(idle, 0u);
    EXPECT_LE(idle, 15u);
    const std::vector<float> in(10 * kCycleFrames, 0.1f);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(ORVA_Input_Play(add_static_input(in, kMono, kOutRate), nullptr), 1u);
    EXPECT_EQ(cycle(), 0u);
    float seconds = 0.0f;
    uint32_t milliseconds = 99;
    ASSERT_EQ(ORVA_Output_GetRuntime(output, &seconds, &milliseconds), 1u);
    EXPECT_NEAR(seconds, 0.03f, 1e-6f);  // 0.015 per pump of a 0.1 s buffer
}

// Seeking moves the read offset to a whole frame: half of a 250-frame
// buffer input starts at byte 500, heard as frame 125 on.
TEST_F(MixingTest, SeekStartsMixingAtTheFrame) {
    std::vector<int16_t> samples(500);
    for (uint32_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(i * 50);
    ORVA_BUFFER* buffer = nullptr;
    ASSERT_EQ(ORVA_Buffer_Create(ins, ORVA_BUFFER_LINEAR, 1000, &buffer), 1u);
    uint32_t bytes = 1000;
    ASSERT_EQ(ORVA_Buffer_Write(buffer, samples.data(), &bytes), 1u);
    const ORVA_CINFO info = cinfo(ORVA_SFMT_S16, kStereo, kOutRate);
    ORVA_HANDLE input = nullptr;
    ASSERT_EQ(ORVA_Input_CreateByBuffer(ins, buffer, &info, nullptr, nullptr, &input), 1u);
    std::vector<float> out(kCycleFrames * 2, 9.0f);
    add_static_output(out, kStereo, kOutRate);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, input), 1u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    ORVA_TIME duration{};
    ASSERT_EQ(ORVA_Input_GetDuration(input, &duration), 1u);
    EXPECT_EQ(duration.unit, ORVA_TIME_FRAMES);
    EXPECT_EQ(duration.value, 250.0);
    const ORVA_TIME half{ORVA_TIME_FRAMES, 0, 125.0};
    ASSERT_EQ(ORVA_Input_Seek(input, &half), 1u);
    uint32_t read_position = 0;
    ASSERT_EQ(ORVA_Buffer_GetReadPos(buffer, &read_position), 1u);
    EXPECT_EQ(read_position, 500u);
    cycle();
    std::vector<float> expected(250);
    ASSERT_EQ(ORVA_Cvt_ASCAnyToAny2(ORVA_SFMT_S16, samples.data() + 250, ORVA_SFMT_F32, expected.data(), 250, nullptr), 1u);
    for (uint32_t s = 0; s < out.size(); ++s) ASSERT_EQ(out[s], s < 250 ? expected[s] : 0.0f) << "sample " << s;
}

// Pause holds the input's place and Resume continues from it; Stop and Play
// start it again from its first frame.
TEST_F(MixingTest, TransportMovesThroughTheInput) {
    std::vector<float> in(1000);
    for (uint32_t i = 0; i < in.size(); ++i) in[i] = 0.0005f * float(i + 1);
    std::vector<float> out(5 * kCycleFrames, 9.0f);
    add_static_output(out, kMono, kOutRate);
    ORVA_HANDLE input = add_static_input(in, kMono, kOutRate);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    cycle();
    ASSERT_EQ(ORVA_Input_Pause(input), 1u);
    cycle();
    ASSERT_EQ(ORVA_Input_Resume(input), 1u);
    cycle();
    ASSERT_EQ(ORVA_Input_Stop(input), 1u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    cycle();
    for (uint32_t f = 0; f < kCycleFrames; ++f) {
        ASSERT_EQ(out[f], in[f]) << "frame " << f;
        ASSERT_EQ(out[kCycleFrames + f], 0.0f) << "paused, frame " << f;
        ASSERT_EQ(out[2 * kCycleFrames + f], in[kCycleFrames + f]) << "resumed, frame " << f;
        ASSERT_EQ(out[3 * kCycleFrames + f], in[f]) << "played again, frame " << f;
    }
}

// An absurd rate ratio asks for millions of input frames per pump; the
// queue grows by a bounded amount and the cycle completes.
TEST_F(MixingTest, AbsurdRateRatioStaysBounded) {
    const std::vector<float> in(100 * 8, 0.25f);
    std::vector<float> out(kCycleFrames);
    add_static_output(out, kMono, kOutRate);
    ORVA_HANDLE input = add_static_input(in, kSurround71, 1.0e9f);
    ASSERT_EQ(ORVA_Input_SetPitch(input, 5.0f), 1u);
    const uint8_t forever = ORVA_LOOP_FOREVER;
    ASSERT_EQ(ORVA_Input_Play(input, &forever), 1u);
    cycle();
    uint32_t in_use = 0, peak = 0;
    ASSERT_EQ(ORVA_Memory_GetStatus(&in_use, &peak), 1u);
    EXPECT_LT(in_use, 64u << 20);
    EXPECT_EQ(out[0], 0.25f);
}

}  // namespace
