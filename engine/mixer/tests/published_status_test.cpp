// Callers on other threads read a source's end and position as the mixer
// published them. While the mixer holds the source's lock for a pump they
// get an answer at once: the one they would have had just before the pump
// took the lock; the mixer's own callbacks still see the source as it is.
// An input that ends during the pump tells its end as soon as its status
// tells it stopped. Between pumps, a change made through the interface is
// seen at once, never hidden by what was published before it.
//
// The test runs the cycle on a thread of its own and stops it inside the
// pump with a later DSP that waits at a gate: there the pump holds both the
// output's lock and the input's.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "mixer/tests/mixer_fixture.h"
#include "mixer/tests/thread_watch.h"
#include "orva.h"

namespace {

using namespace mixer_test;

constexpr float kRate = 8000.0f;
constexpr uint32_t kCycleFrames = 200;  // 8000 Hz x 0.1 s x 0.25

struct Status {
    uint32_t eof = 9;
    ORVA_TIME time{};
};

Status status_of(ORVA_HANDLE source) {
    Status status;
    EXPECT_EQ(ORVA_Source_IsEof(source, &status.eof), 1u);
    EXPECT_EQ(ORVA_Source_GetCurTime(source, &status.time), 1u);
    return status;
}

// A later DSP that, once armed, stops the pump in its Process until the
// gate opens; it leaves the frames as they are. Before it waits it asks its
// input for its end and position, from inside the pump.
struct GateDsp {
    ORVA_DSP_OBJECT object;
    std::mutex mutex;
    std::condition_variable changed;
    bool armed = false;
    bool open = false;
    std::atomic<bool> waiting{false};
    ORVA_HANDLE input = nullptr;
    Status asked;

    static GateDsp* of(ORVA_HANDLE handle) { return reinterpret_cast<GateDsp*>(handle); }
    static void ORVA_CALLBACK close(ORVA_HANDLE handle) { delete of(handle); }
    static uint32_t ORVA_CALLBACK process(ORVA_HANDLE handle, ORVA_FRAMEBUFFER*, void*) {
        GateDsp* self = of(handle);
        std::unique_lock<std::mutex> lock(self->mutex);
        if (!self->armed) return 1;
        self->asked = status_of(self->input);
        self->waiting.store(true);
        self->changed.wait(lock, [self] { return self->open; });
        self->waiting.store(false);
        return 1;
    }

    void arm() {
        std::lock_guard<std::mutex> lock(mutex);
        armed = true;
        open = false;
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            armed = false;
            open = true;
        }
        changed.notify_all();
    }

    static GateDsp* make(ORVA_INSTANCE* owner) {
        auto* self = new GateDsp();
        std::memset(&self->object, 0, sizeof(self->object));
        self->object.Header.Header = ORVA_HANDLE_HEADER{close, ORVA_KIND_DSP, owner};
        self->object.Process = process;
        self->object.Coefficient = 1.0f;
        return self;
    }
};

uint32_t play_status(ORVA_HANDLE source) {
    uint32_t status = 0;
    ORVA_Source_GetStatus(source, &status);
    return status;
}

class PublishedStatusTest : public MixerTest {
protected:
    void SetUp() override {
        MixerTest::SetUp();
        output = add_static_output(out, kMono, kRate);
    }

    // An input over `samples` with the gate in its later chain, played once.
    ORVA_HANDLE gated_input(const std::vector<float>& samples) {
        ORVA_HANDLE input = add_static_input(samples, kMono, kRate);
        gate = GateDsp::make(ins);
        gate->input = input;
        EXPECT_EQ(ORVA_Input_AddLaterDSP(input, gate), 1u);
        EXPECT_EQ(ORVA_Input_Play(input, nullptr), 1u);
        return input;
    }

    // Runs one cycle on its own thread, stopped at the gate.
    void start_gated_cycle() {
        gate->arm();
        mixer = std::thread([this] { cycle(); });
        ASSERT_TRUE(within_ten_seconds([&] { return gate->waiting.load(); })) << "the pump never reached the gate";
    }

    // Asks on a thread of its own, so that a call that waits for the
    // mixer's lock fails the test instead of hanging it.
    Status ask_while_held(ORVA_HANDLE source) {
        Status status;
        std::atomic<bool> answered{false};
        std::thread caller([&] {
            status = status_of(source);
            answered.store(true);
        });
        const bool in_time = within_ten_seconds([&] { return answered.load(); });
        if (!in_time) finish_cycle();
        caller.join();
        EXPECT_TRUE(in_time) << "the caller waited for the pump";
        return status;
    }

    void finish_cycle() {
        if (gate) gate->release();
        if (mixer.joinable()) mixer.join();
    }

    void TearDown() override {
        finish_cycle();
        MixerTest::TearDown();
    }

    std::vector<float> out = std::vector<float>(8 * kCycleFrames, 9.0f);
    ORVA_HANDLE output = nullptr;
    GateDsp* gate = nullptr;  // owned by the input it is added to
    std::thread mixer;
};

// Mid-stream the input and the output answer with their positions from
// before the pump: what it read and wrote meanwhile shows once it is done.
TEST_F(PublishedStatusTest, SourcesHeldByThePumpAnswerWithTheirStateBeforeIt) {
    const std::vector<float> samples(4 * kCycleFrames, 0.25f);
    ORVA_HANDLE input = gated_input(samples);
    cycle();
    const Status input_before = status_of(input);
    const Status output_before = status_of(output);
    ASSERT_GT(input_before.time.value, 0.0);

    start_gated_cycle();
    const Status input_held = ask_while_held(input);
    const Status output_held = ask_while_held(output);
    EXPECT_EQ(input_held.eof, 0u);
    EXPECT_EQ(input_held.time.unit, input_before.time.unit);
    EXPECT_EQ(input_held.time.value, input_before.time.value);
    EXPECT_EQ(output_held.eof, output_before.eof);
    EXPECT_EQ(output_held.time.value, output_before.time.value);
    finish_cycle();

    const Status input_after = status_of(input);
    EXPECT_GT(input_after.time.value, input_before.time.value);
    EXPECT_GT(status_of(output).time.value, output_before.time.value);
    // The mixer's own callbacks hold the lock already and see the frames
    // read so far.
    EXPECT_EQ(gate->asked.time.value, input_after.time.value);
}

// An input that ends in the pump: once its status reads stopped, its end
// and its final position read so too, while the pump still holds it.
TEST_F(PublishedStatusTest, AnInputThatEndsInThePumpTellsItsEndWithItsStatus) {
    const std::vector<float> samples(kCycleFrames * 3 / 4, 0.25f);
    ORVA_HANDLE input = gated_input(samples);
    ASSERT_EQ(status_of(input).eof, 0u);

    start_gated_cycle();
    ASSERT_EQ(play_status(input), uint32_t(ORVA_SOURCE_STOPPED));
    const Status held = ask_while_held(input);
    finish_cycle();
    const Status after = status_of(input);
    EXPECT_EQ(held.eof, 1u);
    EXPECT_EQ(after.eof, 1u);
    EXPECT_EQ(held.time.value, after.time.value);
    EXPECT_GT(held.time.value, 0.0);
}

// What a pump published never outlives a change made between pumps.
TEST_F(PublishedStatusTest, AChangeBetweenPumpsIsSeenAtOnce) {
    const ORVA_TIME ten_ms{ORVA_TIME_MILLISECONDS, 0, 10.0};
    const ORVA_TIME past_the_end{ORVA_TIME_MILLISECONDS, 0, 1000.0};
    struct Change {
        const char* what;
        bool on_output;
        void (*apply)(ORVA_HANDLE source, const ORVA_TIME& ten_ms, const ORVA_TIME& past_the_end);
        uint32_t eof;
        double position_ms;
    };
    const Change changes[] = {
        {"a seek", false,
         [](ORVA_HANDLE input, const ORVA_TIME& at, const ORVA_TIME&) { ORVA_Input_Seek(input, &at); }, 0, 10.0},
        {"a seek to the end", false,
         [](ORVA_HANDLE input, const ORVA_TIME&, const ORVA_TIME& end) { ORVA_Input_Seek(input, &end); }, 1, 100.0},
        {"a stop and a new play", false,
         [](ORVA_HANDLE input, const ORVA_TIME&, const ORVA_TIME&) {
             ORVA_Input_Stop(input);
             ORVA_Input_Play(input, nullptr);
         },
         0, 0.0},
        {"the output restarted", true,
         [](ORVA_HANDLE output, const ORVA_TIME&, const ORVA_TIME&) {
             ORVA_Output_Terminate(output);
             ORVA_Output_Startup(output);
         },
         0, 0.0},
    };
    const std::vector<float> samples(4 * kCycleFrames, 0.25f);  // 100 ms
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        ORVA_HANDLE input = add_static_input(samples, kMono, kRate);
        ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
        cycle();
        cycle();
        ORVA_HANDLE source = change.on_output ? output : input;
        ASSERT_NE(status_of(source).time.value, change.position_ms);
        change.apply(source, ten_ms, past_the_end);
        const Status status = status_of(source);
        EXPECT_EQ(status.eof, change.eof);
        EXPECT_EQ(status.time.value, change.position_ms);
        ASSERT_EQ(ORVA_Engine_DeleteSource(engine, input), 1u);
    }
}

}  // namespace
