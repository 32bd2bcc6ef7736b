// The recordings in the program folder's "lingpak" folder: each one a
// 16-bit mono PCM wave file of one short, audible word.
#include "pack_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Result of parse_wave: parsed stays false and problem names the reason when the file cannot be
// opened, is not RIFF WAVE, has a chunk running past the end, or lacks fmt or data.
struct Recording {
    bool parsed = false;
    std::string problem;
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    std::vector<int16_t> samples;
};

// Little-endian, as RIFF fields are; p must point at four readable bytes.
uint32_t read_u32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t read_u16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

Recording parse_wave(const std::string& path) {
    Recording recording;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        recording.problem = "cannot open";
        return recording;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Twelve bytes cover the RIFF tag, its size field and the WAVE tag; the RIFF size value itself
    // is not checked.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        recording.problem = "not a RIFF WAVE file";
        return recording;
    }
    bool have_format = false;
    bool have_data = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        const uint32_t size = read_u32(chunk + 4);
        // Written as a subtraction so a huge size cannot wrap the sum; the loop condition keeps
        // bytes.size() - at - 8 from underflowing.
        if (size > bytes.size() - at - 8) {
            recording.problem = "chunk runs past the end";
            return recording;
        }
        // Bits per sample sits at body offset 14, inside the 16-byte base format, so a shorter fmt
        // chunk is skipped and counts as missing.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            recording.format = read_u16(chunk + 8);
            recording.channels = read_u16(chunk + 10);
            recording.rate = read_u32(chunk + 12);
            recording.bits = read_u16(chunk + 22);
            have_format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Byte pairs become signed samples; an odd trailing byte is dropped, and a second data
            // chunk appends to the first.
            for (uint32_t i = 0; i + 1 < size; i += 2) {
                recording.samples.push_back(static_cast<int16_t>(read_u16(chunk + 8 + i)));
            }
            have_data = true;
        }
        // An odd-sized chunk is followed by one pad byte: a 5-byte chunk advances at by 8 + 5 + 1
        // = 14.
        at += 8 + size + (size & 1);
    }
    if (!have_format || !have_data) {
        recording.problem = "no fmt or data chunk";
        return recording;
    }
    recording.parsed = true;
    return recording;
}

double rms_dbfs(const std::vector<int16_t>& samples) {
    double sum = 0.0;
    for (int16_t s : samples) {
        sum += double(s) * double(s);
    }
    // Normalised to full scale: a steady amplitude of 4096 gives 0.125, about -18.06 dBFS; callers
    // must pass a non-empty vector.
    const double rms = std::sqrt(sum / double(samples.size())) / 32768.0;
    // Silence is clamped to 1e-12, so log10 yields -240 dB instead of negative infinity.
    return 20.0 * std::log10(rms > 0.0 ? rms : 1e-12);
}

TEST(RecordingsTest, EveryWordIsAShortAudibleMonoWave) {
    const char* const names[] = {"AM", "PM", "00", "01", "02", "03", "04", "05", "06", "07",
                                 "08", "09", "10", "week", "day", "year", "month", "second", "hour", "minute"};
    const std::string folder = lingpak_test::in_program_folder("lingpak");
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const Recording recording = parse_wave(folder + "/" + name + ".wav");
        ASSERT_TRUE(recording.parsed) << recording.problem;
        EXPECT_EQ(recording.format, 1);   // PCM
        EXPECT_EQ(recording.channels, 1);
        EXPECT_EQ(recording.rate, 22050u);
        EXPECT_EQ(recording.bits, 16);
        // 0.12 to 1.5 seconds at 22050 Hz means 2646 to 33075 samples.
        const double seconds = double(recording.samples.size()) / 22050.0;
        EXPECT_GE(seconds, 0.12);
        EXPECT_LE(seconds, 1.5);
        // Levelled to about -18 dBFS RMS: a silent or clipped file falls outside.
        if (!recording.samples.empty()) {
            const double level = rms_dbfs(recording.samples);
            EXPECT_GT(level, -24.0);
            EXPECT_LT(level, -12.0);
        }
    }
}

}  // namespace
