// Shared pieces of the mixer tests: an instance, engines driven by the test
// itself, inputs and outputs over plain vectors, and a stream record whose
// failures the test controls.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mixer/engine.h"
#include "orva.h"

namespace mixer_test {

constexpr uint32_t kMonoFL = 0x01000001u;        // one channel, front left
constexpr uint32_t kMono = 0x01000000u;          // one channel, the default speaker
constexpr uint32_t kStereo = 0x02000003u;        // front left, front right
constexpr uint32_t kSurround51 = 0x0600003Fu;    // FL FR FC LFE BL BR
constexpr uint32_t kSurround71 = 0x080000FFu;    // FL FR FC LFE BL BR FLC FRC

inline ORVA_CINFO cinfo(ORVA_SFMT sfmt, uint32_t mode, float rate) { return ORVA_CINFO{sfmt, mode, rate}; }

// A stream record over a byte vector. Reads fail (return 0) once
// fail_after bytes were read; closing sets *closed.
struct TestStream {
    ORVA_STREAM stream;
    std::vector<unsigned char> bytes;
    size_t position = 0;
    size_t fail_after = SIZE_MAX;
    size_t read_total = 0;
    bool* closed = nullptr;

    static TestStream* of(ORVA_STREAM* s) { return reinterpret_cast<TestStream*>(s); }

    static void ORVA_CALLBACK close(ORVA_HANDLE handle) {
        TestStream* self = reinterpret_cast<TestStream*>(handle);
        if (self->closed) *self->closed = true;
        delete self;
    }
    static uint32_t ORVA_CALLBACK read(ORVA_STREAM* s, void* data, uint32_t count) {
        TestStream* self = of(s);
        if (self->read_total >= self->fail_after) return 0;
        size_t n = count;
        if (self->position + n > self->bytes.size()) n = self->bytes.size() - self->position;
        if (self->read_total + n > self->fail_after) n = self->fail_after - self->read_total;
        std::memcpy(data, self->bytes.data() + self->position, n);
        self->position += n;
        self->read_total += n;
        return uint32_t(n);
    }
    static uint32_t ORVA_CALLBACK write(ORVA_STREAM* s, const void* data, uint32_t count) {
        TestStream* self = of(s);
        const auto* p = static_cast<const unsigned char*>(data);
        self->bytes.insert(self->bytes.end(), p, p + count);
        return count;
    }
    static uint64_t ORVA_CALLBACK length64(ORVA_STREAM* s) { return of(s)->bytes.size(); }
    static uint64_t ORVA_CALLBACK seek64(ORVA_STREAM* s, int64_t offset, uint8_t origin) {
        TestStream* self = of(s);
        if (origin != ORVA_SEEK_BEGIN || offset < 0 || size_t(offset) > self->bytes.size()) return ~uint64_t(0);
        self->position = size_t(offset);
        return uint64_t(offset);
    }

    static TestStream* make(ORVA_INSTANCE* owner, std::vector<unsigned char> data) {
        auto* self = new TestStream();
        std::memset(&self->stream, 0, sizeof(self->stream));
        self->stream.Header = ORVA_HANDLE_HEADER{close, ORVA_KIND_STREAM, owner};
        self->stream.Type = ORVA_STREAM_MEMORY;
        self->stream.Read = read;
        self->stream.Write = write;
        self->stream.Length64 = length64;
        self->stream.Seek64 = seek64;
        self->bytes = std::move(data);
        return self;
    }
};

template <typename T>
std::vector<unsigned char> bytes_of(const std::vector<T>& values) {
    std::vector<unsigned char> out(values.size() * sizeof(T));
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

// An instance and an engine whose cycles the test runs itself.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ins = ORVA_Initialize(0);
        ASSERT_NE(ins, nullptr);
        orva::mixer::Engine* record = nullptr;
        ASSERT_EQ(orva::mixer::create_engine(ins, 0, false, &record), 1u);
        engine = record;
    }
    void TearDown() override {
        ORVA_CloseHandle(engine);
        ORVA_CloseHandle(ins);
    }

    // A started F32 output over `block`, attached to the engine.
    ORVA_HANDLE add_static_output(std::vector<float>& block, uint32_t mode, float rate,
                                  ORVA_SFMT sfmt = ORVA_SFMT_F32) {
        const ORVA_CINFO info = cinfo(sfmt, mode, rate);
        ORVA_HANDLE output = nullptr;
        EXPECT_EQ(ORVA_Output_CreateByStatic(ins, block.data(), uint32_t(block.size() * sizeof(float)), &info, &output), 1u);
        EXPECT_EQ(ORVA_Engine_AddSource(engine, output), 1u);
        EXPECT_EQ(ORVA_Output_Startup(output), 1u);
        return output;
    }

    // An attached (not yet playing) F32 input over `samples`, which must
    // outlive it.
    ORVA_HANDLE add_static_input(const std::vector<float>& samples, uint32_t mode, float rate) {
        const ORVA_CINFO info = cinfo(ORVA_SFMT_F32, mode, rate);
        ORVA_HANDLE input = nullptr;
        EXPECT_EQ(ORVA_Input_CreateByStatic(ins, samples.data(), uint32_t(samples.size() * sizeof(float)), &info, &input), 1u);
        EXPECT_EQ(ORVA_Engine_AddSource(engine, input), 1u);
        return input;
    }

    uint32_t cycle() { return orva::mixer::run_cycle(orva::mixer::engine_of(engine)); }

    ORVA_INSTANCE* ins = nullptr;
    ORVA_HANDLE engine = nullptr;
};

}  // namespace mixer_test
