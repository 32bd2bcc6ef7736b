// Helpers of the ID3v2 tests: frames and tags built by hand, and item
// values as plain strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orva.h"
#include "tags/tests/tag_streams.h"
#include "tags/tests/test_tag.h"

namespace id3v2_test {

using tag_test::Bytes;
using tag_test::contents_of;
using tag_test::memory_stream;

// An item's value read as UTF-16 and narrowed (characters above 0x7F come
// out as UTF-8); every value of a list, separated by '|'. "<none>" when the
// item is absent or has no text.
std::string values(ORVA_TAG* tag, const char* name);

// Syncsafe size bytes.
Bytes syncsafe(uint32_t value);

// A version 2.4 frame, and a whole tag of that major version and flags
// around the given body.
Bytes frame24(const char* id, const Bytes& data, uint8_t status = 0, uint8_t format = 0);
Bytes frame23(const char* id, const Bytes& data, uint8_t status = 0, uint8_t format = 0);
Bytes tag_of(uint8_t major, uint8_t flags, const Bytes& body);

Bytes text(const char* ascii);
Bytes join(std::initializer_list<Bytes> parts);

// An ID3v2 tag made for the test and the stream it was last loaded from.
class Id3v2Test : public tag_test::TagTest {
protected:
    void SetUp() override {
        TagTest::SetUp();
        tag = keep(ORVA_Tag_CreateID3V2(instance));
        ASSERT_NE(tag, nullptr);
    }

    // Loads the bytes into the tag from a new memory stream.
    uint32_t load(const Bytes& bytes) {
        stream = TagTest::stream(bytes);
        return ORVA_Tag_Load(tag, stream);
    }

    ORVA_TAG* tag = nullptr;
    ORVA_STREAM* stream = nullptr;
};

}  // namespace id3v2_test
