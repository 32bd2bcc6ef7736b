// The output record: a source of the output side that the mixer fills.
#pragma once

#include <cstdint>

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

// The kind parts. Device and encoder outputs add their parts here.
union OutputKindPart {
    MemoryOutputPart memory;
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
    OutputKindPart kind;
};

inline Output* output_of(Source* source) { return reinterpret_cast<Output*>(source); }

// Allocates a zeroed output of the instance with the common initialisation;
// 0 with the last error set (9, or 25 for more than 8 channels).
Output* allocate_output(ORVA_INSTANCE* instance, const ORVA_CINFO& cinfo, uint32_t scale_mix);
void free_output(Output* output);

}  // namespace orva::mixer
