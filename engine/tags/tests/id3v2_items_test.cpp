// ID3v2 items written through the setters, image fields, the frame ID table,
// and damaged tags: every size read from a file is checked before use.
#include <cstring>

#include "tags/tests/id3v2_test_support.h"
#include "tags/tests/test_tag.h"

namespace tag_test {
namespace {

using namespace id3v2_test;

class Id3v2ItemsTest : public Id3v2Test {
protected:
    // Returns the raw frame data of an item, or an empty vector when the tag has no such item.
    Bytes data_of(const char* name) {
        const ORVA_TAG_FIELD* field = ORVA_Tag_GetItem(tag, name);
        if (!field) return {};
        const auto* p = static_cast<const unsigned char*>(field->Data);
        return Bytes(p, p + field->Size);
    }
};

TEST_F(Id3v2ItemsTest, FrameIdTableAnswersItsEntriesAndNothingPastIt) {
    // Besides 1 to 92, the table holds the entries at 0, 93 and 95 shown here, and nothing at 96
    // or beyond. Names at or past 96 come back as null.
    EXPECT_STREQ(ORVA_Tag_ID3V2_FrameIDToTagName(0), "????");
    EXPECT_STREQ(ORVA_Tag_ID3V2_FrameIDToTagName(2), "APIC");
    EXPECT_STREQ(ORVA_Tag_ID3V2_FrameIDToTagName(92), "WXXX");
    EXPECT_STREQ(ORVA_Tag_ID3V2_FrameIDToTagName(93), "    ");
    EXPECT_STREQ(ORVA_Tag_ID3V2_FrameIDToTagName(95), ">>>>");
    for (const uint32_t index : {96u, 1000u, 0xFFFFFFFFu}) EXPECT_EQ(ORVA_Tag_ID3V2_FrameIDToTagName(index), nullptr);
    // Each real frame ID maps back to its own index; unknown, lower-case or null names map to 0.
    for (uint32_t i = 1; i <= 92; ++i) {
        EXPECT_EQ(ORVA_Tag_ID3V2_TagNameToFrameID(ORVA_Tag_ID3V2_FrameIDToTagName(i)), i);
    }
    EXPECT_EQ(ORVA_Tag_ID3V2_TagNameToFrameID("ABCD"), 0u);
    EXPECT_EQ(ORVA_Tag_ID3V2_TagNameToFrameID("tit2"), 0u);
    EXPECT_EQ(ORVA_Tag_ID3V2_TagNameToFrameID(nullptr), 0u);
}

TEST_F(Id3v2ItemsTest, SettersBuildUtf8FramesAndAppendNewItemsAtTheBottom) {
    const ORVA_WCHAR title[] = {'T', 0xE9, 0};
    ASSERT_EQ(ORVA_Tag_SetItemAsString(tag, "ORVA_TITLE", title), 1u);
    // The setter writes encoding byte 3 followed by UTF-8 text and a terminator; the one unit 0xE9
    // becomes the two bytes C3 A9.
    EXPECT_EQ(data_of("TIT2"), (Bytes{3, 'T', 0xC3, 0xA9, 0}));
    EXPECT_EQ(ORVA_Tag_IsModified(tag), 1u);
    // The value is passed as unsigned, but it must read back and be stored as the signed text
    // "-5".
    ASSERT_EQ(ORVA_Tag_SetItemAsInt(tag, "ORVA_TRACK", uint32_t(-5)), 1u);
    int32_t track = 0;
    ASSERT_EQ(ORVA_Tag_GetItemAsInt(tag, "ORVA_TRACK", &track), 1u);
    EXPECT_EQ(track, -5) << "written signed";
    EXPECT_EQ(values(tag, "TRCK"), "-5");
    ASSERT_EQ(ORVA_Tag_SetItemAsString(tag, "ORVA_COMMENT", wide("note").c_str()), 1u);
    // The comment frame is encoding byte 3, the three bytes "XXX", the text and a single zero.
    EXPECT_EQ(data_of("COMM"), join({{3}, text("XXXnote"), {0}}));
    ASSERT_EQ(ORVA_Tag_SetItemAsString(tag, "WOAR", wide("http://a").c_str()), 1u);
    EXPECT_EQ(data_of("WOAR"), text("http://a")) << "a URL goes without encoding byte";
    // New items keep the order they were set in, and mapped frames are listed under their ORVA_
    // names.
    EXPECT_EQ(item_names(tag), (std::vector<std::string>{"ORVA_TITLE", "ORVA_TRACK", "ORVA_COMMENT", "WOAR"}));

    // A name outside the frame ID table, a three-character name and a null name are all refused,
    // so the count stays at 4.
    EXPECT_EQ(ORVA_Tag_SetItemAsString(tag, "ABCD", wide("x").c_str()), 0u) << "not in the frame ID table";
    EXPECT_EQ(ORVA_Tag_SetItemAsString(tag, "TIT", wide("x").c_str()), 0u);
    EXPECT_EQ(ORVA_Tag_SetItemAsString(tag, nullptr, wide("x").c_str()), 0u);
    EXPECT_EQ(ORVA_Tag_GetItemNums(tag), 4u);
}

TEST_F(Id3v2ItemsTest, SettingAListReplacesItsFirstValueOnly) {
    // The loaded TXXX holds the list "desc", "value"; setting a string replaces only the first
    // element.
    ASSERT_EQ(load(tag_of(4, 0, frame24("TXXX", join({{0}, text("desc"), {0}, text("value")})))), 1u);
    ASSERT_EQ(ORVA_Tag_SetItemAsString(tag, "TXXX", wide("other").c_str()), 1u);
    EXPECT_EQ(values(tag, "TXXX"), "other|value");
    // Writing re-encodes the whole frame as UTF-8 (byte 3), with a zero after each element.
    EXPECT_EQ(data_of("TXXX"), join({{3}, text("other"), {0}, text("value"), {0}}));
    // A cut read ends with a terminator in the last element written.
    unsigned char cut[8];
    std::memset(cut, 0xAA, sizeof cut);
    // The 7-byte buffer holds three two-byte units: 'o', 't' and a terminator. The call returns 6,
    // and bytes 6 and 7 keep 0xAA.
    EXPECT_EQ(ORVA_Tag_GetItemAsString(tag, "TXXX", cut, 7), 6u);
    EXPECT_EQ(Bytes(cut, cut + 8), (Bytes{'o', 0, 't', 0, 0, 0, 0xAA, 0xAA}));
}

TEST_F(Id3v2ItemsTest, TextsOfEveryEncodingRead) {
    // A comment in encoding 0 (the default coder type) with an empty
    // description reads as a zero element, the text, a zero element.
    ASSERT_EQ(load(tag_of(4, 0, join({frame24("COMM", join({{0}, text("eng"), {0}, text("Hi")})),
                                       frame24("TIT1", {2, 0, 'B', 0, 'E'}),
                                       frame24("TIT3", {4, 'L', 0, 'E', 0}),
                                       frame24("TOAL", {1, 0xFE, 0xFF, 0, 'b', 0, 'e'}),
                                       frame24("TOPE", {0xEF, 0xBB, 0xBF, 'm', 'k'})}))),
              1u);
    unsigned char comment[16] = {};
    // Four two-byte units come back: the empty description's zero, 'H', 'i' and the closing zero.
    ASSERT_EQ(ORVA_Tag_GetItemAsString(tag, "ORVA_COMMENT", comment, sizeof comment), 8u);
    EXPECT_EQ(Bytes(comment, comment + 8), (Bytes{0, 0, 'H', 0, 'i', 0, 0, 0}));
    // Each of the remaining frames must read as its two letters whatever its encoding byte and
    // byte order, including TIT3's encoding byte 4.
    EXPECT_EQ(values(tag, "TIT1"), "BE");
    EXPECT_EQ(values(tag, "TIT3"), "LE");
    EXPECT_EQ(values(tag, "TOAL"), "be");
    EXPECT_EQ(values(tag, "TOPE"), "mk") << "an unknown encoding byte starting a mark is the text's start";
}

TEST_F(Id3v2ItemsTest, PicturesAreSetFromImageFieldsAndBuilt) {
    const ORVA_WCHAR description[] = {'f', 'r', 'o', 'n', 't', 0};
    // The picture data is 4 bytes, filled below; the 3 shows up in the frame as the byte after the
    // MIME type's terminator.
    ORVA_ID3V2_IMAGE* image = ORVA_Tag_ID3V2_FieldImageCreate("image/png", 3, description, 4);
    ASSERT_NE(image, nullptr);
    std::memcpy(image->Data, "\x89PNG", 4);
    // The description comes back in a newly allocated text, given back with ORVA_Text_Release.
    auto* utf8 = static_cast<char*>(ORVA_Tag_ID3V2_FieldImageGetDescribe(image, ORVA_TEXT_UTF8));
    ASSERT_NE(utf8, nullptr);
    EXPECT_STREQ(utf8, "front");
    ORVA_Text_Release(utf8);

    // The whole image record is passed as the binary value, and the item builds the APIC frame
    // from it.
    ASSERT_EQ(ORVA_Tag_SetItemAsBinary(tag, "APIC", image, sizeof *image), 1u);
    EXPECT_EQ(data_of("APIC"), join({{3}, text("image/png"), {0, 3}, text("front"), {0}, text("\x89PNG")}));
    ORVA_ID3V2_IMAGE held;
    // Reading the item fills a caller's record and returns its size; the Data pointer belongs to
    // the item, so the test never frees it.
    ASSERT_EQ(ORVA_Tag_GetItemAsBinary(tag, "APIC", &held, sizeof held), sizeof held);
    EXPECT_NE(held.Data, image->Data) << "the item holds its own copy";
    EXPECT_EQ(ORVA_Tag_SetItemAsBinary(tag, "APIC", image, 8), 0u) << "too short for an image field";

    // Resizing keeps the leading bytes; the description can be dropped.
    ASSERT_EQ(ORVA_Tag_ID3V2_FieldImageResizeBuffer(image, 2), 1u);
    EXPECT_EQ(image->DataSize, 2u);
    EXPECT_EQ(std::memcmp(image->Data, "\x89P", 2), 0);
    ASSERT_EQ(ORVA_Tag_ID3V2_FieldImageSetDescribeW(image, nullptr), 1u);
    // After a null description is set, reading it gives null.
    EXPECT_EQ(ORVA_Tag_ID3V2_FieldImageGetDescribe(image, ORVA_TEXT_UTF8), nullptr);
    EXPECT_EQ(ORVA_Tag_ID3V2_FieldImageDelete(image), 1u);
    EXPECT_EQ(ORVA_Tag_ID3V2_FieldImageDelete(nullptr), 0u);
    EXPECT_EQ(ORVA_Tag_ID3V2_FieldImageResizeBuffer(nullptr, 4), 0u);
    EXPECT_EQ(ORVA_Tag_ID3V2_FieldImageSetDescribeW(nullptr, description), 0u);

    // A MIME type longer than the field holds is cut and stays terminated.
    ORVA_ID3V2_IMAGE* long_mime = ORVA_Tag_ID3V2_FieldImageCreate(std::string(40, 'm').c_str(), 0, nullptr, 0);
    ASSERT_NE(long_mime, nullptr);
    // A 40-character type is cut to 31 characters plus the terminator.
    EXPECT_EQ(std::strlen(long_mime->Mime), 31u);
    ORVA_Tag_ID3V2_FieldImageDelete(long_mime);
}

TEST_F(Id3v2ItemsTest, BinaryValuesOfTextFramesAreUtf16UpToTheirEnd) {
    // No terminator inside the bytes: the text ends with them.
    const unsigned char units[] = {'a', 0, 'b', 0, 'c', 0};
    // 4 bytes are two UTF-16 units, so the 'c' past the given length is never read.
    ASSERT_EQ(ORVA_Tag_SetItemAsBinary(tag, "ORVA_ALBUM", units, 4), 1u);
    EXPECT_EQ(values(tag, "ORVA_ALBUM"), "ab");
    EXPECT_EQ(ORVA_Tag_GetItemAsBinary(tag, "ORVA_ALBUM", nullptr, 0), 4u) << "the frame data: 3, a, b, 0";
    EXPECT_EQ(ORVA_Tag_SetItemAsBinary(tag, "ABCD", units, 4), 0u);
}

TEST_F(Id3v2ItemsTest, SetItemTakesARecordAsFrameData) {
    // The record's data is the frame data as stored: encoding byte 3 and then "abc". The record's
    // own name "x" plays no part in where the item goes.
    ORVA_TAG_FIELD* record = ORVA_Tag_AllocField("x", sizeof(ORVA_TAG_FIELD), 4);
    ASSERT_NE(record, nullptr);
    std::memcpy(record->Data, "\x03" "abc", 4);
    ASSERT_EQ(ORVA_Tag_SetItem(tag, "ORVA_ALBUM", record), 1u);
    EXPECT_EQ(values(tag, "ORVA_ALBUM"), "abc");
    EXPECT_EQ(item_names(tag), (std::vector<std::string>{"ORVA_ALBUM"}));
    EXPECT_EQ(ORVA_Tag_DelItemByName(tag, "ORVA_ALBUM"), 1u);
    EXPECT_EQ(ORVA_Tag_GetItemNums(tag), 0u);
}

TEST_F(Id3v2ItemsTest, MisspeltRecordingTimeReadsAsTheYearInEveryVersion) {
    // Saved as TRDC, a version 2.3 frame would come back as TDRC when the
    // version 2.4 tag is read again.
    for (const uint8_t major : {3, 4}) {
        ORVA_Tag_Clear(tag);
        const Bytes frame = major == 3 ? frame23("TRDC", {0, '1', '9'}) : frame24("TRDC", {0, '1', '9'});
        ASSERT_EQ(load(tag_of(major, 0, frame)), 1u);
        // In both versions the frame must be listed only as ORVA_YEAR.
        EXPECT_EQ(item_names(tag), (std::vector<std::string>{"ORVA_YEAR"})) << int(major);
    }
}

// Damaged tags: each gives the failure of its kind without reading out of
// bounds (the sanitizers watch) and without writing to the stream. A tag
// read only in part refuses to be saved, since that would drop the rest.
struct DamagedCase {
    // One damaged file per case; load_result is Load's expected return value, and 0 means the tag
    // was refused outright.
    const char* what;
    Bytes file;
    uint32_t load_result;
    uint32_t items;  // read before the damage
    bool whole;      // read to its end, so Save may write it back
};

std::vector<DamagedCase> damaged_cases() {
    const Bytes title = frame24("TIT2", {3, 'o', 'k'});
    // An ID3 version 4 header whose size bytes are all 0xFF claims far more than the stream holds.
    Bytes four_gib = {'I', 'D', '3', 4, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    Bytes too_long_frame = title;
    too_long_frame[7] = 0x7F;  // the size claims far more than the tag holds
    Bytes cut_body = tag_of(4, 0, title);
    // Two bytes are dropped, so the body is shorter than the header's size.
    cut_body.resize(cut_body.size() - 2);
    // An extended header that declares 1000 bytes inside a body far smaller.
    Bytes extended_too_big = syncsafe(1000);
    extended_too_big.insert(extended_too_big.end(), {1, 0});
    // Cases with load_result 1 keep the items read before the damage. Those with whole false
    // stopped early, and Save must refuse them with ORVA_ERROR_TAG_INCOMPLETE.
    return {
        {"no ID3", text("IDX\x04\x00\x00\x00\x00\x00\x00"), 0, 0, true},
        {"short header", text("ID3\x04"), 0, 0, true},
        {"a size of 4 GiB", four_gib, 0, 0, true},
        {"a body shorter than its size", cut_body, 0, 0, true},
        {"an extended header larger than the body", tag_of(4, 0x40, join({extended_too_big, title})), 0, 0, true},
        {"a version 2.3 extended header larger than the body", tag_of(3, 0x40, join({syncsafe(14), title})), 0, 0,
         true},
        {"major version 5", tag_of(5, 0, title), 0, 0, true},
        {"a footer flag with a body of three bytes", tag_of(4, 0x10, {1, 2, 3}), 1, 0, false},
        {"a frame past the tag's end", tag_of(4, 0, join({title, too_long_frame})), 1, 1, false},
        {"a frame header cut by the tag's end", tag_of(4, 0, join({title, text("TPE1\x00\x00")})), 1, 1, false},
        {"padding", tag_of(4, 0, join({title, Bytes(30, 0)})), 1, 1, true},
        {"a frame of size 0 is passed over", tag_of(4, 0, join({title, frame24("TPE1", {}), title})), 1, 2, true},
        {"an indicator frame of four bytes", tag_of(4, 0, join({title, frame24("TPE1", {0, 0, 0, 1}, 0, 1)})), 1, 1,
         false},
        {"a lower-case frame ID", tag_of(4, 0, join({title, frame24("tpe1", {3, 'a'})})), 1, 1, false},
        {"a version 2.2 frame past the end", tag_of(2, 0, text("TT2\x00\x01\x00\x00")), 1, 0, false},
        {"text without terminator", tag_of(4, 0, frame24("TXXX", {0, 'a', 'b'})), 1, 1, true},
        {"UTF-16 text of an odd size", tag_of(4, 0, frame24("TPE1", {1, 0xFF, 0xFE, 'a', 0, 'b'})), 1, 1, true},
        {"a picture without MIME terminator", tag_of(4, 0, frame24("APIC", join({{0}, text("image/png")}))), 1, 1,
         true},
        {"a picture without description terminator", tag_of(4, 0, frame24("APIC", {1, 'i', 0, 3, 0xFF, 0xFE, 'a'})),
         1, 1, true},
        {"a comment too short for its language", tag_of(4, 0, frame24("COMM", {0, 'e'})), 1, 1, true},
        {"a version 2.3 compressed frame too short for its size", tag_of(3, 0, frame23("TIT3", {0, 0}, 0, 0x80)), 1,
         0, false},
        {"a compressed frame of version 2.4 is kept and reading goes on",
         tag_of(4, 0, join({frame24("TIT3", {0, 0, 0, 5, 0x78, 0x9C, 1, 2}, 0, 0x09), title})), 1, 2, true},
    };
}

TEST_F(Id3v2ItemsTest, DamagedTagsFailOrStopWithoutReadingOutOfBounds) {
    for (const DamagedCase& c : damaged_cases()) {
        ORVA_Tag_Clear(tag);
        EXPECT_EQ(load(c.file), c.load_result) << c.what;
        EXPECT_EQ(ORVA_Tag_GetItemNums(tag), c.items) << c.what;
        // Loading, even a refused load, must leave the stream's bytes as they were.
        EXPECT_EQ(contents_of(stream), c.file) << c.what << ": the stream is not written";
        for (uint32_t i = 0; i < ORVA_Tag_GetItemNums(tag); ++i) {
            char name[ORVA_TAG_NAME_BYTES] = {};
            ORVA_Tag_GetItemNameByIndex(tag, i, name, sizeof name);
            // Reading every value makes each read happen within its own frame's bytes.
            values(tag, name);  // every value reads within its bytes
        }
        if (c.load_result == 0) continue;
        ORVA_SetLastError(0);
        // Save is handed the stream rewound to its start, as after a fresh open.
        ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
        EXPECT_EQ(ORVA_Tag_Save(tag, stream), c.whole ? 1u : 0u) << c.what;
        if (!c.whole) {
            EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_TAG_INCOMPLETE)) << c.what;
            EXPECT_EQ(contents_of(stream), c.file) << c.what << ": a refused save leaves the stream alone";
        }
    }
    // Skip gives up on the same header as Load.
    stream = TagTest::stream({'I', 'D', '3', 4, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0});
    // The same oversized header plus one byte makes Skip return ORVA_TAG_NO_ITEM.
    EXPECT_EQ(ORVA_Tag_ID3V2_Skip(stream, 1), ORVA_TAG_NO_ITEM);
}

TEST_F(Id3v2ItemsTest, ExportsCheckTheirArguments) {
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Tag_CreateID3V2(nullptr), nullptr);
    // Creating a tag from a null instance fails and sets INVALID_ARGUMENT.
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_INVALID_ARGUMENT));
    // The type starts at 9, so the next check only passes if GetType wrote it.
    uint32_t type = 9;
    ASSERT_EQ(ORVA_Tag_GetType(tag, &type), 1u);
    EXPECT_EQ(type, ORVA_TAG_ID3V2);
    // A missing item gives ORVA_TAG_NO_ITEM from the string read and 0 from the integer read.
    EXPECT_EQ(ORVA_Tag_GetItemAsString(tag, "ORVA_TITLE", nullptr, 0), ORVA_TAG_NO_ITEM);
    int32_t value = 0;
    EXPECT_EQ(ORVA_Tag_GetItemAsInt(tag, "ORVA_TITLE", &value), 0u);
    // An ID3v2 tag has no children; asking for them returns 0 and sets ORVA_ERROR_NO_OPERATION.
    EXPECT_EQ(ORVA_Tag_GetChildNums(tag), 0u);
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_NO_OPERATION));
    EXPECT_EQ(ORVA_Tag_GetDefaultCoderType(tag), uint32_t(ORVA_TEXT_OS_DEFAULT2));
    // A new tag's header starts at major version 4 with no flags.
    const ORVA_ID3V2_HEADER* header = static_cast<ORVA_ID3V2_HEADER*>(ORVA_Tag_GetHeader(tag));
    EXPECT_EQ(header->Major, 4);
    EXPECT_EQ(header->Flags, 0);
    // The service table hands out the same functions.
    EXPECT_EQ(instance->Tag_CreateID3V2, &ORVA_Tag_CreateID3V2);
    EXPECT_EQ(instance->Tag_ID3V2_TagNameToFrameID, &ORVA_Tag_ID3V2_TagNameToFrameID);
}

}  // namespace
}  // namespace tag_test
