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

}  // namespace word_match
