// The mixer's cost: one cycle pumping N playing stereo S16 inputs at
// 22050 Hz, resampled with Catmull-Rom, into one 44100 Hz 7.1 F32 output.
// The counter "realtime" is seconds of audio mixed per second of CPU time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "mixer/engine.h"
#include "orva.h"

namespace {

constexpr float kInputRate = 22050.0f;
constexpr float kOutputRate = 44100.0f;
constexpr uint32_t kStereo = 0x02000003u;
constexpr uint32_t kSurround71 = 0x080000FFu;
constexpr uint32_t kCatmullRom = 2;

// A stream that takes every byte and keeps none.
struct DiscardingSink {
    ORVA_STREAM stream;
    static void ORVA_CALLBACK close(ORVA_HANDLE) {}
    static uint32_t ORVA_CALLBACK write(ORVA_STREAM*, const void*, uint32_t bytes) { return bytes; }
};

void BM_PumpInputs(benchmark::State& state) {
    const uint32_t inputs = uint32_t(state.range(0));
    ORVA_INSTANCE* ins = ORVA_Initialize(0);
    orva::mixer::Engine* engine = nullptr;
    orva::mixer::create_engine(ins, 0, false, &engine);

    DiscardingSink sink;
    std::memset(&sink, 0, sizeof(sink));
    sink.stream.Header = ORVA_HANDLE_HEADER{DiscardingSink::close, ORVA_KIND_STREAM | ORVA_KIND_KEPT, ins};
    sink.stream.Write = DiscardingSink::write;
    const ORVA_CINFO out_info{ORVA_SFMT_F32, kSurround71, kOutputRate};
    ORVA_HANDLE output = nullptr;
    ORVA_Output_CreateByStream(ins, &sink.stream, &out_info, nullptr, 0, &output);
    ORVA_Engine_AddSource(engine, output);
    ORVA_Output_Startup(output);

    // One second of a different tone per input, looped forever.
    std::vector<std::vector<int16_t>> blocks(inputs, std::vector<int16_t>(2 * 22050));
    const ORVA_CINFO in_info{ORVA_SFMT_S16, kStereo, kInputRate};
    const uint8_t forever = ORVA_LOOP_FOREVER;
    for (uint32_t i = 0; i < inputs; ++i) {
        for (size_t s = 0; s < blocks[i].size(); ++s)
            blocks[i][s] = int16_t(8000.0 * std::sin(0.01 * double(s) * double(i + 1)));
        ORVA_HANDLE input = nullptr;
        ORVA_Input_CreateByStatic(ins, blocks[i].data(), uint32_t(blocks[i].size() * 2), &in_info, &input);
        ORVA_Input_SetResampler(input, kCatmullRom);
        ORVA_Engine_AddSource(engine, input);
        ORVA_Input_Play(input, &forever);
    }

    const double seconds_per_cycle = double(uint32_t(kOutputRate * 0.1f * 0.25f)) / kOutputRate;
    for (auto _ : state) benchmark::DoNotOptimize(orva::mixer::run_cycle(engine));
    state.counters["realtime"] =
        benchmark::Counter(seconds_per_cycle * double(state.iterations()), benchmark::Counter::kIsRate);

    ORVA_CloseHandle(engine);
    ORVA_CloseHandle(ins);
}
BENCHMARK(BM_PumpInputs)->Arg(1)->Arg(8)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
