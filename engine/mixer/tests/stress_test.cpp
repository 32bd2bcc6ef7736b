// Two caller threads work on inputs while the mixer thread runs: they add,
// play, pause, resume, seek, stop and delete inputs, change volumes,
// pitches and priorities, switch 3D on and off, bind inputs to a listener
// and move them, and add members to a playing input group and delete them,
// while a third thread moves and turns the listener, for a fixed number of
// operations each. Run under
// ThreadSanitizer it must report no race; it must not deadlock; and an
// input played while the thread parks (or is about to) is always heard.
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "mixer/tests/test_dsps.h"
#include "mixer/tests/thread_watch.h"
#include "orva.h"

namespace {

constexpr float kRate = 8000.0f;
constexpr uint32_t kMono = 0x01000000u;
constexpr int kOperationsPerThread = 600;
constexpr int kWakeRounds = 40;

// A small deterministic generator per thread.
struct Random {
    uint32_t state;
    uint32_t next(uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    }
};

class MixerStressTest : public ::testing::Test {
protected:
    void SetUp() override {
        ins = ORVA_Initialize(0);
        ASSERT_NE(ins, nullptr);
        sink.Prepare(ins);
        // Parked while no input plays; the output starts when it is added.
        ASSERT_EQ(ORVA_Engine_Create(ins, ORVA_ENGINE_PARK_NO_INPUT | ORVA_ENGINE_START_OUTPUTS, &engine), 1u);
        const ORVA_CINFO info{ORVA_SFMT_F32, kMono, kRate};
        ASSERT_EQ(ORVA_Output_CreateByStream(ins, &sink.stream, &info, nullptr, 0, &output), 1u);
        ASSERT_EQ(ORVA_Engine_AddSource(engine, output), 1u);
        ASSERT_EQ(ORVA_Listener_Create(ins, &listener), 1u);
        ASSERT_EQ(ORVA_InputGroup_Create(ins, 0, &group), 1u);
        const ORVA_CINFO format{ORVA_SFMT_F32, kMono, kRate};
        ASSERT_EQ(ORVA_InputGroup_SetVirtual(group, 1, &format, 0, 4), 1u);
        ASSERT_EQ(ORVA_Engine_AddSource(engine, group), 1u);
    }
    void TearDown() override {
        ORVA_CloseHandle(listener);
        ORVA_CloseHandle(engine);
        ORVA_CloseHandle(ins);
    }

    ORVA_HANDLE new_input(const std::vector<float>& samples) {
        const ORVA_CINFO info{ORVA_SFMT_F32, kMono, kRate};
        ORVA_HANDLE input = nullptr;
        ORVA_Input_CreateByStatic(ins, samples.data(), uint32_t(samples.size() * 4), &info, &input);
        return input;
    }

    void work(uint32_t seed) {
        Random random{seed};
        std::vector<ORVA_HANDLE> mine;
        std::vector<ORVA_HANDLE> members;
        for (int op = 0; op < kOperationsPerThread; ++op) {
            const uint32_t choice = random.next(19);
            if (choice == 0 || mine.empty()) {
                ORVA_HANDLE input = new_input(samples);
                if (input && ORVA_Engine_AddSource(engine, input)) mine.push_back(input);
                else ORVA_CloseHandle(input);
                continue;
            }
            const size_t index = random.next(uint32_t(mine.size()));
            ORVA_HANDLE input = mine[index];
            const uint8_t loops = random.next(2) ? 1 : ORVA_LOOP_FOREVER;
            const ORVA_TIME at{ORVA_TIME_FRAMES, 0, double(random.next(2000))};
            switch (choice) {
                case 1: ORVA_Input_Play(input, &loops); break;
                case 2: ORVA_Input_Pause(input); break;
                case 3: ORVA_Input_Resume(input); break;
                case 4: ORVA_Input_Seek(input, &at); break;
                case 5: ORVA_Input_Stop(input); break;
                case 6:
                    ORVA_Engine_DeleteSource(engine, input);
                    mine.erase(mine.begin() + long(index));
                    break;
                case 7: ORVA_Input_SetVolume(input, 0.1f * float(random.next(10))); break;
                case 8: ORVA_Source_SetPriority(input, 100 + random.next(1000)); break;
                case 9: ORVA_Input_SetPitch(input, 0.5f + 0.25f * float(random.next(6))); break;
                case 10: {
                    uint32_t eof = 0;
                    ORVA_TIME now{};
                    ORVA_Source_IsEof(input, &eof);
                    ORVA_Source_GetCurTime(input, &now);
                    break;
                }
                case 11: ORVA_Input_SetMatMode(input, random.next(5)); break;
                case 12: {
                    // Changes the width and rate the mixer sees (stopped inputs only).
                    const ORVA_CINFO wide{ORVA_SFMT_F32, 0x02000003u, 11025.0f};
                    ORVA_Input_SetVirtual(input, random.next(2), &wide, 0, random.next(5));
                    break;
                }
                case 13: ORVA_Input_AddLaterDSP(input, mixer_test::TestDsp::make(ins)); break;
                case 14: ORVA_Input_Play3D(input, &loops); break;
                case 15:
                    if (random.next(2)) ORVA_Listener_AddSource(listener, input);
                    else ORVA_Listener_RemoveSource(listener, input);
                    break;
                case 16: ORVA_Input_Move3D(input, float(random.next(9)) - 4.0f, 0.0f, float(random.next(9)) - 4.0f); break;
                case 17: ORVA_Input_Active3D(input, random.next(2)); break;
                default:
                    // Members join and leave the playing group.
                    if (members.empty() || random.next(2)) {
                        ORVA_HANDLE member = new_input(samples);
                        if (member && ORVA_InputGroup_AddSource(group, member)) {
                            ORVA_Input_Play(member, &loops);
                            members.push_back(member);
                        } else {
                            ORVA_CloseHandle(member);
                        }
                    } else {
                        const size_t at = random.next(uint32_t(members.size()));
                        ORVA_InputGroup_DeleteSource(group, members[at]);
                        members.erase(members.begin() + long(at));
                    }
                    break;
            }
        }
        for (ORVA_HANDLE input : mine) ORVA_Engine_DeleteSource(engine, input);
        for (ORVA_HANDLE member : members) ORVA_InputGroup_DeleteSource(group, member);
    }

    uint32_t status_of(ORVA_HANDLE source) {
        uint32_t status = 0;
        ORVA_Source_GetStatus(source, &status);
        return status;
    }

    ORVA_INSTANCE* ins = nullptr;
    ORVA_HANDLE engine = nullptr;
    ORVA_HANDLE output = nullptr;
    ORVA_HANDLE listener = nullptr;
    ORVA_HANDLE group = nullptr;  // closed with the engine
    CountingSink sink;
    const std::vector<float> samples = std::vector<float>(2000, 0.5f);
};

TEST_F(MixerStressTest, CallersAndMixerShareTheEngine) {
    ASSERT_EQ(ORVA_InputGroup_Play(group, nullptr), 1u);
    std::thread first([this] { work(1); });
    std::thread second([this] { work(2); });
    // Meanwhile the output's settings change and its position is polled,
    // as a host polls its sources.
    for (int op = 0; op < kOperationsPerThread / 4; ++op) {
        ORVA_Output_SetVolume(output, op % 2 ? 1.0f : 0.5f);
        ORVA_Engine_SetVolume(engine, op % 3 ? 1.0f : 0.8f);
        uint32_t eof = 0;
        ORVA_TIME at{};
        ORVA_Source_IsEof(output, &eof);
        ORVA_Source_GetCurTime(output, &at);
        ORVA_Listener_Move(listener, float(op % 5), 0.0f, float(op % 3));
        ORVA_Listener_SetDirectionAngle(listener, float(op * 7 % 360));
        std::this_thread::yield();
    }
    first.join();
    second.join();
    // Closed while the mixer runs: every input still bound lets go of it.
    ORVA_CloseHandle(listener);
    listener = nullptr;
    // A playing group keeps the thread from parking; the rounds below need it to.
    ASSERT_EQ(ORVA_InputGroup_Stop(group), 1u);
    ORVA_Output_SetVolume(output, 1.0f);
    ORVA_Engine_SetVolume(engine, 1.0f);

    // Each round plays a short input as soon as the last one ended, while
    // the thread is deciding to park, parking, or parked: it must be heard.
    const std::vector<float> blip(120, 0.5f);
    for (int round = 0; round < kWakeRounds; ++round) {
        ORVA_HANDLE input = new_input(blip);
        ASSERT_EQ(ORVA_Engine_AddSource(engine, input), 1u);
        const uint64_t before = sink.loud.load();
        ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u) << "round " << round;
        ASSERT_TRUE(within_ten_seconds([&] { return sink.loud.load() >= before + blip.size(); }))
            << "round " << round << ": a played input was not heard";
        ASSERT_TRUE(within_ten_seconds([&] { return status_of(input) == ORVA_SOURCE_STOPPED; }));
        ASSERT_EQ(ORVA_Engine_DeleteSource(engine, input), 1u);
    }
}

}  // namespace
