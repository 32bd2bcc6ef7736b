// The tag chunk of a wave file: the ID3v2 tag other programs write into an
// "id3 " (or "ID3 ") chunk gives the song its title and artist when the
// parse asks for tags.
#include <cstdlib>
#include <fstream>

#include "loaded_plugin.h"
#include "prerequisite.h"

namespace {

using namespace loaded_plugin;
using namespace wave_files;

// Passed as the second argument of parse; the test below finds that with it the title and artist
// are filled in and one tag is counted, while a parse without it leaves the title empty.
constexpr uint32_t kId3v2First = 0xFFFFFF01u;

// Builds an ID3v2.4 text frame: the four-byte id, the body size, two zero flag bytes, then the
// body (the encoding byte, the text and a closing zero). "Chunk title" has 11 characters, so the
// body is 13 bytes and the size bytes are 0, 0, 0, 13.
Bytes text_frame(const char* id, const std::string& text) {
    Bytes body = {3};  // UTF-8
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
    Bytes frame(id, id + 4);
    const uint32_t size = uint32_t(body.size());
    // Each size byte carries 7 bits with its high bit clear, so sizes up to 2^28 - 1 fit.
    for (int shift : {21, 14, 7, 0}) frame.push_back(uint8_t((size >> shift) & 0x7F));
    frame.push_back(0);
    frame.push_back(0);
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

// The 10-byte tag header ("ID3", version 4.0, zero flags, then the frames' total size in 7-bit
// bytes), followed by the frames with no padding or footer.
Bytes id3v2_tag(const Bytes& frames) {
    Bytes tag = {'I', 'D', '3', 4, 0, 0};
    const uint32_t size = uint32_t(frames.size());
    for (int shift : {21, 14, 7, 0}) tag.push_back(uint8_t((size >> shift) & 0x7F));
    tag.insert(tag.end(), frames.begin(), frames.end());
    return tag;
}

class PcmfeedTags : public PcmfeedTest {};

TEST_F(PcmfeedTags, TheTagChunkGivesTitleAndArtist) {
    Bytes frames = text_frame("TIT2", "Chunk title");
    const Bytes artist = text_frame("TPE1", "Chunk artist");
    frames.insert(frames.end(), artist.begin(), artist.end());
    const Bytes fmt = chunk("fmt ", fmt_body(1, 1, 8000, 2, 16));
    const Bytes data = chunk("data", little_endian(ramp(10, 1)));
    TempFolder folder;
    // Both spellings of the chunk id must be found.
    for (const char* id : {"id3 ", "ID3 "}) {
        SCOPED_TRACE(id);
        // The tag chunk comes after the data chunk, so the parse has to look past the samples.
        const WideString path = wide(folder.write("tagged.wav", riff_wave({fmt, data, chunk(id, id3v2_tag(frames))})));
        ORVA_SOUND* sound = parse(path, kId3v2First);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(narrow(sound->Title), "Chunk title");
        EXPECT_EQ(narrow(sound->Artist), "Chunk artist");
        uint8_t count = 0;
        ORVA_Sound_GetTagNums(sound, &count);
        // The one tag read from the chunk is counted.
        EXPECT_EQ(count, 1u);
        ORVA_CloseHandle(sound);

        sound = parse(path);  // no tags asked for
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(narrow(sound->Title), "");
        ORVA_Sound_GetTagNums(sound, &count);
        // When no tags are asked for, the count comes back as 0xFF, not 0.
        EXPECT_EQ(count, 0xFFu);
        ORVA_CloseHandle(sound);
    }
    // A damaged tag chunk costs the texts, never the song.
    const Bytes cut_tag = {'I', 'D', '3', 4};
    // The tag holds only the first four of its ten header bytes, so it has no flags and no size.
    const WideString damaged = wide(folder.write("damaged.wav", riff_wave({fmt, data, chunk("id3 ", cut_tag)})));
    ORVA_SOUND* sound = parse(damaged, kId3v2First);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(narrow(sound->Title), "");
    ORVA_CloseHandle(sound);
}

#if !defined(_WIN32)
// A wave file tagged by mutagen, the tagger of most Linux music programs.
TEST_F(PcmfeedTags, AFileTaggedByMutagenGivesItsTitle) {
    // system returns 0 only when python3 exists and can import mutagen; otherwise the test is
    // skipped.
    const bool mutagen = std::system("/usr/bin/python3 -c 'import mutagen' >/dev/null 2>&1") == 0;
    SKIP_WITHOUT_PREREQUISITE(mutagen, "python3-mutagen");
    TempFolder folder;
    const std::filesystem::path file = folder.write("song.wav", pcm16_file(2, 44100, ramp(100, 2)));
    const std::filesystem::path script = file.parent_path() / "tag.py";
    // The title is written in ID3 encoding 1 (UTF-16 with a byte order mark) and the artist in
    // encoding 3 (UTF-8), so both text encodings are read back.
    std::ofstream(script) << "import sys\n"
                             "from mutagen.wave import WAVE\n"
                             "from mutagen.id3 import TIT2, TPE1\n"
                             "song = WAVE(sys.argv[1])\n"
                             "song.add_tags()\n"
                             "song.tags.add(TIT2(encoding=1, text=['Mutagen title']))\n"
                             "song.tags.add(TPE1(encoding=3, text=['Mutagen artist']))\n"
                             "song.save()\n";
    // The test stops here if the tagging script fails.
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + script.string() + "' '" + file.string() + "'").c_str()), 0);
    ORVA_SOUND* sound = parse(wide(file), kId3v2First);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(narrow(sound->Title), "Mutagen title");
    EXPECT_EQ(narrow(sound->Artist), "Mutagen artist");
    ORVA_CloseHandle(sound);
}
#endif

}  // namespace
