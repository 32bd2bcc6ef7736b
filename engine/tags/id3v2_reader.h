// Reading ID3v2 tags: measuring a tag in a stream and turning its body into
// frame items. Every size read from the file is checked against what is
// really there before it is used.
#pragma once

#include <cstdint>

#include "orva.h"
#include "tags/item_list.h"

namespace orva::tags::id3v2 {

constexpr uint32_t kHeaderBytes = 10;
constexpr uint8_t kTagUnsync = 0x80;
constexpr uint8_t kTagExtendedHeader = 0x40;
constexpr uint8_t kTagFooter = 0x10;

// Four size bytes as a syncsafe number (seven bits each), or as a plain
// big-endian number when any of them has its top bit set.
uint32_t read_size(const unsigned char* bytes);

// Writes a number below 2^28 as four syncsafe size bytes.
void put_syncsafe(unsigned char* out, uint32_t value);

// Measures the tag whose ten header bytes are given: the body size and the
// whole length (header, body and any footer). False without "ID3" or when
// the length does not fit 32 bits.
bool measure_header(const unsigned char* header, uint32_t* body_size, uint32_t* length);

// Measures the tag at the stream's position, which is kept. The whole tag
// must lie within the stream. False when there is none.
bool measure_tag(ORVA_STREAM* stream, unsigned char header[kHeaderBytes], uint32_t* body_size, uint32_t* length);

// Reads the frames of a tag body (header bytes as read) into items, each at
// the top of the list. `body` is changed in place (unsynchronisation is
// undone there). False when the body's structure is unusable (an extended
// header larger than the body, unknown major version). Reading stops at a
// frame that cannot be read (or is refused for lack of memory); the frames
// before it stay, and *whole then tells that the tag was read only in part.
bool read_body(ItemList* items, const unsigned char* header, unsigned char* body, uint32_t size,
               uint32_t default_coder, bool* whole);

}  // namespace orva::tags::id3v2
