/*
 * Wraps the ORVA stream calls so each answers only yes or no: a position or length comes back
 * through the pointer, a seek succeeds only when tell confirms the exact position, and a read or
 * write succeeds only when every requested byte moved.
 */
#include "tags/stream_io.h"

namespace orva::tags {

bool stream_tell(ORVA_STREAM* stream, uint64_t* position) { return ORVA_Stream_Tell64(stream, position) != 0; }

bool stream_length(ORVA_STREAM* stream, uint64_t* length) { return ORVA_Stream_Length64(stream, length) != 0; }

// Memory streams clamp a seek past their end instead of failing, so the
// position reached is checked.
bool stream_seek(ORVA_STREAM* stream, uint64_t position) {
    // The seek takes a signed offset, so larger positions are refused before the cast.
    if (position > uint64_t(INT64_MAX)) return false;
    if (!ORVA_Stream_Seek64(stream, int64_t(position), ORVA_SEEK_BEGIN)) return false;
    uint64_t reached = 0;
    return stream_tell(stream, &reached) && reached == position;
}

bool read_exact(ORVA_STREAM* stream, void* data, uint32_t bytes) {
    if (bytes == 0) return true;
    uint32_t done = 0;
    return ORVA_Stream_Read(stream, data, bytes, &done) && done == bytes;
}

bool write_exact(ORVA_STREAM* stream, const void* data, uint32_t bytes) {
    if (bytes == 0) return true;
    uint32_t done = 0;
    return ORVA_Stream_Write(stream, data, bytes, &done) && done == bytes;
}

}  // namespace orva::tags
