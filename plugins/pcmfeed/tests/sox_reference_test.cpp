// The plug-in against sox as an independent reference: for wave files sox
// writes in every encoding the decoder takes, the frames the loaded plug-in
// delivers equal what sox decodes from the same file. Integer samples are
// compared as sox's 32-bit integers, float samples bit for bit.
//
// Natively the files are made by sox at test time; a handful of small ones
// made the same way are kept in tests/data with sox's decoding beside them,
// so the comparison runs where sox cannot (under Wine) too.
#include <cstdio>
#include <cstdlib>

#include "loaded_plugin.h"
#include "prerequisite.h"

namespace {

using namespace loaded_plugin;
using namespace wave_files;

// sox's decoding, kept as raw little-endian samples: ".s32" 32-bit signed
// integers, ".f32" 32-bit floats.
enum class Reference { s32, f32 };

int32_t read32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

// The delivered samples as sox's 32-bit integer samples: left-justified.
std::vector<int32_t> as_s32(const Bytes& frames, ORVA_SFMT sfmt) {
    std::vector<int32_t> out;
    const uint8_t* p = frames.data();
    const size_t bytes = ORVA_SFMT_BYTES(sfmt);
    for (size_t i = 0; i + bytes <= frames.size(); i += bytes) {
        switch (sfmt) {
        case ORVA_SFMT_U8: out.push_back(int32_t(uint32_t(p[i] ^ 0x80u) << 24)); break;
        case ORVA_SFMT_S16: out.push_back(int32_t(uint32_t(p[i] | (p[i + 1] << 8)) << 16)); break;
        case ORVA_SFMT_P24LE: out.push_back(int32_t((uint32_t(p[i]) << 8) | (uint32_t(p[i + 1]) << 16) | (uint32_t(p[i + 2]) << 24))); break;
        case ORVA_SFMT_S32: out.push_back(read32(p + i)); break;
        default: ADD_FAILURE() << "no integer comparison for " << std::hex << sfmt; return out;
        }
    }
    return out;
}

std::vector<int32_t> words_of(const Bytes& raw) {
    std::vector<int32_t> out;
    for (size_t i = 0; i + 4 <= raw.size(); i += 4) out.push_back(read32(raw.data() + i));
    return out;
}

// Decodes the file through the plug-in and compares with sox's decoding.
void expect_matches_reference(const Decoded& got, Reference kind, const Bytes& reference,
                              ORVA_SFMT expected_sfmt, uint32_t channels, float rate) {
    ASSERT_TRUE(got.described);
    ASSERT_TRUE(got.started);
    EXPECT_EQ(got.sound_cinfo.sfmt, expected_sfmt);
    EXPECT_EQ(ORVA_CHANNEL_COUNT(got.sound_cinfo.mode), channels);
    EXPECT_EQ(got.sound_cinfo.rate, rate);
    ASSERT_EQ(reference.size() % (4 * channels), 0u);
    const uint32_t frames = uint32_t(reference.size() / (4 * channels));
    ASSERT_GT(frames, 0u);
    EXPECT_EQ(got.frame_count, frames);
    EXPECT_EQ(got.duration.value, double(frames));
    if (kind == Reference::f32) {
        EXPECT_TRUE(got.frames == reference) << "float samples differ from sox's";
        return;
    }
    const std::vector<int32_t> theirs = words_of(reference);
    if (got.sound_cinfo.sfmt == ORVA_SFMT_F32) {
        // Each float must be sox's integer sample scaled to [-1, 1) and
        // rounded once to float.
        Bytes expected;
        for (int32_t sample : theirs) {
            const float value = float(double(sample) / 2147483648.0);
            const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
            expected.insert(expected.end(), p, p + 4);
        }
        EXPECT_TRUE(got.frames == expected) << "float samples differ from sox's integer decoding";
        return;
    }
    const std::vector<int32_t> ours = as_s32(got.frames, got.sound_cinfo.sfmt);
    ASSERT_EQ(ours.size(), theirs.size());
    size_t first_difference = ours.size();
    for (size_t i = 0; i < ours.size() && first_difference == ours.size(); ++i)
        if (ours[i] != theirs[i]) first_difference = i;
    EXPECT_EQ(first_difference, ours.size()) << "sample " << first_difference << " differs from sox's";
}

struct Encoding {
    const char* name;
    const char* sox_options;   // what sox writes
    uint32_t channels;
    uint32_t rate;
    Reference reference;
    ORVA_SFMT delivered;
};

const Encoding kEncodings[] = {
    {"u8", "-e unsigned-integer -b 8", 2, 44100, Reference::s32, ORVA_SFMT_U8},
    {"s16", "-e signed-integer -b 16", 2, 44100, Reference::s32, ORVA_SFMT_S16},
    {"s24", "-e signed-integer -b 24", 2, 44100, Reference::s32, ORVA_SFMT_P24LE},
    {"s32", "-e signed-integer -b 32", 2, 44100, Reference::s32, ORVA_SFMT_S32},
    {"f32", "-e floating-point -b 32", 2, 44100, Reference::f32, ORVA_SFMT_F32},
    // sox writes floats rounded to 24 bits: 64-bit samples are compared
    // with its exact integer decoding instead.
    {"f64", "-e floating-point -b 64", 2, 44100, Reference::s32, ORVA_SFMT_F32},
    {"alaw", "-e a-law -b 8", 1, 8000, Reference::s32, ORVA_SFMT_S16},
    {"ulaw", "-e u-law -b 8", 1, 8000, Reference::s32, ORVA_SFMT_S16},
    {"6ch", "-e signed-integer -b 16", 6, 48000, Reference::s32, ORVA_SFMT_S16},
    {"3ch", "-e signed-integer -b 24", 3, 44100, Reference::s32, ORVA_SFMT_P24LE},
    {"48k", "-e floating-point -b 32", 2, 48000, Reference::f32, ORVA_SFMT_F32},
    {"384k", "-e signed-integer -b 16", 2, 384000, Reference::s32, ORVA_SFMT_S16},
    {"mono", "-e signed-integer -b 16", 1, 22050, Reference::s32, ORVA_SFMT_S16},
};

// Hand-made files holding every one of the 256 G.711 codes, decoded by sox.
struct AllCodes {
    const char* name;
    uint16_t tag;
};
const AllCodes kAllCodes[] = {{"alaw-all", 6}, {"ulaw-all", 7}};

Bytes all_codes_file(uint16_t tag) {
    Bytes codes;
    for (int i = 0; i < 256; ++i) codes.push_back(uint8_t(i));
    return riff_wave({chunk("fmt ", fmt_body(tag, 1, 8000, 1, 8)), chunk("fact", {0, 1, 0, 0}), chunk("data", codes)});
}

const char* reference_suffix(Reference kind) { return kind == Reference::f32 ? ".f32" : ".s32"; }

class SoxReference : public PcmfeedTest {};

#if !defined(_WIN32)

bool sox_available() { return std::system("sox --version >/dev/null 2>&1") == 0; }

// sox's decoding of a wave file, without dither.
Bytes sox_decode(const std::filesystem::path& wav, Reference kind, const std::filesystem::path& out) {
    const std::string format = kind == Reference::f32 ? "-e floating-point -b 32" : "-e signed-integer -b 32";
    const std::string command = "sox -D '" + wav.string() + "' -t raw " + format + " -L '" + out.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return read_file(out);
}

TEST_F(SoxReference, EveryEncodingSoxWritesDecodesAsSoxDecodesIt) {
    SKIP_WITHOUT_PREREQUISITE(sox_available(), "sox is not installed: the comparison with sox's decoding is skipped");
    TempFolder folder;
    for (const Encoding& e : kEncodings) {
        SCOPED_TRACE(e.name);
        const std::filesystem::path wav = folder.path() / (std::string(e.name) + ".wav");
        // Noise reaches every bit of the samples; a sine adds a signal
        // that stays clear of full scale.
        const std::string command = "sox -D -n -r " + std::to_string(e.rate) + " -c " + std::to_string(e.channels) + " " +
                                    e.sox_options + " '" + wav.string() + "' synth 0.2 whitenoise sine 440 vol 0.7";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const Bytes reference = sox_decode(wav, e.reference, folder.path() / "reference.raw");
        for (uint32_t chunk_frames : {331u, 4096u}) {
            const Decoded got = decode_file(wide(wav), chunk_frames);
            expect_matches_reference(got, e.reference, reference, e.delivered, e.channels, float(e.rate));
        }
    }
}

TEST_F(SoxReference, EveryG711CodeDecodesAsSoxDecodesIt) {
    SKIP_WITHOUT_PREREQUISITE(sox_available(), "sox is not installed: the comparison with sox's decoding is skipped");
    TempFolder folder;
    for (const AllCodes& c : kAllCodes) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path wav = folder.write(std::string(c.name) + ".wav", all_codes_file(c.tag));
        const Bytes reference = sox_decode(wav, Reference::s32, folder.path() / "reference.raw");
        const Decoded got = decode_file(wide(wav));
        expect_matches_reference(got, Reference::s32, reference, ORVA_SFMT_S16, 1, 8000.0f);
    }
}

TEST_F(SoxReference, KeptReferencesAreSoxsDecoding) {
    SKIP_WITHOUT_PREREQUISITE(sox_available(), "sox is not installed: the kept references are not checked against sox");
    TempFolder folder;
    const std::filesystem::path data = std::filesystem::current_path() / "pcmfeed_data";
    for (const Encoding& e : kEncodings) {
        SCOPED_TRACE(e.name);
        const Bytes kept = read_file(data / (std::string(e.name) + reference_suffix(e.reference)));
        EXPECT_TRUE(kept == sox_decode(data / (std::string(e.name) + ".wav"), e.reference, folder.path() / "reference.raw"));
    }
    for (const AllCodes& c : kAllCodes) {
        SCOPED_TRACE(c.name);
        const Bytes kept = read_file(data / (std::string(c.name) + ".s32"));
        EXPECT_TRUE(kept == sox_decode(data / (std::string(c.name) + ".wav"), Reference::s32, folder.path() / "reference.raw"));
    }
}

#endif

// Runs everywhere, the Wine run included.
TEST_F(SoxReference, KeptFilesDecodeAsSoxDecodedThem) {
    const std::filesystem::path data = std::filesystem::current_path() / "pcmfeed_data";
    for (const Encoding& e : kEncodings) {
        SCOPED_TRACE(e.name);
        const std::filesystem::path wav = data / (std::string(e.name) + ".wav");
        const Bytes reference = read_file(data / (std::string(e.name) + reference_suffix(e.reference)));
        ASSERT_FALSE(reference.empty()) << "missing kept reference for " << e.name;
        const Decoded got = decode_file(wide(wav), 5);
        expect_matches_reference(got, e.reference, reference, e.delivered, e.channels, float(e.rate));
    }
    for (const AllCodes& c : kAllCodes) {
        SCOPED_TRACE(c.name);
        const Bytes reference = read_file(data / (std::string(c.name) + ".s32"));
        ASSERT_FALSE(reference.empty());
        EXPECT_TRUE(read_file(data / (std::string(c.name) + ".wav")) == all_codes_file(c.tag));
        const Decoded got = decode_file(wide(data / (std::string(c.name) + ".wav")));
        expect_matches_reference(got, Reference::s32, reference, ORVA_SFMT_S16, 1, 8000.0f);
    }
}

}  // namespace
