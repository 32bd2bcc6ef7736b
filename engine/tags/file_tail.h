// Making room for a tag inside a file, or cutting one out: the tail of a
// file or stream (every byte from a position to the end) moves by a signed
// distance, and the length follows. These are service-table functions for
// the tag writers of plug-ins as well as the engine's own.
#pragma once

#include <cstdint>

#include "orva.h"

namespace orva::tags {

// Growing makes `distance` bytes of room at `position` (their contents are
// not set); shrinking removes the -distance bytes just before `position`.
// The room is made by appending before anything is moved, so a file or
// stream that refuses to grow (a full disk, a write-protected stream) is left
// as it was. A move that fails after that leaves the new length with the tail
// partly moved; the tag writers then report failure. The stream position is
// left unspecified. Room of 4 GiB or more is refused.
uint32_t ORVA_CALL stream_move_tail(ORVA_STREAM* stream, uint64_t position, int64_t distance);
uint32_t ORVA_CALL file_move_tail(void* file, uint64_t position, int64_t distance);

// Sets the length of an existing file (a path never creates one).
uint32_t ORVA_CALL file_set_length_w(const ORVA_WCHAR* path, uint64_t length);
uint32_t ORVA_CALL file_set_length_a(const char* path, uint64_t length);
uint32_t ORVA_CALL file_set_length_handle(void* file, uint64_t length);

}  // namespace orva::tags
