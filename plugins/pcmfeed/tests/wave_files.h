// Wave files built byte by byte for the tests: chunks, fmt bodies and whole
// RIFF/WAVE files, including damaged ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wave_files {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& out, uint16_t value);
void put32(Bytes& out, uint32_t value);

// A chunk: id, size, body and the pad byte of an odd size. size_field, when
// given, is written instead of the body's real size.
Bytes chunk(const char* id, const Bytes& body);
Bytes chunk_claiming(const char* id, uint32_t size_field, const Bytes& body);

// "RIFF", the size of what follows, "WAVE", then the chunks in order.
Bytes riff_wave(const std::vector<Bytes>& chunks);

// A plain 16-byte fmt body.
Bytes fmt_body(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t block_align, uint16_t bits);

// A 40-byte WAVE_FORMAT_EXTENSIBLE fmt body with a KSDATAFORMAT subformat.
Bytes fmt_extensible(uint16_t subformat, uint16_t channels, uint32_t rate, uint16_t container_bits,
                     uint16_t valid_bits, uint32_t channel_mask);

// A canonical 16-bit PCM file of the given samples (interleaved).
Bytes pcm16_file(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples);

// Samples 0, 1, 2, ... (with alternating sign per channel), easy to check.
std::vector<int16_t> ramp(uint32_t frames, uint16_t channels);

Bytes little_endian(const std::vector<int16_t>& samples);

}  // namespace wave_files
