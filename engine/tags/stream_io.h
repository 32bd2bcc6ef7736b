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

// Puts the stream back where it was when the guard was made: the tags at the
// end of a file are found wherever the stream stands, and reading or writing
// them leaves it there, so a union can hand the same position to each child.
class StreamPositionGuard {
public:
    explicit StreamPositionGuard(ORVA_STREAM* stream) : stream_(stream), known_(stream_tell(stream, &position_)) {}
    ~StreamPositionGuard() {
        if (known_) stream_seek(stream_, position_);
    }
    StreamPositionGuard(const StreamPositionGuard&) = delete;
    StreamPositionGuard& operator=(const StreamPositionGuard&) = delete;

private:
    ORVA_STREAM* stream_;
    uint64_t position_ = 0;
    bool known_;
};

}  // namespace orva::tags
