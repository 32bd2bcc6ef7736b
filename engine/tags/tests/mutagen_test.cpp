// Interchange with mutagen, the tagger most Linux music programs use: tags
// it writes are read by orva with the same items, and what orva writes it
// reads back. Native only; python3-mutagen is a test prerequisite.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include "tags/tests/mutagen_fixture.h"

namespace tag_test {
namespace {

// The audio is 6006 bytes with distinct runs, so a cut or shifted copy fails the prefix check at
// the end of the write test.
const Bytes kAudio = bytes_of(std::string(3000, 'a') + "middle" + std::string(3000, 'z'));

// mutagen writes an APE tag and then appends ID3v1. Both orva tags load from the same stream.
TEST_F(MutagenTest, ApeAndID3v1WrittenByMutagenReadTheSame) {
    const std::filesystem::path path = folder.path() / "song.mp3";
    Bytes file = kAudio;
    write_file(path, file);
    run(R"py(import sys
from mutagen.apev2 import APEv2, APEValue, BINARY
from mutagen.id3._id3v1 import MakeID3v1
from mutagen.id3 import TIT2, TPE1, TRCK, TCON
tag = APEv2()
tag["Title"] = "Über title"
tag["Artist"] = "Someone"
tag["Catalog"] = "CAT-7"
tag["Cover Art (Front)"] = APEValue(b"cover.jpg\x00\xff\xd8\xff\xe0", BINARY)
tag.save(sys.argv[1])
# The usual layout: the APE tag, then ID3v1 as the last 128 bytes.
open(sys.argv[1], "ab").write(MakeID3v1({"TIT2": TIT2(text=["V1 Title"]), "TPE1": TPE1(text=["V1 Artist"]),
                                          "TRCK": TRCK(text=["9"]), "TCON": TCON(text=["Blues"])}))
)py",
        path);

    ORVA_STREAM* s = file_stream(path);
    ORVA_TAG* ape = keep(ORVA_Tag_CreateAPE(instance));
    ASSERT_EQ(ORVA_Tag_Load(ape, s), 1u);
    EXPECT_EQ(ORVA_Tag_GetItemNums(ape), 4u);
    char utf8[64] = {};
    ASSERT_NE(ORVA_Tag_GetItemAsStringEx(ape, "ORVA_TITLE", utf8, sizeof utf8, ORVA_TEXT_UTF8, ORVA_TEXT_UTF8),
              ORVA_TAG_NO_ITEM);
    // The APE keys Title and Artist appear as ORVA_TITLE and ORVA_ARTIST, while Catalog keeps its
    // own name. The Ü arrives as the UTF-8 bytes C3 9C.
    EXPECT_STREQ(utf8, "\xC3\x9C" "ber title");
    EXPECT_EQ(read_text(ape, "ORVA_ARTIST"), "Someone");
    EXPECT_EQ(read_text(ape, "Catalog"), "CAT-7");
    unsigned char cover[32] = {};
    // The binary value is 9 bytes of "cover.jpg", a zero byte and 4 more bytes, which gives 14.
    EXPECT_EQ(ORVA_Tag_GetItemAsBinary(ape, "Cover Art (Front)", cover, sizeof cover), 14u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(cover), 9), "cover.jpg");

    ORVA_TAG* v1 = keep(ORVA_Tag_CreateID3V1(instance));
    // The same open stream serves the ID3v1 load right after the APE load.
    ASSERT_EQ(ORVA_Tag_Load(v1, s), 1u);
    EXPECT_EQ(read_text(v1, "ORVA_TITLE"), "V1 Title");
    EXPECT_EQ(read_text(v1, "ORVA_ARTIST"), "V1 Artist");
    EXPECT_EQ(read_text(v1, "ORVA_GENRE"), "Blues");
    int32_t track = 0;
    // The ID3v1 track text "9" is read as the int 9.
    ASSERT_EQ(ORVA_Tag_GetItemAsInt(v1, "ORVA_TRACK", &track), 1u);
    EXPECT_EQ(track, 9);
}

// orva saves ID3v1 first and then APE into one stream. The stream is closed before mutagen reads
// the file.
TEST_F(MutagenTest, ApeAndID3v1WrittenByOrvaReadTheSameAndKeepTheAudio) {
    const std::filesystem::path path = folder.path() / "song.mp3";
    write_file(path, kAudio);
    {
        ORVA_STREAM* s = file_stream(path);
        ORVA_TAG* v1 = keep(ORVA_Tag_CreateID3V1(instance));
        ORVA_Tag_SetItemAsString(v1, "ORVA_TITLE", wide("Orva V1").c_str());
        ORVA_Tag_SetItemAsString(v1, "ORVA_GENRE", wide("Synthpop").c_str());
        ORVA_Tag_SetItemAsInt(v1, "ORVA_TRACK", 4);
        ASSERT_EQ(ORVA_Tag_Save(v1, s), 1u);
        ORVA_TAG* ape = keep(ORVA_Tag_CreateAPE(instance));
        ORVA_Tag_SetItemAsString(ape, "ORVA_TITLE", wide("Orva title").c_str());
        ORVA_Tag_SetItemAsString(ape, "ORVA_YEAR", wide("2026").c_str());
        ORVA_Tag_SetItemAsBinary(ape, "Blob", "\x01\x02\x00\x03", 4);
        ASSERT_EQ(ORVA_Tag_Save(ape, s), 1u);
        ORVA_Stream_Close(s);
    }
    const std::string seen = run(R"py(import sys
from mutagen.apev2 import APEv2
from mutagen.id3._id3v1 import ParseID3v1
tag = APEv2(sys.argv[1])
for key in sorted(tag.keys()):
    value = tag[key]
    print(key, value.kind, value.value.hex() if value.kind == 1 else str(value))
frames = ParseID3v1(open(sys.argv[1], "rb").read()[-128:])
for key in sorted(frames):
    print(key, frames[key].genres[0] if key == "TCON" else str(frames[key]))
)py",
        path);
    // In mutagen, kind 1 is a binary APE value, printed as hex, and kind 0 is text. ORVA_YEAR is
    // written under the APE key Year. Although ID3v1 was saved first, mutagen still finds it in
    // the last 128 bytes after the APE save.
    EXPECT_EQ(seen,
              "Blob 1 01020003\n"
              "Title 0 Orva title\n"
              "Year 0 2026\n"
              "TCON Synthpop\n"
              "TIT2 Orva V1\n"
              "TRCK 4\n");
    // The file has grown, and its first 6006 bytes are still the untouched audio.
    const Bytes after = read_file(path);
    ASSERT_GT(after.size(), kAudio.size());
    EXPECT_EQ(Bytes(after.begin(), after.begin() + kAudio.size()), kAudio);
}

// mutagen writes a bare comment block with its framing bit into an empty file. orva then loads it,
// edits it and writes it back.
TEST_F(MutagenTest, XiphCommentBlocksBothWays) {
    const std::filesystem::path path = folder.path() / "comments.bin";
    write_file(path, Bytes{});
    run(R"py(import sys
from mutagen._vorbis import VComment
c = VComment()
c.vendor = "mutagen test vendor"
c.append(("TITLE", "Köln"))
c.append(("ARTIST", "A=B"))
c.append(("GENRE", "Jazz"))
open(sys.argv[1], "wb").write(c.write(framing=True))
)py",
        path);
    ORVA_STREAM* s = file_stream(path);
    ORVA_TAG* xiph = keep(ORVA_Tag_CreateXiph(instance));
    ASSERT_EQ(ORVA_Tag_Load(xiph, s), 1u);
    EXPECT_EQ(ORVA_Tag_GetItemNums(xiph), 3u);
    // In "A=B" only the first '=' separates the name, so the value keeps the second one.
    EXPECT_EQ(read_text(xiph, "ORVA_ARTIST"), "A=B");
    EXPECT_EQ(read_text(xiph, "ORVA_GENRE"), "Jazz");
    char utf8[32] = {};
    ORVA_Tag_GetItemAsStringEx(xiph, "ORVA_TITLE", utf8, sizeof utf8, ORVA_TEXT_UTF8, ORVA_TEXT_UTF8);
    EXPECT_STREQ(utf8, "K\xC3\xB6ln");
    const auto* header = static_cast<const ORVA_XIPH_HEADER*>(ORVA_Tag_GetHeader(xiph));
    // The vendor string is read from the header by its stored length, not by a terminator.
    EXPECT_EQ(std::string(header->Vendor, header->VendorLength), "mutagen test vendor");

    ORVA_Tag_SetItemAsInt(xiph, "ORVA_TRACK", 3);
    ORVA_Tag_DelItemByName(xiph, "ORVA_GENRE");
    ASSERT_EQ(ORVA_Stream_Seek64(s, 0, ORVA_SEEK_BEGIN), 1u);
    // Rewinding and truncating to 0 makes the saved block replace the old one instead of following
    // it.
    ASSERT_EQ(ORVA_Stream_Truncate64(s, 0), 1u);
    ASSERT_EQ(ORVA_Tag_Save(xiph, s), 1u);
    ORVA_Stream_Close(s);
    // The expected order follows from items going to the top. Loading TITLE, ARTIST, GENRE leaves
    // GENRE, ARTIST, TITLE. Deleting GENRE and adding TRACK then puts TRACKNUMBER first. The
    // vendor survives the rewrite.
    EXPECT_EQ(run(R"py(import sys
from mutagen._vorbis import VComment
c = VComment(open(sys.argv[1], "rb").read(), framing=True)
print(c.vendor)
for key, value in c:
    print(key, value)
)py",
                  path),
              "mutagen test vendor\nTRACKNUMBER 3\nARTIST A=B\nTITLE Köln\n");
}

}  // namespace
}  // namespace tag_test

#endif  // !_WIN32
