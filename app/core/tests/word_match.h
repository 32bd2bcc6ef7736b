// Finding recorded words in a rendering: the samples of a 16-bit PCM WAV
// file, and the normalised correlation of a word with the rendering.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace word_match {

struct Wav {
    uint32_t rate = 0;
    uint16_t channels = 0;
    std::vector<float> samples;  // interleaved, scaled to [-1, 1)
};

// The first channel of every frame of a 16-bit PCM file; empty samples when
// the file is no such file.
inline Wav ReadWav16(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Wav wav;
    auto u16 = [&](size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); };
    auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return wav;
    uint16_t bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = u32(at + 4);
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && at + 24 <= bytes.size()) {
            wav.channels = u16(at + 10);
            wav.rate = u32(at + 12);
            bits = u16(at + 22);
        } else if (std::memcmp(&bytes[at], "data", 4) == 0 && bits == 16 && wav.channels > 0) {
            const size_t frame = 2u * wav.channels;
            for (size_t i = at + 8; i + frame <= at + 8 + size && i + frame <= bytes.size(); i += frame) {
                wav.samples.push_back(float(int16_t(u16(i))) / 32768.0f);
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return wav;
}

// Normalised correlation of `word` with the rendering from frame `at`.
inline double CorrelationAt(const std::vector<float>& rendering, const std::vector<float>& word, size_t at) {
    double product = 0, energy_a = 0, energy_b = 0;
    for (size_t i = 0; i < word.size() && at + i < rendering.size(); ++i) {
        product += double(rendering[at + i]) * word[i];
        energy_a += double(rendering[at + i]) * rendering[at + i];
        energy_b += double(word[i]) * word[i];
    }
    return energy_a > 0 && energy_b > 0 ? product / std::sqrt(energy_a * energy_b) : 0.0;
}

struct Found {
    size_t offset = 0;
    double correlation = 0;
};

// The best match of `word` in the rendering from frame `from` to frame `to`.
inline Found FindWord(const std::vector<float>& rendering, const std::vector<float>& word, size_t from, size_t to) {
    Found best;
    for (size_t at = from; at <= to && at < rendering.size(); ++at) {
        const double c = CorrelationAt(rendering, word, at);
        if (c > best.correlation) best = Found{at, c};
    }
    return best;
}

// The first channel of a capture of interleaved little-endian frames (32-bit
// float, else 16-bit integer) at 22050 Hz: every frame of a 22050 Hz capture,
// every second one from `phase` (0 or 1) on of a 44100 Hz capture.
inline std::vector<float> FirstChannelAt22050(const std::vector<char>& bytes, bool is_float, uint32_t channels,
                                              uint32_t rate, uint32_t phase) {
    const size_t frame_bytes = size_t(channels) * (is_float ? 4 : 2);
    const uint32_t step = rate == 44100 ? 2 : 1;
    std::vector<float> frames;
    for (size_t at = 0, i = 0; frame_bytes > 0 && at + frame_bytes <= bytes.size(); at += frame_bytes, ++i) {
        if (i % step != (step == 2 ? phase : 0)) continue;
        if (is_float) {
            float value;
            std::memcpy(&value, &bytes[at], sizeof value);
            frames.push_back(value);
        } else {
            int16_t value;
            std::memcpy(&value, &bytes[at], sizeof value);
            frames.push_back(value / 32768.0f);
        }
    }
    return frames;
}

// The better match of `word` in the two halves of a capture at twice the
// recording's rate (its even and its odd frames): a word that began on an
// odd frame lies whole in the odd ones, since linear resampling to twice the
// rate keeps the recording's own samples and puts midpoints between them.
inline Found FindWordInPhases(const std::vector<float>& even, const std::vector<float>& odd,
                              const std::vector<float>& word, size_t from, size_t to) {
    const Found in_even = FindWord(even, word, from, to);
    const Found in_odd = FindWord(odd, word, from, to);
    return in_odd.correlation > in_even.correlation ? in_odd : in_even;
}

// A word heard through a real-time sound path, which may drop or pad a few
// milliseconds whenever its feeder is late: the word is cut into eight
// pieces and each is searched (in either half of the capture) after the one
// before; the word counts as heard when at least half the pieces match
// sample for sample. A glitch spoils the piece it falls in; a wrong or
// missing word spoils them all.
struct Heard {
    bool heard = false;
    size_t start = 0;        // where the first matching piece begins
    size_t end = 0;          // where the last matching piece ends
    int pieces_matched = 0;
};

inline Heard HearWord(const std::vector<float>& even, const std::vector<float>& odd, const std::vector<float>& word,
                      size_t from, size_t reach, double threshold = 0.99) {
    constexpr int kPieces = 8;
    constexpr size_t kSlack = 2205;  // 0.1 s at 22050 Hz: how far a glitch may move the rest
    Heard heard;
    const size_t piece_length = word.size() / kPieces;
    if (piece_length == 0) return heard;
    size_t expected = from;
    size_t window = reach;
    bool first = true;
    for (int k = 0; k < kPieces; ++k) {
        const std::vector<float> piece(word.begin() + long(k * piece_length), word.begin() + long((k + 1) * piece_length));
        const size_t lo = first ? expected : (expected > kSlack ? expected - kSlack : 0);
        const Found found = FindWordInPhases(even, odd, piece, lo, expected + window);
        if (found.correlation > threshold) {
            if (first) heard.start = found.offset;
            first = false;
            ++heard.pieces_matched;
            expected = found.offset + piece_length;
            heard.end = expected;
        } else if (!first) {
            expected += piece_length;
        }
        if (!first) window = kSlack;
    }
    heard.heard = heard.pieces_matched >= kPieces / 2;
    return heard;
}

}  // namespace word_match
