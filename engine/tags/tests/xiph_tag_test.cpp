// Xiph comment blocks at the stream's position, through the tag operations
// and through the service slots codecs use.
#include <gtest/gtest.h>

#include "tags/tests/tag_streams.h"
#include "tags/tests/test_tag.h"

namespace {

using tag_test::append;
using tag_test::append_le32;
using tag_test::Bytes;
using tag_test::bytes_of;

// The default vendor text of the blocks below, 29 bytes long, as the erase test's length sum uses.
const char kVendor[] = "Xiph.Org libVorbis I 20020717";

// Lays out a comment block: a little-endian length and the vendor, a little-endian count, then
// each comment prefixed by its length, with an optional framing byte 1. The count is passed apart
// from the comments so tests can make them disagree. For example, {"TITLE=x"} with count 1 and
// framing is 4 + 29 + 4 + 4 + 7 + 1 = 49 bytes.
Bytes comment_block(const std::vector<std::string>& comments, uint32_t count, bool framing,
                    const std::string& vendor = kVendor) {
    Bytes out;
    append_le32(&out, uint32_t(vendor.size()));
    append(&out, bytes_of(vendor));
    append_le32(&out, count);
    for (const std::string& c : comments) {
        append_le32(&out, uint32_t(c.size()));
        append(&out, bytes_of(c));
    }
    if (framing) out.push_back(1);
    return out;
}

class XiphTagTest : public tag_test::TagTest {
protected:
    ORVA_TAG* xiph() { return keep(ORVA_Tag_CreateXiph(instance)); }
};

TEST_F(XiphTagTest, AnEmptyTagWritesVendorCountAndFraming) {
    ORVA_STREAM* s = stream(Bytes{});
    ASSERT_EQ(instance->Xiph_WriteCommentBlock(xiph(), s), 1u);
    // A fresh tag writes kVendor as its vendor, count 0 and the framing byte.
    EXPECT_EQ(tag_test::contents_of(s), comment_block({}, 0, true));
}

TEST_F(XiphTagTest, LoadKeepsFieldNamesAndMapsGenericOnes) {
    // Four comments are declared, one of them empty.
    const Bytes block = comment_block({"COMMENT=a=b", "TITLE=One", "", "TITLE=Two"}, 4, true);
    ORVA_TAG* tag = xiph();
    ASSERT_EQ(instance->Xiph_ReadCommentBlock(tag, stream(block)), 1u);
    // The empty comment yields no item, so only 3 remain.
    ASSERT_EQ(ORVA_Tag_GetItemNums(tag), 3u);
    // The split is at the first '=', so the value keeps the second one.
    EXPECT_EQ(tag_test::read_text(tag, "ORVA_COMMENT"), "a=b");
    EXPECT_EQ(tag_test::read_text(tag, "ORVA_TITLE"), "Two");  // repeated names stay, the last nearest the top
    char name[32] = {};
    // Items are listed with the last read nearest the top: index 0 is the second TITLE and index 2
    // is COMMENT.
    ASSERT_EQ(ORVA_Tag_GetItemNameByIndex(tag, 2, name, sizeof name), 1u);
    EXPECT_STREQ(name, "ORVA_COMMENT");

    ASSERT_EQ(ORVA_Tag_SetItemAsInt(tag, "ORVA_TRACK", 7), 1u);
    int32_t track = 0;
    ASSERT_EQ(ORVA_Tag_GetItemAsInt(tag, "ORVA_TRACK", &track), 1u);
    EXPECT_EQ(track, 7);
    // The generic track item is stored under the field name TRACKNUMBER.
    EXPECT_NE(ORVA_Tag_GetItem(tag, "TRACKNUMBER"), nullptr);

    // Written back: the items top down, names as the block had them.
    ORVA_STREAM* out = stream(Bytes{});
    // The new item is at the top, so it is written first, and the count is 4.
    ASSERT_EQ(ORVA_Tag_Save(tag, out), 1u);
    EXPECT_EQ(tag_test::contents_of(out),
              comment_block({"TRACKNUMBER=7", "TITLE=Two", "TITLE=One", "COMMENT=a=b"}, 4, true));
}

// Found by fuzzing: a comment named like a generic item is that item.
TEST_F(XiphTagTest, ACommentNamedLikeAGenericItemIsThatItem) {
    ORVA_TAG* tag = xiph();
    ASSERT_EQ(ORVA_Tag_Load(tag, stream(comment_block({"ORVA_YEAR=1999"}, 1, true))), 1u);
    char name[32] = {};
    ASSERT_EQ(ORVA_Tag_GetItemNameByIndex(tag, 0, name, sizeof name), 1u);
    EXPECT_STREQ(name, "ORVA_YEAR");
    EXPECT_NE(ORVA_Tag_GetItem(tag, name), nullptr);
    EXPECT_EQ(tag_test::read_text(tag, "ORVA_YEAR"), "1999");
    ORVA_STREAM* out = stream(Bytes{});
    ASSERT_EQ(ORVA_Tag_Save(tag, out), 1u);
    // On saving, the generic year item is written under the field name DATE.
    EXPECT_EQ(tag_test::contents_of(out), comment_block({"DATE=1999"}, 1, true));
}

// Found by fuzzing: empty vendor and comment texts are empty buffers, whose
// data pointer may be null.
TEST_F(XiphTagTest, AnEmptyVendorAndAnEmptyCommentLoadAndRoundTrip) {
    ORVA_TAG* tag = xiph();
    // An empty vendor, an empty comment and a comment with an empty value.
    ASSERT_EQ(ORVA_Tag_Load(tag, stream(comment_block({"", "TITLE=x", "EMPTY="}, 3, true, ""))), 1u);
    EXPECT_EQ(static_cast<ORVA_XIPH_HEADER*>(ORVA_Tag_GetHeader(tag))->VendorLength, 0u);
    ORVA_STREAM* out = stream(Bytes{});
    ASSERT_EQ(ORVA_Tag_Save(tag, out), 1u);
    // The empty comment is dropped, EMPTY= is kept, and the order is reversed as in the load test.
    const Bytes saved = comment_block({"EMPTY=", "TITLE=x"}, 2, true, "");
    EXPECT_EQ(tag_test::contents_of(out), saved);

    ORVA_TAG* again = xiph();
    ASSERT_EQ(ORVA_Tag_Load(again, stream(saved)), 1u);
    ASSERT_EQ(ORVA_Tag_GetItemNums(again), 2u);
    EXPECT_EQ(tag_test::read_text(again, "ORVA_TITLE"), "x");
    EXPECT_NE(ORVA_Tag_GetItem(again, "EMPTY"), nullptr);
}

TEST_F(XiphTagTest, EraseMeasuresTheBlockAndCutsIt) {
    Bytes file = bytes_of("before");
    // The block ends with no framing byte; ALBUM= plus 14 x's makes the 20-byte comment.
    append(&file, comment_block({"ARTIST=abc", std::string("ALBUM=") + std::string(14, 'x')}, 2, false));
    append(&file, bytes_of("after"));
    ORVA_STREAM* s = stream(file);
    // Position 6 is the block's first byte, just after "before".
    ASSERT_EQ(ORVA_Stream_Seek64(s, 6, ORVA_SEEK_BEGIN), 1u);
    uint64_t position = 0, length = 0;
    ORVA_TAG* tag = xiph();
    // With this argument the block is cut out as well as measured.
    ASSERT_EQ(instance->Xiph_LocateCommentBlock(tag, s, 1, &position, &length), 1u);
    EXPECT_EQ(position, 6u);
    EXPECT_EQ(length, 75u);  // 4 + 29 + 4 + (4 + 10) + (4 + 20)
    EXPECT_EQ(tag_test::contents_of(s), bytes_of("beforeafter"));
}

// Lengths and counts from the block never reach past the stream.
// Lengths from the block never reach past it. A block read only in part
// refuses to be written back, since that would drop the rest.
TEST_F(XiphTagTest, DamagedLengthsAreBounded) {
    Bytes vendor_past_end;
    // The vendor length claims far more than the 4 bytes that follow.
    append_le32(&vendor_past_end, 0xFFFFFFF0);
    append(&vendor_past_end, bytes_of("Xiph"));
    // The count is 1, and the only comment claims 1000 bytes while 11 follow.
    Bytes comment_past_end = comment_block({}, 1, false);
    append_le32(&comment_past_end, 1000);
    append(&comment_past_end, bytes_of("TITLE=short"));
    // loads is the expected Load result, items the count afterwards, and whole says whether Save
    // may rewrite the block.
    const struct {
        const char* what;
        Bytes block;
        uint32_t loads;
        uint32_t items;
        bool whole;
    } cases[] = {
        {"vendor length past the end", vendor_past_end, 0, 0, true},
        {"count of 2^32-1", comment_block({"TITLE=x", "ARTIST=y"}, 0xFFFFFFFF, false), 0, 0, true},
        {"count larger than the comments", comment_block({"TITLE=x"}, 3, false), 1, 1, false},
        {"comment length past the end", comment_past_end, 1, 0, false},
    };
    for (const auto& c : cases) {
        ORVA_TAG* tag = xiph();
        EXPECT_EQ(ORVA_Tag_Load(tag, stream(c.block)), c.loads) << c.what;
        EXPECT_EQ(ORVA_Tag_GetItemNums(tag), c.items) << c.what;
        ORVA_STREAM* s = stream(c.block);
        // Erase of any damaged block fails and leaves its bytes unchanged.
        EXPECT_EQ(ORVA_Tag_Erase(tag, s, 1, nullptr, nullptr), 0u) << c.what;
        EXPECT_EQ(tag_test::contents_of(s), c.block) << c.what;
        // Tags that did not load are not saved.
        if (!c.loads) continue;
        ORVA_SetLastError(0);
        // A block kept only in part is refused with ORVA_ERROR_TAG_INCOMPLETE, and the stream is
        // untouched.
        EXPECT_EQ(ORVA_Tag_Save(tag, s), c.whole ? 1u : 0u) << c.what;
        if (!c.whole) {
            EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_TAG_INCOMPLETE)) << c.what;
            EXPECT_EQ(tag_test::contents_of(s), c.block) << c.what;
        }
    }
}

// Comments no item can hold are passed over and the comments after them
// read; the block is then not written back until the tag is cleared.
TEST_F(XiphTagTest, CommentsThatCannotBeKeptStopTheBlockFromBeingRewritten) {
    // One comment lacks '=' and the other has a 40-character name; the test expects both to be
    // passed over.
    for (const std::string& lost : {std::string("no equals sign"), std::string(40, 'N') + "=v"}) {
        const Bytes block = comment_block({lost, "TITLE=x"}, 2, true);
        ORVA_TAG* tag = xiph();
        ORVA_STREAM* s = stream(block);
        ASSERT_EQ(ORVA_Tag_Load(tag, s), 1u) << lost;
        EXPECT_EQ(tag_test::read_text(tag, "ORVA_TITLE"), "x") << lost;
        // This rewinds so that Save starts at the block's first byte, whatever position Load left.
        ORVA_Stream_Seek64(s, 0, ORVA_SEEK_BEGIN);
        EXPECT_EQ(ORVA_Tag_Save(tag, s), 0u) << lost;
        EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_TAG_INCOMPLETE)) << lost;
        EXPECT_EQ(tag_test::contents_of(s), block) << lost;
        ORVA_Tag_Clear(tag);
        // After Clear nothing read from the block is left to lose, so the save goes through.
        EXPECT_EQ(ORVA_Tag_Save(tag, s), 1u) << lost;
    }
}

TEST_F(XiphTagTest, TheServiceSlotsRefuseOtherTags) {
    ORVA_TAG* other = keep(ORVA_Tag_CreateAPE(instance));
    ORVA_STREAM* s = stream(comment_block({}, 0, true));
    // The read slot refuses an APE tag, the write slot a null tag, and the locate slot a null
    // stream.
    EXPECT_EQ(instance->Xiph_ReadCommentBlock(other, s), 0u);
    EXPECT_EQ(instance->Xiph_WriteCommentBlock(nullptr, s), 0u);
    EXPECT_EQ(instance->Xiph_LocateCommentBlock(xiph(), nullptr, 0, nullptr, nullptr), 0u);
}

}  // namespace
