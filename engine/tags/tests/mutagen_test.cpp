// Interchange with mutagen, the tagger most Linux music programs use: tags
// it writes are read by orva with the same items, and what orva writes it
// reads back. Native only; python3-mutagen is a test prerequisite.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "prerequisite.h"
#include "streams/tests/temp_folder.h"
#include "tags/tests/tag_streams.h"
#include "tags/tests/test_tag.h"

namespace {

using tag_test::Bytes;

// Debian installs mutagen for the system Python.
std::string python() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

bool mutagen_available() { return std::system((python() + " -c 'import mutagen' 2>/dev/null").c_str()) == 0; }

Bytes read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class MutagenTest : public tag_test::TagTest {
protected:
    void SetUp() override {
        TagTest::SetUp();
        SKIP_WITHOUT_PREREQUISITE(mutagen_available(), "python3-mutagen");
    }
    void TearDown() override {
        for (ORVA_HANDLE h : handles) ORVA_CloseHandle(h);
        TagTest::TearDown();
    }

    // Runs the Python code with the file's path as sys.argv[1]; its output.
    std::string run(const std::string& code, const std::filesystem::path& file) {
        const std::filesystem::path script = folder.path() / "script.py";
        const std::filesystem::path output = folder.path() / "output.txt";
        std::ofstream(script) << code;
        const std::string command = python() + " " + script.string() + " " + file.string() + " > " + output.string();
        EXPECT_EQ(std::system(command.c_str()), 0) << code;
        std::ifstream in(output);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    ORVA_STREAM* file_stream(const std::filesystem::path& path) {
        ORVA_STREAM* s = nullptr;
        EXPECT_EQ(ORVA_Stream_Create(instance, ORVA_STREAM_FILE, &s), 1u);
        EXPECT_EQ(ORVA_Stream_Open(s, wide(path).c_str(), wide("rwb").c_str()), 1u);
        handles.push_back(s);
        return s;
    }
    ORVA_TAG* tag(ORVA_TAG* made) {
        handles.push_back(made);
        return made;
    }

    TempFolder folder;
    std::vector<ORVA_HANDLE> handles;
};

const Bytes kAudio = tag_test::bytes_of(std::string(3000, 'a') + "middle" + std::string(3000, 'z'));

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
    ORVA_TAG* ape = tag(ORVA_Tag_CreateAPE(instance));
    ASSERT_EQ(ORVA_Tag_Load(ape, s), 1u);
    EXPECT_EQ(ORVA_Tag_GetItemNums(ape), 4u);
    char utf8[64] = {};
    ASSERT_NE(ORVA_Tag_GetItemAsStringEx(ape, "ORVA_TITLE", utf8, sizeof utf8, ORVA_TEXT_UTF8, ORVA_TEXT_UTF8),
              ORVA_TAG_NO_ITEM);
    EXPECT_STREQ(utf8, "\xC3\x9C" "ber title");
    EXPECT_EQ(tag_test::read_text(ape, "ORVA_ARTIST"), "Someone");
    EXPECT_EQ(tag_test::read_text(ape, "Catalog"), "CAT-7");
    unsigned char cover[32] = {};
    EXPECT_EQ(ORVA_Tag_GetItemAsBinary(ape, "Cover Art (Front)", cover, sizeof cover), 14u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(cover), 9), "cover.jpg");

    ORVA_TAG* v1 = tag(ORVA_Tag_CreateID3V1(instance));
    ASSERT_EQ(ORVA_Tag_Load(v1, s), 1u);
    EXPECT_EQ(tag_test::read_text(v1, "ORVA_TITLE"), "V1 Title");
    EXPECT_EQ(tag_test::read_text(v1, "ORVA_ARTIST"), "V1 Artist");
    EXPECT_EQ(tag_test::read_text(v1, "ORVA_GENRE"), "Blues");
    int32_t track = 0;
    ASSERT_EQ(ORVA_Tag_GetItemAsInt(v1, "ORVA_TRACK", &track), 1u);
    EXPECT_EQ(track, 9);
}

TEST_F(MutagenTest, ApeAndID3v1WrittenByOrvaReadTheSameAndKeepTheAudio) {
    const std::filesystem::path path = folder.path() / "song.mp3";
    write_file(path, kAudio);
    {
        ORVA_STREAM* s = file_stream(path);
        ORVA_TAG* v1 = tag(ORVA_Tag_CreateID3V1(instance));
        ORVA_Tag_SetItemAsString(v1, "ORVA_TITLE", tag_test::wide("Orva V1").c_str());
        ORVA_Tag_SetItemAsString(v1, "ORVA_GENRE", tag_test::wide("Synthpop").c_str());
        ORVA_Tag_SetItemAsInt(v1, "ORVA_TRACK", 4);
        ASSERT_EQ(ORVA_Tag_Save(v1, s), 1u);
        ORVA_TAG* ape = tag(ORVA_Tag_CreateAPE(instance));
        ORVA_Tag_SetItemAsString(ape, "ORVA_TITLE", tag_test::wide("Orva title").c_str());
        ORVA_Tag_SetItemAsString(ape, "ORVA_YEAR", tag_test::wide("2026").c_str());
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
    EXPECT_EQ(seen,
              "Blob 1 01020003\n"
              "Title 0 Orva title\n"
              "Year 0 2026\n"
              "TCON Synthpop\n"
              "TIT2 Orva V1\n"
              "TRCK 4\n");
    const Bytes after = read_file(path);
    ASSERT_GT(after.size(), kAudio.size());
    EXPECT_EQ(Bytes(after.begin(), after.begin() + kAudio.size()), kAudio);
}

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
    ORVA_TAG* xiph = tag(ORVA_Tag_CreateXiph(instance));
    ASSERT_EQ(ORVA_Tag_Load(xiph, s), 1u);
    EXPECT_EQ(ORVA_Tag_GetItemNums(xiph), 3u);
    EXPECT_EQ(tag_test::read_text(xiph, "ORVA_ARTIST"), "A=B");
    EXPECT_EQ(tag_test::read_text(xiph, "ORVA_GENRE"), "Jazz");
    char utf8[32] = {};
    ORVA_Tag_GetItemAsStringEx(xiph, "ORVA_TITLE", utf8, sizeof utf8, ORVA_TEXT_UTF8, ORVA_TEXT_UTF8);
    EXPECT_STREQ(utf8, "K\xC3\xB6ln");
    const auto* header = static_cast<const ORVA_XIPH_HEADER*>(ORVA_Tag_GetHeader(xiph));
    EXPECT_EQ(std::string(header->Vendor, header->VendorLength), "mutagen test vendor");

    ORVA_Tag_SetItemAsInt(xiph, "ORVA_TRACK", 3);
    ORVA_Tag_DelItemByName(xiph, "ORVA_GENRE");
    ASSERT_EQ(ORVA_Stream_Seek64(s, 0, ORVA_SEEK_BEGIN), 1u);
    ASSERT_EQ(ORVA_Stream_Truncate64(s, 0), 1u);
    ASSERT_EQ(ORVA_Tag_Save(xiph, s), 1u);
    ORVA_Stream_Close(s);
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

#endif  // !_WIN32
