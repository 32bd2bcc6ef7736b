// The RIFF/WAVE container: finds the format and the sample data of a wave
// file. It knows nothing of the engine; bytes come in through ByteReader.
//
// Safe on any bytes: the chunk walk is bounded, nothing is allocated, sizes
// are added in 64 bits, and a data chunk that claims more than the file
// holds is cut to what is there.
#ifndef PCMFEED_RIFF_WAVE_H
#define PCMFEED_RIFF_WAVE_H

#include <cstdint>

namespace pcmfeed {

// Random access to the bytes of one file; offsets count from the file's
// first byte.
class ByteReader {
public:
    virtual ~ByteReader() = default;
    // Bytes from the first byte to the end of the file.
    virtual uint64_t length() = 0;
    // Copies up to size bytes at offset into data; returns how many it copied.
    virtual uint32_t read_at(uint64_t offset, void* data, uint32_t size) = 0;
};

// Format tags of the fmt chunk (for WAVE_FORMAT_EXTENSIBLE: of its subformat).
const uint16_t kWaveFormatPcm = 0x0001;
const uint16_t kWaveFormatFloat = 0x0003;
const uint16_t kWaveFormatALaw = 0x0006;
const uint16_t kWaveFormatMuLaw = 0x0007;
const uint16_t kWaveFormatExtensible = 0xFFFE;

// What the fmt and data chunks say, as the file says it.
struct WaveLayout {
    uint16_t format_tag = 0;        // the subformat's tag for an extensible file
    bool extensible = false;
    uint16_t channels = 0;
    uint32_t rate = 0;              // frames per second
    uint16_t block_align = 0;       // bytes per frame
    uint16_t bits_per_sample = 0;   // container bits (the fmt chunk's wBitsPerSample)
    uint16_t valid_bits = 0;        // extensible: wValidBitsPerSample; else bits_per_sample
    uint32_t channel_mask = 0;      // extensible only
    uint64_t data_offset = 0;       // first sample byte, from the file's start
    uint64_t data_bytes = 0;        // sample bytes present in the file
    uint64_t declared_data_bytes = 0;  // what the data chunk header claims
    uint64_t id3_offset = 0;        // body of the "id3 " (or "ID3 ") chunk: an ID3v2 tag
    uint64_t id3_bytes = 0;         // 0 when the file has no such chunk
};

enum class WaveParse {
    ok,
    not_riff_wave,      // no "RIFF" ... "WAVE" header
    no_format,          // the walk found no (complete) fmt chunk
    bad_format,         // a fmt chunk too short to hold the fields it needs
    no_data,            // the walk found no data chunk
};

// Reads the header and walks the chunks; layout is filled on ok.
WaveParse parse_wave(ByteReader& reader, WaveLayout* layout);

}  // namespace pcmfeed

#endif  // PCMFEED_RIFF_WAVE_H
