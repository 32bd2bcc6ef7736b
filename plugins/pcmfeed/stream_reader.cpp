/*
 * Adapts an engine stream record to ByteReader. Each read seeks to start_ plus the offset and then
 * calls Read in a loop until the requested count arrives or the stream stops. The static helpers
 * check that the record has all four operations, and they query or move its position. Every stream
 * answer is checked against the all-ones value, because that is the only failure result the code
 * relies on.
 */
#include "stream_reader.h"

#include <cstdint>

namespace pcmfeed {
namespace {

const uint64_t kFailedPosition = ~uint64_t(0);
const uint64_t kLargestOffset = uint64_t(INT64_MAX);

}  // namespace

bool StreamReader::usable(const ORVA_STREAM* stream) {
    return stream && stream->Read && stream->Tell64 && stream->Length64 && stream->Seek64;
}

bool StreamReader::position_of(ORVA_STREAM* stream, uint64_t* position) {
    if (!usable(stream)) return false;
    *position = stream->Tell64(stream);
    return *position != kFailedPosition;
}

bool StreamReader::seek_to(ORVA_STREAM* stream, uint64_t position) {
    if (!usable(stream) || position > kLargestOffset) return false;
    // Positions above INT64_MAX are refused above because Seek64 takes a signed offset.
    if (stream->Seek64(stream, int64_t(position), ORVA_SEEK_BEGIN) == kFailedPosition) return false;
    uint64_t reached = 0;
    // The stream's own answer to the seek is not trusted; the position is read back and must equal
    // the target.
    return position_of(stream, &reached) && reached == position;  // memory streams clamp
}

uint64_t StreamReader::length() {
    const uint64_t total = stream_->Length64(stream_);
    // A length at or before start_ means the file holds no bytes: a total of 100 with start_ 100
    // gives 0.
    if (total == kFailedPosition || total <= start_) return 0;
    return total - start_;
}

uint32_t StreamReader::read_at(uint64_t offset, void* data, uint32_t size) {
    // A zero-size read copies nothing. So does an offset that would push start_ + offset past
    // INT64_MAX, which the signed seek argument cannot hold.
    if (size == 0 || offset > kLargestOffset - start_) return 0;
    const uint64_t target = start_ + offset;
    // File streams answer the new position, memory streams 0: only the
    // failure value is common to both.
    if (stream_->Seek64(stream_, int64_t(target), ORVA_SEEK_BEGIN) == kFailedPosition) return 0;
    uint8_t* out = static_cast<uint8_t*>(data);
    uint32_t done = 0;
    while (done < size) {
        const uint32_t got = stream_->Read(stream_, out + done, size - done);
        // A reply of 0 ends the loop, and so does a reply larger than what was asked; done
        // therefore never exceeds size.
        if (got == 0 || got > size - done) break;
        done += got;
    }
    return done;
}

}  // namespace pcmfeed
