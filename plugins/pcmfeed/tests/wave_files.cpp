/*
 * Wave files are built as byte vectors from small pieces. Integers go in as little-endian 16- and
 * 32-bit values, a body is framed as a chunk, and riff_wave wraps the chunks in the RIFF/WAVE
 * header. pcm16_file joins a plain fmt chunk and a data chunk of samples serialized by
 * little_endian.
 */
#include "wave_files.h"

#include <cstring>

namespace wave_files {

// The low byte comes first.
void put16(Bytes& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

// The low half comes first, so 0x12345678 becomes 78 56 34 12.
void put32(Bytes& out, uint32_t value) {
    put16(out, uint16_t(value));
    put16(out, uint16_t(value >> 16));
}

// size_field is written as given, but the body is always written in full. An odd body gets a pad
// byte that size_field does not count: a 3-byte body gives 12 bytes with size 3.
Bytes chunk_claiming(const char* id, uint32_t size_field, const Bytes& body) {
    Bytes out(id, id + 4);
    put32(out, size_field);
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2) out.push_back(0);
    return out;
}

Bytes chunk(const char* id, const Bytes& body) { return chunk_claiming(id, uint32_t(body.size()), body); }

// The RIFF size counts "WAVE" and the chunks with their pad bytes, but not the 8-byte RIFF header.
Bytes riff_wave(const std::vector<Bytes>& chunks) {
    Bytes inner = {'W', 'A', 'V', 'E'};
    for (const Bytes& c : chunks) inner.insert(inner.end(), c.begin(), c.end());
    Bytes out = {'R', 'I', 'F', 'F'};
    put32(out, uint32_t(inner.size()));
    out.insert(out.end(), inner.begin(), inner.end());
    return out;
}

Bytes fmt_body(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t block_align, uint16_t bits) {
    Bytes out;
    put16(out, tag);
    put16(out, channels);
    put32(out, rate);
    // The byte rate is rate × block_align, for example 8000 × 2 = 16000.
    put32(out, rate * block_align);
    put16(out, block_align);
    put16(out, bits);
    return out;
}

Bytes fmt_extensible(uint16_t subformat, uint16_t channels, uint32_t rate, uint16_t container_bits,
                     uint16_t valid_bits, uint32_t channel_mask) {
    // Integer division: 2 channels of 24-bit containers give 6.
    const uint16_t block_align = uint16_t(channels * container_bits / 8);
    Bytes out = fmt_body(0xFFFE, channels, rate, block_align, container_bits);
    // The extension is 22 bytes long (valid bits 2, mask 4, subformat GUID 16), which makes 16 + 2
    // + 22 = 40 bytes in all.
    put16(out, 22);
    put16(out, valid_bits);
    put32(out, channel_mask);
    // The subformat's two bytes and the fixed 14 bytes after them make up the 16-byte subformat
    // GUID.
    put16(out, subformat);
    const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    out.insert(out.end(), tail, tail + sizeof tail);
    return out;
}

// Each sample is written as two's-complement, low byte first, so -1 becomes FF FF.
Bytes little_endian(const std::vector<int16_t>& samples) {
    Bytes out;
    for (int16_t s : samples) put16(out, uint16_t(s));
    return out;
}

Bytes pcm16_file(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples) {
    return riff_wave({chunk("fmt ", fmt_body(1, channels, rate, uint16_t(2 * channels), 16)),
                      chunk("data", little_endian(samples))});
}

// The sample is f mod 30000, negated on odd channels. In stereo, frame 5 gives 5 and -5, and frame
// 0 gives 0 on both channels.
std::vector<int16_t> ramp(uint32_t frames, uint16_t channels) {
    std::vector<int16_t> out;
    for (uint32_t f = 0; f < frames; ++f)
        for (uint16_t c = 0; c < channels; ++c) out.push_back(int16_t((c % 2 ? -1 : 1) * int32_t(f % 30000)));
    return out;
}

}  // namespace wave_files
