// The source header: what inputs, input groups and outputs share after the
// handle header, and the helpers every part of the mixer uses on it.
#pragma once

#include <atomic>
#include <cstdint>

#include "mixer/published_status.h"
#include "orva.h"
#include "platform/platform.h"

namespace orva::mixer {

struct Engine;

constexpr uint8_t kNoSlot = 255;
constexpr uint8_t kEndlessLoops = 255;
constexpr uint32_t kDefaultPriority = 500;

enum SourceStatus : uint32_t {
    kStopped = 1,
    kPlaying = 2,  // an output: started
    kPaused = 3,
};

struct Source;

// What each kind of source does behind the common exports. Any entry may be
// empty; the exports that need one fail with 25 without it.
struct SourceOps {
    uint32_t (ORVA_CALLBACK* start)(Source* source);
    uint32_t (ORVA_CALLBACK* stop)(Source* source);
    uint32_t (ORVA_CALLBACK* is_eof)(Source* source);
    uint32_t (ORVA_CALLBACK* is_open)(Source* source);
    uint32_t (ORVA_CALLBACK* current_time)(Source* source, ORVA_TIME* out);
    uint32_t (ORVA_CALLBACK* raw_channel_info)(Source* source, ORVA_CINFO* out);
    // For kinds whose end and position live under the source's lock: what
    // is_eof and current_time would answer, with the lock held. The pump
    // publishes it for callers on other threads.
    void (*status_values)(Source* source, StatusValues* out);
};

// Fields the mixer thread reads without the lock (status, relink, loop
// counter, priority) are atomic; everything else is guarded by `lock`, or
// by the engine's table locks for engine, group and slot id.
struct Source {
    ORVA_HANDLE_HEADER header;
    Engine* engine;                    // none while free
    void* group;                       // the input group (an InputGroup) holding the source, or none
    uint8_t slot_id;                   // kNoSlot while free
    ORVA_OBJECTLIST* dsp_list;         // created with the first DSP
    ORVA_FRAMEBUFFER* dsp_buffer;      // frames the chain produced but nobody used yet
    std::atomic<uint32_t> status;      // SourceStatus
    uint32_t virtual_flag;
    std::atomic<uint32_t> relink;      // set by setters; the mixer rebuilds the links and clears it
    std::atomic<uint8_t> loop_counter; // plays left; 0 and 1 play once, 255 forever
    platform::Lock lock;
    std::atomic<uint32_t> priority;
    uint32_t user_data;
    SourceOps ops;
    PublishedStatus published;         // written under `lock`, read without it
};

inline bool is_input_side(const Source* source) { return (source->header.Kind & ORVA_KIND_INPUT_SIDE) != 0; }
inline bool is_group(const Source* source) { return (source->header.Kind & ORVA_KIND_ID_MASK) == 5; }
inline uint32_t status_of(const Source* source) { return source->status.load(); }

// Whether an instance can back a new source: constructors allocate the
// record (and copies of paths) through its memory services.
bool usable_instance(const ORVA_INSTANCE* instance);

// Common initialisation of a freshly zeroed source record.
void init_source(Source* source, ORVA_CLOSEPROC close, uint32_t kind, ORVA_INSTANCE* owner);
// Releases what init_source and the DSP chain made (not the record).
void release_source(Source* source);

// Whoever holds a source's lock may change what its end and position read,
// so taking it drops what the mixer published; holders that only read them,
// or that publish themselves (the pump), say they leave the status alone.
class SourceGuard {
public:
    enum Use { kMayChangeStatus, kLeavesStatus };
    explicit SourceGuard(Source* source, Use use = kMayChangeStatus) : source_(source) {
        platform::lock_enter(&source_->lock);
        if (use == kMayChangeStatus) drop_published_status(source_);
    }
    ~SourceGuard() { platform::lock_leave(&source_->lock); }
    SourceGuard(const SourceGuard&) = delete;
    SourceGuard& operator=(const SourceGuard&) = delete;

private:
    Source* source_;
};

// The record handed to each DSP's Process: six words in this order.
struct DspRecord {
    uint32_t sfmt;   // always F32
    uint32_t mode;   // channel mode word of the frames
    float rate;
    float gain;      // the DSP's coefficient x the source's DSP gain
    float value3;
    float value2;
};

// Empties the chain's buffer and resets every DSP of the chain (on play and
// start). Caller holds the source's lock.
void reset_dsp_chain(ORVA_OBJECTLIST* list, ORVA_FRAMEBUFFER* buffer);
// Runs each active DSP of the list, in order, over the frames of buffer.
void run_dsp_chain(ORVA_OBJECTLIST* list, ORVA_FRAMEBUFFER* buffer, const ORVA_CINFO& cinfo, float dsp_gain,
                   float value2, float value3);
// The chain operations behind AddDSP, DeleteDSP and RemoveDSP (and the
// later-DSP chain of an input), with their checks.
uint32_t chain_add(Source* source, ORVA_OBJECTLIST** list, ORVA_FRAMEBUFFER** buffer, ORVA_HANDLE dsp);
uint32_t chain_delete(Source* source, ORVA_OBJECTLIST** list, ORVA_FRAMEBUFFER** buffer, ORVA_HANDLE dsp);
uint32_t chain_remove(Source* source, ORVA_OBJECTLIST** list, ORVA_FRAMEBUFFER** buffer, ORVA_HANDLE dsp);

}  // namespace orva::mixer
