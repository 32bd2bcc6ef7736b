// Offline engines (flag 0x10): without a device output the cycles follow
// each other without a pause, and what they render is sample for sample
// what a paced engine renders; an attached device output keeps the pauses
// exactly as they are without the flag.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "mixer/tests/fake_device.h"
#include "mixer/tests/mixer_fixture.h"
#include "mixer/tests/thread_watch.h"
#include "orva.h"

namespace {

using namespace mixer_test;
using orva::mixer::create_engine;
using orva::mixer::Engine;
using orva::mixer::run_cycle;

constexpr float kRate = 8000.0f;
constexpr uint32_t kPeriodFrames = 200;        // a quarter of a memory output's 0.1 s
constexpr uint32_t kMemoryTargetMs = 15;       // 0.15 of 0.1 s
constexpr float kDeviceBufferSeconds = 60.0f;  // a target no pump comes near
constexpr uint32_t kDeviceTargetMs = 9000;     // 0.15 of 60 s
constexpr uint32_t kNoOutputPauseMs = 100;
constexpr float kUnwritten = 7.0f;             // never mixed: the mix is clipped to [-1, 1]

uint32_t status_of(ORVA_HANDLE source) {
    uint32_t status = 0;
    ORVA_Source_GetStatus(source, &status);
    return status;
}

uint32_t latency_of(ORVA_HANDLE output) {
    uint32_t latency = 0;
    EXPECT_EQ(ORVA_Output_GetRuntime(output, nullptr, &latency), 1u);
    return latency;
}

// What one pump of an output without playing inputs asks for: the rest of
// its target after the time the pump took.
uint32_t paced_wish(uint32_t target_ms, uint32_t latency_ms) {
    return latency_ms < target_ms ? target_ms - latency_ms : 0;
}

// The pause a cycle yields, with engines whose cycles the test runs itself.
struct PauseCase {
    const char* what;
    uint32_t flags;
    bool attach_device;
    bool start_device;
    bool start_memory;
    enum { kNone, kPaced, kIdle } expected;
};

const PauseCase kPauseCases[] = {
    {"offline, a memory output", ORVA_ENGINE_OFFLINE, false, false, true, PauseCase::kNone},
    {"offline, a memory output beside a stopped device", ORVA_ENGINE_OFFLINE, true, false, true, PauseCase::kPaced},
    {"offline, a device output", ORVA_ENGINE_OFFLINE, true, true, false, PauseCase::kPaced},
    {"offline, a device and a memory output", ORVA_ENGINE_OFFLINE, true, true, true, PauseCase::kPaced},
    {"offline, no started output", ORVA_ENGINE_OFFLINE, false, false, false, PauseCase::kIdle},
    {"paced, a memory output", 0, false, false, true, PauseCase::kPaced},
};

TEST(OfflineEngine, PausesOnlyForADeviceOutput) {
    ORVA_INSTANCE* ins = ORVA_Initialize(0);
    ASSERT_NE(ins, nullptr);
    for (const PauseCase& c : kPauseCases) {
        SCOPED_TRACE(c.what);
        Engine* engine = nullptr;
        ASSERT_EQ(create_engine(ins, c.flags, false, &engine), 1u);
        std::vector<float> block(4096);
        ORVA_HANDLE memory = nullptr;
        const ORVA_CINFO format = cinfo(ORVA_SFMT_F32, kMono, kRate);
        ASSERT_EQ(ORVA_Output_CreateByStatic(ins, block.data(), uint32_t(block.size() * 4), &format, &memory), 1u);
        ASSERT_EQ(ORVA_Engine_AddSource(engine, memory), 1u);
        if (c.start_memory) {
            ASSERT_EQ(ORVA_Output_Startup(memory), 1u);
        }
        ORVA_HANDLE device = nullptr;
        if (c.attach_device) {
            ORVA_DEVICE_SETTING setting{};
            setting.CInfo = format;
            setting.BufferLength = kDeviceBufferSeconds;
            ASSERT_EQ(ORVA_Output_CreateByDevice(ins, FakeDevice::make(ins), &setting, 0, &device), 1u);
            ASSERT_EQ(ORVA_Engine_AddSource(engine, device), 1u);
            if (c.start_device) {
                ASSERT_EQ(ORVA_Output_Startup(device), 1u);
            }
        }

        for (int cycle = 0; cycle < 3; ++cycle) {
            const uint32_t pause = run_cycle(engine);
            switch (c.expected) {
                case PauseCase::kNone: EXPECT_EQ(pause, 0u); break;
                case PauseCase::kIdle: EXPECT_EQ(pause, kNoOutputPauseMs); break;
                case PauseCase::kPaced: {
                    // The average of the pumps' wishes, each from the time
                    // its pump took, as without the flag.
                    uint32_t total = 0;
                    uint32_t pumped = 0;
                    if (c.start_memory) {
                        total += paced_wish(kMemoryTargetMs, latency_of(memory));
                        ++pumped;
                    }
                    if (c.start_device) {
                        total += paced_wish(kDeviceTargetMs, latency_of(device));
                        ++pumped;
                    }
                    EXPECT_EQ(pause, total / pumped);
                    break;
                }
            }
        }
        ORVA_CloseHandle(engine);
    }
    ORVA_CloseHandle(ins);
}

// Mono inputs of lengths that end inside a period, at rates that are
// resampled, one after another as the announcer plays a phrase.
struct Word {
    float rate;
    std::vector<float> samples;
};

std::vector<Word> phrase() {
    const float rates[] = {kRate, 11025.0f, 6000.0f};
    const size_t lengths[] = {1234, 567, 2001};
    std::vector<Word> words;
    for (size_t w = 0; w < 3; ++w) {
        Word word{rates[w], std::vector<float>(lengths[w])};
        for (size_t i = 0; i < lengths[w]; ++i) word.samples[i] = float((i * 37 + w * 101) % 200) / 250.0f - 0.4f;
        words.push_back(std::move(word));
    }
    return words;
}

class EngineRendering : public ::testing::Test {
protected:
    void SetUp() override { ins = ORVA_Initialize(0); }
    void TearDown() override { ORVA_CloseHandle(ins); }

    // Renders the phrase into a stereo memory output with an engine of its
    // own thread that parks while no word plays; returns the whole block,
    // whose frames past the rendering still read kUnwritten.
    std::vector<float> render(uint32_t flags) {
        std::vector<float> block(2 * 16384, kUnwritten);
        ORVA_HANDLE engine = nullptr;
        EXPECT_EQ(ORVA_Engine_Create(ins, flags | ORVA_ENGINE_START_OUTPUTS | ORVA_ENGINE_PARK_NO_INPUT, &engine), 1u);
        const ORVA_CINFO stereo = cinfo(ORVA_SFMT_F32, kStereo, kRate);
        ORVA_HANDLE output = nullptr;
        EXPECT_EQ(ORVA_Output_CreateByStatic(ins, block.data(), uint32_t(block.size() * 4), &stereo, &output), 1u);
        EXPECT_EQ(ORVA_Engine_AddSource(engine, output), 1u);
        for (const Word& word : words) {
            const ORVA_CINFO format = cinfo(ORVA_SFMT_F32, kMono, word.rate);
            ORVA_HANDLE input = nullptr;
            EXPECT_EQ(ORVA_Input_CreateByStatic(ins, word.samples.data(), uint32_t(word.samples.size() * 4), &format,
                                                &input), 1u);
            EXPECT_EQ(ORVA_Engine_AddSource(engine, input), 1u);
            EXPECT_EQ(ORVA_Input_Play(input, nullptr), 1u);
            EXPECT_TRUE(within_ten_seconds([&] { return status_of(input) == ORVA_SOURCE_STOPPED; }));
            EXPECT_EQ(ORVA_Engine_DeleteSource(engine, input), 1u);
        }
        ORVA_CloseHandle(engine);  // joins the thread: the block is complete
        return block;
    }

    ORVA_INSTANCE* ins = nullptr;
    const std::vector<Word> words = phrase();
};

TEST_F(EngineRendering, OfflineGivesTheSamplesOfPacedRendering) {
    const std::vector<float> paced = render(0);
    const std::vector<float> offline = render(ORVA_ENGINE_OFFLINE);

    size_t written = 0;
    while (written < offline.size() && offline[written] != kUnwritten) ++written;
    ASSERT_LT(written, offline.size()) << "the block filled up";
    EXPECT_EQ(written % (2 * kPeriodFrames), 0u) << "whole periods only";
    // Each word is padded to whole periods, with no silence in between.
    size_t periods = 0;
    for (const Word& word : words) {
        const size_t frames = size_t(double(word.samples.size()) * kRate / word.rate);
        periods += (frames + kPeriodFrames - 1) / kPeriodFrames;
    }
    EXPECT_EQ(written / (2 * kPeriodFrames), periods);
    // The first word is at the output's rate: both channels carry it as is.
    for (size_t i = 0; i < words[0].samples.size(); ++i) {
        ASSERT_EQ(offline[2 * i], words[0].samples[i]) << i;
        ASSERT_EQ(offline[2 * i + 1], words[0].samples[i]) << i;
    }
    ASSERT_EQ(paced.size(), offline.size());
    for (size_t i = 0; i < paced.size(); ++i) ASSERT_EQ(offline[i], paced[i]) << "sample " << i;
}

// The thread never parks nor pauses here: it renders silence as fast as it
// can between the words, while the test adds, plays, stops and deletes
// inputs and finally closes the engine.
TEST_F(EngineRendering, InputsComeAndGoWhileItRendersWithoutPause) {
    CountingSink sink;
    sink.Prepare(ins);
    ORVA_HANDLE engine = nullptr;
    ASSERT_EQ(ORVA_Engine_Create(ins, ORVA_ENGINE_OFFLINE | ORVA_ENGINE_START_OUTPUTS, &engine), 1u);
    const ORVA_CINFO mono = cinfo(ORVA_SFMT_F32, kMono, kRate);
    ORVA_HANDLE output = nullptr;
    ASSERT_EQ(ORVA_Output_CreateByStream(ins, &sink.stream, &mono, nullptr, 0, &output), 1u);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, output), 1u);
    ASSERT_TRUE(within_ten_seconds([&] { return sink.samples.load() > 0; }));

    // Each short input is heard whole, once.
    constexpr int kRounds = 50;
    const std::vector<float> word(100, 0.5f);
    for (int round = 0; round < kRounds; ++round) {
        ORVA_HANDLE input = nullptr;
        ASSERT_EQ(ORVA_Input_CreateByStatic(ins, word.data(), uint32_t(word.size() * 4), &mono, &input), 1u);
        ASSERT_EQ(ORVA_Engine_AddSource(engine, input), 1u);
        ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
        ASSERT_TRUE(within_ten_seconds([&] { return status_of(input) == ORVA_SOURCE_STOPPED; })) << round;
        ASSERT_EQ(ORVA_Engine_DeleteSource(engine, input), 1u);
    }
    EXPECT_EQ(sink.loud.load(), uint64_t(kRounds) * word.size());

    // An input that loops for ever plays until it is stopped, and stays
    // stopped.
    ORVA_HANDLE looping = nullptr;
    ASSERT_EQ(ORVA_Input_CreateByStatic(ins, word.data(), uint32_t(word.size() * 4), &mono, &looping), 1u);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, looping), 1u);
    const uint8_t forever = ORVA_LOOP_FOREVER;
    ASSERT_EQ(ORVA_Input_Play(looping, &forever), 1u);
    const uint64_t heard_before = sink.loud.load();
    ASSERT_TRUE(within_ten_seconds([&] { return sink.loud.load() > heard_before + 10 * word.size(); }));
    ASSERT_EQ(ORVA_Input_Stop(looping), 1u);
    const uint64_t heard_at_stop = sink.loud.load();
    const uint64_t samples_at_stop = sink.samples.load();
    ASSERT_TRUE(within_ten_seconds([&] { return sink.samples.load() > samples_at_stop + 10 * kPeriodFrames; }));
    // At most the period being mixed when the stop came is still heard.
    EXPECT_LE(sink.loud.load(), heard_at_stop + kPeriodFrames);
    EXPECT_EQ(status_of(looping), ORVA_SOURCE_STOPPED);

    // Played again, it is closed with the engine while the thread renders.
    ASSERT_EQ(ORVA_Input_Play(looping, &forever), 1u);
    ORVA_CloseHandle(engine);
}

}  // namespace
