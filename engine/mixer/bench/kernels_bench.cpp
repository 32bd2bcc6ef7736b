// Convert-and-mix throughput: a stereo 22050 Hz input resampled with
// Catmull-Rom into a 44100 Hz 7.1 mix, with each kernel set, in output
// frames per second and as a real-time factor (seconds of output per
// second). A memcpy of the same mix buffer in the same run is the
// reference for what memory alone costs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "mixer/kernels.h"

namespace orva::mixer {
namespace {

constexpr uint32_t kOutputFrames = 4096;
constexpr uint32_t kInputChannels = 2;
constexpr uint32_t kOutputChannels = 8;
constexpr double kOutputRate = 44100.0;

struct Setup {
    ConverterState state{};
    std::vector<float> source;
    std::vector<float> mix;

    Setup() {
        MixParams input{};
        OutputParams output{};
        init_mix_params(ORVA_CINFO{ORVA_SFMT_F32, 0x02000003u, 22050.0f}, &input);
        init_output_params(ORVA_CINFO{ORVA_SFMT_F32, 0x0800063Fu, 44100.0f}, &output);
        input.matrix_mode = kMatrixAllSpeakers;
        build_link(&input, output, 0, &state);
        const uint32_t frames = input_frames_needed(state, kResampleCatmullRom, kOutputFrames) + 1;
        source.resize(size_t(frames) * kInputChannels);
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
        for (float& x : source) x = sample(rng);
        mix.assign(size_t(kOutputFrames) * kOutputChannels, 0.0f);
    }
};

void report(benchmark::State& run) {
    const double frames = double(run.iterations()) * kOutputFrames;
    run.SetItemsProcessed(int64_t(frames));
    run.counters["realtime"] = benchmark::Counter(frames / kOutputRate, benchmark::Counter::kIsRate);
}

void convert_and_mix(benchmark::State& run, const KernelSet& kernels) {
    Setup setup;
    const float* current = setup.source.data() + resampler_taps(kResampleCatmullRom).before * kInputChannels;
    const uint32_t available = uint32_t(setup.source.size() / kInputChannels) - 1;
    for (auto _ : run) {
        setup.state.fraction = 0;
        uint32_t produced = 0;
        benchmark::DoNotOptimize(kernels.convert_and_mix(&setup.state, setup.mix.data(), kOutputFrames, current,
                                                         available, kResampleCatmullRom, 0.25f, &produced));
        benchmark::ClobberMemory();
    }
    report(run);
}

void BM_ConvertAndMix_Avx2(benchmark::State& run) { convert_and_mix(run, avx2_kernels()); }
void BM_ConvertAndMix_Sse(benchmark::State& run) { convert_and_mix(run, sse_kernels()); }
void BM_ConvertAndMix_Plain(benchmark::State& run) { convert_and_mix(run, plain_kernels()); }

// Copies the mix buffer's bytes: the same output frames, nothing computed.
void BM_MemcpyReference(benchmark::State& run) {
    std::vector<float> from(size_t(kOutputFrames) * kOutputChannels, 0.25f), to(from.size());
    for (auto _ : run) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(float));
        benchmark::ClobberMemory();
    }
    report(run);
}

BENCHMARK(BM_MemcpyReference);
BENCHMARK(BM_ConvertAndMix_Avx2);
BENCHMARK(BM_ConvertAndMix_Sse);
BENCHMARK(BM_ConvertAndMix_Plain);

}  // namespace
}  // namespace orva::mixer

BENCHMARK_MAIN();
