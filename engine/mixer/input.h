// The input record: a source of the input side. Every kind shares the
// record and differs in its source operations, its three input operations
// and its kind part.
#pragma once

#include <cstdint>

#include "mixer/device_part.h"
#include "mixer/mix_params.h"
#include "mixer/source.h"
#include "mixer/spatial.h"
#include "orva.h"

namespace orva::mixer {

struct Engine;
struct Input;
struct Listener;
struct VirtualStage;

// Kind part of the memory kinds: a byte buffer, a stream of raw samples,
// or a caller's memory block.
struct MemoryInputPart {
    ORVA_BUFFER* buffer;        // buffer kind; owned unless kept (kind bit 20)
    ORVA_STREAM* stream;        // stream kind; owned unless kept
    const unsigned char* block; // static kind; the caller's
    ORVA_CINFO cinfo;
    uint32_t frame_size;
    uint64_t start;             // byte offsets of the sound in the medium
    uint64_t end;
    uint64_t offset;            // next byte to read
    ORVA_TIME position;         // in the instance's default unit
    ORVA_TIME duration;         // frames
    uint32_t open;
};

// Kind part of the decoder kinds: a file decoded by a decoder object.
struct DecoderInputPart {
    ORVA_FILEPARAM file;              // what the decoder reads: the path copy or the stream
    ORVA_WCHAR* path;                 // the input's own copy of the path, or none
    uint64_t start;                   // where the file starts in the stream
    ORVA_SOUND* sound;                // owned unless kept (kind bit 20)
    ORVA_DECODER_OBJECT* decoder;     // owned unless kept
};

// Kind part of a capture device input.

union InputKindPart {
    MemoryInputPart memory;
    DecoderInputPart decoder;
    DevicePart device;             // the caller's setting, copied
};

constexpr uint32_t kReadFailed = 0xFFFFFFFFu;

struct Input {
    Source source;
    MixParams mix;
    Params3D spatial;                       // used while active_3d is set
    uint32_t active_3d;                     // 3D processing: links are built from the listener
    ORVA_OBJECTLIST* later_dsp_list;
    ORVA_FRAMEBUFFER* later_dsp_buffer;
    Listener* listener;                     // guarded by the input's lock
    // frames read, 0 at the end, kReadFailed on error
    uint32_t (ORVA_CALLBACK* read)(Input* input, void* destination, uint32_t frames);
    uint32_t (ORVA_CALLBACK* seek)(Input* input, const ORVA_TIME* time);
    uint32_t (ORVA_CALLBACK* duration)(Input* input, ORVA_TIME* out);
    VirtualStage* virtual_stage;            // while the virtual flag is set
    void (*release_kind)(Input* input);     // closes what the kind part owns
    ORVA_CINFO raw_cinfo;                   // what the kind delivers
    InputKindPart kind;
};

inline Input* input_of(Source* source) { return reinterpret_cast<Input*>(source); }

// Allocates a zeroed input of the instance with the common initialisation
// for the channel info; 0 with the last error set (9, or 25 for a mode of
// more than 8 channels).
Input* allocate_input(ORVA_INSTANCE* instance, const ORVA_CINFO& cinfo);
// Frees a record from allocate_input that never held a kind part.
void free_input(Input* input);

// The input behind a handle of the settings exports (kind id 4, input
// side), or 0 with the last error set.
Input* checked_input(ORVA_HANDLE handle);

// The speaker a gain flag names: its lowest set bit among 0..17; false when
// it names none.
bool speaker_of_flag(uint32_t flag, uint32_t* speaker);

// Play and Play3D: starts the kind and switches 3D off (or on), then plays
// from the start of the mixer's queues.
uint32_t play_input(Input* input, const uint8_t* loops, bool with_3d);

// Switching 3D processing (input lock held; the caller empties the input's
// queues, whose width may change). On: the input is given a virtual stage
// to front-centre mono unless it delivers that already; false with the
// last error set (25 in a group or without a raw format, 9). Off: the stage
// goes.
bool switch_3d_on(Input* input);
void switch_3d_off(Input* input);

// The lock of what holds the source (its group, or its engine's input
// table), taken before the source's own; nothing when it is free.
void lock_container(Source* source);
void unlock_container(Source* source);

// Empties what the mixer queued for the source, in its engine or in its
// group (container lock and source lock held).
void empty_mixer_queues(Source* source);

// Forgets what the mixer holds of an attached input: its slot's frame queue
// and decode buffer, each link's read position and later-DSP buffer, and the
// virtual stage's position. The engine's input table lock and the input's
// lock are held.
void empty_input_slot(Engine* engine, Source* source);

}  // namespace orva::mixer
