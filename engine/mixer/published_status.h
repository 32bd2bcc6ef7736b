// A source's end and position as the mixer publishes them, for callers
// that poll them from other threads.
//
// The pump holds an output's lock for the whole pump and each input's lock
// while it mixes that input. The end test and the position of most kinds
// live under that lock, so a caller polling them (a player waiting for its
// sounds) would wait for the rest of the mixing, and the mixer, leaving the
// lock, would have to wake it; on two cores every such poll costs both
// threads a sleep and a wake-up, the poller then trails the mixer from
// input to input, and even a poll that finds the lock free takes the lock's
// cache line from the mixer. Instead the pump publishes what the kind would
// answer, and callers read that without the lock:
//  - on taking the lock, unless what is published still holds: the answer
//    before the pump, which no other thread can see change until the pump
//    leaves the lock;
//  - on leaving it, the answer after the pump.
// Any other holder of the lock may change the answer, so a SourceGuard
// drops what is published unless it is declared to leave the status alone;
// callers then ask the kind, under the lock, until the next pump publishes.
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
struct PublishedStatus {
    std::atomic<uint32_t> sequence;
    std::atomic<uint32_t> has;   // kHasEof | kHasTime; 0: nothing published
    std::atomic<uint32_t> held;  // 1 while a pump holds the lock
    std::atomic<uint32_t> eof;
    std::atomic<uint32_t> time_words[4];  // the ORVA_TIME, word by word
};

// A pump's hold of a source whose lock the caller has just taken (with a
// guard that leaves the status alone): publishes on taking, unless what is
// published still holds, and on leaving. Nothing for kinds that publish
// nothing.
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
void republish_status(Source* source);

// Drops what is published (the caller holds the source's lock and may
// change the answer).
void drop_published_status(Source* source);

// The published values, when they are whole and hold for this caller;
// false otherwise: the caller asks the kind. The pump's own thread (the
// mixer's callbacks, which hold the lock) asks the kind too, and sees the
// source as it is.
bool published_status(Source* source, StatusValues* out);

}  // namespace orva::mixer
