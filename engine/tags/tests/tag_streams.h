// Memory streams holding given bytes, their contents read back, and a stream
// that cannot grow past a length, for the tag format tests.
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

// Every byte of the stream; the position is left at 0.
Bytes contents_of(ORVA_STREAM* stream);

// A stream record a host makes around a memory stream, like a full disk:
// its writes fail once they would take the stream past `limit` bytes. Every
// other operation is the memory stream's own, on the same bytes.
struct LimitedStream {
    ORVA_STREAM record;
    ORVA_STREAM* inner;
    uint64_t limit;
};
LimitedStream limited_stream(ORVA_STREAM* inner, uint64_t limit);

void append(Bytes* bytes, const Bytes& more);
void append_le32(Bytes* bytes, uint32_t value);

}  // namespace tag_test
