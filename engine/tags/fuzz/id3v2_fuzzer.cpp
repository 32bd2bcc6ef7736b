// Any bytes as an ID3v2 tag: loaded from a memory stream, saved into a new
// one and loaded again, several rounds. What a save writes must read back as
// the same items, and later rounds must write the same bytes. abort() on a
// mismatch.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "orva.h"

namespace {

using Bytes = std::vector<uint8_t>;

ORVA_STREAM* memory_stream(ORVA_INSTANCE* instance, const uint8_t* data, size_t size) {
    ORVA_STREAM* stream = nullptr;
    if (!ORVA_Stream_Create(instance, ORVA_STREAM_MEMORY, &stream)) return nullptr;
    ORVA_Stream_Open(stream, reinterpret_cast<const void*>(uintptr_t(size)), nullptr);
    uint32_t written = 0;
    if (size) ORVA_Stream_Write(stream, data, uint32_t(size), &written);
    ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
    return stream;
}

Bytes bytes_of(ORVA_STREAM* stream) {
    uint64_t length = 0;
    ORVA_Stream_Length64(stream, &length);
    Bytes out(size_t(length), 0);
    ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
    uint32_t read = 0;
    if (length) ORVA_Stream_Read(stream, out.data(), uint32_t(length), &read);
    ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
    return out;
}

std::string name_at(ORVA_TAG* tag, uint32_t index) {
    char name[ORVA_TAG_NAME_BYTES] = {};
    if (!ORVA_Tag_GetItemNameByIndex(tag, index, name, sizeof name)) abort();
    return name;
}

Bytes text_of(ORVA_TAG* tag, const char* name) {
    const uint32_t size = ORVA_Tag_GetItemAsString(tag, name, nullptr, 0);
    if (size == ORVA_TAG_NO_ITEM) return {};
    Bytes out(size, 0);
    if (size && ORVA_Tag_GetItemAsString(tag, name, out.data(), size) != size) abort();
    return out;
}

// Saves the tag into a new stream and loads that into a new tag.
ORVA_TAG* round_trip(ORVA_INSTANCE* instance, ORVA_TAG* tag, Bytes* saved) {
    ORVA_STREAM* stream = memory_stream(instance, nullptr, 0);
    if (!stream) abort();
    if (!ORVA_Tag_Save(tag, stream)) abort();
    *saved = bytes_of(stream);
    ORVA_TAG* again = ORVA_Tag_CreateID3V2(instance);
    if (!again || !ORVA_Tag_Load(again, stream)) abort();
    ORVA_CloseHandle(stream);
    return again;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ORVA_INSTANCE* instance = ORVA_Initialize(0);
    if (!instance || size > 1u << 20) return 0;
    ORVA_STREAM* input = memory_stream(instance, data, size);
    ORVA_TAG* first = ORVA_Tag_CreateID3V2(instance);
    if (!input || !first) abort();
    ORVA_Tag_ID3V2_Skip(input, 1);
    if (!ORVA_Tag_Load(first, input)) {
        ORVA_CloseHandle(first);
        ORVA_CloseHandle(input);
        return 0;
    }
    // A tag read only in part must refuse to be written, and write nothing.
    ORVA_STREAM* probe = memory_stream(instance, nullptr, 0);
    if (!probe) abort();
    const bool refused = !ORVA_Tag_Save(first, probe);
    uint64_t probe_length = 0;
    ORVA_Stream_Length64(probe, &probe_length);
    ORVA_CloseHandle(probe);
    if (refused) {
        if (ORVA_GetLastError() != ORVA_ERROR_TAG_INCOMPLETE || probe_length != 0) abort();
        ORVA_CloseHandle(first);
        ORVA_CloseHandle(input);
        return 0;
    }
    Bytes first_saved;
    ORVA_TAG* second = round_trip(instance, first, &first_saved);
    // Load puts the frames in the reverse of their order in the stream.
    const uint32_t count = ORVA_Tag_GetItemNums(first);
    if (ORVA_Tag_GetItemNums(second) != count) abort();
    for (uint32_t i = 0; i < count; ++i) {
        if (name_at(first, i) != name_at(second, count - 1 - i)) abort();
    }
    // From the second tag on every tag is read from what orva wrote (frames
    // kept raw in an older version may be read as values then), and from
    // the third on every text is UTF-8 (a conversion may have dropped what
    // was no text, such as a lone surrogate): later rounds write the same
    // bytes and read the same values.
    Bytes second_saved;
    ORVA_TAG* third = round_trip(instance, second, &second_saved);
    Bytes third_saved;
    ORVA_TAG* fourth = round_trip(instance, third, &third_saved);
    Bytes fourth_saved;
    ORVA_TAG* fifth = round_trip(instance, fourth, &fourth_saved);
    if (fourth_saved != second_saved) abort();
    for (uint32_t i = 0; i < count; ++i) {
        const std::string name = name_at(third, i);
        if (name != name_at(fifth, i)) abort();
        if (text_of(third, name.c_str()) != text_of(fifth, name.c_str())) abort();
    }
    ORVA_CloseHandle(fifth);
    ORVA_CloseHandle(fourth);
    ORVA_CloseHandle(third);
    ORVA_CloseHandle(second);
    ORVA_CloseHandle(first);
    ORVA_CloseHandle(input);
    return 0;
}
