// Converter throughput. For each common pair of formats, converts a 256 KiB
// source block and copies the destination's bytes with memcpy in the same
// run, then prints r = memcpy time / conversion time: 1 means the converter
// runs at memory speed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "orva.h"

namespace {

constexpr size_t kSourceBytes = 256 * 1024;

struct Pair {
    const char* name;
    ORVA_SFMT src;
    ORVA_SFMT dst;
    size_t src_width;
    size_t dst_width;
    double target;  // the ratio we aim for: integers to F32 0.5, F32 to integers and packed 0.25, copies 0.9
};

const Pair kPairs[] = {
    {"S16->F32", ORVA_SFMT_S16, ORVA_SFMT_F32, 2, 4, 0.5},
    {"S24->F32", ORVA_SFMT_S24, ORVA_SFMT_F32, 4, 4, 0.5},
    {"S32->F32", ORVA_SFMT_S32, ORVA_SFMT_F32, 4, 4, 0.5},
    {"P24LE->F32", ORVA_SFMT_P24LE, ORVA_SFMT_F32, 3, 4, 0.25},
    {"P24BE->F32", ORVA_SFMT_P24BE, ORVA_SFMT_F32, 3, 4, 0.25},
    {"U8->F32", ORVA_SFMT_U8, ORVA_SFMT_F32, 1, 4, 0.5},
    {"S8->F32", ORVA_SFMT_S8, ORVA_SFMT_F32, 1, 4, 0.5},
    {"F32->S16", ORVA_SFMT_F32, ORVA_SFMT_S16, 4, 2, 0.25},
    {"F32->S24", ORVA_SFMT_F32, ORVA_SFMT_S24, 4, 4, 0.25},
    {"F32->S32", ORVA_SFMT_F32, ORVA_SFMT_S32, 4, 4, 0.25},
    {"F32->P24LE", ORVA_SFMT_F32, ORVA_SFMT_P24LE, 4, 3, 0.25},
    {"F32->P24BE", ORVA_SFMT_F32, ORVA_SFMT_P24BE, 4, 3, 0.25},
    {"F32->U8", ORVA_SFMT_F32, ORVA_SFMT_U8, 4, 1, 0.25},
    {"F32->S8", ORVA_SFMT_F32, ORVA_SFMT_S8, 4, 1, 0.25},
    {"U8=U8", ORVA_SFMT_U8, ORVA_SFMT_U8, 1, 1, 0.9},
    {"S16=S16", ORVA_SFMT_S16, ORVA_SFMT_S16, 2, 2, 0.9},
    {"P24LE=P24LE", ORVA_SFMT_P24LE, ORVA_SFMT_P24LE, 3, 3, 0.9},
    {"F32=F32", ORVA_SFMT_F32, ORVA_SFMT_F32, 4, 4, 0.9},
};

size_t sample_count(const Pair& pair) { return kSourceBytes / pair.src_width; }

// Audio-like source data: floats within [-1, 1], integers over their range.
std::vector<unsigned char> make_source(const Pair& pair) {
    std::vector<unsigned char> bytes(sample_count(pair) * pair.src_width);
    std::mt19937 random(42);
    if (pair.src == ORVA_SFMT_F32) {
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        for (size_t i = 0; i < bytes.size(); i += 4) {
            const float f = value(random);
            std::memcpy(&bytes[i], &f, 4);
        }
    } else {
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
        if (pair.src == ORVA_SFMT_S24) {  // top byte of a 24-bit word is zero
            for (size_t i = 3; i < bytes.size(); i += 4) bytes[i] = 0;
        }
    }
    return bytes;
}

void convert(benchmark::State& state, const Pair& pair) {
    const std::vector<unsigned char> source = make_source(pair);
    std::vector<unsigned char> destination(sample_count(pair) * pair.dst_width);
    const ORVA_CVTPROC proc = ORVA_Cvt_ASCSelectProc(pair.src, pair.dst);
    if (!proc) {
        state.SkipWithError("no converter");
        return;
    }
    for (auto _ : state) {
        proc(source.data(), pair.src >> 16, destination.data(), pair.dst >> 16, uint32_t(sample_count(pair)));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(destination.size()));
}

void copy_destination_bytes(benchmark::State& state, const Pair& pair) {
    const std::vector<unsigned char> from(sample_count(pair) * pair.dst_width, 0x5A);
    std::vector<unsigned char> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(to.size()));
}

// Keeps each run's CPU time per iteration for the ratio table: on a busy
// machine the wall-clock time also counts the time the thread waited.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // With --benchmark_repetitions the median stands for the pair.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            times_[run.run_name.str()] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void print_ratios() const {
        std::printf("\nr = memcpy of the destination bytes / conversion (256 KiB source blocks)\n");
        std::printf("%-14s %8s %8s  %s\n", "pair", "r", "target", "");
        for (const Pair& pair : kPairs) {
            const auto copy = times_.find(std::string("memcpy/") + pair.name);
            const auto conversion = times_.find(std::string("convert/") + pair.name);
            if (copy == times_.end() || conversion == times_.end() || conversion->second <= 0) continue;
            const double r = copy->second / conversion->second;
            std::printf("%-14s %8.3f %8.2f  %s\n", pair.name, r, pair.target, r >= pair.target ? "ok" : "BELOW");
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    for (const Pair& pair : kPairs) {
        benchmark::RegisterBenchmark((std::string("memcpy/") + pair.name).c_str(), copy_destination_bytes, pair);
        benchmark::RegisterBenchmark((std::string("convert/") + pair.name).c_str(), convert, pair);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}
