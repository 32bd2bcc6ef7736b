/*
 * Builds the 44-byte little-endian PCM WAV header and writes it over the start of a file whose
 * samples were already written after a placeholder header. WavHeader appends the fields in file
 * order through PutTag, PutU16 and PutU32. FinishWavFile measures the file, trims it to whole
 * frames, then rewrites the header with the resulting data size.
 */
#include "wav_header.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace horavox_say {

namespace {

// The RIFF and WAVE ids, a 16-byte fmt chunk and the data chunk header; FinishWavFile treats
// everything after these bytes as sample data.
constexpr uint32_t kHeaderBytes = 44;

// Low byte first: 0x1234 appends 0x34, then 0x12.
void PutU16(std::vector<unsigned char>& out, uint16_t value) {
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void PutU32(std::vector<unsigned char>& out, uint32_t value) {
    PutU16(out, static_cast<uint16_t>(value));
    PutU16(out, static_cast<uint16_t>(value >> 16));
}

// Copies exactly four characters, so every tag must be four long.
void PutTag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<unsigned char> WavHeader(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t data_bytes) {
    // Bytes per frame: 2 channels of 16 bits give 4.
    const uint16_t block = static_cast<uint16_t>(channels * (bits / 8));
    std::vector<unsigned char> header;
    PutTag(header, "RIFF");
    // The RIFF size counts everything after its own 8-byte id and size field: 36 + data_bytes.
    PutU32(header, kHeaderBytes - 8 + data_bytes);
    PutTag(header, "WAVE");
    PutTag(header, "fmt ");
    PutU32(header, 16);
    PutU16(header, 1);  // integer PCM
    PutU16(header, channels);
    PutU32(header, rate);
    // Bytes per second: 44100 × 4 = 176400.
    PutU32(header, rate * block);
    PutU16(header, block);
    PutU16(header, bits);
    PutTag(header, "data");
    PutU32(header, data_bytes);
    return header;
}

bool FinishWavFile(const std::string& path, uint32_t rate, uint16_t channels, uint16_t bits) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    // Rejects files shorter than the header, and data too large for 36 + data_bytes to fit the
    // 32-bit RIFF size.
    if (error || size < kHeaderBytes || size - kHeaderBytes > 0xFFFFFFFFu - kHeaderBytes) return false;
    const uint32_t block = uint32_t(channels) * (bits / 8);
    // Rounds down to whole frames: 1003 data bytes with 4-byte frames give 1000.
    const uint32_t data_bytes = static_cast<uint32_t>((size - kHeaderBytes) / block * block);
    if (kHeaderBytes + data_bytes != size) {
        // Drops the trailing partial frame so that the header's sizes match the file.
        std::filesystem::resize_file(path, kHeaderBytes + data_bytes, error);
        if (error) return false;
    }
    // "r+b" overwrites the first bytes without truncating the samples behind them.
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    if (file == nullptr) return false;
    const std::vector<unsigned char> header = WavHeader(rate, channels, bits, data_bytes);
    const bool written = std::fwrite(header.data(), 1, header.size(), file) == header.size();
    // Closes even after a failed write, and counts a failed close as failure because buffered
    // bytes are flushed then.
    return std::fclose(file) == 0 && written;
}

}  // namespace horavox_say
