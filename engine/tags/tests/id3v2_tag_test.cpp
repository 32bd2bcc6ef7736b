// ID3v2 tags read from the files of the fixtures folder (versions 2.2 to
// 2.4, unsynchronisation, extended headers, frame flags of each version)
// and written back as version 2.4.
#include <cstring>

#include "tags/tests/fixtures/id3v2_fixtures.h"
#include "tags/tests/id3v2_test_support.h"
#include "tags/tests/test_tag.h"

namespace tag_test {
namespace {

using namespace id3v2_test;

// Copies a whole fixture array into a byte vector. N comes from the array type, so no length is
// passed that could disagree with the array.
template <size_t N>
Bytes bytes_of(const unsigned char (&array)[N]) {
    return Bytes(array, array + N);
}

// The audio that follows the tag in the fixture files. Tests compare the end of a saved stream
// with it to show that a save leaves the audio intact.
const Bytes kAudio = bytes_of(id3v2_fixtures::kAudio);

class Id3v2TagTest : public Id3v2Test {
protected:
    // Saves into the stream at 0 and loads the result into a fresh tag.
    ORVA_TAG* save_and_reload() {
        // Both calls get the stream at position 0. Without the second seek, Load would start
        // wherever Save left the stream. The reloaded tag belongs to the caller.
        ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
        EXPECT_EQ(ORVA_Tag_Save(tag, stream), 1u);
        ORVA_TAG* again = ORVA_Tag_CreateID3V2(instance);
        ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
        EXPECT_EQ(ORVA_Tag_Load(again, stream), 1u);
        return again;
    }

    // The bytes of the frame with that ID in a version 2.4 tag at the
    // stream's start: flags and data; empty when there is none.
    Bytes saved_frame(const char* id, uint16_t* flags = nullptr) {
        // Fewer than ten bytes cannot hold a tag header, so the answer is then empty.
        const Bytes all = contents_of(stream);
        if (all.size() < 10) return {};
        // Bytes 6 to 9 of the header hold the syncsafe body size, seven bits each, and end is
        // where frames stop. Example: size bytes 00 00 01 05 give 1 << 7 | 5 = 133, so frames lie
        // in bytes 10 to 142.
        const uint32_t end = 10 + (uint32_t(all[6]) << 21 | uint32_t(all[7]) << 14 | uint32_t(all[8]) << 7 | all[9]);
        // The walk stops once fewer than ten bytes, a frame header's length, remain before end.
        for (uint32_t at = 10; at + 10 <= end;) {
            // In version 2.4 a frame size is syncsafe too, unlike the plain sizes frame23 writes.
            const uint32_t size = uint32_t(all[at + 4]) << 21 | uint32_t(all[at + 5]) << 14 |
                                  uint32_t(all[at + 6]) << 7 | all[at + 7];
            if (std::memcmp(&all[at], id, 4) == 0) {
                // Status byte high, format byte low. Both 0x0009 and 0x0040 checked below sit
                // wholly in the format byte.
                if (flags) *flags = uint16_t(all[at + 8] << 8 | all[at + 9]);
                // Only the first frame with that ID counts, and only its data after the ten-byte
                // header is returned.
                return Bytes(all.begin() + at + 10, all.begin() + at + 10 + size);
            }
            // Frames lie back to back: the next starts ten header bytes plus this frame's data
            // size further on.
            at += 10 + size;
        }
        return {};
    }
};

TEST_F(Id3v2TagTest, Version23FramesLoadInReverseOrderUnderTheirVersion24Names) {
    ASSERT_EQ(load(bytes_of(id3v2_fixtures::kId3v223)), 1u);
    // mutagen writes TIT2 TPE1 TALB TYER TRCK COMM TXXX PRIV APIC, sorted
    // its own way; the items come out in the reverse of the file's order.
    const std::vector<std::string> names = item_names(tag);
    // Nine frames give nine items, TYER among them under the year name.
    ASSERT_EQ(names.size(), 9u);
    // The title is the file's first frame, so with the order reversed it is the last item.
    EXPECT_EQ(names.back(), "ORVA_TITLE");
    EXPECT_NE(std::find(names.begin(), names.end(), "ORVA_YEAR"), names.end()) << "TYER becomes TDRC";
    EXPECT_NE(std::find(names.begin(), names.end(), "PRIV"), names.end());

    // values narrows the UTF-16 it gets back, so the non-ASCII character appears as its UTF-8
    // bytes.
    EXPECT_EQ(values(tag, "ORVA_TITLE"), "Title \xC3\xBC");
    EXPECT_EQ(values(tag, "ORVA_ARTIST"), "Artist");  // UTF-16 with a mark
    EXPECT_EQ(values(tag, "ORVA_ALBUM"), "Album");
    EXPECT_EQ(values(tag, "TDRC"), "2004");
    EXPECT_EQ(values(tag, "ORVA_COMMENT"), "|A comment") << "the empty description comes first";
    EXPECT_EQ(values(tag, "TXXX"), "MOOD|calm");
    EXPECT_EQ(values(tag, "PRIV"), "<none>") << "raw frames have no text";
    int32_t track = 0;
    // The track is also readable as an integer, parsed from its text.
    EXPECT_EQ(ORVA_Tag_GetItemAsInt(tag, "ORVA_TRACK", &track), 1u);
    EXPECT_EQ(track, 7);

    // Until a save the header reports the version read from the file. After save_and_reload the
    // same tag reports 4, as checked in the save test.
    const ORVA_ID3V2_HEADER* header = static_cast<ORVA_ID3V2_HEADER*>(ORVA_Tag_GetHeader(tag));
    EXPECT_EQ(header->Major, 3);
    EXPECT_EQ(ORVA_Tag_IsLoaded(tag), 1u);
    // Loading alone leaves the tag unmodified.
    EXPECT_EQ(ORVA_Tag_IsModified(tag), 0u);
}

TEST_F(Id3v2TagTest, PicturesReadAsImageFields) {
    ASSERT_EQ(load(bytes_of(id3v2_fixtures::kId3v224)), 1u);
    ORVA_ID3V2_IMAGE image;
    // A null buffer of size 0 asks for the size needed, which for a picture is the size of the
    // ORVA_ID3V2_IMAGE record itself.
    ASSERT_EQ(ORVA_Tag_GetItemAsBinary(tag, "APIC", nullptr, 0), sizeof image);
    ASSERT_EQ(ORVA_Tag_GetItemAsBinary(tag, "APIC", &image, sizeof image), sizeof image);
    EXPECT_STREQ(image.Mime, "image/jpeg");
    EXPECT_EQ(image.PictureType, 3u);
    ASSERT_EQ(image.DataSize, sizeof id3v2_fixtures::kPicture);
    EXPECT_EQ(std::memcmp(image.Data, id3v2_fixtures::kPicture, image.DataSize), 0);
    // The description comes back as a new UTF-8 string that the caller frees with
    // ORVA_Text_Release.
    auto* description = static_cast<char*>(ORVA_Tag_ID3V2_FieldImageGetDescribe(&image, ORVA_TEXT_UTF8));
    ASSERT_NE(description, nullptr);
    EXPECT_STREQ(description, "cover");
    ORVA_Text_Release(description);
    // A picture has no text form, so reading it as a string reports ORVA_TAG_NO_ITEM rather than
    // an empty value.
    EXPECT_EQ(ORVA_Tag_GetItemAsString(tag, "APIC", nullptr, 0), ORVA_TAG_NO_ITEM);
}

TEST_F(Id3v2TagTest, SaveWritesVersion24InUtf8AndKeepsRawFramesAndTheAudio) {
    const Bytes file = bytes_of(id3v2_fixtures::kId3v223);
    ASSERT_EQ(load(file), 1u);
    ORVA_TAG* again = save_and_reload();
    const Bytes saved = contents_of(stream);
    EXPECT_EQ(saved[3], 4) << "major version";
    ASSERT_GE(saved.size(), kAudio.size());
    // The tail of the saved stream equals kAudio, so the new tag replaced the old one in front of
    // the audio and left what follows unchanged.
    EXPECT_TRUE(std::equal(kAudio.begin(), kAudio.end(), saved.end() - kAudio.size())) << "the audio is untouched";

    // Each text frame is saved as encoding byte 3, the UTF-8 text and a zero terminator.
    EXPECT_EQ(saved_frame("TIT2"), join({{3}, text("Title \xC3\xBC"), {0}}));
    EXPECT_EQ(saved_frame("TPE1"), join({{3}, text("Artist"), {0}})) << "UTF-16 became UTF-8";
    EXPECT_EQ(saved_frame("TDRC"), join({{3}, text("2004"), {0}}));
    // Encoding, language, the empty description's terminator, then the text and its terminator.
    EXPECT_EQ(saved_frame("COMM"), join({{3}, text("eng"), {0}, text("A comment"), {0}}));
    // Private frames hold owner, terminator and their bytes, with no encoding byte to rewrite.
    EXPECT_EQ(saved_frame("PRIV"), join({text("org.example"), {0, 0, 1, 0xFF, 2}})) << "kept as it was read";

    // The reloaded tag has all nine items, so nothing was lost in the move from 2.3 to 2.4.
    EXPECT_EQ(item_names(again).size(), 9u);
    EXPECT_EQ(values(again, "TXXX"), "MOOD|calm");
    EXPECT_EQ(ORVA_Tag_IsLoaded(tag), 1u);
    EXPECT_EQ(static_cast<ORVA_ID3V2_HEADER*>(ORVA_Tag_GetHeader(tag))->Major, 4);
    ORVA_CloseHandle(again);
}

TEST_F(Id3v2TagTest, Version22FramesAreRenamedAndThoseWithoutCounterpartAreDroppedOnSave) {
    ASSERT_EQ(load(bytes_of(id3v2_fixtures::kId3v222)), 1u);
    // Items come out in reverse of file order. Frames with a 2.4 counterpart take its name, while
    // XYZ and CRM keep their own.
    EXPECT_EQ(item_names(tag), (std::vector<std::string>{"XYZ", "CRM", "APIC", "ORVA_COMMENT", "ORVA_YEAR",
                                                           "ORVA_ARTIST", "ORVA_TITLE"}));
    EXPECT_EQ(values(tag, "ORVA_TITLE"), "Title22");
    EXPECT_EQ(values(tag, "ORVA_ARTIST"), "Art");
    EXPECT_EQ(values(tag, "ORVA_COMMENT"), "|Hi");
    ORVA_ID3V2_IMAGE image;
    ASSERT_EQ(ORVA_Tag_GetItemAsBinary(tag, "APIC", &image, sizeof image), sizeof image);
    EXPECT_STREQ(image.Mime, "image/jpg");
    EXPECT_EQ(image.DataSize, sizeof id3v2_fixtures::kPicture);

    // Three-character IDs cannot stand in a version 2.4 tag.
    ORVA_TAG* again = save_and_reload();
    // The save drops XYZ and CRM from the tag it was called on too, not only from the file.
    EXPECT_EQ(item_names(tag), (std::vector<std::string>{"APIC", "ORVA_COMMENT", "ORVA_YEAR", "ORVA_ARTIST",
                                                           "ORVA_TITLE"}));
    // The save writes items in their list order and loading reverses the file's order, so the
    // reloaded list runs backwards from tag's.
    EXPECT_EQ(item_names(again), (std::vector<std::string>{"ORVA_TITLE", "ORVA_ARTIST", "ORVA_YEAR",
                                                             "ORVA_COMMENT", "APIC"}));
    ASSERT_EQ(ORVA_Tag_GetItemAsBinary(again, "APIC", &image, sizeof image), sizeof image);
    EXPECT_STREQ(image.Mime, "image/jpg");
    EXPECT_EQ(std::memcmp(image.Data, id3v2_fixtures::kPicture, image.DataSize), 0);
    ORVA_CloseHandle(again);
}

TEST_F(Id3v2TagTest, Version23FlagsAreReadInTheirOwnLayoutAndCarriedOverTo24) {
    ASSERT_EQ(load(bytes_of(id3v2_fixtures::kId3v223ExtendedUnsync)), 1u);
    // TDAT keeps its own name, and its frame is saved further down.
    EXPECT_EQ(item_names(tag), (std::vector<std::string>{"PRIV", "TDAT", "ORVA_ALBUM", "TIT3", "ORVA_YEAR",
                                                           "ORVA_ARTIST", "ORVA_TITLE"}));
    EXPECT_EQ(values(tag, "ORVA_TITLE"), "ExtTitle") << "frames start after the extended header";
    EXPECT_EQ(values(tag, "ORVA_ARTIST"), "y\xC3\xBF") << "the body's unsynchronisation is undone";
    EXPECT_EQ(values(tag, "ORVA_ALBUM"), "<none>") << "a grouped frame is kept raw";

    ORVA_TAG* again = save_and_reload();
    uint16_t flags = 0;
    const Bytes compressed = saved_frame("TIT3", &flags);
    // Format bits 0x08 and 0x01 of version 2.4 are compression and the data-length indicator,
    // which 2.3 put in a layout of its own.
    EXPECT_EQ(flags, 0x0009) << "compression and data-length indicator of version 2.4";
    ASSERT_GT(compressed.size(), 4u);
    // With the indicator, the data begins with the uncompressed length in four syncsafe bytes. 20
    // is the encoding byte plus the 19 characters of "Compressed subtitle".
    EXPECT_EQ(Bytes(compressed.begin(), compressed.begin() + 4), syncsafe(20));
    // Saved as read: the group byte 7, then frame data starting with encoding 0.
    EXPECT_EQ(saved_frame("TALB", &flags), join({{7, 0}, text("Grouped")}));
    EXPECT_EQ(flags, 0x0040) << "grouping of version 2.4";
    EXPECT_EQ(saved_frame("TDAT", &flags), join({{0}, text("1503")})) << "obsolete frames are kept";
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(saved_frame("PRIV"), join({text("me"), {0, 0xFF, 0xE0, 0xFF}}));
    EXPECT_EQ(item_names(again).size(), 7u);
    ORVA_CloseHandle(again);
}

TEST_F(Id3v2TagTest, Version24UnsynchronisationIndicatorAndPlainSizes) {
    ASSERT_EQ(load(bytes_of(id3v2_fixtures::kId3v224Unsync)), 1u);
    EXPECT_EQ(values(tag, "ORVA_TITLE"), "T\xC3\xBF");
    EXPECT_EQ(values(tag, "ORVA_ARTIST"), "Indicated") << "the data-length indicator is skipped";
    // 199 characters put the frame size above 127, where the syncsafe and plain encodings of a
    // size differ.
    EXPECT_EQ(values(tag, "ORVA_ALBUM"), std::string(199, 'L')) << "a plain size that points at the next frame";
    EXPECT_EQ(values(tag, "ORVA_TRACK"), "3");
    // A raw item is read through ORVA_Tag_GetItem, whose Data and Size hold the frame data as
    // loaded.
    const ORVA_TAG_FIELD* priv = ORVA_Tag_GetItem(tag, "PRIV");
    ASSERT_NE(priv, nullptr);
    EXPECT_EQ(Bytes(static_cast<unsigned char*>(priv->Data), static_cast<unsigned char*>(priv->Data) + priv->Size),
              join({text("me"), {0, 0xFF, 0xE0, 0, 0xFF}}));

    ORVA_TAG* again = save_and_reload();
    // flags starts at 0xFFFF, so the check shows saved_frame wrote a zero rather than leaving it
    // alone.
    uint16_t flags = 0xFFFF;
    EXPECT_EQ(saved_frame("PRIV", &flags), join({text("me"), {0, 0xFF, 0xE0, 0, 0xFF}}));
    EXPECT_EQ(flags, 0) << "unsynchronisation no longer describes the data";
    // Bit 0x80 of header byte 5 is the tag's unsynchronisation flag.
    EXPECT_EQ(contents_of(stream)[5] & 0x80, 0) << "the tag is written without unsynchronisation";
    EXPECT_EQ(values(again, "ORVA_TITLE"), "T\xC3\xBF");
    EXPECT_EQ(values(again, "ORVA_ARTIST"), "Indicated");
    ORVA_CloseHandle(again);
}

TEST_F(Id3v2TagTest, SaveReplacesAnOldTagOfAnySizeAndAddsOneWhereThereWasNone) {
    // No tag: the audio moves behind the new one.
    stream = TagTest::stream(kAudio);
    ASSERT_EQ(ORVA_Tag_SetItemAsString(tag, "ORVA_TITLE", wide("x").c_str()), 1u);
    ASSERT_EQ(ORVA_Tag_Save(tag, stream), 1u);
    // The expected bytes come from tag_of and frame24, so the new tag holds exactly one frame and
    // no padding.
    EXPECT_EQ(contents_of(stream), join({tag_of(4, 0, frame24("TIT2", {3, 'x', 0})), kAudio}));
    // A longer title, then a shorter one: the old tag is replaced each time.
    ASSERT_EQ(ORVA_Tag_SetItemAsString(tag, "ORVA_TITLE", wide("a longer title").c_str()), 1u);
    // The tag grows, and the audio moves back behind it.
    ASSERT_EQ(ORVA_Tag_Save(tag, stream), 1u);
    EXPECT_EQ(contents_of(stream), join({tag_of(4, 0, frame24("TIT2", join({{3}, text("a longer title"), {0}}))),
                                           kAudio}));
    ASSERT_EQ(ORVA_Tag_SetItemAsString(tag, "ORVA_TITLE", wide("y").c_str()), 1u);
    // The tag shrinks, and the audio follows straight after it with no leftover bytes between.
    ASSERT_EQ(ORVA_Tag_Save(tag, stream), 1u);
    EXPECT_EQ(contents_of(stream), join({tag_of(4, 0, frame24("TIT2", {3, 'y', 0})), kAudio}));
}

TEST_F(Id3v2TagTest, SaveThatCannotGrowTheStreamLeavesItsBytesAsTheyWere) {
    const Bytes file = bytes_of(id3v2_fixtures::kId3v224);
    ASSERT_EQ(load(file), 1u);
    // A 300-character title makes the tag larger than the file's, so the save has to grow the
    // stream.
    ASSERT_EQ(ORVA_Tag_SetItemAsString(tag, "ORVA_TITLE", wide(std::string(300, 't').c_str()).c_str()), 1u);
    // Neither the file's own size nor 100 bytes more leaves room for the larger tag. The save
    // returns 0, and the stream beneath the wrapper keeps every byte.
    for (const uint64_t limit : {uint64_t(file.size()), uint64_t(file.size() + 100)}) {
        tag_test::LimitedStream limited = tag_test::limited_stream(stream, limit);
        ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
        EXPECT_EQ(ORVA_Tag_Save(tag, &limited.record), 0u) << limit;
        EXPECT_EQ(contents_of(stream), file) << limit;
    }
    // With room the same save succeeds.
    tag_test::LimitedStream roomy = tag_test::limited_stream(stream, file.size() + 4096);
    ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
    EXPECT_EQ(ORVA_Tag_Save(tag, &roomy.record), 1u);
    EXPECT_NE(contents_of(stream), file);
}

TEST_F(Id3v2TagTest, EraseReportsTheTagAndCutsItWhenAsked) {
    const Bytes file = bytes_of(id3v2_fixtures::kId3v224);
    ASSERT_EQ(load(file), 1u);
    ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
    // position starts at 9, so the check shows Erase set it to the tag's offset.
    uint64_t position = 9, length = 0;
    // With 0 as third argument, Erase only reports where the tag lies and how long it is. The
    // stream keeps its bytes, yet the tag now counts as modified and not loaded.
    ASSERT_EQ(ORVA_Tag_Erase(tag, stream, 0, &position, &length), 1u);
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(length, id3v2_fixtures::kId3v224TagBytes);
    EXPECT_EQ(ORVA_Tag_IsModified(tag), 1u);
    EXPECT_EQ(ORVA_Tag_IsLoaded(tag), 0u);
    EXPECT_EQ(contents_of(stream), file);
    // With 1 the tag's bytes are cut out, only the audio remains, and the tag is no longer marked
    // modified.
    ASSERT_EQ(ORVA_Tag_Erase(tag, stream, 1, nullptr, nullptr), 1u);
    EXPECT_EQ(contents_of(stream), kAudio);
    EXPECT_EQ(ORVA_Tag_IsModified(tag), 0u);
    EXPECT_EQ(ORVA_Tag_Erase(tag, stream, 1, nullptr, nullptr), 0u) << "no tag left";
}

TEST_F(Id3v2TagTest, SkipMeasuresTheTagAndPlacesTheStream) {
    stream = TagTest::stream(join({text("xx"), bytes_of(id3v2_fixtures::kId3v224)}));
    // The second argument sets where the stream is left. 1 leaves the position as it was, and 0
    // moves it past the tag. Where no tag starts, here at the text "xx", the position stays.
    EXPECT_EQ(ORVA_Tag_ID3V2_Skip(stream, 0), ORVA_TAG_NO_ITEM) << "no ID3 at position 0";
    // at starts at 9, so Tell64 must overwrite it.
    uint64_t at = 9;
    ORVA_Stream_Tell64(stream, &at);
    EXPECT_EQ(at, 0u);
    ORVA_Stream_Seek64(stream, 2, ORVA_SEEK_BEGIN);
    EXPECT_EQ(ORVA_Tag_ID3V2_Skip(stream, 1), id3v2_fixtures::kId3v224TagBytes);
    ORVA_Stream_Tell64(stream, &at);
    EXPECT_EQ(at, 2u);
    EXPECT_EQ(ORVA_Tag_ID3V2_Skip(stream, 0), id3v2_fixtures::kId3v224TagBytes);
    ORVA_Stream_Tell64(stream, &at);
    // The tag began at 2, the length of the prefix, so the stream ends up at 2 plus the tag's
    // length.
    EXPECT_EQ(at, 2u + id3v2_fixtures::kId3v224TagBytes);

    // A footer counts ten bytes more.
    stream = TagTest::stream(join({tag_of(4, 0x10, Bytes(20, 0)), kAudio}));
    // Header flag 0x10 announces a footer: 10 header bytes, 20 of body and 10 of footer make 40.
    EXPECT_EQ(ORVA_Tag_ID3V2_Skip(stream, 1), 40u);

    // The last error is reset, so the check below sees only what the null stream sets.
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Tag_ID3V2_Skip(nullptr, 1), ORVA_TAG_NO_ITEM);
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_INVALID_ARGUMENT));
}

// A picture larger than 1 MiB before other frames, as taggers write covers:
// every frame is read, and changing the title keeps the picture and the rest.
TEST_F(Id3v2TagTest, FramesOfAnySizeWithinTheTagAreReadAndKept) {
    Bytes picture(1363149, 0);  // 1.3 MiB
    // A pattern that varies with i makes a shifted or truncated copy fail the comparison, which
    // zeros would not.
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i * 7 + i / 251);
    // APIC data: encoding 0, the MIME type and its terminator, picture type 3, an empty
    // description's terminator, then the picture.
    const Bytes apic = frame24("APIC", join({{0}, text("image/jpeg"), {0, 3, 0}, picture}));
    ASSERT_EQ(load(join({tag_of(4, 0, join({apic, frame24("TPE1", {3, 'A', 'r', 't'}), frame24("TALB", {3, 'L', 'P'})})),
                         kAudio})),
              1u);
    // The picture comes first in the file, so with the order reversed it is the last item.
    EXPECT_EQ(item_names(tag), (std::vector<std::string>{"ORVA_ALBUM", "ORVA_ARTIST", "APIC"}));
    ASSERT_EQ(ORVA_Tag_SetItemAsString(tag, "ORVA_TITLE", wide("New song").c_str()), 1u);
    ORVA_TAG* again = keep(save_and_reload());
    EXPECT_EQ(values(again, "ORVA_ARTIST"), "Art");
    EXPECT_EQ(values(again, "ORVA_ALBUM"), "LP");
    EXPECT_EQ(values(again, "ORVA_TITLE"), "New song");
    ORVA_ID3V2_IMAGE read{};
    ASSERT_EQ(ORVA_Tag_GetItemAsBinary(again, "APIC", &read, sizeof read), uint32_t(sizeof read));
    ASSERT_EQ(read.DataSize, picture.size());
    EXPECT_EQ(Bytes(static_cast<uint8_t*>(read.Data), static_cast<uint8_t*>(read.Data) + read.DataSize), picture);
    const Bytes all = contents_of(stream);
    EXPECT_EQ(Bytes(all.end() - kAudio.size(), all.end()), kAudio);

    // A 2 MiB picture the engine writes itself reads back.
    const ORVA_WCHAR description[] = {'b', 'i', 'g', 0};
    // 2u << 20 is 2097152 bytes, 2 MiB, and Data is that large, filled with 0x5A below.
    ORVA_ID3V2_IMAGE* big = ORVA_Tag_ID3V2_FieldImageCreate("image/png", 3, description, 2u << 20);
    ASSERT_NE(big, nullptr);
    std::memset(big->Data, 0x5A, big->DataSize);
    ORVA_TAG* written = keep(ORVA_Tag_CreateID3V2(instance));
    ASSERT_EQ(ORVA_Tag_SetItemAsBinary(written, "APIC", big, sizeof *big), 1u);
    ORVA_Tag_ID3V2_FieldImageDelete(big);
    // The engine's own large frame is saved onto plain audio, then loaded into tag.
    stream = TagTest::stream(kAudio);
    ASSERT_EQ(ORVA_Tag_Save(written, stream), 1u);
    ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
    ASSERT_EQ(ORVA_Tag_Load(tag, stream), 1u);
    ASSERT_EQ(ORVA_Tag_GetItemAsBinary(tag, "APIC", &read, sizeof read), uint32_t(sizeof read));
    EXPECT_EQ(read.DataSize, 2u << 20);
}

// The footer of a version 2.4 tag follows its body; the body's size never
// counted it, so the last frame is a frame like the others.
TEST_F(Id3v2TagTest, ATagWithFooterKeepsItsLastFrame) {
    // Two frames. The second is the last one before the footer.
    const Bytes body = join({frame24("TIT2", {3, 'T'}), frame24("TPE1", {3, 'P'})});
    // The footer is the header with its ID turned to "3DI": built by tag_of with the same flags
    // and size, then cut to ten bytes.
    Bytes footer = tag_of(4, 0x10, body);
    footer.resize(10);
    std::memcpy(footer.data(), "3DI", 3);
    // The body size leaves out the footer, so the reader stops at the body's end and reads the
    // footer as no frame.
    ASSERT_EQ(load(join({tag_of(4, 0x10, body), footer, kAudio})), 1u);
    EXPECT_EQ(item_names(tag), (std::vector<std::string>{"ORVA_ARTIST", "ORVA_TITLE"}));
    ORVA_TAG* again = keep(save_and_reload());
    EXPECT_EQ(values(again, "ORVA_ARTIST"), "P");
    const Bytes all = contents_of(stream);
    EXPECT_EQ(Bytes(all.end() - kAudio.size(), all.end()), kAudio) << "the old tag went with its footer";
}

// A tag read only in part is not written back unless the caller clears it
// on purpose.
TEST_F(Id3v2TagTest, ATagReadInPartIsSavedOnlyAfterClear) {
    // A valid TIT2 is followed by bytes that form no frame, so the tag loads in part while Load
    // still returns 1.
    const Bytes file = join({tag_of(3, 0, join({frame23("TIT2", {0, 'a'}), text("\x01garbage")})), kAudio});
    ASSERT_EQ(load(file), 1u);
    ASSERT_EQ(ORVA_Tag_SetItemAsString(tag, "ORVA_TITLE", wide("b").c_str()), 1u);
    ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
    // Save refuses with ORVA_ERROR_TAG_INCOMPLETE, and the file is left as it was, unread part
    // included.
    EXPECT_EQ(ORVA_Tag_Save(tag, stream), 0u);
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_TAG_INCOMPLETE));
    EXPECT_EQ(contents_of(stream), file);
    // After Clear the same kind of save goes through.
    ORVA_Tag_Clear(tag);
    ASSERT_EQ(ORVA_Tag_SetItemAsString(tag, "ORVA_TITLE", wide("c").c_str()), 1u);
    ORVA_TAG* again = keep(save_and_reload());
    EXPECT_EQ(values(again, "ORVA_TITLE"), "c");
}

// Encoding 3 is plain UTF-8: a value that begins with U+FEFF keeps it, in
// the first value and in later ones.
TEST_F(Id3v2TagTest, Utf8TextKeepsALeadingByteOrderMarkCharacter) {
    // 0xFEFF as the first character of the title.
    const ORVA_WCHAR title[] = {0xFEFF, 'a', 'b', 'c', 0};
    ASSERT_EQ(ORVA_Tag_SetItemAsString(tag, "ORVA_TITLE", title), 1u);
    stream = TagTest::stream(kAudio);
    EXPECT_EQ(values(keep(save_and_reload()), "ORVA_TITLE"), "\xEF\xBB\xBF" "abc");
    // Encoding 3, the mark's three UTF-8 bytes, the text and a terminator.
    EXPECT_EQ(saved_frame("TIT2"), (Bytes{3, 0xEF, 0xBB, 0xBF, 'a', 'b', 'c', 0}));
    // A second round over the same stream must neither strip the mark nor add another.
    keep(save_and_reload());
    EXPECT_EQ(saved_frame("TIT2"), (Bytes{3, 0xEF, 0xBB, 0xBF, 'a', 'b', 'c', 0})) << "stable over rounds";

    // In TXXX the mark starts the second value, after the description d and its terminator.
    ASSERT_EQ(load(tag_of(4, 0, frame24("TXXX", {3, 'd', 0, 0xEF, 0xBB, 0xBF, 'v'}))), 1u);
    EXPECT_EQ(values(tag, "TXXX"), "d|\xEF\xBB\xBF" "v");
}

// Text frames of nothing but terminators: the memory a loaded tag holds
// stays near the size of its bytes, and such a frame goes back as it came.
TEST_F(Id3v2TagTest, FramesOfManyEmptyValuesCostMemoryInProportion) {
    Bytes zeros(1u << 20, 0);
    zeros[0] = 3;  // UTF-8, then a million empty values
    Bytes ones(1u << 20, 0);
    // Every odd byte is 'x', so the frame holds one-character values separated by zeros.
    for (size_t i = 1; i < ones.size(); i += 2) ones[i] = 'x';
    ones[0] = 3;
    const Bytes body = join({frame24("TIT2", zeros), frame24("TXXX", ones), frame24("TPE1", zeros),
                             frame24("TIT3", zeros)});
    const Bytes file = join({tag_of(4, 0, body), kAudio});
    stream = TagTest::stream(file);
    uint32_t before = 0;
    // Memory status before and after the load gives the bytes the loaded tag holds.
    ORVA_Memory_GetStatus(&before, nullptr);
    ASSERT_EQ(ORVA_Tag_Load(tag, stream), 1u);
    uint32_t after = 0;
    ORVA_Memory_GetStatus(&after, nullptr);
    EXPECT_LT(after - before, 2 * body.size() + (1u << 20)) << "bytes held by the loaded tag";
    // Each empty value is one two-byte terminator, so 1024 values make 2048 bytes.
    EXPECT_EQ(ORVA_Tag_GetItemAsString(tag, "ORVA_ARTIST", nullptr, 0), 2048u) << "the first 1024 values, empty";

    ORVA_TAG* again = keep(save_and_reload());
    EXPECT_EQ(saved_frame("TXXX"), ones) << "a frame whose values were cut is written as read";
    EXPECT_EQ(saved_frame("TPE1"), zeros);
    // Four frames give four items.
    EXPECT_EQ(ORVA_Tag_GetItemNums(again), 4u);
    // A setter writes the values held from then on.
    ASSERT_EQ(ORVA_Tag_SetItemAsString(again, "ORVA_TITLE", wide("t").c_str()), 1u);
    // Saving again replaces the tag in stream, so saved_frame now reads again's output.
    tag = again;
    ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
    ASSERT_EQ(ORVA_Tag_Save(tag, stream), 1u);
    // The title replaced the first of the 1024 held values: encoding byte, 't' and its terminator,
    // then 1023 empty values of one terminator each.
    EXPECT_EQ(saved_frame("TIT2").size(), 1 + 2 + 1023u);
}

}  // namespace
}  // namespace tag_test
