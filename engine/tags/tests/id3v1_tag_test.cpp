// ID3v1 tags: the last 128 bytes of a stream.
#include <gtest/gtest.h>

#include <cstring>

#include "tags/tests/tag_streams.h"
#include "tags/tests/test_tag.h"

namespace {

using tag_test::Bytes;
using tag_test::bytes_of;

// Lays out a 128-byte tag: "TAG" at 0, the title from 3, year at 93, comment at 97, track at 126
// and genre at 127. Byte 125 stays zero, the ID3v1.1 marker that makes byte 126 a track.
Bytes id3v1(const char* title, uint8_t track, uint8_t genre) {
    Bytes out(128, 0);
    std::memcpy(out.data(), "TAG", 3);
    std::memcpy(&out[3], title, std::strlen(title));
    std::memcpy(&out[93], "1999", 4);
    std::memcpy(&out[97], "note", 4);
    out[126] = track;
    out[127] = genre;
    return out;
}

class Id3v1TagTest : public tag_test::TagTest {
protected:
    // Each call gives a new ID3v1 tag handed to the fixture's keep.
    ORVA_TAG* v1() { return keep(ORVA_Tag_CreateID3V1(instance)); }
};

const Bytes kAudio = bytes_of("audio audio audio");

TEST_F(Id3v1TagTest, LoadReadsFieldsTrackAndGenre) {
    Bytes file = kAudio;
    // A 30-character title fills its field with no terminator; genre 200 lies past the genre
    // table.
    tag_test::append(&file, id3v1("A full thirty character title!", 7, 200));
    ORVA_TAG* tag = v1();
    ASSERT_EQ(ORVA_Tag_Load(tag, stream(file)), 1u);
    EXPECT_EQ(tag_test::read_text(tag, "ORVA_TITLE"), "A full thirty character title!");  // no terminator in the file
    EXPECT_EQ(tag_test::read_text(tag, "ORVA_YEAR"), "1999");
    EXPECT_EQ(tag_test::read_text(tag, "ORVA_COMMENT"), "note");
    // An out-of-range genre byte reads as "Other" text and as the integer 148.
    EXPECT_EQ(tag_test::read_text(tag, "ORVA_GENRE"), "Other");
    int32_t value = 0;
    ASSERT_EQ(ORVA_Tag_GetItemAsInt(tag, "ORVA_TRACK", &value), 1u);
    EXPECT_EQ(value, 7);
    ASSERT_EQ(ORVA_Tag_GetItemAsInt(tag, "ORVA_GENRE", &value), 1u);
    EXPECT_EQ(value, 148);
    ASSERT_EQ(ORVA_Tag_GetItemAsInt(tag, "ORVA_YEAR", &value), 1u);
    EXPECT_EQ(value, 1999);

    // Without the ID3v1.1 zero byte the comment's last bytes are no track.
    file[file.size() - 3] = 'x';
    ORVA_TAG* plain = v1();
    ASSERT_EQ(ORVA_Tag_Load(plain, stream(file)), 1u);
    EXPECT_EQ(ORVA_Tag_GetItemAsInt(plain, "ORVA_TRACK", &value), 0u);
}

TEST_F(Id3v1TagTest, SaveOverwritesTheTagOrAppendsOne) {
    ORVA_TAG* tag = v1();
    ORVA_Tag_SetItemAsString(tag, "ORVA_TITLE", tag_test::wide("New").c_str());
    ASSERT_EQ(ORVA_Tag_SetItemAsString(tag, "ORVA_GENRE", tag_test::wide("Synthpop").c_str()), 1u);
    ORVA_Tag_SetItemAsInt(tag, "ORVA_TRACK", 12);
    EXPECT_EQ(tag_test::read_text(tag, "ORVA_GENRE"), "Synthpop");

    Bytes file = kAudio;
    tag_test::append(&file, id3v1("Old", 1, 3));
    // The first run starts from audio with no tag, so the save appends one. The second starts from
    // audio followed by an old tag, so the save overwrites it. Both must end as the audio plus
    // exactly 128 bytes.
    for (const Bytes& before : {kAudio, file}) {
        ORVA_STREAM* s = stream(before);
        ASSERT_EQ(ORVA_Tag_Save(tag, s), 1u);
        const Bytes after = tag_test::contents_of(s);
        ASSERT_EQ(after.size(), kAudio.size() + 128);
        EXPECT_EQ(Bytes(after.begin(), after.begin() + kAudio.size()), kAudio);
        // The title is followed by zero padding, so the byte after "New" is 0.
        EXPECT_EQ(std::memcmp(&after[kAudio.size()], "TAGNew\0", 7), 0);
        EXPECT_EQ(after[after.size() - 3], 0);
        EXPECT_EQ(after[after.size() - 2], 12);
        // 147 is the genre table index of "Synthpop".
        EXPECT_EQ(after[after.size() - 1], 147);
    }
}

// "TAG" inside the audio is not a tag: saving must not overwrite it.
TEST_F(Id3v1TagTest, TagTextThatIsNotTheLast128BytesIsAudio) {
    Bytes file = kAudio;
    tag_test::append(&file, bytes_of("TAG"));
    // After "TAG" come 300 bytes of 'a', so the last 128 bytes do not start with "TAG" and no tag
    // is found.
    file.resize(file.size() + 300, 'a');
    ORVA_TAG* tag = v1();
    EXPECT_EQ(ORVA_Tag_Load(tag, stream(file)), 0u);
    ORVA_STREAM* s = stream(file);
    // Erase returns 0 when there is no tag, and Save then appends a new one behind all the bytes.
    EXPECT_EQ(ORVA_Tag_Erase(tag, s, 1, nullptr, nullptr), 0u);
    ASSERT_EQ(ORVA_Tag_Save(tag, s), 1u);
    const Bytes after = tag_test::contents_of(s);
    EXPECT_EQ(Bytes(after.begin(), after.begin() + file.size()), file);
    EXPECT_EQ(after.size(), file.size() + 128);
}

TEST_F(Id3v1TagTest, EraseReportsAndCuts) {
    Bytes file = kAudio;
    tag_test::append(&file, id3v1("Gone", 0, 1));
    ORVA_STREAM* s = stream(file);
    ORVA_TAG* tag = v1();
    uint64_t position = 0, length = 0;
    // With 0 as the third argument Erase only reports where the tag sits (17, 128) and leaves the
    // stream unchanged. The tag still counts as modified.
    ASSERT_EQ(ORVA_Tag_Erase(tag, s, 0, &position, &length), 1u);
    EXPECT_EQ(position, kAudio.size());
    EXPECT_EQ(length, 128u);
    EXPECT_EQ(ORVA_Tag_IsModified(tag), 1u);
    EXPECT_EQ(tag_test::contents_of(s), file);
    // With 1 the 128 bytes are cut, and the modified flag is cleared again.
    ASSERT_EQ(ORVA_Tag_Erase(tag, s, 1, nullptr, nullptr), 1u);
    EXPECT_EQ(tag_test::contents_of(s), kAudio);
    EXPECT_EQ(ORVA_Tag_IsModified(tag), 0u);
}

// The track byte and the track as text other formats hold convert both
// ways; text that is no track number from 0 to 255 is refused.
TEST_F(Id3v1TagTest, TrackReadsAndSetsAsItsNumberInText) {
    ORVA_TAG* tag = v1();
    const struct {
        const char* text;
        uint32_t set;
        int32_t track;
    } cases[] = {
        {"12", 1, 12}, {" 7/15 ", 1, 7}, {"255", 1, 255}, {"0", 1, 0}, {"256", 0, 0}, {"99999999999", 0, 0},
        {"", 0, 0},    {"x", 0, 0},      {"12a", 0, 0},   {"/3", 0, 0}, {"-1", 0, 0},
    };
    for (const auto& c : cases) {
        // Clearing first keeps a refused set from leaving the previous case's track readable, so
        // the read must fail exactly when the set did.
        ORVA_Tag_Clear(tag);
        EXPECT_EQ(ORVA_Tag_SetItemAsString(tag, "ORVA_TRACK", tag_test::wide(c.text).c_str()), c.set) << c.text;
        int32_t value = -1;
        EXPECT_EQ(ORVA_Tag_GetItemAsInt(tag, "ORVA_TRACK", &value), c.set) << c.text;
        if (c.set) {
            EXPECT_EQ(value, c.track) << c.text;
        }
    }
    // 300 does not fit the track byte and is refused.
    EXPECT_EQ(ORVA_Tag_SetItemAsInt(tag, "ORVA_TRACK", 300), 0u);
    ASSERT_EQ(ORVA_Tag_SetItemAsInt(tag, "ORVA_TRACK", 9), 1u);
    EXPECT_EQ(tag_test::read_text(tag, "ORVA_TRACK"), "9");
    char utf8[8] = {};
    // The result 2 counts the UTF-8 "9" and its terminator.
    EXPECT_EQ(ORVA_Tag_GetItemAsStringEx(tag, "ORVA_TRACK", utf8, sizeof utf8, 0, ORVA_TEXT_UTF8), 2u);
    EXPECT_STREQ(utf8, "9");
}

// Duplicating between real formats: the track goes through as its number.
TEST_F(Id3v1TagTest, TrackSurvivesDuplicationToAndFromOtherFormats) {
    ORVA_TAG* ape = keep(ORVA_Tag_CreateAPE(instance));
    // In the APE tag the track is plain text, which the duplicate turns into the ID3v1 track byte.
    ASSERT_EQ(ORVA_Tag_SetItemAsString(ape, "ORVA_TRACK", tag_test::wide("12").c_str()), 1u);
    ORVA_TAG* tag = v1();
    EXPECT_EQ(ORVA_Tag_Duplicate(tag, ape), 1u);
    ORVA_STREAM* s = stream(kAudio);
    ASSERT_EQ(ORVA_Tag_Save(tag, s), 1u);
    const Bytes saved = tag_test::contents_of(s);
    EXPECT_EQ(saved[saved.size() - 2], 12) << "the track byte";

    Bytes file = kAudio;
    tag_test::append(&file, id3v1("t", 7, 1));
    ORVA_TAG* read = v1();
    ASSERT_EQ(ORVA_Tag_Load(read, stream(file)), 1u);
    // Both the APE and the ID3v2 target must get the track byte 7 as text, and genre byte 1 as its
    // table name. The check only asks that Duplicate returns at least 1.
    for (ORVA_TAG* other : {keep(ORVA_Tag_CreateAPE(instance)), keep(ORVA_Tag_CreateID3V2(instance))}) {
        ASSERT_GE(ORVA_Tag_Duplicate(other, read), 1u);
        EXPECT_EQ(tag_test::read_text(other, "ORVA_TRACK"), "7");
        EXPECT_EQ(tag_test::read_text(other, "ORVA_GENRE"), "Classic Rock");
    }
    // A union fills its ID3v1 child from the APE child the same way.
    ORVA_TAG* both = keep(ORVA_Tag_CreateUnionInter(instance, 0x06));
    ORVA_TAG* ape_child = ORVA_Tag_GetChild(both, 0);
    ORVA_TAG* v1_child = ORVA_Tag_GetChild(both, 1);
    // "3/9" goes into child 0, and only its number 3 reaches child 1 through AutoDuplicateTag. The
    // source child is also in the target list.
    ASSERT_EQ(ORVA_Tag_SetItemAsString(ape_child, "ORVA_TRACK", tag_test::wide("3/9").c_str()), 1u);
    ORVA_TAG* targets[] = {ape_child, v1_child};
    EXPECT_EQ(ORVA_Tag_AutoDuplicateTag(ape_child, targets, 2), 1u);
    EXPECT_EQ(tag_test::read_text(v1_child, "ORVA_TRACK"), "3");
}

}  // namespace
