// APE tags at the end of a stream, alone and in front of an ID3v1 tag.
#include <gtest/gtest.h>

#include <cstring>

#include "tags/tests/tag_streams.h"
#include "tags/tests/test_tag.h"

namespace {

using tag_test::append;
using tag_test::append_le32;
using tag_test::Bytes;
using tag_test::bytes_of;

// An APE block: "APETAGEX", version 2000, size, count, flags, reserved.
Bytes ape_block(uint32_t size, uint32_t count, uint32_t flags) {
    // The block is 8 preamble bytes, four little-endian words and 8 zero reserved bytes: 8 + 16 +
    // 8 = 32, the block size the search expects.
    Bytes out = bytes_of("APETAGEX");
    append_le32(&out, 2000);
    append_le32(&out, size);
    append_le32(&out, count);
    append_le32(&out, flags);
    out.resize(out.size() + 8, 0);
    return out;
}

// Each item is its value size, its flags, the key with a zero terminator, then the value without
// one; ("Title", "Hi") makes 4 + 4 + 5 + 1 + 2 = 16 bytes.
Bytes ape_item(const char* key, const std::string& value, uint32_t flags = 0) {
    Bytes out;
    append_le32(&out, uint32_t(value.size()));
    append_le32(&out, flags);
    append(&out, bytes_of(key));
    out.push_back(0);
    append(&out, bytes_of(value));
    return out;
}

// A tag with header and footer around the given items.
Bytes ape_tag(const Bytes& items, uint32_t count) {
    // Size counts the items and the footer but not the header, whose 32 bytes are added on top
    // when the tag is located from its header.
    const uint32_t size = uint32_t(items.size()) + 32;
    // Header and footer carry the same size and count and differ only in their flags.
    Bytes out = ape_block(size, count, 0xA0000000);
    append(&out, items);
    append(&out, ape_block(size, count, 0x80000000));
    return out;
}

Bytes join_bytes(Bytes first, const Bytes& second) {
    append(&first, second);
    return first;
}

class ApeTagTest : public tag_test::TagTest {
protected:
    ORVA_TAG* ape() { return keep(ORVA_Tag_CreateAPE(instance)); }
};

// Each test compares these leading bytes afterwards, to show that the tag code left everything
// before the tag alone.
const Bytes kAudio = bytes_of("RIFF....audio bytes that must never change");

TEST_F(ApeTagTest, SaveWritesHeaderItemsAndFooterAfterTheAudio) {
    ORVA_TAG* tag = ape();
    ASSERT_EQ(ORVA_Tag_SetItemAsString(tag, "ORVA_TITLE", tag_test::wide("Hi").c_str()), 1u);
    ORVA_STREAM* s = stream(kAudio);
    ASSERT_EQ(ORVA_Tag_Save(tag, s), 1u);
    Bytes expected = kAudio;
    // ORVA_TITLE is stored under the APE key Title, so the expected tag is built from that key.
    append(&expected, ape_tag(ape_item("Title", "Hi"), 1));
    EXPECT_EQ(tag_test::contents_of(s), expected);
    EXPECT_EQ(ORVA_Tag_IsModified(tag), 0u);
    EXPECT_EQ(ORVA_Tag_IsLoaded(tag), 1u);
}

TEST_F(ApeTagTest, LoadMapsKeysAndKeepsBinaryItems) {
    Bytes items = ape_item("Artist", "Someone");
    // This item carries flags 0x02 and a zero byte inside its 4-byte value, and GetItemAsBinary
    // must return the value whole.
    append(&items, ape_item("Cover Art (Front)", std::string("\xFF\xD8\0\x01", 4), 0x02));
    append(&items, ape_item("MyKey", "mine"));
    Bytes file = kAudio;
    append(&file, ape_tag(items, 3));
    ORVA_TAG* tag = ape();
    ASSERT_EQ(ORVA_Tag_Load(tag, stream(file)), 1u);
    EXPECT_EQ(ORVA_Tag_GetItemNums(tag), 3u);
    EXPECT_EQ(tag_test::read_text(tag, "ORVA_ARTIST"), "Someone");
    EXPECT_EQ(tag_test::read_text(tag, "MyKey"), "mine");
    char picture[8] = {};
    EXPECT_EQ(ORVA_Tag_GetItemAsBinary(tag, "Cover Art (Front)", picture, sizeof picture), 4u);
    EXPECT_EQ(std::memcmp(picture, "\xFF\xD8\0\x01", 4), 0);

    // Saved again and read back: the same items, the binary one still binary.
    ORVA_STREAM* copy = stream(kAudio);
    ASSERT_EQ(ORVA_Tag_Save(tag, copy), 1u);
    ORVA_TAG* again = ape();
    ASSERT_EQ(ORVA_Tag_Load(again, copy), 1u);
    EXPECT_EQ(ORVA_Tag_GetItemAsBinary(again, "Cover Art (Front)", picture, sizeof picture), 4u);
    EXPECT_EQ(tag_test::read_text(again, "ORVA_ARTIST"), "Someone");
    EXPECT_EQ(ORVA_Tag_GetItemAsBinary(again, "MyKey", picture, sizeof picture), 5u);  // text keeps its terminator
}

// Sizes and counts from the file never reach past the tag. A tag read only
// in part refuses to be saved, since that would drop the rest.
TEST_F(ApeTagTest, DamagedSizesAndCountsAreBounded) {
    const Bytes item = ape_item("Title", "ok");
    // loads and items are the expected Load result and item count; whole says whether a later Save
    // may rewrite the tag.
    const struct {
        const char* what;
        Bytes tag;
        uint32_t loads;
        uint32_t items;
        bool whole;
    } cases[] = {
        {"count of 2^32-1", ape_tag(item, 0xFFFFFFFF), 1, 1, false},
        {"an item beyond the count", ape_tag(join_bytes(item, ape_item("Album", "x")), 1), 1, 1, false},
        {"a key longer than an item name", ape_tag(join_bytes(ape_item(std::string(40, 'k').c_str(), "v"), item), 2),
         1, 1, false},
        {"zero bytes after the items", ape_tag(join_bytes(item, Bytes(8, 0)), 1), 1, 1, true},
        {"value size past the tag", [&] {
             Bytes items;
             // A value size of 0xF0000000 reaches far past the tag, so the item is dropped and the
             // load is only partial.
             append_le32(&items, 0xF0000000);
             append_le32(&items, 0);
             append(&items, bytes_of("Title"));
             items.push_back(0);
             append(&items, bytes_of("ok"));
             return ape_tag(items, 1);
         }(), 1, 0, false},
        {"tag size of 4 GiB", [&] {
             // There is no footer, and the header's Size plus 32 passes the end of the stream, so
             // the search rejects it and Load returns 0.
             Bytes out = ape_block(0xFFFFFFF0, 1, 0xA0000000);
             append(&out, item);
             return out;
         }(), 0, 0, true},
        {"key without terminator", [&] {
             Bytes items;
             // The key runs to the end of the items with no terminator and no value bytes, so no
             // item can be read.
             append_le32(&items, 2);
             append_le32(&items, 0);
             append(&items, bytes_of("Title"));
             return ape_tag(items, 1);
         }(), 1, 0, false},
    };
    for (const auto& c : cases) {
        Bytes file = kAudio;
        append(&file, c.tag);
        ORVA_TAG* tag = ape();
        ORVA_STREAM* s = stream(file);
        EXPECT_EQ(ORVA_Tag_Load(tag, s), c.loads) << c.what;
        EXPECT_EQ(ORVA_Tag_GetItemNums(tag), c.items) << c.what;
        // A case that did not load has nothing to save and is skipped.
        if (!c.loads) continue;
        // The error is cleared first, so the check below sees the error from this Save and not an
        // earlier one.
        ORVA_SetLastError(0);
        EXPECT_EQ(ORVA_Tag_Save(tag, s), c.whole ? 1u : 0u) << c.what;
        if (!c.whole) {
            EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_TAG_INCOMPLETE)) << c.what;
            EXPECT_EQ(tag_test::contents_of(s), file) << c.what;
        }
    }
}

// A cover of 1.5 MiB written last, as taggers do: read whole, and kept when
// another item changes.
TEST_F(ApeTagTest, ValuesOfAnySizeWithinTheTagAreReadAndKept) {
    // 1572864 bytes is 1.5 MiB, more than the 102400-byte search window, so the tag is found by
    // its footer and the header far before the window is checked by reading the stream.
    std::string cover(1572864, '\0');
    // The pattern changes with the position, so a shifted, cut or repeated copy fails the
    // comparison.
    for (size_t i = 0; i < cover.size(); ++i) cover[i] = char(i * 13 + i / 509);
    Bytes items = ape_item("Title", "Old");
    append(&items, ape_item("Artist", "Someone"));
    append(&items, ape_item("Cover Art (Front)", cover, 0x02));
    Bytes file = kAudio;
    append(&file, ape_tag(items, 3));
    ORVA_TAG* tag = ape();
    ORVA_STREAM* s = stream(file);
    ASSERT_EQ(ORVA_Tag_Load(tag, s), 1u);
    EXPECT_EQ(ORVA_Tag_GetItemNums(tag), 3u);
    ASSERT_EQ(ORVA_Tag_SetItemAsString(tag, "ORVA_TITLE", tag_test::wide("New").c_str()), 1u);
    ASSERT_EQ(ORVA_Tag_Save(tag, s), 1u);
    ORVA_TAG* again = ape();
    ASSERT_EQ(ORVA_Tag_Load(again, s), 1u);
    EXPECT_EQ(tag_test::read_text(again, "ORVA_TITLE"), "New");
    EXPECT_EQ(tag_test::read_text(again, "ORVA_ARTIST"), "Someone");
    std::string read(cover.size(), '\0');
    ASSERT_EQ(ORVA_Tag_GetItemAsBinary(again, "Cover Art (Front)", &read[0], uint32_t(read.size())),
              uint32_t(cover.size()));
    EXPECT_TRUE(read == cover);
    const Bytes saved = tag_test::contents_of(s);
    // After the rewrite, the audio in front is still the same byte for byte.
    EXPECT_TRUE(std::equal(kAudio.begin(), kAudio.end(), saved.begin()));
}

// A damaged footer that claims a header which is not there: the 32 bytes
// before the items are audio, and neither Save nor Erase touches them.
TEST_F(ApeTagTest, AFooterClaimingAMissingHeaderLeavesTheAudioBeforeTheItems) {
    const Bytes audio = bytes_of("....32 bytes of audio before the items....");
    const Bytes items = ape_item("Title", "t");
    Bytes file = audio;
    append(&file, items);
    // This is a footer only, with the same 0x80000000 flags as a full tag's footer; the 32 bytes
    // before the items hold audio, not APETAGEX, so the tag is taken to start at its items.
    append(&file, ape_block(uint32_t(items.size()) + 32, 1, 0x80000000));
    ORVA_TAG* tag = ape();
    ORVA_STREAM* s = stream(file);
    ASSERT_EQ(ORVA_Tag_Load(tag, s), 1u);
    EXPECT_EQ(tag_test::read_text(tag, "ORVA_TITLE"), "t");
    ASSERT_EQ(ORVA_Tag_Save(tag, s), 1u);
    Bytes saved = tag_test::contents_of(s);
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + audio.size()), audio);
    uint64_t position = 0, length = 0;
    ASSERT_EQ(ORVA_Tag_Erase(tag, s, 1, &position, &length), 1u);
    // Erase reports the start of the items, right after the audio.
    EXPECT_EQ(position, audio.size());
    EXPECT_EQ(tag_test::contents_of(s), audio);
}

TEST_F(ApeTagTest, ATagWithoutHeaderIsFoundByItsFooter) {
    Bytes file = kAudio;
    const Bytes items = ape_item("Album", "Old style");
    append(&file, items);
    // Flags 0 make a footer with no header claim, so the tag is the items plus this footer, as the
    // length check shows.
    append(&file, ape_block(uint32_t(items.size()) + 32, 1, 0));
    ORVA_TAG* tag = ape();
    ASSERT_EQ(ORVA_Tag_Load(tag, stream(file)), 1u);
    EXPECT_EQ(tag_test::read_text(tag, "ORVA_ALBUM"), "Old style");
    uint64_t position = 0, length = 0;
    ORVA_STREAM* s = stream(file);
    ASSERT_EQ(ORVA_Tag_Erase(tag, s, 1, &position, &length), 1u);
    EXPECT_EQ(position, kAudio.size());
    EXPECT_EQ(length, items.size() + 32);
    EXPECT_EQ(tag_test::contents_of(s), kAudio);
}

TEST_F(ApeTagTest, OnlyTheLast102400BytesAreSearched) {
    Bytes file = kAudio;
    append(&file, ape_tag(ape_item("Title", "far"), 1));
    // 102400 zero bytes after the tag fill the whole search window, so no preamble is seen and
    // Load finds nothing.
    file.resize(file.size() + 102400, 0);
    EXPECT_EQ(ORVA_Tag_Load(ape(), stream(file)), 0u);
}

TEST_F(ApeTagTest, SavingKeepsTheID3v1TagLastAndTheAudioIntact) {
    ORVA_STREAM* s = stream(kAudio);
    ORVA_TAG* v1 = keep(ORVA_Tag_CreateID3V1(instance));
    ORVA_Tag_SetItemAsString(v1, "ORVA_TITLE", tag_test::wide("v1 title").c_str());
    // The ID3v1 tag is saved first, so each APE save after it must land before it.
    ASSERT_EQ(ORVA_Tag_Save(v1, s), 1u);

    ORVA_TAG* tag = ape();
    ORVA_Tag_SetItemAsString(tag, "ORVA_TITLE", tag_test::wide("short").c_str());
    ASSERT_EQ(ORVA_Tag_Save(tag, s), 1u);
    // Longer, then shorter again: the tail moves each time.
    ORVA_Tag_SetItemAsString(tag, "ORVA_COMMENT", tag_test::wide(std::string(5000, 'c').c_str()).c_str());
    ASSERT_EQ(ORVA_Tag_Save(tag, s), 1u);
    ORVA_Tag_DelItemByName(tag, "ORVA_COMMENT");
    // The tag grew by the 5000-byte comment and shrank again; the size check below shows that the
    // longer tail was cut off, not left behind.
    ASSERT_EQ(ORVA_Tag_Save(tag, s), 1u);

    const Bytes file = tag_test::contents_of(s);
    Bytes expected = kAudio;
    append(&expected, ape_tag(ape_item("Title", "short"), 1));
    ASSERT_EQ(file.size(), expected.size() + 128);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin()));
    // The ID3v1 tag follows the APE tag, and its title comes right after the three-byte TAG
    // marker.
    EXPECT_EQ(std::memcmp(&file[expected.size()], "TAGv1 title", 11), 0);

    ORVA_TAG* read_v1 = keep(ORVA_Tag_CreateID3V1(instance));
    ASSERT_EQ(ORVA_Tag_Load(read_v1, s), 1u);
    EXPECT_EQ(tag_test::read_text(read_v1, "ORVA_TITLE"), "v1 title");
    // Erase accepts null for both outputs and removes only the APE tag, leaving the audio and the
    // 128-byte ID3v1 tag.
    ASSERT_EQ(ORVA_Tag_Erase(tag, s, 1, nullptr, nullptr), 1u);
    const Bytes erased = tag_test::contents_of(s);
    EXPECT_EQ(Bytes(erased.begin(), erased.end() - 128), kAudio);
    EXPECT_EQ(ORVA_Tag_IsLoaded(tag), 0u);
}

// A full disk: the save fails and the file keeps its old tag.
TEST_F(ApeTagTest, ASaveThatCannotGrowTheStreamLeavesItUnchanged) {
    Bytes file = kAudio;
    append(&file, ape_tag(ape_item("Title", "old"), 1));
    ORVA_STREAM* s = stream(file);
    // The wrapper caps the stream at its present size, so a save that needs more room fails as it
    // would on a full disk.
    tag_test::LimitedStream full = tag_test::limited_stream(s, file.size());
    ORVA_TAG* tag = ape();
    ASSERT_EQ(ORVA_Tag_Load(tag, &full.record), 1u);
    ORVA_Tag_SetItemAsString(tag, "ORVA_TITLE", tag_test::wide("a much longer title").c_str());
    EXPECT_EQ(ORVA_Tag_Save(tag, &full.record), 0u);
    EXPECT_EQ(tag_test::contents_of(s), file);
    // The change stays pending after the failed save.
    EXPECT_EQ(ORVA_Tag_IsModified(tag), 1u);
}

}  // namespace
