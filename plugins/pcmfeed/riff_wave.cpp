#include "riff_wave.h"

#include <cstring>

namespace pcmfeed {
namespace {

// Enough for any real file (a few LIST, fact, cue or padding chunks) while
// keeping the walk over a file of empty chunks short.
const uint32_t kMaxChunks = 4096;

// The fmt chunk up to the end of the extensible fields; the rest (if any)
// is of no use to a decoder.
const uint32_t kFormatBytesRead = 40;
const uint32_t kFormatMinBytes = 16;
const uint32_t kExtensibleFormatBytes = 40;
const uint16_t kExtensibleExtraBytes = 22;

// Bytes 2..15 of the KSDATAFORMAT_SUBTYPE_* GUIDs as stored in a file; the
// first two bytes hold the plain format tag.
const uint8_t kSubformatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                    0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool is_tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

WaveParse read_format(ByteReader& reader, uint64_t offset, uint32_t size, WaveLayout* layout) {
    if (size < kFormatMinBytes) return WaveParse::bad_format;
    uint8_t fmt[kFormatBytesRead] = {};
    const uint32_t wanted = size < kFormatBytesRead ? size : kFormatBytesRead;
    if (reader.read_at(offset, fmt, wanted) != wanted) return WaveParse::bad_format;

    layout->format_tag = le16(fmt + 0);
    layout->channels = le16(fmt + 2);
    layout->rate = le32(fmt + 4);
    layout->block_align = le16(fmt + 12);
    layout->bits_per_sample = le16(fmt + 14);
    layout->valid_bits = layout->bits_per_sample;
    layout->extensible = false;
    layout->channel_mask = 0;
    if (layout->format_tag != kWaveFormatExtensible) return WaveParse::ok;

    if (wanted < kExtensibleFormatBytes || le16(fmt + 16) < kExtensibleExtraBytes) return WaveParse::bad_format;
    layout->extensible = true;
    layout->valid_bits = le16(fmt + 18);
    layout->channel_mask = le32(fmt + 20);
    // A subformat outside the KSDATAFORMAT family gets tag 0, which no
    // sample format takes.
    layout->format_tag = std::memcmp(fmt + 26, kSubformatTail, sizeof kSubformatTail) == 0 ? le16(fmt + 24) : 0;
    return WaveParse::ok;
}

}  // namespace

WaveParse parse_wave(ByteReader& reader, WaveLayout* layout) {
    uint8_t header[12];
    if (reader.read_at(0, header, sizeof header) != sizeof header) return WaveParse::not_riff_wave;
    if (!is_tag(header, "RIFF") || !is_tag(header + 8, "WAVE")) return WaveParse::not_riff_wave;

    // The RIFF size is not trusted: recorders that stopped early leave it
    // wrong. The file's own length bounds the walk.
    const uint64_t length = reader.length();
    bool have_format = false;
    bool have_data = false;
    bool have_tag = false;
    uint64_t offset = sizeof header;
    // Taggers put the tag chunk after the data, so the walk goes on past it.
    for (uint32_t i = 0; i < kMaxChunks && !(have_format && have_data && have_tag); ++i) {
        if (offset > length || length - offset < 8) break;
        uint8_t chunk[8];
        if (reader.read_at(offset, chunk, sizeof chunk) != sizeof chunk) break;
        const uint32_t size = le32(chunk + 4);
        const uint64_t body = offset + sizeof chunk;

        if (!have_format && is_tag(chunk, "fmt ")) {
            const WaveParse format = read_format(reader, body, size, layout);
            if (format != WaveParse::ok) return format;
            have_format = true;
        } else if (!have_data && is_tag(chunk, "data")) {
            const uint64_t present = length - body;
            layout->data_offset = body;
            layout->declared_data_bytes = size;
            layout->data_bytes = size < present ? size : present;
            have_data = true;
        } else if (!have_tag && (is_tag(chunk, "id3 ") || is_tag(chunk, "ID3 "))) {
            const uint64_t present = length - body;
            layout->id3_offset = body;
            layout->id3_bytes = size < present ? size : present;
            have_tag = true;
        }
        offset = body + size + (size & 1u);   // chunks of odd size carry a pad byte
    }
    if (!have_format) return WaveParse::no_format;
    if (!have_data) return WaveParse::no_data;
    return WaveParse::ok;
}

}  // namespace pcmfeed
