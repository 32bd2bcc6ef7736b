// The faults the random interchange test with mutagen found, each reduced
// to a small tag built here.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tags/tests/id3v2_test_support.h"
#include "tags/tests/tag_interchange_orva.h"
#include "tags/tests/test_tag.h"

namespace tag_diff {
namespace {

using tag_test::append;
using tag_test::append_le32;

// Adds nothing to tag_test::TagTest; the tests use its instance, keep and stream.
class InterchangeFaultTest : public tag_test::TagTest {};

// An APE tag (header, items, footer) at the end of a few audio bytes; each
// item is {flags, key, value}.
struct ApeItem {
    uint32_t flags;
    std::string key;
    Bytes value;
};

// Each item is its value length and flags as little-endian 32-bit words, then the key, a zero byte
// and the value. The same 32-byte block serves as header and footer: "APETAGEX", version 2000, the
// size of items plus one block (the header is not counted, as in APEv2), the item count, flags and
// 8 zero bytes. Bit 31 of the flags says the tag has a header, and bit 29 marks the block that is
// the header.
Bytes ape_file(const std::vector<ApeItem>& items) {
    Bytes body;
    for (const ApeItem& item : items) {
        append_le32(&body, uint32_t(item.value.size()));
        append_le32(&body, item.flags);
        append(&body, Bytes(item.key.begin(), item.key.end()));
        body.push_back(0);
        append(&body, item.value);
    }
    auto block = [&](uint32_t flags) {
        Bytes out = tag_test::bytes_of("APETAGEX");
        append_le32(&out, 2000);
        append_le32(&out, uint32_t(body.size()) + 32);
        append_le32(&out, uint32_t(items.size()));
        append_le32(&out, flags);
        append(&out, Bytes(8, 0));
        return out;
    };
    Bytes file = tag_test::bytes_of("audio");
    append(&file, block(0xA0000000u));
    append(&file, body);
    append(&file, block(0x80000000u));
    return file;
}

// Flags 2 make "Empty" a binary item with a zero-length value. "After" behind it checks that
// reading goes on past it, and asking for the binary value with no buffer returns its size, 0.
TEST_F(InterchangeFaultTest, ApeBinaryItemWithAnEmptyValueReads) {
    ORVA_TAG* tag = keep(ORVA_Tag_CreateAPE(instance));
    ASSERT_EQ(ORVA_Tag_Load(tag, stream(ape_file({{2, "Empty", {}}, {0, "After", tag_test::bytes_of("x")}}))), 1u);
    EXPECT_EQ(tag_test::item_names(tag), (std::vector<std::string>{"After", "Empty"}));
    EXPECT_EQ(ORVA_Tag_GetItemAsBinary(tag, "Empty", nullptr, 0), 0u);
}

// 1048577 bytes is one byte over 1 MiB. Reading "After" shows that the items behind the big one
// are still found.
TEST_F(InterchangeFaultTest, ApeValueOverOneMebibyteReads) {
    const Bytes big(1048577, 0x5A);
    ORVA_TAG* tag = keep(ORVA_Tag_CreateAPE(instance));
    ASSERT_EQ(ORVA_Tag_Load(tag, stream(ape_file({{2, "Big", big}, {0, "After", tag_test::bytes_of("x")}}))), 1u);
    EXPECT_EQ(ORVA_Tag_GetItemAsBinary(tag, "Big", nullptr, 0), big.size());
    EXPECT_EQ(tag_test::read_text(tag, "After"), "x");
}

TEST_F(InterchangeFaultTest, Id3v2FrameOverOneMebibyteReads) {
    // Encoding byte 3 (UTF-8), then the MIME type and its zero byte, picture type 3 and an empty
    // description. That puts 1 MiB of picture data, and more frame bytes than that, in front of
    // TIT2.
    Bytes picture = id3v2_test::join({{3}, id3v2_test::text("image/png"), {0, 3, 0}});
    append(&picture, Bytes(1048576, 0x5A));
    const Bytes file = id3v2_test::tag_of(
        4, 0, id3v2_test::join({id3v2_test::frame24("APIC", picture), id3v2_test::frame24("TIT2", {3, 'x'})}));
    ORVA_TAG* tag = keep(ORVA_Tag_CreateID3V2(instance));
    ASSERT_EQ(ORVA_Tag_Load(tag, stream(file)), 1u);
    ORVA_ID3V2_IMAGE image{};
    ASSERT_EQ(ORVA_Tag_GetItemAsBinary(tag, "APIC", &image, sizeof image), sizeof image);
    EXPECT_EQ(image.DataSize, 1048576u);
    EXPECT_EQ(tag_test::read_text(tag, "ORVA_TITLE"), "x");
}

// A text frame whose one value is U+FEFF followed by "a", in each encoding
// that can hold it (the mark, where the encoding has one, comes first).
struct LeadingMark {
    const char* encoding;
    Bytes data;
};

TEST_F(InterchangeFaultTest, Id3v2ValueOpeningWithFeffKeepsIt) {
    // Each value is U+FEFF and then "a". In UTF-16 with a mark, FF FE is the mark and the second
    // FF FE is the character; in UTF-16BE, FE FF is the character itself. Reading must keep it as
    // the first character in every case.
    const LeadingMark cases[] = {
        {"UTF-8", {3, 0xEF, 0xBB, 0xBF, 'a'}},
        {"UTF-16 with a mark", {1, 0xFF, 0xFE, 0xFF, 0xFE, 'a', 0}},
        {"UTF-16BE", {2, 0xFE, 0xFF, 0, 'a'}},
    };
    for (const LeadingMark& c : cases) {
        ORVA_TAG* tag = keep(ORVA_Tag_CreateID3V2(instance));
        ASSERT_EQ(ORVA_Tag_Load(tag, stream(id3v2_test::tag_of(4, 0, id3v2_test::frame24("TIT2", c.data)))), 1u);
        ORVA_WCHAR text[8] = {};
        ORVA_Tag_GetItemAsString(tag, "ORVA_TITLE", text, sizeof text);
        EXPECT_EQ(text[0], 0xFEFF) << c.encoding;
        EXPECT_EQ(text[1], 'a') << c.encoding;
    }
}

TEST_F(InterchangeFaultTest, Id3v2PictureDescriptionOpeningWithFeffKeepsIt) {
    // After the MIME type come the zero byte, type 3, a UTF-8 description of U+FEFF and "d" ending
    // in a zero byte, and two data bytes. Read back as UTF-16LE and turned into UTF-8, the
    // description must still open with EF BB BF.
    const Bytes picture = id3v2_test::join({{3}, id3v2_test::text("image/png"), {0, 3, 0xEF, 0xBB, 0xBF, 'd', 0, 1, 2}});
    ORVA_TAG* tag = keep(ORVA_Tag_CreateID3V2(instance));
    ASSERT_EQ(ORVA_Tag_Load(tag, stream(id3v2_test::tag_of(4, 0, id3v2_test::frame24("APIC", picture)))), 1u);
    ORVA_ID3V2_IMAGE image{};
    ASSERT_EQ(ORVA_Tag_GetItemAsBinary(tag, "APIC", &image, sizeof image), sizeof image);
    auto* description = static_cast<ORVA_WCHAR*>(ORVA_Tag_ID3V2_FieldImageGetDescribe(&image, ORVA_TEXT_UTF16LE));
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(utf8(description), "\xEF\xBB\xBF" "d");
    ORVA_Text_Release(description);
}

// All fields are zero, and byte 125 is 0 as ID3v1.1 needs, so byte 126 holds the track; byte 127
// is genre 17.
Bytes id3v1_file(uint8_t track) {
    Bytes file = tag_test::bytes_of("audio");
    Bytes tag(128, 0);
    std::memcpy(tag.data(), "TAG", 3);
    tag[126] = track;
    tag[127] = 17;
    append(&file, tag);
    return file;
}

TEST_F(InterchangeFaultTest, Id3v1TrackReadsAsItsDigits) {
    ORVA_TAG* tag = keep(ORVA_Tag_CreateID3V1(instance));
    // 145 is above 127, so it reads as "145" only when the byte is taken as unsigned.
    ASSERT_EQ(ORVA_Tag_Load(tag, stream(id3v1_file(145))), 1u);
    EXPECT_EQ(tag_test::read_text(tag, "ORVA_TRACK"), "145");
}

// What orva writes for an ID3v1 tag set through the given setter calls.
Bytes saved_id3v1(ORVA_TAG* tag, ORVA_STREAM* s) {
    // The tag is the last 128 bytes of the stream after saving, whatever audio is in front of it.
    EXPECT_EQ(ORVA_Tag_Save(tag, s), 1u);
    const Bytes all = tag_test::contents_of(s);
    return Bytes(all.end() - 128, all.end());
}

TEST_F(InterchangeFaultTest, Id3v1TrackSetAsTextWritesTheNumber) {
    ORVA_TAG* tag = keep(ORVA_Tag_CreateID3V1(instance));
    ASSERT_EQ(ORVA_Tag_SetItemAsString(tag, "ORVA_TRACK", tag_test::wide("145").c_str()), 1u);
    const Bytes written = saved_id3v1(tag, stream(tag_test::bytes_of("audio")));
    // A track written in ID3v1.1 form: a zero byte at 125 and the number at 126.
    EXPECT_EQ(written[125], 0);
    EXPECT_EQ(written[126], 145);
}

TEST_F(InterchangeFaultTest, Id3v1YearSetAsANumberWritesItsDigits) {
    ORVA_TAG* tag = keep(ORVA_Tag_CreateID3V1(instance));
    ASSERT_EQ(ORVA_Tag_SetItemAsInt(tag, "ORVA_YEAR", 1999), 1u);
    const Bytes written = saved_id3v1(tag, stream(tag_test::bytes_of("audio")));
    // The year starts at byte 93: 3 bytes of "TAG" plus 30 each for title, artist and album.
    EXPECT_EQ(std::string(written.begin() + 93, written.begin() + 97), "1999");
}

TEST_F(InterchangeFaultTest, XiphBlockWithAnEmptyVendorLoads) {
    // No framing byte: vendor length 0, one comment, then that comment's length 7 and its text,
    // all little-endian.
    Bytes block;
    append_le32(&block, 0);
    append_le32(&block, 1);
    append_le32(&block, 7);
    append(&block, tag_test::bytes_of("TITLE=a"));
    ORVA_TAG* tag = keep(ORVA_Tag_CreateXiph(instance));
    ASSERT_EQ(ORVA_Tag_Load(tag, stream(block)), 1u);
    EXPECT_EQ(static_cast<const ORVA_XIPH_HEADER*>(ORVA_Tag_GetHeader(tag))->VendorLength, 0u);
    EXPECT_EQ(tag_test::read_text(tag, "ORVA_TITLE"), "a");
}

}  // namespace
}  // namespace tag_diff
