// ByteReader over an engine stream, called through the stream record's own
// operations. The file starts at a fixed position of the stream (where the
// stream stood when it was handed over), so a wave file inside a larger
// stream reads like a file of its own.
#ifndef PCMFEED_STREAM_READER_H
#define PCMFEED_STREAM_READER_H

#include "orva.h"
#include "riff_wave.h"

namespace pcmfeed {

class StreamReader : public ByteReader {
public:
    StreamReader(ORVA_STREAM* stream, uint64_t start) : stream_(stream), start_(start) {}

    // Whether the record has the operations the reader calls.
    static bool usable(const ORVA_STREAM* stream);
    // Where the stream stands now; false when it cannot tell.
    static bool position_of(ORVA_STREAM* stream, uint64_t* position);
    // Puts the stream at an absolute position; false when it did not get there.
    static bool seek_to(ORVA_STREAM* stream, uint64_t position);

    uint64_t length() override;
    uint32_t read_at(uint64_t offset, void* data, uint32_t size) override;

private:
    ORVA_STREAM* stream_;
    uint64_t start_;
};

}  // namespace pcmfeed

#endif  // PCMFEED_STREAM_READER_H
