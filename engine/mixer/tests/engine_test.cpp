// The engine object and the source exports: validation, slot ids, the
// priority sum, attaching and detaching, closing, the mixer thread's
// parking and waking, and the DSP chains.
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "mixer/tests/mixer_fixture.h"
#include "mixer/tests/test_dsps.h"

namespace {

using namespace mixer_test;
using orva::mixer::engine_of;

constexpr float kRate = 8000.0f;
// Frames mixed per cycle(). One cycle into a mono F32 stream writes 200 × 4 bytes, as the
// engine-closing test checks.
constexpr uint32_t kCycleFrames = 200;

// Waits until the engine's thread reports `state`; false after 10 s.
bool reaches_state(ORVA_HANDLE engine, uint32_t state) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        // Starts at 99 so that a failed GetRuntime never matches a real state.
        uint32_t now = 99;
        if (ORVA_Engine_GetRuntime(engine, 0, nullptr, &now) && now == state) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Yields instead of sleeping, so the poll notices the change soon after it happens.
        std::this_thread::yield();
    }
}

class EngineTest : public MixerTest {
protected:
    // Reads the engine's internal atomic sum directly rather than through an export.
    uint32_t priority_sum() { return engine_of(engine)->priority_sum.load(); }
    uint32_t id_of(ORVA_HANDLE source) {
        uint32_t id = 0;
        EXPECT_EQ(ORVA_Source_GetID(source, &id), 1u);
        return id;
    }
    // 4000 mono frames, or 20 cycles, at 0.25.
    std::vector<float> samples = std::vector<float>(20 * kCycleFrames, 0.25f);
};

TEST_F(EngineTest, CreateAndAccessorsValidate) {
    // The sentinel shows which failures leave the last error alone: a null instance does, while a
    // null out pointer sets it to 1.
    ORVA_SetLastError(1234);
    ORVA_HANDLE made = nullptr;
    EXPECT_EQ(ORVA_Engine_Create(nullptr, 0, &made), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1234u);
    EXPECT_EQ(ORVA_Engine_Create(ins, 0, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);

    ORVA_INSTANCE* owner = nullptr;
    EXPECT_EQ(ORVA_Engine_GetInstance(engine, &owner), 1u);
    EXPECT_EQ(owner, ins);
    EXPECT_EQ(ORVA_Engine_GetInstance(engine, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ORVA_BUFFER* buffer = nullptr;
    ASSERT_EQ(ORVA_Buffer_Create(ins, ORVA_BUFFER_LINEAR, 16, &buffer), 1u);
    // A buffer passed where an engine is expected fails with 27 from GetInstance but with 1 from
    // AddSource; the codes differ by export.
    EXPECT_EQ(ORVA_Engine_GetInstance(buffer, &owner), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 27u);
    EXPECT_EQ(ORVA_Engine_AddSource(engine, buffer), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ORVA_CloseHandle(buffer);
}

TEST_F(EngineTest, VolumeIsClampedToUnit) {
    const struct {
        float given, stored;
    } cases[] = {{2.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, 0.0f}, {NAN, 0.0f}, {0.5f, 0.5f}};
    // Values outside [0, 1] are clamped, and NaN is stored as 0.
    for (const auto& c : cases) {
        ASSERT_EQ(ORVA_Engine_SetVolume(engine, c.given), 1u);
        float stored = -5.0f;
        ASSERT_EQ(ORVA_Engine_GetVolume(engine, &stored), 1u);
        EXPECT_EQ(stored, c.stored) << "given " << c.given;
    }
}

// Ids come from the lowest free bit and go back to the same bit; a 33rd
// input is refused without an error code and stays free.
TEST_F(EngineTest, SlotIdsAreReusedAndLimited) {
    std::vector<ORVA_HANDLE> inputs;
    for (uint32_t i = 0; i < 32; ++i) {
        // add_static_input attaches each input, so the ids come out 0 to 31 in order.
        inputs.push_back(add_static_input(samples, kMono, kRate));
        EXPECT_EQ(id_of(inputs.back()), i);
    }
    const ORVA_CINFO info = cinfo(ORVA_SFMT_F32, kMono, kRate);
    ORVA_HANDLE extra = nullptr;
    // 400 bytes are 100 mono F32 frames. This input is created but not attached.
    ASSERT_EQ(ORVA_Input_CreateByStatic(ins, samples.data(), 400, &info, &extra), 1u);
    ORVA_SetLastError(1234);
    EXPECT_EQ(ORVA_Engine_AddSource(engine, extra), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1234u);
    // A source that is not attached reports id 255 and a null engine.
    EXPECT_EQ(id_of(extra), 255u);
    // attached_to starts non-null, so the check proves that GetEngine writes null.
    ORVA_HANDLE attached_to = &extra;
    ASSERT_EQ(ORVA_Source_GetEngine(extra, &attached_to), 1u);
    EXPECT_EQ(attached_to, nullptr);
    // Each of the 32 attached inputs carries the default priority of 500 (32 × 500 = 16000); the
    // refused one adds nothing.
    EXPECT_EQ(priority_sum(), 32u * 500u);

    // Id 20 is freed before id 9, so the lowest free id wins rather than the last one freed: extra
    // gets 9 and the next new input gets 20.
    ASSERT_EQ(ORVA_Engine_DeleteSource(engine, inputs[20]), 1u);
    ASSERT_EQ(ORVA_Engine_DeleteSource(engine, inputs[9]), 1u);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, extra), 1u);
    EXPECT_EQ(id_of(extra), 9u);
    EXPECT_EQ(id_of(add_static_input(samples, kMono, kRate)), 20u);
}

TEST_F(EngineTest, AddingTwiceFailsWithDuplicate) {
    ORVA_HANDLE input = add_static_input(samples, kMono, kRate);
    // add_static_input already attached it, so a second add fails with 22 and the id stays 0.
    EXPECT_EQ(ORVA_Engine_AddSource(engine, input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 22u);
    EXPECT_EQ(id_of(input), 0u);
    ORVA_HANDLE other = nullptr;
    ASSERT_EQ(ORVA_Engine_Create(ins, 0, &other), 1u);
    // A second engine refuses the input with the same code, because it is attached elsewhere.
    EXPECT_EQ(ORVA_Engine_AddSource(other, input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 22u);
    ORVA_CloseHandle(other);
    uint32_t kind_attached = 0;
    // Remove detaches the input without closing it and clears the ATTACHED bit in the handle's
    // kind.
    ASSERT_EQ(ORVA_Engine_RemoveSource(engine, input), 1u);
    kind_attached = static_cast<ORVA_HANDLE_HEADER*>(input)->Kind & ORVA_KIND_ATTACHED;
    EXPECT_EQ(kind_attached, 0u);
    // A second remove on the now-free input fails with 31, the same code Play gives for an input
    // that is not attached.
    EXPECT_EQ(ORVA_Engine_RemoveSource(engine, input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 31u);
    // Remove left the input open, so it is closed here.
    ORVA_CloseHandle(input);
}

// The sum always equals the current priorities of the attached inputs.
TEST_F(EngineTest, PrioritySumFollowsChanges) {
    ORVA_HANDLE first = add_static_input(samples, kMono, kRate);
    ORVA_HANDLE second = add_static_input(samples, kMono, kRate);
    // Two inputs at the default 500 each.
    EXPECT_EQ(priority_sum(), 1000u);
    ASSERT_EQ(ORVA_Source_SetPriority(first, 1500), 1u);
    EXPECT_EQ(priority_sum(), 2000u);
    ASSERT_EQ(ORVA_Engine_RemoveSource(engine, first), 1u);
    // Removal subtracts the input's current priority of 1500, leaving 500.
    EXPECT_EQ(priority_sum(), 500u);
    ASSERT_EQ(ORVA_Source_SetPriority(first, 7), 1u);  // free: only stored
    EXPECT_EQ(priority_sum(), 500u);
    uint32_t priority = 0;
    ASSERT_EQ(ORVA_Source_GetPriority(first, &priority), 1u);
    EXPECT_EQ(priority, 7u);
    // Delete detaches and closes the second input, taking its 500 with it.
    ASSERT_EQ(ORVA_Engine_DeleteSource(engine, second), 1u);
    EXPECT_EQ(priority_sum(), 0u);
    ORVA_CloseHandle(first);
}

TEST_F(EngineTest, RemoveAllAndDeleteAllPickTheirSide) {
    std::vector<float> out(kCycleFrames);
    ORVA_HANDLE output = add_static_output(out, kMono, kRate);
    ORVA_HANDLE input = add_static_input(samples, kMono, kRate);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    // Argument 0 selects the outputs: the output is stopped and detached (id 255) while the input
    // keeps slot 0.
    ASSERT_EQ(ORVA_Engine_RemoveAllSource(engine, 0), 1u);
    uint32_t status = 0;
    ASSERT_EQ(ORVA_Source_GetStatus(output, &status), 1u);
    EXPECT_EQ(status, ORVA_SOURCE_STOPPED);
    EXPECT_EQ(id_of(output), 255u);
    EXPECT_EQ(id_of(input), 0u);
    // Argument 1 deletes the inputs and empties slot 0; the detached output survives and is closed
    // here.
    ASSERT_EQ(ORVA_Engine_DeleteAllSource(engine, 1), 1u);
    EXPECT_EQ(engine_of(engine)->input_slots[0], nullptr);
    ORVA_CloseHandle(output);
}

// Play needs an engine with a started output; the transport refuses calls
// in the wrong state.
TEST_F(EngineTest, InputTransportChecksStateAndEngine) {
    const ORVA_CINFO info = cinfo(ORVA_SFMT_F32, kMono, kRate);
    ORVA_HANDLE input = nullptr;
    ASSERT_EQ(ORVA_Input_CreateByStatic(ins, samples.data(), 400, &info, &input), 1u);
    // Play on an unattached input fails with 31. Once attached but with no started output, it
    // fails with 30.
    EXPECT_EQ(ORVA_Input_Play(input, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 31u);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, input), 1u);
    EXPECT_EQ(ORVA_Input_Play(input, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 30u);

    std::vector<float> out(kCycleFrames);
    ORVA_HANDLE output = add_static_output(out, kMono, kRate);
    // An output handle gives 27, and a null handle leaves the last error unchanged.
    EXPECT_EQ(ORVA_Input_Play(output, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 27u);
    ORVA_SetLastError(1234);
    EXPECT_EQ(ORVA_Input_Play(nullptr, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1234u);

    // From stopped, Pause and Stop fail with 28. Once playing, Play and Resume fail with the same
    // code.
    EXPECT_EQ(ORVA_Input_Pause(input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 28u);
    EXPECT_EQ(ORVA_Input_Stop(input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 28u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    EXPECT_EQ(ORVA_Input_Play(input, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 28u);
    EXPECT_EQ(ORVA_Input_Resume(input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 28u);
    // Pause, then Resume, then Stop is the sequence these calls accept.
    ASSERT_EQ(ORVA_Input_Pause(input), 1u);
    ASSERT_EQ(ORVA_Input_Resume(input), 1u);
    ASSERT_EQ(ORVA_Input_Stop(input), 1u);
}

// Closing the engine stops, detaches and closes what is still attached,
// with the objects those sources own.
TEST_F(EngineTest, ClosingTheEngineClosesItsSources) {
    bool input_stream_closed = false;
    // The input reads the samples' bytes from a test stream that reports when it is closed.
    TestStream* stream = TestStream::make(ins, bytes_of(samples));
    stream->closed = &input_stream_closed;
    const ORVA_CINFO info = cinfo(ORVA_SFMT_F32, kMono, kRate);
    ORVA_HANDLE input = nullptr;
    ASSERT_EQ(ORVA_Input_CreateByStream(ins, &stream->stream, &info, nullptr, nullptr, &input), 1u);
    bool output_stream_closed = false;
    TestStream* sink = TestStream::make(ins, {});
    sink->closed = &output_stream_closed;
    ORVA_HANDLE output = nullptr;
    // The output writes into an initially empty test stream that also reports its close.
    ASSERT_EQ(ORVA_Output_CreateByStream(ins, &sink->stream, &info, nullptr, 0, &output), 1u);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, output), 1u);
    ASSERT_EQ(ORVA_Output_Startup(output), 1u);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, input), 1u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    cycle();
    // One cycle writes 200 mono F32 frames, which is 800 bytes.
    EXPECT_EQ(sink->bytes.size(), kCycleFrames * 4u);
    ORVA_CloseHandle(engine);
    // The handle has been closed, so the member is cleared.
    engine = nullptr;
    // Both streams were closed along with the engine, through the sources that held them.
    EXPECT_TRUE(input_stream_closed);
    EXPECT_TRUE(output_stream_closed);
}

// A kept object (kind bit 20) survives the source that held it.
TEST_F(EngineTest, KeptStreamOutlivesItsInput) {
    bool closed = false;
    TestStream* stream = TestStream::make(ins, bytes_of(samples));
    stream->closed = &closed;
    // The kept bit is set before the input takes the stream.
    stream->stream.Header.Kind |= ORVA_KIND_KEPT;
    const ORVA_CINFO info = cinfo(ORVA_SFMT_F32, kMono, kRate);
    ORVA_HANDLE input = nullptr;
    ASSERT_EQ(ORVA_Input_CreateByStream(ins, &stream->stream, &info, nullptr, nullptr, &input), 1u);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, input), 1u);
    ORVA_CloseHandle(input);  // attached: removed from the engine first
    EXPECT_FALSE(closed);
    // That removal also empties the engine slot and the priority sum.
    EXPECT_EQ(engine_of(engine)->input_slots[0], nullptr);
    EXPECT_EQ(priority_sum(), 0u);
    // The bit is cleared before closing the stream directly, and that close then takes effect, so
    // closed turns true.
    stream->stream.Header.Kind &= ~ORVA_KIND_KEPT;
    ORVA_CloseHandle(&stream->stream);
    EXPECT_TRUE(closed);
}

// Makes its own instance and engines with chosen flags per test. Progress is observed through
// GetRuntime instead of a cycle() helper.
class ThreadedEngineTest : public ::testing::Test {
protected:
    void SetUp() override { ins = ORVA_Initialize(0); }
    void TearDown() override { ORVA_CloseHandle(ins); }
    ORVA_HANDLE make_engine(uint32_t flags) {
        ORVA_HANDLE engine = nullptr;
        EXPECT_EQ(ORVA_Engine_Create(ins, flags, &engine), 1u);
        return engine;
    }
    ORVA_INSTANCE* ins = nullptr;
    // 65536 mono frames of output space and 16384 input frames at 0.25, so the output has room to
    // spare while the input plays out.
    std::vector<float> block = std::vector<float>(1 << 16);
    std::vector<float> samples = std::vector<float>(1 << 14, 0.25f);
};

TEST_F(ThreadedEngineTest, RuntimeReportsARunningThread) {
    ORVA_HANDLE engine = make_engine(0);
    float seconds = -1.0f;
    uint32_t state = 99;
    // A new engine reports a running thread whose runtime lies between 0 and 60 seconds.
    ASSERT_EQ(ORVA_Engine_GetRuntime(engine, 0, &seconds, &state), 1u);
    EXPECT_EQ(state, ORVA_ENGINE_RUNNING);
    EXPECT_GE(seconds, 0.0f);
    EXPECT_LT(seconds, 60.0f);
    // A null state pointer fails even though seconds is given.
    EXPECT_EQ(ORVA_Engine_GetRuntime(engine, 0, &seconds, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ORVA_CloseHandle(engine);
}

// Flag 4: parked without a started output, woken by the start, parked
// again after the stop. Flag 1 starts the output on adding.
TEST_F(ThreadedEngineTest, ParksWithoutAStartedOutput) {
    ORVA_HANDLE engine = make_engine(ORVA_ENGINE_PARK_NO_OUTPUT);
    ASSERT_TRUE(reaches_state(engine, ORVA_ENGINE_PARKED));
    const ORVA_CINFO info = cinfo(ORVA_SFMT_F32, kMono, kRate);
    ORVA_HANDLE output = nullptr;
    // The size is in bytes, 4 per F32 sample.
    ASSERT_EQ(ORVA_Output_CreateByStatic(ins, block.data(), uint32_t(block.size() * 4), &info, &output), 1u);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, output), 1u);
    ASSERT_EQ(ORVA_Output_Startup(output), 1u);
    uint32_t state = 0;
    ASSERT_EQ(ORVA_Engine_GetRuntime(engine, 0, nullptr, &state), 1u);
    EXPECT_EQ(state, ORVA_ENGINE_RUNNING);  // the wake acts before Startup returns
    // After Terminate the thread has no started output and parks again, which the poll waits for.
    ASSERT_EQ(ORVA_Output_Terminate(output), 1u);
    ASSERT_TRUE(reaches_state(engine, ORVA_ENGINE_PARKED));
    ORVA_CloseHandle(engine);
}

// Flag 8: a started output does not wake the thread, a played input does.
TEST_F(ThreadedEngineTest, ParksWithoutAPlayingInput) {
    ORVA_HANDLE engine = make_engine(ORVA_ENGINE_PARK_NO_INPUT | ORVA_ENGINE_START_OUTPUTS);
    ASSERT_TRUE(reaches_state(engine, ORVA_ENGINE_PARKED));
    const ORVA_CINFO info = cinfo(ORVA_SFMT_F32, kMono, kRate);
    ORVA_HANDLE output = nullptr;
    ASSERT_EQ(ORVA_Output_CreateByStatic(ins, block.data(), uint32_t(block.size() * 4), &info, &output), 1u);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, output), 1u);
    uint32_t status = 0;
    ASSERT_EQ(ORVA_Source_GetStatus(output, &status), 1u);
    // START_OUTPUTS started the output on adding, yet with PARK_NO_INPUT the thread stays parked.
    EXPECT_EQ(status, ORVA_SOURCE_PLAYING);
    uint32_t state = 0;
    ASSERT_EQ(ORVA_Engine_GetRuntime(engine, 0, nullptr, &state), 1u);
    EXPECT_EQ(state, ORVA_ENGINE_PARKED);
    ORVA_HANDLE input = nullptr;
    ASSERT_EQ(ORVA_Input_CreateByStatic(ins, samples.data(), uint32_t(samples.size() * 4), &info, &input), 1u);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, input), 1u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    ASSERT_EQ(ORVA_Engine_GetRuntime(engine, 0, nullptr, &state), 1u);
    // Play wakes the thread before it returns, so a direct read already sees RUNNING.
    EXPECT_EQ(state, ORVA_ENGINE_RUNNING);
    // The input is heard, then it ends and the thread parks again.
    ASSERT_TRUE(reaches_state(engine, ORVA_ENGINE_PARKED));
    ASSERT_EQ(ORVA_Source_GetStatus(input, &status), 1u);
    EXPECT_EQ(status, ORVA_SOURCE_STOPPED);
    // Frame 100 of the output block holds the input's 0.25 unchanged.
    EXPECT_EQ(block[100], 0.25f);
    // Closing the engine also closes the sources still attached to it.
    ORVA_CloseHandle(engine);
}

TEST_F(EngineTest, SourceExportsValidate) {
    ORVA_SetLastError(1234);
    uint32_t value = 0;
    // A null handle leaves the last error unchanged; an engine passed as a source or a null out
    // pointer gives 1.
    EXPECT_EQ(ORVA_Source_GetID(nullptr, &value), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1234u);
    EXPECT_EQ(ORVA_Source_IsEof(engine, &value), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ORVA_HANDLE input = add_static_input(samples, kMono, kRate);
    EXPECT_EQ(ORVA_Source_GetStatus(input, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ASSERT_EQ(ORVA_Source_IsInput(input, &value), 1u);
    EXPECT_EQ(value, 1u);
    ASSERT_EQ(ORVA_Source_IsOutput(input, &value), 1u);
    EXPECT_EQ(value, 0u);
    // Passing all three coefficient pointers as null fails, but a single non-null pointer is
    // accepted.
    EXPECT_EQ(ORVA_Source_GetDSPCoeff(input, nullptr, nullptr, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ASSERT_EQ(ORVA_Source_SetDSPCoeff(input, 2.0f, 3.0f, 4.0f), 1u);
    float c2 = 0.0f;
    ASSERT_EQ(ORVA_Source_GetDSPCoeff(input, nullptr, &c2, nullptr), 1u);
    // The second coefficient reads back as it was set.
    EXPECT_EQ(c2, 3.0f);
    ASSERT_EQ(ORVA_Source_SetUserData(input, 77), 1u);
    ASSERT_EQ(ORVA_Source_GetUserData(input, &value), 1u);
    EXPECT_EQ(value, 77u);
}

// Adding resets the DSP; deleting the last one closes the chain and the
// next add makes a new one; removing hands the DSP back reset.
TEST_F(EngineTest, DspChainComesAndGoes) {
    ORVA_HANDLE input = add_static_input(samples, kMono, kRate);
    orva::mixer::Source* source = static_cast<orva::mixer::Source*>(input);
    bool closed = false;
    TestDsp* dsp = TestDsp::make(ins);
    dsp->closed = &closed;
    ORVA_BUFFER* not_dsp = nullptr;
    ASSERT_EQ(ORVA_Buffer_Create(ins, ORVA_BUFFER_LINEAR, 4, &not_dsp), 1u);
    // A buffer is refused as a DSP with 27.
    EXPECT_EQ(ORVA_Source_AddDSP(input, not_dsp), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 27u);
    ORVA_CloseHandle(not_dsp);

    ASSERT_EQ(ORVA_Source_AddDSP(input, dsp), 1u);
    // Adding resets the DSP once, and removing resets it a second time.
    EXPECT_EQ(dsp->resets, 1);
    ASSERT_NE(source->dsp_list, nullptr);
    ASSERT_EQ(ORVA_Source_RemoveDSP(input, dsp), 1u);
    EXPECT_EQ(dsp->resets, 2);
    // Removing the only DSP drops the chain but does not close the DSP.
    EXPECT_EQ(source->dsp_list, nullptr);
    EXPECT_FALSE(closed);
    ASSERT_EQ(ORVA_Source_AddDSP(input, dsp), 1u);
    ASSERT_NE(source->dsp_list, nullptr);
    // Delete closes the DSP and drops the chain.
    ASSERT_EQ(ORVA_Source_DeleteDSP(input, dsp), 1u);
    EXPECT_TRUE(closed);
    EXPECT_EQ(source->dsp_list, nullptr);
}

// An input's chain runs on what it reads, an output's on the mix; each DSP
// gets its coefficient times the source's DSP gain.
TEST_F(EngineTest, DspChainsProcessInputAndOutput) {
    std::vector<float> out(kCycleFrames);
    ORVA_HANDLE output = add_static_output(out, kMono, kRate);
    // 800 mono frames at 0.1.
    const std::vector<float> quiet(4 * kCycleFrames, 0.1f);
    ORVA_HANDLE input = add_static_input(quiet, kMono, kRate);
    TestDsp* on_input = TestDsp::make(ins);
    TestDsp* on_output = TestDsp::make(ins);
    ASSERT_EQ(ORVA_Source_AddDSP(input, on_input), 1u);
    ASSERT_EQ(ORVA_Source_AddDSP(output, on_output), 1u);
    // The output's first DSP coefficient is set to 3.
    ASSERT_EQ(ORVA_Source_SetDSPCoeff(output, 3.0f, 1.0f, 1.0f), 1u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    cycle();
    // After one cycle, every one of the 200 output frames is 0.4 within 1e-6.
    for (uint32_t f = 0; f < kCycleFrames; ++f) ASSERT_NEAR(out[f], 0.4f, 1e-6f) << "frame " << f;
    // The output DSP receives 0.5 times the coefficient 3, which is 1.5.
    EXPECT_EQ(on_output->last_gain, 0.5f * 3.0f);
    EXPECT_EQ(on_input->last_gain, 0.5f);  // 1.0 x the mode-4 base gain of 1.0
}

TEST_F(EngineTest, InputSettingsStoreTheirRules) {
    ORVA_HANDLE input = add_static_input(samples, kStereo, kRate);
    const struct {
        float given, stored;
    } pitches[] = {{0.05f, 0.1f}, {7.0f, 5.0f}, {5.0f, 5.0f}, {NAN, 0.1f}, {1.5f, 1.5f}};
    // Pitch is clamped to [0.1, 5], and NaN is stored as 0.1.
    for (const auto& p : pitches) {
        ASSERT_EQ(ORVA_Input_SetPitch(input, p.given), 1u);
        float stored = 0.0f;
        ASSERT_EQ(ORVA_Input_GetPitch(input, &stored), 1u);
        EXPECT_EQ(stored, p.stored) << "given " << p.given;
    }
    ASSERT_EQ(ORVA_Input_SetMatGain(input, 0x2, 0.3f), 1u);
    // Mask 0x6 includes bit 0x2, so it overwrites the 0.3 stored for 0x2.
    ASSERT_EQ(ORVA_Input_SetMatGain(input, 0x6, 0.6f), 1u);
    float gain = 0.0f;
    ASSERT_EQ(ORVA_Input_GetMatGain(input, 0x2, &gain), 1u);
    EXPECT_EQ(gain, 0.6f);
    // Mask 0x40000 is rejected with 1.
    EXPECT_EQ(ORVA_Input_SetMatGain(input, 0x40000, 0.5f), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    uint32_t value = 0;
    ASSERT_EQ(ORVA_Input_SetMatMode(input, 0), 1u);
    // 9 is accepted, yet the mode reads back as 0.
    ASSERT_EQ(ORVA_Input_SetMatMode(input, 9), 1u);
    ASSERT_EQ(ORVA_Input_GetMatMode(input, &value), 1u);
    EXPECT_EQ(value, 0u);
    // 7 is accepted and reads back as 3.
    ASSERT_EQ(ORVA_Input_SetResampler(input, 7), 1u);
    ASSERT_EQ(ORVA_Input_GetResampler(input, &value), 1u);
    EXPECT_EQ(value, 3u);
    ORVA_CINFO format{};
    ASSERT_EQ(ORVA_Input_GetRawChannelFormat(input, &format), 1u);
    EXPECT_EQ(format.mode, kStereo);
    std::vector<float> out(kCycleFrames);
    ORVA_HANDLE output = add_static_output(out, kMono, kRate);
    // SetVolume on an output handle fails with 27.
    EXPECT_EQ(ORVA_Input_SetVolume(output, 1.0f), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 27u);
}

TEST_F(EngineTest, MemoryConstructorsCheckSizes) {
    const std::vector<int16_t> block(10);
    const ORVA_CINFO s16 = cinfo(ORVA_SFMT_S16, kStereo, kRate);
    ORVA_HANDLE input = nullptr;
    // S16 stereo frames are 4 bytes, so the 10-sample block is 20 bytes. Creation with 16 bytes
    // fails with 1, and the full 20 bytes succeed.
    EXPECT_EQ(ORVA_Input_CreateByStatic(ins, block.data(), 16, &s16, &input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ASSERT_EQ(ORVA_Input_CreateByStatic(ins, block.data(), 20, &s16, &input), 1u);
    ORVA_CloseHandle(input);
    const ORVA_CINFO no_channels = cinfo(ORVA_SFMT_S16, 0x3, kRate);
    ORVA_BUFFER* buffer = nullptr;
    ASSERT_EQ(ORVA_Buffer_Create(ins, ORVA_BUFFER_LINEAR, 64, &buffer), 1u);
    // Channel mode 0x3 is refused with 1.
    EXPECT_EQ(ORVA_Input_CreateByBuffer(ins, buffer, &no_channels, nullptr, nullptr, &input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    const uint32_t start = 8, end = 8;
    // start equal to end (8 and 8) gives an empty range, which both the input and the output
    // constructors refuse.
    EXPECT_EQ(ORVA_Input_CreateByBuffer(ins, buffer, &s16, &start, &end, &input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    // A buffer handle passed as a stream gives 27.
    EXPECT_EQ(ORVA_Input_CreateByStream(ins, reinterpret_cast<ORVA_STREAM*>(buffer), &s16, nullptr, nullptr, &input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 27u);
    EXPECT_EQ(ORVA_Output_CreateByBuffer(ins, buffer, &s16, &start, &end, 0, &input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ORVA_CloseHandle(buffer);
}

TEST_F(EngineTest, OutputStateAndSettings) {
    std::vector<int16_t> block(200);
    const ORVA_CINFO s16 = cinfo(ORVA_SFMT_S16, kStereo, kRate);
    ORVA_HANDLE output = nullptr;
    // 200 S16 samples make 400 bytes, which is 100 stereo frames.
    ASSERT_EQ(ORVA_Output_CreateByStatic(ins, block.data(), 400, &s16, &output), 1u);
    // Startup before attaching fails with 31.
    EXPECT_EQ(ORVA_Output_Startup(output), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 31u);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, output), 1u);
    // Adding alone does not start the output, so Terminate fails with 13.
    EXPECT_EQ(ORVA_Output_Terminate(output), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 13u);
    ASSERT_EQ(ORVA_Output_Pause(output), 1u);  // from stopped as well
    // Repeats fail: a second Pause gives 15, a second Resume 16 and a second Startup 12.
    EXPECT_EQ(ORVA_Output_Pause(output), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 15u);
    ASSERT_EQ(ORVA_Output_Resume(output), 1u);
    EXPECT_EQ(ORVA_Output_Resume(output), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 16u);
    ASSERT_EQ(ORVA_Output_Terminate(output), 1u);
    ASSERT_EQ(ORVA_Output_Startup(output), 1u);
    EXPECT_EQ(ORVA_Output_Startup(output), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 12u);

    float seconds = 9.0f;
    uint32_t milliseconds = 9;
    // Before any cycle the runtime reads zero; passing both pointers as null fails.
    ASSERT_EQ(ORVA_Output_GetRuntime(output, &seconds, &milliseconds), 1u);
    EXPECT_EQ(seconds, 0.0f);
    EXPECT_EQ(milliseconds, 0u);
    EXPECT_EQ(ORVA_Output_GetRuntime(output, nullptr, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);

    // 400 bytes of S16 stereo take 100 frames, then the output is at its end.
    cycle();
    uint32_t eof = 0;
    ASSERT_EQ(ORVA_Source_IsEof(output, &eof), 1u);
    // After that single cycle the output is at its end.
    EXPECT_EQ(eof, 1u);
    ORVA_TIME at{};
    ASSERT_EQ(ORVA_Source_GetCurTime(output, &at), 1u);
    EXPECT_DOUBLE_EQ(at.value, 12.5);  // 100 frames at 8000 Hz, in ms

    const struct {
        float given, stored;
    } dampen[] = {{-1.0f, 0.0f}, {2.0f, 1.0f}, {0.5f, 0.5f}};
    // Head dampen is clamped to [0, 1].
    for (const auto& d : dampen) {
        ASSERT_EQ(ORVA_Output_SetHeadDampen(output, d.given), 1u);
        float stored = -3.0f;
        ASSERT_EQ(ORVA_Output_GetHeadDampen(output, &stored), 1u);
        EXPECT_EQ(stored, d.stored);
    }
    ORVA_CINFO format{};
    ASSERT_EQ(ORVA_Output_GetChannelFormat(output, &format), 1u);
    EXPECT_EQ(format.sfmt, ORVA_SFMT_S16);
    EXPECT_EQ(format.mode, kStereo);
    ORVA_HANDLE input = add_static_input(samples, kMono, kRate);
    // Startup on an input handle fails with 27.
    EXPECT_EQ(ORVA_Output_Startup(input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 27u);
}

}  // namespace
