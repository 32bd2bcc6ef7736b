// The kernel sets: interpolation and mixing against a double-precision
// reference, continuity across calls, bounds of the source, the clips, and
// every vector set agreeing with the plain set bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "mixer/kernels.h"
#include "samples/convert.h"

namespace orva::mixer {
namespace {

// Pairs a printable name with a kernel set; the name becomes the parameter suffix of each test
// through set_name and is what PrintTo shows when a parameterised test fails.
struct NamedSet {
    const char* name;
    const KernelSet* set;
};

// Found by gtest through argument-dependent lookup, so a failing case prints "plain", "sse" or
// "avx2" instead of the struct's raw bytes.
void PrintTo(const NamedSet& named, std::ostream* os) { *os << named.name; }

// Used as the instantiation name generator, giving test names such as
// Sets/Kernels.LowPassTwoStages/sse; the names must differ between sets.
std::string set_name(const testing::TestParamInfo<NamedSet>& info) { return info.param.name; }

// Gates the AVX2 set, so no test calls AVX2 code on a processor whose vector level is below kAvx2.
bool processor_runs_avx2() { return samples::processor_vector_level() >= samples::VectorLevel::kAvx2; }

// The vector sets this processor runs; each is held to the plain set.
std::vector<NamedSet> vector_sets() {
    // The SSE set is always listed; only the AVX2 set depends on the processor.
    std::vector<NamedSet> sets{{"sse", &sse_kernels()}};
    if (processor_runs_avx2()) sets.push_back({"avx2", &avx2_kernels()});
    return sets;
}

// Plain first, then every vector set, so the Kernels suite checks each set against the double
// reference.
std::vector<NamedSet> every_set() {
    std::vector<NamedSet> sets{{"plain", &plain_kernels()}};
    for (const NamedSet& set : vector_sets()) sets.push_back(set);
    return sets;
}

// One converter with its input frames. `frames` holds the frames before
// the current one first, so source() is the pointer the kernel is given.
struct Scenario {
    // Value-initialised, so the matrix, fraction and low-pass fields start at zero unless a test
    // sets them.
    ConverterState state{};
    uint32_t mode = kResampleLinear;
    // Frames the mode reads ahead of the current one; they sit at the front of `frames`, before
    // source().
    uint32_t before = 0;
    std::vector<float> frames;

    // Skips the `before` history frames of in_channels floats each; with Catmull-Rom and two
    // channels, before is 1 and source() is frames.data() + 2.
    const float* source() const { return frames.data() + size_t(before) * state.in_channels; }
    // Counts only frames from source() on, so history is not offered as input; in_channels must be
    // nonzero for the division.
    uint32_t available() const { return uint32_t(frames.size() / state.in_channels) - before; }
};

Scenario random_scenario(std::mt19937& rng, uint32_t ins, uint32_t outs, uint32_t mode, uint32_t step,
                         uint32_t input_frames) {
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    std::uniform_real_distribution<float> gain(0.0f, 1.0f);
    // A fraction in [0, kStepOne) is a valid sub-frame start position for the first output frame.
    std::uniform_int_distribution<uint32_t> fraction(0, kStepOne - 1);
    Scenario s;
    s.state.in_channels = uint8_t(ins);
    s.state.out_channels = uint8_t(outs);
    // Gains in [0, 1] for every ins × outs entry, laid out [i * outs + o] as reference_mix reads
    // them.
    for (uint32_t k = 0; k < ins * outs; ++k) s.state.matrix[k] = gain(rng);
    s.state.step = step;
    s.state.fraction = fraction(rng);
    s.mode = mode;
    // At step kStepOne the mode falls back to nearest, so the history is sized for nearest;
    // reference_value makes the same choice.
    s.before = resampler_taps(step == kStepOne ? kResampleNearest : mode).before;
    s.frames.resize(size_t(s.before + input_frames) * ins);
    for (float& x : s.frames) x = sample(rng);
    return s;
}

// Reference interpolation in double precision, from the textbook forms.
double reference_value(const Scenario& s, uint64_t index, uint32_t c, double t) {
    const uint32_t ins = s.state.in_channels;
    // Reads channel c of frame index + offset relative to source(); negative offsets reach the
    // history frames, so the scenario must hold resampler_taps(mode).before of them.
    auto x = [&](int64_t offset) { return double(s.source()[(int64_t(index) + offset) * ins + c]); };
    // Same rule as the kernels: an exact unit step samples whole frames and ignores the chosen
    // interpolation.
    const uint32_t mode = s.state.step == kStepOne ? kResampleNearest : s.mode;
    switch (mode) {
        case kResampleNearest: return x(0);
        case kResampleLinear: return (1 - t) * x(0) + t * x(1);
        case kResampleCatmullRom: {
            // Cubic Hermite between x0 and x1 with central-difference tangents.
            const double m0 = (x(1) - x(-1)) / 2, m1 = (x(2) - x(0)) / 2;
            const double t2 = t * t, t3 = t2 * t;
            return (2 * t3 - 3 * t2 + 1) * x(0) + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * x(1) + (t3 - t2) * m1;
        }
        // Every mode other than the three named ones, kResampleQuadratic included, lands here.
        default: {
            // Lagrange parabola through x-1 at 0, x0 at 1 and x1 at 2.
            return x(-1) * (t - 1) * (t - 2) / 2 - x(0) * t * (t - 2) + x(1) * t * (t - 1) / 2;
        }
    }
}

// Expected destination after mixing `output_frames` frames into `initial`.
std::vector<double> reference_mix(const Scenario& s, const std::vector<float>& initial, uint32_t output_frames,
                                  double weight, double lowpass = 0) {
    const uint32_t ins = s.state.in_channels;
    const uint32_t outs = s.state.out_channels;
    // The kernels add into the destination, so the reference starts from a copy of what was there.
    std::vector<double> out(initial.begin(), initial.end());
    // State of the two one-pole low-pass stages per input channel, starting at zero like a fresh
    // ConverterState.
    std::vector<double> first(ins, 0.0), second(ins, 0.0);
    for (uint32_t f = 0; f < output_frames; ++f) {
        // Position in kStepOne units: integer part is the frame, remainder the interpolation
        // point; fraction 0 and a step of half kStepOne put f = 3 at 1.5 kStepOne, frame 1 with t
        // = 0.5.
        const uint64_t position = s.state.fraction + uint64_t(f) * s.state.step;
        const double t = double(position % kStepOne) / kStepOne;
        for (uint32_t o = 0; o < outs; ++o) {
            double sum = 0;
            for (uint32_t i = 0; i < ins; ++i) {
                double x = reference_value(s, position / kStepOne, i, t);
                // The filter advances once per output frame (while building output 0) and the
                // other outputs reuse the filtered values, so the filter sits after interpolation
                // and before the matrix.
                if (o == 0 && lowpass != 0) {
                    // Each stage is y = a·y + (1 − a)·x; the second stage filters the first
                    // stage's output.
                    first[i] = lowpass * first[i] + (1 - lowpass) * x;
                    second[i] = lowpass * second[i] + (1 - lowpass) * first[i];
                }
                // With a low-pass the filtered value replaces the interpolated sample for every
                // output.
                if (lowpass != 0) x = second[i];
                sum += x * s.state.matrix[i * outs + o];
            }
            // The weight scales the whole matrixed sum before it is added to the destination.
            out[size_t(f) * outs + o] += sum * weight;
        }
    }
    return out;
}

class Kernels : public testing::TestWithParam<NamedSet> {
protected:
    // Dereferences the set pointer of the current parameter.
    const KernelSet& kernels() const { return *GetParam().set; }
};

TEST_P(Kernels, EachResamplerModeMatchesReference) {
    // Fixed seeds keep the random scenarios, and so any failure, reproducible.
    std::mt19937 rng(7);
    const struct {
        uint32_t ins, outs, mode, step;
    } cases[] = {
        {1, 2, kResampleNearest, 8192},  {2, 8, kResampleLinear, 8192},     {2, 8, kResampleCatmullRom, 8192},
        {2, 8, kResampleQuadratic, 8192}, {6, 2, kResampleCatmullRom, 15052}, {3, 5, kResampleLinear, 20000},
        {8, 8, kResampleQuadratic, 32768}, {5, 1, kResampleCatmullRom, 1486}, {4, 4, kResampleCatmullRom, kStepOne},
        {7, 3, kResampleNearest, 40000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ins << " into " << c.outs << ", mode " << c.mode << ", step " << c.step);
        // An odd count, so loops that work in groups of frames also run their remainder path.
        const uint32_t output_frames = 101;
        Scenario s = random_scenario(rng, c.ins, c.outs, c.mode, c.step, 400);
        // convert_and_mix updates s.state in place, so the reference needs the state as it was
        // before the call.
        const Scenario original = s;
        // A nonzero fill shows that the kernel adds to the destination rather than overwriting it.
        std::vector<float> destination(size_t(output_frames) * c.outs, 0.125f);
        const std::vector<float> initial = destination;
        uint32_t produced = 0;
        const uint32_t consumed = kernels().convert_and_mix(&s.state, destination.data(), output_frames, s.source(),
                                                            s.available(), c.mode, 0.75f, &produced);
        ASSERT_EQ(produced, output_frames);
        // The final position splits into consumed whole frames and the fraction left for the next
        // call.
        const uint64_t end = original.state.fraction + uint64_t(output_frames) * c.step;
        EXPECT_EQ(consumed, end / kStepOne);
        EXPECT_EQ(s.state.fraction, end % kStepOne);
        const std::vector<double> expected = reference_mix(original, initial, output_frames, 0.75);
        // Float arithmetic against a double reference, so the comparison allows 1e-5.
        for (size_t k = 0; k < expected.size(); ++k) ASSERT_NEAR(destination[k], expected[k], 1e-5) << "sample " << k;
    }
}

TEST_P(Kernels, SameRateIsNearestWhateverTheMode) {
    std::mt19937 rng(3);
    Scenario s = random_scenario(rng, 2, 2, kResampleCatmullRom, kStepOne, 64);
    // Even with this leftover fraction, an exact unit step must copy input frames one for one.
    s.state.fraction = 5000;  // left over from an earlier pitch
    // Entries 0 and 3 of the 2 × 2 matrix make it the identity, so each output copies its own
    // input channel.
    for (uint32_t k = 0; k < 4; ++k) s.state.matrix[k] = k == 0 || k == 3 ? 1.0f : 0.0f;
    std::vector<float> destination(64 * 2, 0.0f);
    uint32_t produced = 0;
    EXPECT_EQ(kernels().convert_and_mix(&s.state, destination.data(), 64, s.source(), 64, kResampleCatmullRom, 1.0f,
                                        &produced),
              64u);
    EXPECT_EQ(produced, 64u);
    // Exact equality: an identity matrix and weight 1 leave nothing to round, and with nearest
    // there is no history, so frames[k] lines up with destination[k].
    for (size_t k = 0; k < destination.size(); ++k) ASSERT_EQ(destination[k], s.frames[k]) << k;
}

TEST_P(Kernels, LowPassTwoStages) {
    std::mt19937 rng(11);
    Scenario s = random_scenario(rng, 3, 2, kResampleLinear, 12000, 200);
    // The reference gets the same 0.6 through its lowpass argument.
    s.state.lowpass_coeff = 0.6f;
    const Scenario original = s;
    std::vector<float> destination(100 * 2, 0.0f);
    const std::vector<float> initial = destination;
    uint32_t produced = 0;
    // Only the samples are checked here; consumption is covered by the other tests.
    kernels().convert_and_mix(&s.state, destination.data(), 100, s.source(), s.available(), s.mode, 1.0f, &produced);
    ASSERT_EQ(produced, 100u);
    const std::vector<double> expected = reference_mix(original, initial, 100, 1.0, 0.6);
    for (size_t k = 0; k < expected.size(); ++k) ASSERT_NEAR(destination[k], expected[k], 1e-5) << "sample " << k;
}

// Mixing N frames in one call equals mixing them in two: the fraction and
// the low-pass carry over.
TEST_P(Kernels, ContinuousAcrossCalls) {
    std::mt19937 rng(5);
    // Every mode index from 0 up to kResamplerModes − 1.
    for (uint32_t mode = 0; mode < kResamplerModes; ++mode) {
        for (uint32_t step : {7000u, 16384u, 23456u}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", step " << step);
            Scenario whole = random_scenario(rng, 3, 4, mode, step, 300);
            // The low-pass runs only for mode index 1, so the filter state carried across calls is
            // checked in that mode.
            whole.state.lowpass_coeff = mode == 1 ? 0.3f : 0.0f;
            // A copy with the same state and frames, mixed in two calls instead of one.
            Scenario split = whole;
            const uint32_t frames = 150;
            std::vector<float> one(frames * 4, 0.0f), two(frames * 4, 0.0f);
            uint32_t produced = 0;
            const uint32_t consumed =
                kernels().convert_and_mix(&whole.state, one.data(), frames, whole.source(), whole.available(), mode, 0.5f, &produced);
            ASSERT_EQ(produced, frames);

            uint32_t first_made = 0, second_made = 0;
            // The first call makes 61 frames; the second starts after the first call's consumed
            // frames (three floats each) and resumes from the fraction and filter left in
            // split.state.
            const uint32_t first = kernels().convert_and_mix(&split.state, two.data(), 61, split.source(),
                                                             split.available(), mode, 0.5f, &first_made);
            // The destination moves on by 61 frames of four output channels.
            const uint32_t second = kernels().convert_and_mix(&split.state, two.data() + 61 * 4, frames - 61,
                                                              split.source() + first * 3, split.available() - first,
                                                              mode, 0.5f, &second_made);
            EXPECT_EQ(first_made + second_made, frames);
            EXPECT_EQ(first + second, consumed);
            EXPECT_EQ(split.state.fraction, whole.state.fraction);
            // memcmp demands bit-identical samples: splitting the work must not change any
            // arithmetic.
            EXPECT_EQ(std::memcmp(one.data(), two.data(), one.size() * sizeof(float)), 0);
        }
    }
}

// The source is an exactly sized heap block (under AddressSanitizer any read
// past it fails the test); the kernel stops where the next frame would need
// input it does not have.
TEST_P(Kernels, NeverReadsPastAvailable) {
    for (uint32_t mode = 0; mode < kResamplerModes; ++mode) {
        for (uint32_t available : {0u, 1u, 2u, 3u, 17u}) {
            for (uint32_t step : {5000u, 16384u, 40000u}) {
                for (uint32_t ins : {1u, 2u, 3u, 6u}) {
                    SCOPED_TRACE(testing::Message() << "mode " << mode << ", available " << available << ", step "
                                                    << step << ", channels " << ins);
                    // Same-rate fallback as in the kernels, so the block holds exactly the history
                    // the effective mode reads.
                    const uint32_t effective = step == kStepOne ? kResampleNearest : mode;
                    const ResamplerTaps taps = resampler_taps(effective);
                    const size_t floats = size_t(taps.before + available) * ins;
                    // At least one float, so the pointer stays valid when the block needs none
                    // (nearest with nothing available).
                    std::unique_ptr<float[]> block(new float[floats > 0 ? floats : 1]);
                    for (size_t k = 0; k < floats; ++k) block[k] = 0.25f;
                    ConverterState state{};
                    state.in_channels = uint8_t(ins);
                    state.out_channels = 2;
                    state.step = step;
                    state.fraction = 9000;
                    for (float& entry : state.matrix) entry = 1.0f;

                    const uint32_t asked = 1000;
                    // Zero-filled so the part past the produced frames can be checked as
                    // untouched.
                    std::unique_ptr<float[]> destination(new float[asked * 2]());
                    // A nonsense starting value shows that the kernel writes produced even when it
                    // makes no frame.
                    uint32_t produced = 12345;
                    // The kernel is given the first current frame, past the history.
                    const float* current = block.get() + taps.before * ins;
                    const uint32_t consumed = kernels().convert_and_mix(&state, destination.get(), asked, current,
                                                                        available, mode, 1.0f, &produced);
                    // Frame n can be made only while its integer position plus the mode's after
                    // taps is below available; with nothing available the count stays 0.
                    uint32_t expected = 0;
                    while ((9000 + uint64_t(expected) * step) / kStepOne + taps.after < available) ++expected;
                    EXPECT_EQ(produced, expected);
                    // Consumed is the integer position reached after the last produced frame, not
                    // the number of frames touched.
                    EXPECT_EQ(consumed, (9000 + uint64_t(expected) * step) / kStepOne);
                    // Nothing beyond produced frames of two output channels may be written.
                    for (uint32_t k = produced * 2; k < asked * 2; ++k) ASSERT_EQ(destination[k], 0.0f) << k;
                }
            }
        }
    }
}

TEST_P(Kernels, UnusableConverterProducesNothing) {
    // Zero in and out channels: the converter must make and consume nothing.
    ConverterState state{};  // no channels
    float destination[8] = {};
    const float source[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // Preset so the test sees the kernel reset it to 0.
    uint32_t produced = 7;
    EXPECT_EQ(kernels().convert_and_mix(&state, destination, 2, source, 8, kResampleNearest, 1.0f, &produced), 0u);
    EXPECT_EQ(produced, 0u);
    state.in_channels = 1;
    state.out_channels = 1;
    state.step = kStepOne;
    // A null source, destination or state each give 0 consumed.
    EXPECT_EQ(kernels().convert_and_mix(&state, destination, 2, nullptr, 8, kResampleNearest, 1.0f, &produced), 0u);
    EXPECT_EQ(kernels().convert_and_mix(&state, nullptr, 2, source, 8, kResampleNearest, 1.0f, &produced), 0u);
    EXPECT_EQ(kernels().convert_and_mix(nullptr, destination, 2, source, 8, kResampleNearest, 1.0f, &produced), 0u);
    // A null produced pointer is allowed: two same-rate frames are still mixed and 2 consumed.
    EXPECT_EQ(kernels().convert_and_mix(&state, destination, 2, source, 8, kResampleNearest, 1.0f, nullptr), 2u);
    // With null buffers the clips must simply return; the test passes when nothing faults.
    kernels().scale_and_clip(nullptr, 4, 1.0f);
    kernels().multiply_add_and_clip(nullptr, source, 4, 1.0f);
    kernels().multiply_add_and_clip(destination, nullptr, 4, 1.0f);
}

// Odd lengths reach every tail of the vector loops.
TEST_P(Kernels, ClipsHoldToUnitRangeAndSilenceNaN) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In-range values, both zeros, the ±1 bounds, values past them, huge finite values, infinities
    // and NaN.
    const float values[] = {0.5f, 0.9f, -0.9f, 0.0f, -0.0f, 1.0f, -1.0f, 3.0f, -3.0f, 1e30f, -1e30f, inf, -inf, nan};
    const size_t kinds = sizeof values / sizeof values[0];
    for (uint32_t samples : {1u, 7u, 8u, 9u, 19u, 20u, 21u, 37u}) {
        std::vector<float> buffer(samples), expected(samples);
        for (uint32_t k = 0; k < samples; ++k) {
            // Steps of 5 (and of 3 below) are coprime with the 14 kinds, so every kind appears
            // once the length passes 14.
            buffer[k] = values[(k * 5) % kinds];
            const double scaled = double(buffer[k]) * 2.0;
            // Expected clip: NaN becomes 0, anything else is clamped to [−1, 1] in double;
            // ASSERT_EQ counts −0 and +0 as equal.
            expected[k] = std::isnan(scaled) ? 0.0f : float(std::fmax(-1.0, std::fmin(1.0, scaled)));
        }
        kernels().scale_and_clip(buffer.data(), samples, 2.0f);
        for (uint32_t k = 0; k < samples; ++k) ASSERT_EQ(buffer[k], expected[k]) << samples << " " << k;

        std::vector<float> destination(samples), source(samples);
        for (uint32_t k = 0; k < samples; ++k) {
            destination[k] = values[(k * 3) % kinds];
            source[k] = values[(k * 7 + 1) % kinds];
            // A sum that turns into NaN is expected to be silenced as well.
            const double sum = double(destination[k]) + double(source[k]) * 0.75;
            expected[k] = std::isnan(sum) ? 0.0f : float(std::fmax(-1.0, std::fmin(1.0, sum)));
        }
        kernels().multiply_add_and_clip(destination.data(), source.data(), samples, 0.75f);
        // The kernel's float multiply-add may round differently from the double sum, hence the
        // 1e-6 tolerance.
        for (uint32_t k = 0; k < samples; ++k) ASSERT_NEAR(destination[k], expected[k], 1e-6) << samples << " " << k;
    }
}

// NaN in the input travels through the mix (it is not clipped there) and
// the final clip silences it; nothing traps.
TEST_P(Kernels, NaNInputIsSilencedByTheClip) {
    ConverterState state{};
    state.in_channels = 2;
    state.out_channels = 2;
    state.step = 10000;
    for (float& entry : state.matrix) entry = 1.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The kernel gets source + 2, so the first two-channel frame is Catmull-Rom history and the
    // NaN is channel 0 of the first current frame.
    const float source[] = {0, 0, nan, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    float destination[8] = {};
    uint32_t produced = 0;
    // Five current frames hold enough taps for four output frames at this step.
    kernels().convert_and_mix(&state, destination, 4, source + 2, 5, kResampleCatmullRom, 1.0f, &produced);
    EXPECT_EQ(produced, 4u);
    // The NaN is expected to reach output 0 unclipped, since the mix itself does no clipping.
    EXPECT_TRUE(std::isnan(destination[0]));
    kernels().scale_and_clip(destination, 8, 1.0f);
    for (float x : destination) EXPECT_TRUE(x >= -1.0f && x <= 1.0f);
    // The clip maps NaN to exactly 0, not to a bound.
    EXPECT_EQ(destination[0], 0.0f);
}

// The Kernels suite runs once per set in every_set().
INSTANTIATE_TEST_SUITE_P(Sets, Kernels, testing::ValuesIn(every_set()), set_name);

// Same fixture, instantiated only with the vector sets so each can be compared with the plain set.
class VectorKernels : public Kernels {};

// Random converters of every channel pair and mode, odd frame counts: the
// vector set's sums, fraction and counts equal the plain set's exactly.
TEST_P(VectorKernels, EqualPlainBitForBit) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<uint32_t> frames(1, 97);
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);
    for (uint32_t ins = 1; ins <= kMaxChannels; ++ins) {
        for (uint32_t outs = 1; outs <= kMaxChannels; ++outs) {
            for (uint32_t mode = 0; mode < kResamplerModes; ++mode) {
                // Covers the smallest step, steps below and above kStepOne, and kStepOne itself,
                // which takes the nearest path.
                for (uint32_t step : {1u, 4096u, 8192u, 15052u, kStepOne, 20000u, 32768u, 70000u}) {
                    SCOPED_TRACE(testing::Message() << ins << " into " << outs << ", mode " << mode << ", step " << step);
                    Scenario s = random_scenario(rng, ins, outs, mode, step, 500);
                    // Forces an odd count so the vector loops always run their tails.
                    const uint32_t output_frames = frames(rng) | 1u;
                    const float w = weight(rng);
                    std::vector<float> plain(size_t(output_frames) * outs), vector;
                    // Values in [−0.5, 0.5) so the comparison also covers adding to existing
                    // samples.
                    for (float& x : plain) x = weight(rng) - 0.5f;
                    vector = plain;
                    // Separate states, since each call moves its fraction and the two results are
                    // compared.
                    ConverterState plain_state = s.state, vector_state = s.state;
                    uint32_t plain_made = 0, vector_made = 0;
                    const uint32_t plain_consumed = plain_kernels().convert_and_mix(
                        &plain_state, plain.data(), output_frames, s.source(), s.available(), mode, w, &plain_made);
                    const uint32_t vector_consumed = kernels().convert_and_mix(
                        &vector_state, vector.data(), output_frames, s.source(), s.available(), mode, w, &vector_made);
                    ASSERT_EQ(plain_made, vector_made);
                    ASSERT_EQ(plain_consumed, vector_consumed);
                    ASSERT_EQ(plain_state.fraction, vector_state.fraction);
                    ASSERT_EQ(std::memcmp(plain.data(), vector.data(), plain.size() * sizeof(float)), 0);
                }
            }
        }
    }

    std::uniform_real_distribution<float> loud(-3.0f, 3.0f);
    for (uint32_t samples = 1; samples < 70; samples += 2) {
        std::vector<float> a(samples), b(samples), source(samples);
        // Comma operator: a and b get the same value and source its own.
        for (uint32_t k = 0; k < samples; ++k) a[k] = b[k] = loud(rng), source[k] = loud(rng);
        plain_kernels().multiply_add_and_clip(a.data(), source.data(), samples, 0.6f);
        kernels().multiply_add_and_clip(b.data(), source.data(), samples, 0.6f);
        ASSERT_EQ(std::memcmp(a.data(), b.data(), samples * sizeof(float)), 0) << samples;
        // Scaling runs on the results of the add above, so a mismatch carries into this check too.
        plain_kernels().scale_and_clip(a.data(), samples, 1.7f);
        kernels().scale_and_clip(b.data(), samples, 1.7f);
        ASSERT_EQ(std::memcmp(a.data(), b.data(), samples * sizeof(float)), 0) << samples;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, VectorKernels, testing::ValuesIn(vector_sets()), set_name);

// The widest set the processor runs; a processor with AVX2 never gets less.
TEST(KernelSets, ChoiceAndSampleSize) {
    // The set the engine selects for this processor.
    const KernelSet& chosen = choose_kernel_set();
#if defined(__x86_64__) || defined(__SSE__)
    // On x86 with SSE the choice is AVX2 when the processor runs it and SSE otherwise, never the
    // plain set.
    EXPECT_EQ(&chosen, processor_runs_avx2() ? &avx2_kernels() : &sse_kernels());
    // The sets are distinct objects, so the pointer comparison above tells them apart.
    EXPECT_NE(&sse_kernels(), &plain_kernels());
    EXPECT_NE(&avx2_kernels(), &sse_kernels());
#endif
    // Samples are 4-byte floats in every set.
    EXPECT_EQ(chosen.bytes_per_sample, 4u);
    EXPECT_EQ(plain_kernels().bytes_per_sample, 4u);
}

}  // namespace
}  // namespace orva::mixer
