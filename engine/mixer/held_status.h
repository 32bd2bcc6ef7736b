// A source's end and position for callers that ask while the mixer holds
// the source's lock for a pump.
//
// The pump holds an output's lock for the whole pump and each input's lock
// while it mixes that input. The end test and the position of most kinds
// live under that lock, so a caller polling them (a player waiting for its
// sounds) would wait for the rest of the mixing, and the mixer, leaving the
// lock, would have to wake it: on two cores every such poll costs both
// threads a sleep and a wake-up, and the poller then trails the mixer from
// input to input. Instead, when the pump takes the lock it publishes what
// the kind would answer at that moment, and a caller that finds the lock
// held for a pump takes the published answer without waiting. No other
// thread can see the source change before the pump leaves the lock, so the
// answer is the one the caller would have had just before the pump took it.
//
// What the mixer makes visible during the hold by other means (an input it
// ends, whose status is read without the lock) it publishes again first.
#pragma once

#include <atomic>
#include <cstdint>

#include "orva.h"

namespace orva::mixer {

struct Source;

// What a kind answers for the end test and the position, taken under the
// source's lock without asking for more than its own state (nothing that
// could fail and set the last error). A kind leaves out what it cannot give
// that way; the callers then ask the kind itself.
struct StatusValues {
    bool has_eof;
    uint32_t eof;
    bool has_time;
    ORVA_TIME time;
};

// The published values, written only by the holder of the source's lock and
// read without it: a sequence count that is odd while a write is under way
// and changes with every write tells a reader whether what it read is whole.
struct HeldStatus {
    std::atomic<uint32_t> sequence;
    std::atomic<uint32_t> held;  // 1 while the pump holds the lock
    std::atomic<uint32_t> has;   // kHasEof | kHasTime
    std::atomic<uint32_t> eof;
    std::atomic<uint32_t> time_words[4];  // the ORVA_TIME, word by word
};

// Marks the source as held for a pump, from the moment its lock was taken
// (the caller holds it) until just before it is left; nothing for kinds
// that publish nothing.
class PumpHold {
public:
    explicit PumpHold(Source* source);
    ~PumpHold();
    PumpHold(const PumpHold&) = delete;
    PumpHold& operator=(const PumpHold&) = delete;

private:
    Source* source_;
};

// Publishes the source's values again while a pump holds it (its lock held
// by the caller), before the mixer lets anything of the change be seen.
void republish_held_status(Source* source);

// The published values, when a pump holds the source's lock on another
// thread (asking the kind would wait for it) and the values read are whole;
// false otherwise: the caller asks the kind, as the mixer's own callbacks
// do, which hold the lock already.
bool held_status_instead(Source* source, StatusValues* out);

}  // namespace orva::mixer
