// Loads the input as a tag of one format (chosen when building: APE, ID3v1
// or Xiph), saves what was loaded into a new stream and loads that again:
// every item must come back with the same name and value.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "orva.h"

namespace {

#if defined(TAG_FORMAT_APE)
ORVA_TAG* create(ORVA_INSTANCE* instance) { return ORVA_Tag_CreateAPE(instance); }
#elif defined(TAG_FORMAT_ID3V1)
ORVA_TAG* create(ORVA_INSTANCE* instance) { return ORVA_Tag_CreateID3V1(instance); }
#elif defined(TAG_FORMAT_XIPH)
ORVA_TAG* create(ORVA_INSTANCE* instance) { return ORVA_Tag_CreateXiph(instance); }
#else
#error "define the tag format to fuzz"
#endif

ORVA_STREAM* memory_stream(ORVA_INSTANCE* instance, const uint8_t* data, size_t size) {
    ORVA_STREAM* stream = nullptr;
    if (!ORVA_Stream_Create(instance, ORVA_STREAM_MEMORY, &stream)) abort();
    if (!ORVA_Stream_Open(stream, reinterpret_cast<const void*>(uintptr_t(size)), nullptr)) abort();
    uint32_t written = 0;
    if (size && !ORVA_Stream_Write(stream, data, uint32_t(size), &written)) abort();
    ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
    return stream;
}

// Every item's name, and the value of each name that is not repeated
// (lookups by name see only one item of a repeated name, and a round trip
// may reverse which one that is).
std::vector<std::pair<std::string, std::string>> items_of(ORVA_TAG* tag) {
    std::vector<std::string> names;
    const uint32_t count = ORVA_Tag_GetItemNums(tag);
    for (uint32_t i = 0; i < count; ++i) {
        char name[ORVA_TAG_NAME_BYTES] = {};
        if (!ORVA_Tag_GetItemNameByIndex(tag, i, name, sizeof name)) abort();
        names.emplace_back(name);
    }
    std::vector<std::pair<std::string, std::string>> items;
    for (const std::string& name : names) {
        std::string value;
        if (std::count(names.begin(), names.end(), name) == 1) {
            const ORVA_TAG_FIELD* field = ORVA_Tag_GetItem(tag, name.c_str());
            if (!field) abort();
            value.assign(static_cast<const char*>(field->Data), field->Size);
        }
        items.emplace_back(name, value);
    }
    std::sort(items.begin(), items.end());
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ORVA_INSTANCE* instance = ORVA_Initialize(0);
    if (size > UINT32_MAX) return 0;
    ORVA_STREAM* input = memory_stream(instance, data, size);
    ORVA_TAG* tag = create(instance);
    if (ORVA_Tag_Load(tag, input)) {
        ORVA_STREAM* saved = memory_stream(instance, nullptr, 0);
        if (ORVA_Tag_Save(tag, saved)) {
            ORVA_Stream_Seek64(saved, 0, ORVA_SEEK_BEGIN);
            ORVA_TAG* again = create(instance);
            if (!ORVA_Tag_Load(again, saved)) abort();
            if (items_of(tag) != items_of(again)) abort();
            ORVA_CloseHandle(again);
        } else {
            // Only a tag read in part may refuse, and it writes nothing.
            uint64_t length = 0;
            ORVA_Stream_Length64(saved, &length);
            if (ORVA_GetLastError() != ORVA_ERROR_TAG_INCOMPLETE || length != 0) abort();
        }
        ORVA_CloseHandle(saved);
    }
    ORVA_CloseHandle(tag);
    ORVA_CloseHandle(input);
    return 0;
}
