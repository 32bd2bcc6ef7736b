#include "tags/tail_tags.h"

#include <cstring>
#include <vector>

#include "tags/stream_io.h"

namespace orva::tags {

uint32_t read_le32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void write_le32(unsigned char* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(value >> (8 * i));
}

namespace {

ORVA_APE_HEADER parse_ape_block(const unsigned char* bytes) {
    ORVA_APE_HEADER block;
    std::memcpy(block.Preamble, bytes, 8);
    block.Version = read_le32(bytes + 8);
    block.Size = read_le32(bytes + 12);
    block.ItemCount = read_le32(bytes + 16);
    block.Flags = read_le32(bytes + 20);
    std::memcpy(block.Reserved, bytes + 24, 8);
    return block;
}

// The end of the stream as read for the search: `bytes` from `base`.
struct TailWindow {
    ORVA_STREAM* stream;
    const unsigned char* bytes;
    uint64_t base;
    uint32_t size;
};

// True when an APE block's preamble really stands at `at`: a damaged footer
// may claim a header, and the bytes before its items are then audio.
bool preamble_at(const TailWindow& window, uint64_t at) {
    if (at >= window.base && at - window.base <= window.size - 8) {
        return std::memcmp(window.bytes + (at - window.base), "APETAGEX", 8) == 0;
    }
    char preamble[8];
    return stream_seek(window.stream, at) && read_exact(window.stream, preamble, 8) &&
           std::memcmp(preamble, "APETAGEX", 8) == 0;
}

// The tag an APE block at `at` belongs to, or false when its sizes do not
// fit the stream. A header opens the tag; a footer closes it, and the tag
// then starts size bytes before the footer's end (plus a header, when the
// footer says there is one and it is there).
bool locate_ape(const ORVA_APE_HEADER& block, uint64_t at, uint64_t stream_length, const TailWindow& window,
                ApeLocation* out) {
    if (block.Size < kApeBlockBytes) return false;
    ApeLocation ape;
    ape.found = true;
    ape.block = block;
    if (block.Flags & ORVA_APE_IS_HEADER) {
        ape.start = at;
        ape.items = at + kApeBlockBytes;
        ape.length = uint64_t(block.Size) + kApeBlockBytes;
        if (ape.start + ape.length > stream_length) return false;
    } else {
        const uint64_t end = at + kApeBlockBytes;
        if (block.Size > end) return false;
        ape.items = end - block.Size;
        const bool has_header = (block.Flags & ORVA_APE_HAS_HEADER) && ape.items >= kApeBlockBytes &&
                                preamble_at(window, ape.items - kApeBlockBytes);
        ape.start = has_header ? ape.items - kApeBlockBytes : ape.items;
        ape.length = end - ape.start;
    }
    *out = ape;
    return true;
}

}  // namespace

bool find_id3v1(ORVA_STREAM* stream, uint64_t length, bool* found, uint64_t* position) {
    *found = false;
    // An ID3v1 tag is the last 128 bytes of a file: "TAG" anywhere else is
    // audio or another tag's text, and overwriting it would damage the file.
    // Nor is it one when the file ends with an APE footer: the bytes are
    // then the APE tag's own.
    const uint32_t tail = uint32_t(length < kId3v1Bytes ? length : kId3v1Bytes);
    unsigned char bytes[kId3v1Bytes];
    if (!stream_seek(stream, length - tail) || !read_exact(stream, bytes, tail)) return false;
    if (tail < kId3v1Bytes || std::memcmp(bytes, "TAG", 3) != 0) return true;
    if (std::memcmp(bytes + kId3v1Bytes - kApeBlockBytes, "APETAGEX", 8) == 0) return true;
    *found = true;
    *position = length - kId3v1Bytes;
    return true;
}

bool find_tail_tags(ORVA_STREAM* stream, TailTags* out) {
    *out = TailTags{};
    if (!stream_length(stream, &out->stream_length)) return false;
    const uint64_t length = out->stream_length;
    if (!find_id3v1(stream, length, &out->has_id3v1, &out->id3v1_position)) return false;
    const uint32_t window = uint32_t(length < kTailSearchBytes ? length : kTailSearchBytes);
    if (window < kApeBlockBytes) return true;
    const uint64_t base = length - window;
    std::vector<unsigned char> bytes(window);
    if (!stream_seek(stream, base) || !read_exact(stream, bytes.data(), window)) return false;

    // The first "APETAGEX" whose sizes fit the stream is the tag.
    const TailWindow tail_window{stream, bytes.data(), base, window};
    const unsigned char* const first = bytes.data();
    const unsigned char* const last = first + window - kApeBlockBytes;  // the last place a block fits
    for (const unsigned char* at = first; at <= last;) {
        at = static_cast<const unsigned char*>(std::memchr(at, 'A', size_t(last - at) + 1));
        if (!at) break;
        ApeLocation ape;
        if (std::memcmp(at, "APETAGEX", 8) == 0 && locate_ape(parse_ape_block(at), base + (at - first), length, tail_window, &ape)) {
            out->ape = ape;
            // An ID3v1 tag inside the APE tag's bytes is its text, not a tag.
            if (out->has_id3v1 && out->id3v1_position < ape.start + ape.length) out->has_id3v1 = false;
            break;
        }
        ++at;
    }
    return true;
}

}  // namespace orva::tags
