// For tests that watch a running mixer thread: a stream output sink that
// counts the F32 samples the thread writes (all of them and the ones that
// are not silent), and a wait for a condition the thread brings about.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

#include "orva.h"

// Only the mixer thread writes; a test reads the atomic counts while it runs.
struct CountingSink {
    ORVA_STREAM stream;
    std::atomic<uint64_t> samples{0};
    std::atomic<uint64_t> loud{0};

    // Makes `stream` a stream of the instance that the test keeps.
    void Prepare(ORVA_INSTANCE* ins) {
        std::memset(&stream, 0, sizeof stream);
        stream.Header = ORVA_HANDLE_HEADER{close, ORVA_KIND_STREAM | ORVA_KIND_KEPT, ins};
        stream.Write = write;
    }

    static void ORVA_CALLBACK close(ORVA_HANDLE) {}
    static uint32_t ORVA_CALLBACK write(ORVA_STREAM* s, const void* data, uint32_t bytes) {
        auto* self = reinterpret_cast<CountingSink*>(s);
        const float* values = static_cast<const float*>(data);
        uint64_t loud = 0;
        for (uint32_t i = 0; i < bytes / 4; ++i) loud += values[i] != 0.0f;
        self->loud.fetch_add(loud);
        self->samples.fetch_add(bytes / 4);
        return bytes;
    }
};

// Spins (yielding) until the condition holds; false after ten seconds.
template <typename Condition>
bool within_ten_seconds(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}
