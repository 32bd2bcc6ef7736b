// Whole reads and writes at absolute positions of a stream, for the tag
// formats. Each answers false when the stream cannot do all of it.
#pragma once

#include <cstdint>

#include "orva.h"

namespace orva::tags {

bool stream_tell(ORVA_STREAM* stream, uint64_t* position);
bool stream_length(ORVA_STREAM* stream, uint64_t* length);
bool stream_seek(ORVA_STREAM* stream, uint64_t position);
// Exactly `bytes` bytes from the current position (0 bytes always succeed).
bool read_exact(ORVA_STREAM* stream, void* data, uint32_t bytes);
bool write_exact(ORVA_STREAM* stream, const void* data, uint32_t bytes);

}  // namespace orva::tags
