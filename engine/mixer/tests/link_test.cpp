// Speaker layouts, default parameters and the link build.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mixer/link.h"
#include "orva.h"

namespace orva::mixer {
namespace {

// Mode words carry the channel count in the top byte and a speaker mask in the low bits, bit n
// standing for speaker n; 0x04 is speaker 2.
constexpr uint32_t kMono = 0x01000004u;        // front centre
constexpr uint32_t kMonoLeft = 0x01000001u;    // front left only
constexpr uint32_t kStereo = 0x02000003u;
// Six channels, speakers 0 to 5.
constexpr uint32_t kFivePointOne = 0x0600003Fu;
// Eight channels, speakers 0 to 5 and 9 and 10.
constexpr uint32_t kSevenPointOne = 0x0800063Fu;

// Constants for the expected matrix entries.
const double kRootHalf = std::sqrt(0.5);
const double kRootTwo = std::sqrt(2.0);

// A refused mode gives an empty vector, which no valid layout produces.
std::vector<uint32_t> speakers_of(uint32_t mode) {
    SpeakerLayout layout{};
    if (!build_speaker_layout(mode, &layout)) return {};
    return std::vector<uint32_t>(layout.speakers, layout.speakers + layout.channels);
}

// A zero count is taken from the mask (0x3F gives 6), no mask uses the default speakers for the
// count, a mask with more bits than the count keeps the lowest ones, fewer bits than the count
// falls back to the defaults, and bits 18 to 23 are ignored.
TEST(SpeakerLayout, FromModeWord) {
    const struct {
        uint32_t mode;
        std::vector<uint32_t> speakers;
    } cases[] = {
        {kFivePointOne, {0, 1, 2, 3, 4, 5}},
        {0x0000003Fu, {0, 1, 2, 3, 4, 5}},          // count from the mask
        {0x02000000u, {0, 1}},                      // no mask: default speakers of 2
        {0x07000000u, {0, 1, 2, 3, 8, 9, 10}},
        {0x00020001u, {0, 17}},                     // highest position
        {0x01000003u, {0}},                         // more speakers than channels: the first
        {0x03000001u, {0, 1, 3}},                   // fewer: default speakers of 3
        {0x0000070Fu, {0, 1, 2, 3, 8, 9, 10}},
        {0x00FC0004u, {2}},                         // bits 18..23 are not speakers
    };
    // std::hex prints a failing mode in the same form as the table.
    for (const auto& c : cases) EXPECT_EQ(speakers_of(c.mode), c.speakers) << std::hex << c.mode;
}

TEST(SpeakerLayout, RefusesMoreThanEightOrNoChannels) {
    // Refused: a count of 9, a 9-bit mask, counts of 18 and 255, and an all-zero word; each sets
    // last error 25.
    for (uint32_t mode : {0x09000000u, 0x000001FFu, 0x12000000u, 0u, 0xFF03FFFFu}) {
        // Cleared first so the 25 has to come from this call.
        ORVA_SetLastError(0);
        SpeakerLayout layout{};
        EXPECT_FALSE(build_speaker_layout(mode, &layout)) << std::hex << mode;
        EXPECT_EQ(ORVA_GetLastError(), 25u) << std::hex << mode;
    }
    // A null layout pointer is refused too.
    EXPECT_FALSE(build_speaker_layout(kStereo, nullptr));

    MixParams params{};
    // Both parameter initialisers refuse a 9-channel mode.
    EXPECT_FALSE(init_mix_params(ORVA_CINFO{ORVA_SFMT_F32, 0x09000000u, 44100.0f}, &params));
    OutputParams output{};
    EXPECT_FALSE(init_output_params(ORVA_CINFO{ORVA_SFMT_F32, 0x09000000u, 44100.0f}, &output));
}

TEST(MixParams, Defaults) {
    const ORVA_CINFO cinfo{ORVA_SFMT_F32, kFivePointOne, 48000.0f};
    MixParams input{};
    ASSERT_TRUE(init_mix_params(cinfo, &input));
    EXPECT_EQ(input.cinfo.mode, kFivePointOne);
    EXPECT_EQ(input.cinfo.rate, 48000.0f);
    EXPECT_EQ(input.layout.channels, 6);
    EXPECT_EQ(input.pitch, 1.0f);
    EXPECT_EQ(input.resampler, uint32_t(kResampleLinear));
    EXPECT_EQ(input.volume, 1.0f);
    // Wrap-channels is the default matrix mode.
    EXPECT_EQ(input.matrix_mode, uint32_t(kMatrixWrapChannels));
    for (float coeff : input.dsp_coeff) EXPECT_EQ(coeff, 1.0f);
    for (float gain : input.speaker_gains) EXPECT_EQ(gain, 1.0f);
    EXPECT_EQ(input.dsp_gain, 1.0f);

    OutputParams output{};
    ASSERT_TRUE(init_output_params(cinfo, &output));
    EXPECT_EQ(output.layout.channels, 6);
    // By default there is no pan table and head_dampen is 0.25.
    EXPECT_EQ(output.pan_table, nullptr);
    EXPECT_EQ(output.head_dampen, 0.25f);
    EXPECT_EQ(output.volume, 1.0f);
    EXPECT_EQ(output.dsp_gain, 1.0f);
    EXPECT_EQ(output.dsp_value2, 1.0f);
    EXPECT_EQ(output.dsp_value3, 1.0f);
}

// One table row: the two formats, matrix mode, volumes, scale-mix flag, and the expected step and
// matrix.
struct LinkCase {
    const char* name;
    uint32_t in_mode;
    float in_rate;
    uint32_t out_mode;
    float out_rate;
    uint32_t matrix_mode;
    float in_volume;
    float out_volume;
    uint32_t scale_mix;
    // 16384 at equal rates with pitch 1, 8192 when the input rate is half.
    uint32_t step;
    std::vector<double> matrix;  // [i * outputs + o]
};

// Values written out from the rules: base gain 1/sqrt(2) or sqrt(2) when
// the channel counts differ by 4 or more, 1/sqrt(2) between different
// speakers, entries held to [0, 1].
std::vector<LinkCase> link_cases() {
    const double h = kRootHalf;
    // 6 and 2 differ by 4, so the base is √2; times volume 0.5 that is about 0.707, and at volume
    // 1 √2 is clamped to 1.
    const double fold = kRootTwo * 0.5;  // 6 into 2 at volume 0.5
    // 2 and 6 differ by 4 the other way, so the base is 1/√2, here times output volume 0.5.
    const double spread = kRootHalf * 0.5;  // 2 into 6 at volume 0.5
    // Modes 0 and 3 fill every entry (full on the same speaker, × h across speakers), mode 1 keeps
    // only same-speaker entries, mode 2 keeps the rows of inputs 0 and 1, mode 3 into six outputs
    // feeds only outputs 0 and 1, and mode 4 (or any mode above 4) sends input o % ins to output o
    // and ignores the volumes. Scale-mix divides stereo mode 0 by 1 + h, its sum per row and
    // column, and leaves a mono matrix whose sums stay below 1.
    return {
        {"mono half rate, mode 4: volumes do nothing", kMono, 22050, kStereo, 44100, 4, 0.5f, 0.3f, 0, 8192, {1, 1}},
        {"mono left, mode 0, volume 0.5", kMonoLeft, 44100, kStereo, 44100, 0, 0.5f, 1, 0, 16384, {0.5, 0.5 * h}},
        {"mono centre, mode 0, volume 0.5", kMono, 44100, kStereo, 44100, 0, 0.5f, 1, 0, 16384, {0.5 * h, 0.5 * h}},
        {"6 into 2, mode 0: clamped at 1", kFivePointOne, 44100, kStereo, 44100, 0, 1, 1, 0, 16384,
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"6 into 2, mode 0, volume 0.5", kFivePointOne, 44100, kStereo, 44100, 0, 0.5f, 1, 0, 16384,
         {fold, fold * h, fold * h, fold, fold * h, fold * h, fold * h, fold * h, fold * h, fold * h, fold * h, fold * h}},
        {"6 into 2, mode 1", kFivePointOne, 44100, kStereo, 44100, 1, 0.5f, 1, 0, 16384,
         {fold, 0, 0, fold, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"6 into 2, mode 2", kFivePointOne, 44100, kStereo, 44100, 2, 0.5f, 1, 0, 16384,
         {fold, fold * h, fold * h, fold, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"6 into 2, mode 3", kFivePointOne, 44100, kStereo, 44100, 3, 0.5f, 1, 0, 16384,
         {fold, fold * h, fold * h, fold, fold * h, fold * h, fold * h, fold * h, fold * h, fold * h, fold * h, fold * h}},
        {"2 into 6, mode 2", kStereo, 44100, kFivePointOne, 44100, 2, 1, 0.5f, 0, 16384,
         {spread, spread * h, spread * h, spread * h, spread * h, spread * h,
          spread * h, spread, spread * h, spread * h, spread * h, spread * h}},
        {"2 into 6, mode 3", kStereo, 44100, kFivePointOne, 44100, 3, 1, 0.5f, 0, 16384,
         {spread, spread * h, 0, 0, 0, 0, spread * h, spread, 0, 0, 0, 0}},
        {"2 into 8, mode 4 wraps", kStereo, 44100, kSevenPointOne, 44100, 4, 1, 1, 0, 16384,
         {1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1}},
        {"scale-mix stereo, mode 0", kStereo, 44100, kStereo, 44100, 0, 1, 1, 1, 16384,
         {1 / (1 + h), h / (1 + h), h / (1 + h), 1 / (1 + h)}},
        {"scale-mix below 1 leaves the matrix", kMono, 44100, kStereo, 44100, 0, 0.5f, 1, 1, 16384, {0.5 * h, 0.5 * h}},
        {"pitch 2 at equal rates", kStereo, 44100, kStereo, 44100, 4, 1, 1, 0, 32768, {1, 0, 0, 1}},
        {"matrix mode beyond 4 is the default", kStereo, 44100, kStereo, 44100, 9, 0.5f, 1, 0, 16384, {1, 0, 0, 1}},
    };
}

// ASSERT_TRUE in a void helper returns only from the helper; the caller goes on with whatever
// state it has.
void build(const LinkCase& c, MixParams* input, OutputParams* output, ConverterState* state) {
    ASSERT_TRUE(init_mix_params(ORVA_CINFO{ORVA_SFMT_F32, c.in_mode, c.in_rate}, input));
    ASSERT_TRUE(init_output_params(ORVA_CINFO{ORVA_SFMT_F32, c.out_mode, c.out_rate}, output));
    input->matrix_mode = c.matrix_mode;
    input->volume = c.in_volume;
    output->volume = c.out_volume;
    // Only the pitch row expects step 32768, so it alone gets pitch 2.
    if (c.step == 32768) input->pitch = 2.0f;
    build_link(input, *output, c.scale_mix, state);
}

TEST(LinkBuild, CaseTable) {
    for (const LinkCase& c : link_cases()) {
        SCOPED_TRACE(c.name);
        MixParams input{};
        OutputParams output{};
        ConverterState state{};
        build(c, &input, &output, &state);
        EXPECT_EQ(state.step, c.step);
        // The built converter has in × out entries, matching the table's row length.
        ASSERT_EQ(size_t(state.in_channels) * state.out_channels, c.matrix.size());
        // Float matrix entries against double expectations.
        for (size_t k = 0; k < c.matrix.size(); ++k) EXPECT_NEAR(state.matrix[k], c.matrix[k], 2e-6) << "entry " << k;
    }
}

TEST(LinkBuild, SpeakerGainsAndDspValues) {
    MixParams input{};
    OutputParams output{};
    ASSERT_TRUE(init_mix_params(ORVA_CINFO{ORVA_SFMT_F32, kFivePointOne, 44100}, &input));
    ASSERT_TRUE(init_output_params(ORVA_CINFO{ORVA_SFMT_F32, kStereo, 44100}, &output));
    input.matrix_mode = kMatrixAllSpeakers;
    input.volume = 0.5f;
    output.volume = 0.8f;
    // Speaker gains are indexed by input channel and scale that channel's whole row.
    input.speaker_gains[1] = 0.25f;   // front right
    // Negative and NaN gains both zero their row.
    input.speaker_gains[3] = -2.0f;   // low frequency: held at 0
    input.speaker_gains[4] = NAN;     // back left: held at 0
    input.dsp_coeff[0] = 0.5f;
    input.dsp_coeff[1] = 3.0f;
    input.dsp_coeff[2] = -1.0f;
    ConverterState state{};
    build_link(&input, output, 0, &state);

    // √2 for 6 into 2, times input volume 0.5 and output volume 0.8, about 0.566.
    const double base = kRootTwo * 0.5 * 0.8;
    EXPECT_NEAR(state.matrix[1 * 2 + 1], 0.25 * base, 2e-6);
    // The cross-speaker entry also takes the 1/√2 factor.
    EXPECT_NEAR(state.matrix[1 * 2 + 0], 0.25 * base * kRootHalf, 2e-6);
    EXPECT_EQ(state.matrix[3 * 2 + 0], 0.0f);
    EXPECT_EQ(state.matrix[4 * 2 + 1], 0.0f);
    // dsp_gain is dsp_coeff[0] times the base gain; dsp_value2 and dsp_value3 copy coefficients 1
    // and 2 unchanged, even the negative one.
    EXPECT_NEAR(input.dsp_gain, 0.5 * base, 2e-6);
    EXPECT_EQ(input.dsp_value2, 3.0f);
    EXPECT_EQ(input.dsp_value3, -1.0f);

    // Mode 4: the speaker gain of the wrapped channel is the whole entry.
    input.matrix_mode = kMatrixWrapChannels;
    input.speaker_gains[0] = 1.5f;
    build_link(&input, output, 0, &state);
    // A speaker gain of 1.5 still gives 1, the top of the [0, 1] range.
    EXPECT_EQ(state.matrix[0 * 2 + 0], 1.0f);
    // In wrap mode the 0.25 gain stands alone, with no base gain or volume applied.
    EXPECT_EQ(state.matrix[1 * 2 + 1], 0.25f);
    // With six inputs and two outputs only inputs 0 and 1 are wrapped, so input 2's row stays
    // zero.
    EXPECT_EQ(state.matrix[2 * 2 + 0], 0.0f);
}

TEST(LinkBuild, RebuildKeepsFractionClearsLowPass) {
    MixParams input{};
    OutputParams output{};
    ASSERT_TRUE(init_mix_params(ORVA_CINFO{ORVA_SFMT_F32, kStereo, 22050}, &input));
    ASSERT_TRUE(init_output_params(ORVA_CINFO{ORVA_SFMT_F32, kSevenPointOne, 44100}, &output));
    ConverterState state{};
    build_link(&input, output, 0, &state);
    // Stands in for a converter that has been mixing: a fraction and a running low-pass.
    state.fraction = 1234;
    state.lowpass_coeff = 0.5f;
    for (float& value : state.lowpass_state) value = 0.75f;

    ASSERT_TRUE(init_output_params(ORVA_CINFO{ORVA_SFMT_F32, kMono, 44100}, &output));
    // Rebuilt for a mono output on the same state.
    build_link(&input, output, 0, &state);
    EXPECT_EQ(state.in_channels, 2);
    EXPECT_EQ(state.out_channels, 1);
    // The fraction is kept so the read position carries over; the low-pass coefficient and its
    // state are cleared.
    EXPECT_EQ(state.fraction, 1234u);
    EXPECT_EQ(state.lowpass_coeff, 0.0f);
    for (float value : state.lowpass_state) EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(state.matrix[0], 1.0f);  // mode 4: output 0 takes input 0
    EXPECT_EQ(state.matrix[1], 0.0f);
}

TEST(LinkBuild, StepFromPitchAndRates) {
    const struct {
        float pitch;
        float in_rate;
        float out_rate;
        uint32_t step;
    } cases[] = {
        {1.0f, 44100, 44100, 16384},
        {1.0f, 22050, 44100, 8192},
        {1.0f, 44100, 48000, 15052},   // 0.91875 x 16384 = 15052.8
        {0.5f, 8000, 44100, 1486},     // 0.0907029 x 16384 = 1486.08
        {0.0f, 44100, 44100, 1},       // zero becomes 1
        {1e-9f, 44100, 44100, 1},
        {-1.0f, 44100, 44100, 1},      // negative and NaN: the smallest step too
        {NAN, 44100, 44100, 1},
        {1.0f, 44100, 0, 1u << 30},    // no output rate: bounded, no overflow
        {1e30f, 44100, 44100, 1u << 30},
    };
    // Step is pitch × input rate / output rate × 16384, truncated (15052.8 gives 15052), at least
    // 1 (for zero, tiny, negative and NaN pitch) and at most 1 << 30 (for a zero output rate or a
    // huge pitch).
    for (const auto& c : cases) {
        MixParams input{};
        OutputParams output{};
        ASSERT_TRUE(init_mix_params(ORVA_CINFO{ORVA_SFMT_F32, kStereo, c.in_rate}, &input));
        ASSERT_TRUE(init_output_params(ORVA_CINFO{ORVA_SFMT_F32, kStereo, c.out_rate}, &output));
        input.pitch = c.pitch;
        ConverterState state{};
        build_link(&input, output, 0, &state);
        EXPECT_EQ(state.step, c.step) << c.pitch << " " << c.in_rate << " " << c.out_rate;
    }
}

// Nearest reads no extra frames, linear one after, Catmull-Rom one before and two after, quadratic
// one on each side.
TEST(Resampler, TapsAndFramesNeeded) {
    EXPECT_EQ(resampler_taps(kResampleNearest).before + resampler_taps(kResampleNearest).after, 0u);
    EXPECT_EQ(resampler_taps(kResampleLinear).after, 1u);
    EXPECT_EQ(resampler_taps(kResampleCatmullRom).before, 1u);
    EXPECT_EQ(resampler_taps(kResampleCatmullRom).after, 2u);
    EXPECT_EQ(resampler_taps(kResampleQuadratic).before, 1u);
    EXPECT_EQ(resampler_taps(kResampleQuadratic).after, 1u);

    ConverterState state{};
    state.step = 8192;
    state.fraction = 0;
    // The last output frame sits at (0 + 99 × 8192) / 16384 = 49, so frames 0 to 49 (50 of them)
    // plus Catmull-Rom's 1 before and 2 after.
    EXPECT_EQ(input_frames_needed(state, kResampleCatmullRom, 100), 50u + 3u);
    state.fraction = 8192;
    // (8192 + 99 × 8192) / 16384 = 50 gives 51 frames, plus linear's 1 after.
    EXPECT_EQ(input_frames_needed(state, kResampleLinear, 100), 51u + 1u);
    state.step = kStepOne;  // same rate: nearest, whatever the mode
    state.fraction = 0;
    // At a unit step Catmull-Rom falls back to nearest, so 100 output frames need exactly 100
    // input frames.
    EXPECT_EQ(input_frames_needed(state, kResampleCatmullRom, 100), 100u);
    state.step = 1u << 30;  // no overflow
    // The true count would far exceed 32 bits; the result saturates at the largest uint32.
    EXPECT_EQ(input_frames_needed(state, kResampleNearest, 0xFFFFFFFFu), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace orva::mixer
