// Helpers of the ID3v2 tests: memory streams holding given bytes, reading
// them back, and item values as plain strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orva.h"

namespace id3v2_test {

using Bytes = std::vector<unsigned char>;

// A memory stream holding the bytes, positioned at 0.
ORVA_STREAM* memory_stream(ORVA_INSTANCE* instance, const Bytes& bytes);

// Every byte of the stream; the position is left at 0.
Bytes stream_bytes(ORVA_STREAM* stream);

// An item's value read as UTF-16 and narrowed (characters above 0x7F come
// out as UTF-8); every value of a list, separated by '|'. "<none>" when the
// item is absent or has no text.
std::string values(ORVA_TAG* tag, const char* name);

// The names of the items from the top down.
std::vector<std::string> item_names(ORVA_TAG* tag);

// Syncsafe size bytes.
Bytes syncsafe(uint32_t value);

// A version 2.4 frame, and a whole tag of that major version and flags
// around the given body.
Bytes frame24(const char* id, const Bytes& data, uint8_t status = 0, uint8_t format = 0);
Bytes frame23(const char* id, const Bytes& data, uint8_t status = 0, uint8_t format = 0);
Bytes tag_of(uint8_t major, uint8_t flags, const Bytes& body);

Bytes text(const char* ascii);
Bytes join(std::initializer_list<Bytes> parts);

}  // namespace id3v2_test
