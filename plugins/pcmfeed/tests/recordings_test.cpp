// The language pack's recordings in the program folder, described by song
// parsing through the loaded plug-in: 16-bit mono at 22050 Hz, each as long
// as its data chunk says.
#include "loaded_plugin.h"

namespace {

using namespace loaded_plugin;

// The twenty recording names; each is read as <name>.wav from the lingpak folder under the working
// directory, and the first test checks every one.
const char* const kRecordings[] = {"AM", "PM", "00", "01", "02", "03", "04", "05", "06", "07",
                                   "08", "09", "10", "week", "day", "year", "month", "second", "hour", "minute"};

// Reads four bytes starting at 'at' as one little-endian value, low byte first. For example, the
// bytes 0x10 0x27 0 0 give 10000. The caller must make sure that at + 3 is inside the buffer; the
// size check of 44 bytes covers the read at 40.
uint32_t le32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}

class Recordings : public PcmfeedTest {};

TEST_F(Recordings, EveryRecordingIsDescribedWithItsDuration) {
    const std::filesystem::path folder = std::filesystem::current_path() / "lingpak";
    for (const char* word : kRecordings) {
        SCOPED_TRACE(word);
        const std::filesystem::path file = folder / (std::string(word) + ".wav");
        const Bytes bytes = read_file(file);
        // The recordings are canonical: the data chunk's size at byte 40.
        ASSERT_GE(bytes.size(), 44u);
        ASSERT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
        // Each frame of 16-bit mono is 2 bytes. For example, a data chunk of 44100 bytes gives
        // 22050 frames, which should convert to exactly 1.0 second.
        const uint32_t frames = le32(bytes, 40) / 2;

        ORVA_SOUND* sound = parse(wide(file));
        ASSERT_NE(sound, nullptr);
        const ORVA_CINFO cinfo = cinfo_of(sound);
        const ORVA_TIME duration = duration_of(sound);
        const ORVA_GUID coder = coder_of(sound);
        EXPECT_EQ(cinfo.sfmt, ORVA_SFMT_S16);
        EXPECT_EQ(cinfo.mode, 0x01000004u);
        EXPECT_EQ(cinfo.rate, 22050.0f);
        ORVA_TIME seconds{};
        ASSERT_EQ(ORVA_Time_Cvt(&cinfo, &duration, ORVA_TIME_SECONDS, &seconds), 1u);
        EXPECT_DOUBLE_EQ(seconds.value, frames / 22050.0);
        // The duration is counted in frames, so it must equal the frame count exactly, not just
        // approximately.
        EXPECT_EQ(duration.value, double(frames));
        // The parsed sound must name the loaded plug-in's own GUID as its coder.
        EXPECT_EQ(std::memcmp(&coder, &plugin->Guid, sizeof plugin->Guid), 0);
        ORVA_CloseHandle(sound);
    }
}

TEST_F(Recordings, ARecordingDecodesToItsDataChunk) {
    const std::filesystem::path file = std::filesystem::current_path() / "lingpak" / "AM.wav";
    const Bytes bytes = read_file(file);
    ASSERT_GE(bytes.size(), 44u);
    // Decodes in pieces of 2205 frames, a tenth of a second at 22050 Hz.
    const Decoded got = decode_file(wide(file), 2205);
    ASSERT_TRUE(got.started);
    // The S16 samples are delivered unchanged, so the decoded bytes equal the data chunk that
    // follows the 44-byte header.
    EXPECT_TRUE(got.frames == Bytes(bytes.begin() + 44, bytes.begin() + 44 + le32(bytes, 40)));
}

}  // namespace
