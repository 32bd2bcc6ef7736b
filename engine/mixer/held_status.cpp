// Publishing and reading a held source's end and position. One writer at a
// time (the holder of the source's lock); readers never wait: a read that
// overlaps a write is abandoned for the kind's own answer.
#include "mixer/held_status.h"

#include <cstring>

#include "mixer/source.h"

namespace orva::mixer {

namespace {

constexpr uint32_t kHasEof = 1;
constexpr uint32_t kHasTime = 2;

static_assert(sizeof(ORVA_TIME) == sizeof(uint32_t) * 4, "a time value is four words");

// Runs `write` between the two steps of the sequence count.
template <typename Write>
void write_held(HeldStatus& status, Write write) {
    const uint32_t sequence = status.sequence.load(std::memory_order_relaxed);
    status.sequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    write();
    status.sequence.store(sequence + 2, std::memory_order_release);
}

void publish(Source* source, uint32_t held) {
    StatusValues values{};
    source->ops.status_values(source, &values);
    uint32_t words[4];
    std::memcpy(words, &values.time, sizeof words);
    HeldStatus& status = source->held_status;
    write_held(status, [&] {
        status.has.store((values.has_eof ? kHasEof : 0) | (values.has_time ? kHasTime : 0),
                         std::memory_order_relaxed);
        status.eof.store(values.eof, std::memory_order_relaxed);
        for (int i = 0; i < 4; ++i) status.time_words[i].store(words[i], std::memory_order_relaxed);
        status.held.store(held, std::memory_order_relaxed);
    });
}

// The published values when they are whole and the pump holds the lock.
bool read_held_status(const Source* source, StatusValues* out) {
    const HeldStatus& status = source->held_status;
    const uint32_t before = status.sequence.load(std::memory_order_acquire);
    if (before & 1) return false;
    const uint32_t held = status.held.load(std::memory_order_relaxed);
    const uint32_t has = status.has.load(std::memory_order_relaxed);
    const uint32_t eof = status.eof.load(std::memory_order_relaxed);
    uint32_t words[4];
    for (int i = 0; i < 4; ++i) words[i] = status.time_words[i].load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (status.sequence.load(std::memory_order_relaxed) != before || !held) return false;
    out->has_eof = (has & kHasEof) != 0;
    out->eof = eof;
    out->has_time = (has & kHasTime) != 0;
    std::memcpy(&out->time, words, sizeof words);
    return true;
}

}  // namespace

PumpHold::PumpHold(Source* source) : source_(source->ops.status_values ? source : nullptr) {
    if (source_) publish(source_, 1);
}

PumpHold::~PumpHold() {
    if (!source_) return;
    HeldStatus& status = source_->held_status;
    write_held(status, [&] { status.held.store(0, std::memory_order_relaxed); });
}

void republish_held_status(Source* source) {
    if (source->ops.status_values && source->held_status.held.load(std::memory_order_relaxed)) publish(source, 1);
}

bool held_status_instead(Source* source, StatusValues* out) {
    if (!read_held_status(source, out)) return false;
    if (!platform::lock_try_enter(&source->lock)) return true;
    // Free after all (the pump has just left it), or held by this very
    // thread: the kind answers.
    platform::lock_leave(&source->lock);
    return false;
}

}  // namespace orva::mixer
