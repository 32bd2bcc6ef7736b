// Reading the tags of many small files held in memory: 1000 files of 16 KiB
// of audio, each tagged by orva, loaded into a tag of one format (or the
// union of all three) and their title read. The reference, measured in the
// same run, reads every byte of the same files from the same kind of stream.
// Counters: "files_per_s" with tags, "read_files_per_s" reading the bytes,
// "r" = tag reading speed / plain reading speed.
//
// BM_ManyItems: one tag of 200,000 items (APE, ID3v2 or Xiph), loaded, then
// listed (every name and value by index and name) and duplicated into an
// empty tag of the same format; "load_s", "list_s", "duplicate_s" beside
// "read_s", reading the same bytes from the same kind of stream. Each of
// them must grow in proportion to the items, not with their square.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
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
    case ORVA_TAG_XIPH: return ORVA_Tag_CreateXiph(instance);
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

constexpr uint32_t kManyItems = 200000;

// An ID3v2 tag of kManyItems TXXX frames, each with its own description:
// the setters keep one frame per ID, so the bytes are put together here.
Bytes many_user_frames() {
    Bytes body;
    for (uint32_t i = 0; i < kManyItems; ++i) {
        const std::string data = "\x03" "desc" + std::to_string(i) + '\0' + "value " + std::to_string(i);
        const uint32_t n = uint32_t(data.size());
        body.insert(body.end(), {'T', 'X', 'X', 'X', 0, 0, uint8_t(n >> 7 & 0x7F), uint8_t(n & 0x7F), 0, 0});
        body.insert(body.end(), data.begin(), data.end());
    }
    const uint32_t n = uint32_t(body.size());
    Bytes file = {'I', 'D', '3', 4, 0, 0, uint8_t(n >> 21 & 0x7F), uint8_t(n >> 14 & 0x7F), uint8_t(n >> 7 & 0x7F),
                  uint8_t(n & 0x7F)};
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// A file whose tag holds kManyItems items of distinct names, as the format
// writes it (a Xiph block at the start of the stream).
Bytes many_items_file(ORVA_INSTANCE* instance, int64_t format) {
    if (format == ORVA_TAG_ID3V2) return many_user_frames();
    ORVA_TAG* tag = create(instance, format);
    for (uint32_t i = 0; i < kManyItems; ++i) {
        ORVA_Tag_SetItemAsString(tag, ("Key" + std::to_string(i)).c_str(), wide("value " + std::to_string(i)).c_str());
    }
    ORVA_STREAM* stream = memory_stream(instance, Bytes(kAudioBytes, 0));
    ORVA_Tag_Save(tag, stream);
    Bytes file = contents_of(stream);
    ORVA_CloseHandle(stream);
    ORVA_CloseHandle(tag);
    return file;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ManyItems(benchmark::State& state) {
    ORVA_INSTANCE* instance = ORVA_Initialize(0);
    const int64_t format = state.range(0);
    const Bytes file = many_items_file(instance, format);
    std::vector<uint8_t> whole(file.size());
    std::vector<ORVA_WCHAR> value(256);
    char name[ORVA_TAG_NAME_BYTES];
    double read_s = 0, load_s = 0, list_s = 0, duplicate_s = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        ORVA_STREAM* stream = memory_stream(instance, file);
        uint32_t read = 0;
        ORVA_Stream_Read(stream, whole.data(), uint32_t(file.size()), &read);
        benchmark::DoNotOptimize(whole.data());
        read_s += seconds_since(start);

        ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
        ORVA_TAG* tag = create(instance, format);
        start = std::chrono::steady_clock::now();
        const bool loaded = ORVA_Tag_Load(tag, stream) == 1;
        load_s += seconds_since(start);
        if (!loaded || ORVA_Tag_GetItemNums(tag) != kManyItems) state.SkipWithError("the items were not all read");

        start = std::chrono::steady_clock::now();
        for (uint32_t i = 0; i < kManyItems; ++i) {
            ORVA_Tag_GetItemNameByIndex(tag, i, name, sizeof name);
            ORVA_Tag_GetItemAsString(tag, name, value.data(), uint32_t(value.size() * sizeof(ORVA_WCHAR)));
        }
        list_s += seconds_since(start);

        ORVA_TAG* copy = create(instance, format);
        start = std::chrono::steady_clock::now();
        ORVA_Tag_Duplicate(copy, tag);
        duplicate_s += seconds_since(start);
        ORVA_CloseHandle(copy);
        ORVA_CloseHandle(tag);
        ORVA_CloseHandle(stream);
    }
    const double n = double(state.iterations());
    state.counters["items"] = kManyItems;
    state.counters["read_s"] = read_s / n;
    state.counters["load_s"] = load_s / n;
    state.counters["list_s"] = list_s / n;
    state.counters["duplicate_s"] = duplicate_s / n;
    state.counters["load_per_read"] = load_s / read_s;
    ORVA_CloseHandle(instance);
}

BENCHMARK(BM_ManyItems)->Arg(ORVA_TAG_APE)->Arg(ORVA_TAG_ID3V2)->Arg(ORVA_TAG_XIPH)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
