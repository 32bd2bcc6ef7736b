// Memory streams holding given bytes, their contents read back, and a stream
// that refuses to grow, for the tag format tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orva.h"

namespace tag_test {

using Bytes = std::vector<uint8_t>;

Bytes bytes_of(const std::string& text);

// A memory stream holding exactly `contents`, positioned at its start.
ORVA_STREAM* memory_stream(ORVA_INSTANCE* instance, const Bytes& contents);

// Every byte of the stream; the position is left at the end.
Bytes contents_of(ORVA_STREAM* stream);

// Makes a memory stream behave like a full disk: writes that would take it
// past its present length fail. Only writes inside the stream succeed.
void refuse_growth(ORVA_STREAM* stream);

void append(Bytes* bytes, const Bytes& more);
void append_le32(Bytes* bytes, uint32_t value);

}  // namespace tag_test
