// The decoder object of the wave module: describes a wave file as one song
// and decodes its frames, in the file's own sample format wherever the
// engine has one (see sample_format.h).
#ifndef PCMFEED_WAVE_DECODER_H
#define PCMFEED_WAVE_DECODER_H

#include <cstdint>

#include "orva.h"
#include "sample_format.h"

namespace pcmfeed {

// GetFlags: takes part in song parsing (0x02 | 0x10), accepts a path
// (0x04) and a stream (0x08).
const uint32_t kDecoderFlags = 0x02u | 0x04u | 0x08u | 0x10u;

// DecodeInfo's `what`: 3 asks for the songs' tags as well, 2 for no tags.
const uint32_t kDescribeWithTags = 3;

// Room for converting file samples: 256 frames of the widest file frame
// (8 channels of 64-bit float).
const uint32_t kWorkBytes = 16384;

// The file is read in blocks of this size and small Decode calls are served
// from the block: a stream call (a seek and a read) for every Decode of a
// few thousand frames cost more than decoding them.
const uint32_t kReadAheadBytes = 65536;

// Bytes of the file read ahead of the decoding position.
struct ReadAhead {
    uint64_t offset;              // where in the file data[0] was read from
    uint32_t bytes;               // how many bytes of data hold the file; 0 before the first read
    uint8_t data[kReadAheadBytes];
};

struct WaveDecoder {
    ORVA_DECODER_OBJECT ops;      // first: the object pointer is the record
    ORVA_STREAM* stream;          // the stream being decoded; 0 when not open
    uint32_t owns_stream;         // opened from a path by Startup; closed by Terminate
    uint32_t opened;
    uint64_t start;               // where the file starts in the stream
    uint64_t data_offset;         // first sample byte, from the file's start
    uint64_t frame_count;         // whole frames present in the file
    uint64_t position;            // the frame the next Decode delivers
    DecodeFormat format;
    ORVA_CINFO cinfo;
    ORVA_POSITION where;
    uint8_t work[kWorkBytes];
    ReadAhead ahead;
};

// A new decoder object, allocated through the instance; 0 on failure.
ORVA_HANDLE create_wave_decoder(ORVA_INSTANCE* instance, ORVA_MODULE_MAIN* main);

}  // namespace pcmfeed

#endif  // PCMFEED_WAVE_DECODER_H
