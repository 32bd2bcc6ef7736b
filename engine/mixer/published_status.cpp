// Publishing and reading a source's end and position. One writer at a time
// (the holder of the source's lock); readers never wait: a read that
// overlaps a write is abandoned for the kind's own answer.
#include "mixer/published_status.h"

#include <cstring>

#include "mixer/source.h"

namespace orva::mixer {

namespace {

constexpr uint32_t kHasEof = 1;
constexpr uint32_t kHasTime = 2;
constexpr uint32_t kHasSomething = 4;  // set whenever anything is published

static_assert(sizeof(ORVA_TIME) == sizeof(uint32_t) * 4, "a time value is four words");

// Runs `write` between the two steps of the sequence count.
template <typename Write>
void write_published(PublishedStatus& status, Write write) {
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
    PublishedStatus& status = source->published;
    write_published(status, [&] {
        status.has.store(kHasSomething | (values.has_eof ? kHasEof : 0) | (values.has_time ? kHasTime : 0),
                         std::memory_order_relaxed);
        status.eof.store(values.eof, std::memory_order_relaxed);
        for (int i = 0; i < 4; ++i) status.time_words[i].store(words[i], std::memory_order_relaxed);
        status.held.store(held, std::memory_order_relaxed);
    });
}

// The published values when they are whole; *held tells whether a pump
// holds the lock.
bool read_published(const Source* source, StatusValues* out, bool* held) {
    const PublishedStatus& status = source->published;
    const uint32_t before = status.sequence.load(std::memory_order_acquire);
    if (before & 1) return false;
    const uint32_t has = status.has.load(std::memory_order_relaxed);
    const uint32_t held_word = status.held.load(std::memory_order_relaxed);
    const uint32_t eof = status.eof.load(std::memory_order_relaxed);
    uint32_t words[4];
    for (int i = 0; i < 4; ++i) words[i] = status.time_words[i].load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (status.sequence.load(std::memory_order_relaxed) != before || !(has & kHasSomething)) return false;
    out->has_eof = (has & kHasEof) != 0;
    out->eof = eof;
    out->has_time = (has & kHasTime) != 0;
    std::memcpy(&out->time, words, sizeof words);
    *held = held_word != 0;
    return true;
}

}  // namespace

PumpHold::PumpHold(Source* source) : source_(source->ops.status_values ? source : nullptr) {
    if (!source_) return;
    PublishedStatus& status = source_->published;
    if (status.has.load(std::memory_order_relaxed)) {
        write_published(status, [&] { status.held.store(1, std::memory_order_relaxed); });
    } else {
        publish(source_, 1);
    }
}

PumpHold::~PumpHold() {
    if (source_) publish(source_, 0);
}

void republish_status(Source* source) {
    if (source->ops.status_values && source->published.held.load(std::memory_order_relaxed)) publish(source, 1);
}

void drop_published_status(Source* source) {
    PublishedStatus& status = source->published;
    if (!status.has.load(std::memory_order_relaxed)) return;
    write_published(status, [&] { status.has.store(0, std::memory_order_relaxed); });
}

bool published_status(Source* source, StatusValues* out) {
    bool held = false;
    if (!read_published(source, out, &held)) return false;
    if (!held || !platform::lock_try_enter(&source->lock)) return true;
    // Free after all (the pump has just left it), or held by this very
    // thread: the kind answers.
    platform::lock_leave(&source->lock);
    return false;
}

}  // namespace orva::mixer
