// Interchange with mutagen, the reference tagger: tags that orva writes into
// a file are read back by mutagen (through python3), and the audio after the
// tag stays as it was. Native builds only: the test runs programs.
#if !defined(_WIN32)

#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "tags/tests/fixtures/id3v2_fixtures.h"
#include "tags/tests/id3v2_test_support.h"
#include "tags/tests/mutagen_fixture.h"

namespace tag_test {
namespace {

using namespace id3v2_test;

// Prints what mutagen reads from the file, one "key=value" a line (bytes as
// hex), and the bytes after the tag.
const char* const kReader = R"(
import sys
from mutagen.id3 import ID3
path = sys.argv[1]
tag = ID3(path)
print("version=%d.%d" % tag.version[:2])
for key in sorted(tag.keys()):
    frame = tag[key]
    if key.startswith("APIC"):
        print("%s=%s|%d|%s|%s" % (key, frame.mime, frame.type, frame.desc, frame.data.hex()))
    elif key.startswith("PRIV"):
        print("PRIV=%s|%s" % (frame.owner, frame.data.hex()))
    elif key.startswith("COMM"):
        print("COMM=%s|%s|%s" % (frame.lang, frame.desc, "/".join(frame.text)))
    elif hasattr(frame, "text"):
        print("%s=%s" % (key, "/".join(str(t) for t in frame.text)))
with open(path, "rb") as f:
    data = f.read()
print("audio=" + data[tag.size:].hex())
)";

std::string hex(const unsigned char* p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

class Id3v2MutagenTest : public MutagenTest {
protected:
    // Writes the bytes to a file of the test folder and opens it as a stream
    // for reading and writing.
    ORVA_STREAM* open_file(const std::string& name, const unsigned char* bytes, size_t size) {
        write_file(folder.path() / name, Bytes(bytes, bytes + size));
        return file_stream(folder.path() / name);
    }

    // What mutagen reads from the file, by key.
    std::map<std::string, std::string> mutagen_reads(const std::string& name) {
        std::map<std::string, std::string> lines;
        std::istringstream out(run(kReader, folder.path() / name));
        for (std::string line; std::getline(out, line);) {
            const size_t eq = line.find('=');
            if (eq != std::string::npos) lines[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return lines;
    }
};

TEST_F(Id3v2MutagenTest, MutagenReadsWhatOrvaWrites) {
    ORVA_STREAM* file = open_file("edited.mp3", id3v2_fixtures::kId3v224, sizeof id3v2_fixtures::kId3v224);
    ORVA_TAG* tag = ORVA_Tag_CreateID3V2(instance);
    ASSERT_EQ(ORVA_Tag_Load(tag, file), 1u);

    const ORVA_WCHAR title[] = {'O', 'r', 'v', 'a', ' ', 0x00FC, ' ', 0x4E2D, 0};
    ASSERT_EQ(ORVA_Tag_SetItemAsString(tag, "ORVA_TITLE", title), 1u);
    ASSERT_EQ(ORVA_Tag_SetItemAsString(tag, "ORVA_ARTIST", wide("Someone").c_str()), 1u);
    // The first value of a comment is its description, of a TXXX frame its
    // description too.
    ASSERT_EQ(ORVA_Tag_SetItemAsString(tag, "ORVA_COMMENT", wide("about").c_str()), 1u);
    ASSERT_EQ(ORVA_Tag_SetItemAsString(tag, "TXXX", wide("TEMPO").c_str()), 1u);
    const unsigned char png[] = {0x89, 'P', 'N', 'G', 0, 0xFF};
    ORVA_ID3V2_IMAGE* image = ORVA_Tag_ID3V2_FieldImageCreate("image/png", 4, wide("back").c_str(), sizeof png);
    std::memcpy(image->Data, png, sizeof png);
    ASSERT_EQ(ORVA_Tag_SetItemAsBinary(tag, "APIC", image, sizeof *image), 1u);
    ORVA_Tag_ID3V2_FieldImageDelete(image);
    ORVA_Stream_Seek64(file, 0, ORVA_SEEK_BEGIN);
    ASSERT_EQ(ORVA_Tag_Save(tag, file), 1u);
    ORVA_CloseHandle(tag);
    ORVA_Stream_Close(file);

    std::map<std::string, std::string> read = mutagen_reads("edited.mp3");
    EXPECT_EQ(read["version"], "2.4");
    EXPECT_EQ(read["TIT2"], "Orva \xC3\xBC \xE4\xB8\xAD");
    EXPECT_EQ(read["TPE1"], "Someone");
    EXPECT_EQ(read["TALB"], "Album");
    EXPECT_EQ(read["TDRC"], "2004");
    EXPECT_EQ(read["COMM"], "eng|about|A comment");
    EXPECT_EQ(read["TXXX:TEMPO"], "calm");
    EXPECT_EQ(read["APIC:back"], "image/png|4|back|" + hex(png, sizeof png));
    EXPECT_EQ(read["PRIV"], "org.example|" + hex(reinterpret_cast<const unsigned char*>("\x00\x01\xFF\x02"), 4));
    EXPECT_EQ(read["audio"], hex(id3v2_fixtures::kAudio, sizeof id3v2_fixtures::kAudio));
}

TEST_F(Id3v2MutagenTest, FramesCarriedOverFromVersion23ReadInMutagen) {
    ORVA_STREAM* file = open_file("old.mp3", id3v2_fixtures::kId3v223ExtendedUnsync,
                                  sizeof id3v2_fixtures::kId3v223ExtendedUnsync);
    ORVA_TAG* tag = ORVA_Tag_CreateID3V2(instance);
    ASSERT_EQ(ORVA_Tag_Load(tag, file), 1u);
    ORVA_Stream_Seek64(file, 0, ORVA_SEEK_BEGIN);
    ASSERT_EQ(ORVA_Tag_Save(tag, file), 1u);
    ORVA_CloseHandle(tag);
    ORVA_Stream_Close(file);

    std::map<std::string, std::string> read = mutagen_reads("old.mp3");
    EXPECT_EQ(read["version"], "2.4");
    EXPECT_EQ(read["TIT2"], "ExtTitle");
    EXPECT_EQ(read["TPE1"], "y\xC3\xBF");
    EXPECT_EQ(read["TDRC"], "2001");
    EXPECT_EQ(read["TIT3"], "Compressed subtitle") << "compression carried over with its length indicator";
    // mutagen does not take the group byte of a grouped frame off its data,
    // so the grouped TALB frame is checked by the tag tests alone.
    EXPECT_EQ(read["PRIV"], "me|" + hex(reinterpret_cast<const unsigned char*>("\xFF\xE0\xFF"), 3));
    EXPECT_EQ(read["audio"], hex(id3v2_fixtures::kAudio, sizeof id3v2_fixtures::kAudio));
}

}  // namespace
}  // namespace tag_test

#endif  // !_WIN32
