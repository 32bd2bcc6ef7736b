// Finding the tags that sit at the end of a file: an APE tag and an ID3v1
// tag (APE first when both are there). Only the last 102400 bytes are
// searched, so a tag further from the end is not found.
#pragma once

#include <cstdint>

#include "orva.h"

namespace orva::tags {

constexpr uint32_t kTailSearchBytes = 102400;
constexpr uint32_t kApeBlockBytes = 32;
constexpr uint32_t kId3v1Bytes = 128;

struct ApeLocation {
    bool found = false;
    uint64_t start = 0;        // first byte of the tag (its header, when it has one)
    uint64_t items = 0;        // first byte of the items
    uint64_t length = 0;       // header (when present), items and footer
    ORVA_APE_HEADER block{};   // the header, or the footer of a tag without header
};

struct TailTags {
    uint64_t stream_length = 0;
    ApeLocation ape;
    bool has_id3v1 = false;
    uint64_t id3v1_position = 0;
};

// Scans the end of the stream; false only when the stream cannot be read.
bool find_tail_tags(ORVA_STREAM* stream, TailTags* out);

// Only the ID3v1 tag, from the last 128 bytes of a stream of that length.
bool find_id3v1(ORVA_STREAM* stream, uint64_t length, bool* found, uint64_t* position);

uint32_t read_le32(const unsigned char* bytes);
void write_le32(unsigned char* bytes, uint32_t value);

}  // namespace orva::tags
