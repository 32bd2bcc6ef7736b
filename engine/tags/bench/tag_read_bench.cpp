// Reading the tags of many small files held in memory: 1000 files of 16 KiB
// of audio, each tagged by orva, loaded into a tag of one format (or the
// union of all three) and their title read. The reference, measured in the
// same run, reads every byte of the same files from the same kind of stream.
// Counters: "files_per_s" with tags, "read_files_per_s" reading the bytes,
// "r" = tag reading speed / plain reading speed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "orva.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kFiles = 1000;
constexpr uint32_t kAudioBytes = 16384;

ORVA_STREAM* memory_stream(ORVA_INSTANCE* instance, const Bytes& bytes) {
    ORVA_STREAM* stream = nullptr;
    ORVA_Stream_Create(instance, ORVA_STREAM_MEMORY, &stream);
    ORVA_Stream_Open(stream, reinterpret_cast<const void*>(uintptr_t(bytes.size())), nullptr);
    uint32_t written = 0;
    ORVA_Stream_Write(stream, bytes.data(), uint32_t(bytes.size()), &written);
    ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
    return stream;
}

Bytes contents_of(ORVA_STREAM* stream) {
    uint64_t length = 0;
    ORVA_Stream_Length64(stream, &length);
    Bytes out(length);
    ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
    uint32_t read = 0;
    ORVA_Stream_Read(stream, out.data(), uint32_t(length), &read);
    return out;
}

std::basic_string<ORVA_WCHAR> wide(const std::string& text) { return {text.begin(), text.end()}; }

// The files, tagged with every format: ID3v2 in front, APE and ID3v1 behind.
std::vector<Bytes> tagged_files(ORVA_INSTANCE* instance) {
    std::vector<Bytes> files;
    for (uint32_t i = 0; i < kFiles; ++i) {
        ORVA_STREAM* stream = memory_stream(instance, Bytes(kAudioBytes, uint8_t(i)));
        ORVA_TAG* tag = ORVA_Tag_CreateUnionInter(instance, ORVA_UNION_APE | ORVA_UNION_ID3V2 | ORVA_UNION_ID3V1);
        for (uint32_t child = 0; child < 3; ++child) {
            ORVA_TAG* format = ORVA_Tag_GetChild(tag, child);
            ORVA_Tag_SetItemAsString(format, "ORVA_TITLE", wide("Song number " + std::to_string(i)).c_str());
            ORVA_Tag_SetItemAsString(format, "ORVA_ARTIST", wide("Some artist").c_str());
            ORVA_Tag_SetItemAsString(format, "ORVA_ALBUM", wide("An album of a thousand songs").c_str());
            ORVA_Tag_SetItemAsString(format, "ORVA_COMMENT", wide("Tagged for the benchmark").c_str());
            ORVA_Tag_SetItemAsInt(format, "ORVA_TRACK", i % 20 + 1);
        }
        ORVA_Tag_Save(tag, stream);
        files.push_back(contents_of(stream));
        ORVA_CloseHandle(tag);
        ORVA_CloseHandle(stream);
    }
    return files;
}

ORVA_TAG* create(ORVA_INSTANCE* instance, int64_t format) {
    switch (format) {
    case ORVA_TAG_ID3V1: return ORVA_Tag_CreateID3V1(instance);
    case ORVA_TAG_ID3V2: return ORVA_Tag_CreateID3V2(instance);
    case ORVA_TAG_APE: return ORVA_Tag_CreateAPE(instance);
    default: return ORVA_Tag_CreateUnionInter(instance, ORVA_UNION_APE | ORVA_UNION_ID3V2 | ORVA_UNION_ID3V1);
    }
}

void BM_ReadTags(benchmark::State& state) {
    ORVA_INSTANCE* instance = ORVA_Initialize(0);
    const std::vector<Bytes> files = tagged_files(instance);
    std::vector<uint8_t> whole(files.front().size() * 2);
    ORVA_WCHAR title[64];
    double tag_seconds = 0, read_seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (const Bytes& file : files) {
            ORVA_STREAM* stream = memory_stream(instance, file);
            uint32_t read = 0;
            ORVA_Stream_Read(stream, whole.data(), uint32_t(file.size()), &read);
            benchmark::DoNotOptimize(whole.data());
            ORVA_CloseHandle(stream);
        }
        read_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        start = std::chrono::steady_clock::now();
        for (const Bytes& file : files) {
            ORVA_STREAM* stream = memory_stream(instance, file);
            ORVA_TAG* tag = create(instance, state.range(0));
            if (ORVA_Tag_Load(tag, stream) != 1 || ORVA_Tag_GetItemAsString(tag, "ORVA_TITLE", title, sizeof title) < 4) {
                state.SkipWithError("a file's tag was not read");
            }
            ORVA_CloseHandle(tag);
            ORVA_CloseHandle(stream);
        }
        tag_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double files_read = double(kFiles) * double(state.iterations());
    state.counters["files_per_s"] = files_read / tag_seconds;
    state.counters["read_files_per_s"] = files_read / read_seconds;
    state.counters["r"] = read_seconds / tag_seconds;
    ORVA_CloseHandle(instance);
}

// 0 ID3v1, 1 ID3v2, 2 APE, 4 the union of all three.
BENCHMARK(BM_ReadTags)->Arg(ORVA_TAG_ID3V1)->Arg(ORVA_TAG_ID3V2)->Arg(ORVA_TAG_APE)->Arg(ORVA_TAG_UNION)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
