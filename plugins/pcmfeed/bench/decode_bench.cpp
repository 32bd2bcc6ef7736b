// The WAV decoder's speed: a 64 MiB 16-bit stereo file decoded through
// pcmfeed.dll in Decode calls of 1024 and 8192 frames, against reading the
// same file with plain 1 MiB reads (what `cat` does), measured in the same
// run. Counters: "MBps" decoded, "cat_MBps" read, "r" = MBps / cat_MBps.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "orva.h"

namespace {

namespace fs = std::filesystem;

// 16 << 20 = 16,777,216 frames at 4 bytes each (two 16-bit channels) make 64 MiB of sample data.
constexpr uint32_t kFrames = 16u << 20;   // 64 MiB of 16-bit stereo
// Identifies the decoder class that ORVA_Ins_CreateObject instantiates in each iteration.
constexpr ORVA_GUID kPcmfeedDecoder = {0xA3F1C2D4, 0x6B7E, 0x4F10, {0x9C, 0x2A, 0x5D, 0x3E, 0x8B, 0x7F, 0x6A, 0x01}};

void put32(std::FILE* file, uint32_t v) { std::fwrite(&v, 4, 1, file); }
void put16(std::FILE* file, uint16_t v) { std::fwrite(&v, 2, 1, file); }

// The test file, written once per process in the temporary folder.
const fs::path& wave_file() {
    // The static lambda runs once; later calls reuse the same path and the file is not rewritten
    // within a process.
    static const fs::path path = [] {
        const fs::path p = fs::temp_directory_path() / "pcmfeed-decode-bench.wav";
        std::FILE* file = std::fopen(p.string().c_str(), "wb");
        const uint32_t data_bytes = kFrames * 4;
        std::fwrite("RIFF", 1, 4, file);
        // The RIFF size counts everything after this field: 4 for WAVE, 8 + 16 for fmt and 8 for
        // the data header, giving 36 + data_bytes.
        put32(file, 36 + data_bytes);
        std::fwrite("WAVEfmt ", 1, 8, file);
        put32(file, 16);
        put16(file, 1);
        put16(file, 2);
        // Rate 44100 Hz, byte rate 44100 * 4 and block align 4 follow from two 16-bit channels.
        put32(file, 44100);
        put32(file, 44100 * 4);
        put16(file, 4);
        put16(file, 16);
        std::fwrite("data", 1, 4, file);
        put32(file, data_bytes);
        std::vector<int16_t> block(1 << 20);
        // A varying ramp that wraps at 16 bits rather than zeros; the 2 MiB block is written 32
        // times to reach 64 MiB.
        for (size_t i = 0; i < block.size(); ++i) block[i] = int16_t(i * 7);
        for (uint32_t written = 0; written < data_bytes; written += uint32_t(block.size() * 2))
            std::fwrite(block.data(), 2, block.size(), file);
        std::fclose(file);
        return p;
    }();
    return path;
}

// Seconds to read the whole file in 1 MiB reads.
double read_whole_file() {
    const auto start = std::chrono::steady_clock::now();
    std::FILE* file = std::fopen(wave_file().string().c_str(), "rb");
    std::vector<char> block(1 << 20);
    // Stops at the first short read, which for this file, a whole number of MiB long, is the end.
    while (std::fread(block.data(), 1, block.size(), file) == block.size()) {
    }
    std::fclose(file);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Converts to the wide form the engine calls take: wstring on Windows, UTF-16 elsewhere.
std::basic_string<ORVA_WCHAR> wide(const fs::path& path) {
#if defined(_WIN32)
    return path.wstring();
#else
    return path.u16string();
#endif
}

void BM_DecodeWave(benchmark::State& state) {
    const uint32_t frames_per_call = uint32_t(state.range(0));
    ORVA_INSTANCE* ins = ORVA_Initialize(0);
    const auto plugin = wide(fs::current_path() / "pcmfeed.dll");
    if (!ORVA_Ins_LoadPlugin(ins, plugin.c_str(), nullptr)) {
        state.SkipWithError("pcmfeed.dll not found in the working folder (run from the build's bin folder)");
        ORVA_CloseHandle(ins);
        return;
    }
    const auto path = wide(wave_file());
    ORVA_SONG_PARSE request{};
    request.Instance = ins;
    request.Path = path.c_str();
    request.TagReadOrder = ORVA_TAG_READ_NONE;
    ORVA_SOUND* sound = nullptr;
    // The file is described once, outside the timed loop; the first sound is kept and the array
    // handle holding it is closed.
    if (!ORVA_Ins_ParseSong(&request) || !ORVA_Array_Get(request.Sounds, 0, &sound)) {
        state.SkipWithError("pcmfeed does not describe the test file");
        ORVA_CloseHandle(ins);
        return;
    }
    ORVA_CloseHandle(request.Sounds);
    // Room for frames_per_call stereo frames of two int16 values each.
    std::vector<int16_t> buffer(size_t(frames_per_call) * 2);
    double decode_seconds = 0, read_seconds = 0;
    for (auto _ : state) {
        // Each iteration times one plain read of the whole file and then one decode, summing them
        // separately.
        read_seconds += read_whole_file();
        // Decoder creation and startup fall inside the timed span.
        const auto start = std::chrono::steady_clock::now();
        ORVA_HANDLE decoder = nullptr;
        ORVA_Ins_CreateObject(ins, &kPcmfeedDecoder, &decoder);
        ORVA_FILEPARAM file{};
        file.Flags = ORVA_FILEPARAM_PATH;
        file.Path = path.c_str();
        if (!decoder || !ORVA_Decoder_Startup(decoder, &file, sound)) {
            state.SkipWithError("the decoder does not start on the test file");
            break;
        }
        uint64_t decoded = 0;
        uint32_t got = 0;
        // Decoding ends when Decode fails or reports zero frames; each call's frames add to
        // decoded.
        while (ORVA_Decoder_Decode(decoder, buffer.data(), frames_per_call, &got) && got > 0) {
            benchmark::DoNotOptimize(buffer.data());
            decoded += got;
        }
        ORVA_CloseHandle(decoder);
        // A decoder that stops early or delivers too many frames would distort MBps, so the run is
        // marked skipped instead.
        if (decoded != kFrames) {
            state.SkipWithError("the decoder delivered another number of frames");
            break;
        }
        decode_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Decimal megabytes: 64 MiB is 67.108864 MB per iteration.
    const double megabytes = double(kFrames) * 4 / 1e6 * double(state.iterations());
    state.counters["MBps"] = megabytes / decode_seconds;
    state.counters["cat_MBps"] = megabytes / read_seconds;
    // read_seconds / decode_seconds equals MBps / cat_MBps, since both use the same megabytes.
    state.counters["r"] = read_seconds / decode_seconds;
    ORVA_CloseHandle(sound);
    ORVA_CloseHandle(ins);
}

// Two runs, of 1024 and 8192 frames per Decode call, timed by wall clock.
BENCHMARK(BM_DecodeWave)->Arg(1024)->Arg(8192)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
