// The output record: a source of the output side that the mixer fills.
#pragma once

#include <cstdint>

#include "mixer/device_part.h"
#include "mixer/mix_params.h"
#include "mixer/source.h"
#include "orva.h"

namespace orva::mixer {

struct Output;

// Kind part of the memory kinds: a byte buffer, a stream of raw samples, or
// a caller's memory block.
struct MemoryOutputPart {
    ORVA_BUFFER* buffer;        // buffer kind; owned unless kept (kind bit 20)
    ORVA_STREAM* stream;        // stream kind; owned unless kept
    unsigned char* block;       // static kind; the caller's
    ORVA_CINFO cinfo;
    uint32_t frame_size;
    uint64_t offset;            // buffer and block: next byte written; stream: bytes written
    uint64_t end;               // buffer: end offset; stream: byte limit; block: its size
    ORVA_TIME position;         // in the instance's default unit
    uint32_t open;
};

// Kind part of a playback device output.

// Kind part of an encoder output.
struct EncoderOutputPart {
    ORVA_FILEPARAM file;              // the target: the path copy or a stream
    ORVA_WCHAR* path;                 // the output's own copy of the path, or none
    uint64_t start;                   // where the target starts in the stream
    ORVA_SOUND* sound;                // describes the target; owned unless kept
    ORVA_ARRAY* sounds;               // holds the sound, handed to Startup; owned
    ORVA_ENCODER_OBJECT* encoder;     // owned unless kept
};

union OutputKindPart {
    MemoryOutputPart memory;
    DevicePart device;            // setting copied: playback, user words 0
    EncoderOutputPart encoder;
};

constexpr uint32_t kWriteFailed = 0xFFFFFFFFu;

struct Output {
    Source source;
    OutputParams params;
    uint32_t scale_mix;
    // frames accepted, or kWriteFailed
    uint32_t (ORVA_CALLBACK* write)(Output* output, const void* frames, uint32_t count);
    float (ORVA_CALLBACK* buffer_length)(Output* output);  // seconds the destination holds
    void (*release_kind)(Output* output);                    // closes what the kind part owns
    ORVA_CINFO raw_cinfo;
    // A device's write blocks while its queue is full, and the engine keeps
    // pausing between cycles for it even when it renders offline.
    bool is_device;
    OutputKindPart kind;
};

inline Output* output_of(Source* source) { return reinterpret_cast<Output*>(source); }

// Allocates a zeroed output of the instance with the common initialisation;
// 0 with the last error set (9, or 25 for more than 8 channels).
Output* allocate_output(ORVA_INSTANCE* instance, const ORVA_CINFO& cinfo, uint32_t scale_mix);
void free_output(Output* output);

}  // namespace orva::mixer
