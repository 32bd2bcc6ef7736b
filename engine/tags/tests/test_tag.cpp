/*
 * Builds a tag that exists only for tests on the shared item storage. create_item_tag sizes the
 * allocation for TestTag, then the format operations are replaced with ones that count calls, log
 * stream positions in the caller's Calls record and return its preset results. Load and Save also
 * move the stream and Erase sends it to 0, so a test of a calling tag can see whether that tag
 * restores the position. The other helpers widen ASCII text and list or read items through the
 * public calls.
 */
#include "tags/tests/test_tag.h"

#include "tags/item_tag.h"

namespace tag_test {

namespace {

struct TestTag {
    orva::tags::ItemTag base;
    uint32_t type;
    Calls* calls;
    uint32_t header[4];
};

// This holds because base is TestTag's first member and create_test_tag hands out &base.ops.
TestTag* self(ORVA_TAG* tag) { return reinterpret_cast<TestTag*>(tag); }

// ~0 marks a missing stream or Tell64, so it cannot be mistaken for position 0.
uint64_t position_of(ORVA_STREAM* stream) { return stream && stream->Tell64 ? stream->Tell64(stream) : ~0ull; }

uint32_t ORVA_CALLBACK get_type(ORVA_TAG* tag) { return self(tag)->type; }

uint32_t ORVA_CALLBACK load(ORVA_TAG* tag, ORVA_STREAM* stream) {
    Calls* calls = self(tag)->calls;
    ++calls->loads;
    calls->positions.push_back(position_of(stream));
    if (stream && stream->Seek64) stream->Seek64(stream, 3, ORVA_SEEK_CURRENT);
    // Only a successful load marks the tag loaded, while erase always clears the flag.
    if (calls->load_result) orva::tags::mark_loaded(&self(tag)->base);
    return calls->load_result;
}

uint32_t ORVA_CALLBACK save(ORVA_TAG* tag, ORVA_STREAM* stream) {
    Calls* calls = self(tag)->calls;
    ++calls->saves;
    calls->positions.push_back(position_of(stream));
    if (stream && stream->Seek64) stream->Seek64(stream, 5, ORVA_SEEK_CURRENT);
    if (calls->save_result) orva::tags::mark_loaded(&self(tag)->base);
    return calls->save_result;
}

uint32_t ORVA_CALLBACK erase(ORVA_TAG* tag, ORVA_STREAM* stream, uint32_t, uint64_t* position, uint64_t* length) {
    Calls* calls = self(tag)->calls;
    ++calls->erases;
    calls->positions.push_back(position_of(stream));
    if (stream && stream->Seek64) stream->Seek64(stream, 0, ORVA_SEEK_BEGIN);
    // 1 and 2 are marker outputs, so a test can check whether a caller passes a child's outputs
    // on.
    if (position) *position = 1;
    if (length) *length = 2;
    self(tag)->base.loaded = 0;
    return calls->erase_result;
}

void* ORVA_CALLBACK header(ORVA_TAG* tag) { return self(tag)->header; }

}  // namespace

ORVA_TAG* create_test_tag(ORVA_INSTANCE* instance, uint32_t type, Calls* calls) {
    auto* tag = reinterpret_cast<TestTag*>(orva::tags::create_item_tag(
        instance, sizeof(TestTag), orva::tags::item_tag_close, ORVA_TEXT_UTF8, sizeof(ORVA_TAG_FIELD)));
    if (!tag) return nullptr;
    tag->type = type;
    tag->calls = calls;
    tag->base.ops.GetType = get_type;
    tag->base.ops.Load = load;
    tag->base.ops.Save = save;
    tag->base.ops.Erase = erase;
    tag->base.ops.GetHeader = header;
    return &tag->base.ops;
}

std::basic_string<ORVA_WCHAR> wide(const char* ascii) {
    std::basic_string<ORVA_WCHAR> text;
    for (; *ascii; ++ascii) text.push_back(static_cast<ORVA_WCHAR>(*ascii));
    return text;
}

std::vector<std::string> item_names(ORVA_TAG* tag) {
    std::vector<std::string> out;
    const uint32_t count = ORVA_Tag_GetItemNums(tag);
    for (uint32_t i = 0; i < count; ++i) {
        char name[ORVA_TAG_NAME_BYTES] = {};
        EXPECT_EQ(ORVA_Tag_GetItemNameByIndex(tag, i, name, sizeof name), 1u);
        out.push_back(name);
    }
    return out;
}

std::string read_text(ORVA_TAG* tag, const char* name) {
    ORVA_WCHAR buffer[256] = {};
    // The byte limit leaves out the last element, which stays zero, so the loop below meets a
    // terminator.
    const uint32_t got = ORVA_Tag_GetItemAsString(tag, name, buffer, sizeof buffer - sizeof(ORVA_WCHAR));
    if (got == 0 || got == ORVA_TAG_NO_ITEM) return "";
    std::string text;
    // Only the low byte of each unit is kept, so the result matches ASCII text.
    for (const ORVA_WCHAR* p = buffer; *p; ++p) text.push_back(static_cast<char>(*p));
    return text;
}

}  // namespace tag_test
