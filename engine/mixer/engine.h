// The engine record, its slot records and the services that inputs and
// outputs call on their engine.
#pragma once

#include <atomic>
#include <cstdint>

#include "mixer/kernels.h"
#include "mixer/link.h"
#include "mixer/source.h"
#include "orva.h"
#include "platform/platform.h"

namespace orva::mixer {

constexpr uint32_t kMaxSlots = 32;
constexpr uint8_t kNoFreeId = 255;

// Creation flags.
constexpr uint32_t kFlagStartOutputs = 1;       // an added output is started at once
constexpr uint32_t kFlagParkWithoutOutput = 4;  // park while no output is started
constexpr uint32_t kFlagParkWithoutInput = 8;   // park while no input is playing
constexpr uint32_t kFlagOffline = 16;           // no pause between cycles while no device output is attached

enum ThreadState : uint32_t {
    kThreadEnded = 0,
    kThreadParked = 1,
    kThreadRunning = 2,
};

struct OutputSlot;
struct Output;

// The state between one input and one output.
struct Link {
    ConverterState converter;
    OutputSlot* output_slot;
    uint32_t read_position;            // frames of the input's queue this link has read
    ORVA_FRAMEBUFFER* later_dsp_buffer;
};

struct InputSlot {
    uint32_t is_group;
    uint32_t slot_kind;                // 0
    Source* source;
    Link* links[kMaxSlots];            // by output slot id
    MixParams* mix;
    ORVA_FRAMEBUFFER* decode_buffer;   // raw frames before a virtual stage; none for a group
    ORVA_FRAMEBUFFER* frame_queue;     // F32 frames in the input's channel count
    uint32_t consumed;                 // frames every pumped output read this cycle; kNotConsumed if none
    bool ended_in_cycle;               // reached its end in this cycle: the other outputs still mix its queue
};
constexpr uint32_t kNotConsumed = 0xFFFFFFFFu;

struct OutputSlot {
    uint32_t slot_kind;                // 1
    Output* output;
    InputSlot* inputs[kMaxSlots];      // by input slot id, once a link exists
    std::atomic<uint32_t> latency;     // ms the last pump took
    std::atomic<float> runtime;        // s of output time since the output started
    // The output's side of its links as the last relink saw it, copied
    // under the output's lock. Links are built from this copy, under the
    // output table lock alone, so that building never takes an output's
    // lock while an input's is held.
    OutputParams link_params;
    uint32_t link_scale_mix;
};

struct Engine {
    ORVA_HANDLE_HEADER header;
    std::atomic<float> master_volume;
    InputSlot* input_slots[kMaxSlots];
    platform::Lock input_table_lock;       // input slots, priority sum, input ids
    std::atomic<uint32_t> priority_sum;    // exact sum of the attached inputs' priorities
    OutputSlot* output_slots[kMaxSlots];
    platform::Lock output_table_lock;      // output slots, output ids
    ORVA_FRAMEBUFFER* mix_buffer;
    uint8_t input_free_ids[4];             // bit n of byte k set: id 8k + n is free
    uint8_t output_free_ids[4];
    platform::ThreadHandle thread;
    uint32_t thread_id;
    std::atomic<uint32_t> stop_request;
    std::atomic<uint32_t> thread_state;    // ThreadState
    uint32_t start_tick;
    uint32_t flags;
    const KernelSet* kernels;
    platform::Event* wake_event;           // the parked thread waits on it
    bool driven_by_caller;                 // no thread: run_cycle is called from outside
    void* read_area;                       // 32 KB: raw frames before conversion to F32
    void* write_area;                      // 4 KB: mixed frames converted to an output's format
};

constexpr uint32_t kReadAreaBytes = 32768;
constexpr uint32_t kWriteAreaBytes = 4096;

inline Engine* engine_of(ORVA_HANDLE handle) { return static_cast<Engine*>(handle); }

// Slot ids 0..31 of a free-id bitmap (bit n of byte k: id 8k + n is free):
// the first free one is taken, kNoFreeId when none is; giving an id back
// frees its bit again. Engines and input groups hand out ids alike.
uint8_t take_slot_id(uint8_t* bitmap);
void give_slot_id(uint8_t* bitmap, uint8_t id);

// Creates an engine. Without a thread nothing runs cycles but run_cycle:
// tests and benchmarks drive the mixer that way, on their own thread.
uint32_t create_engine(ORVA_INSTANCE* instance, uint32_t flags, bool with_thread, Engine** out);

// One cycle of the mixer: every started output pumped, the consumed frames
// dropped from every input's queue. Returns the pause in ms: 0 for an
// offline engine that pumped an output and has no device output.
uint32_t run_cycle(Engine* engine);

// The services of an engine that inputs and outputs call.
void wake(Engine* engine);
uint32_t count_started_outputs(Engine* engine);
uint32_t count_playing_inputs(Engine* engine);

// Attaching and detaching (the source checks done by the caller). Both
// return the export's result.
uint32_t attach_source(Engine* engine, Source* source);
uint32_t detach_source(Engine* engine, Source* source);
// Stops a source through its kind's stop export (ORVA_Output_Terminate,
// ORVA_InputGroup_Stop, ORVA_Input_Stop); callers ignore the result.
void stop_source(Source* source);

// Refreshes the slot's copy of its output's link parameters and clears the
// output's relink flag (output table lock held, no input lock).
void take_link_params(OutputSlot* slot);

// Linking, with the output table lock (and the input's lock) held.
// Creates the links an input lacks and rebuilds the existing ones; with
// `only` set, rebuilds only the link to that output.
void link_input(Engine* engine, InputSlot* slot, OutputSlot* only);
void rebuild_link(InputSlot* input, OutputSlot* output, Link* link);

// The input slot of an attached input, under the input table lock; 0 when
// its slot holds another source.
InputSlot* input_slot_of(Engine* engine, Source* source);
OutputSlot* output_slot_of(Engine* engine, Source* source);

// The pump for one output (output table lock held).
void pump(Engine* engine, OutputSlot* slot, const KernelSet& kernels, uint32_t* pause_ms, uint32_t* latency_ms);

}  // namespace orva::mixer
