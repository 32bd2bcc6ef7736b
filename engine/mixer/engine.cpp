// The engine object: creation, the mixer thread with its parking and
// waking, the cycle driver, volume, runtime and closing.
#include "mixer/engine.h"

#include <new>

#include "core/handle.h"
#include "core/last_error.h"
#include "mixer/output.h"

namespace orva::mixer {

namespace {

// The pause run_cycle returns when no output was pumped; the mixer thread passes it to event_wait.
constexpr uint32_t kNoOutputPause = 100;

// Takes both table locks through the counts, so the caller must hold neither; with both flags
// clear the thread never parks.
bool should_park(Engine* engine) {
    if ((engine->flags & kFlagParkWithoutOutput) && count_started_outputs(engine) == 0) return true;
    if ((engine->flags & kFlagParkWithoutInput) && count_playing_inputs(engine) == 0) return true;
    return false;
}

// The park decision is taken again after the state reads "parked": a wake
// that came between the first decision and that store either saw the
// parked state (and signalled the event, which the wait then takes) or made
// its change visible to the second decision. No wake is lost.
void park(Engine* engine) {
    engine->thread_state.store(kThreadParked);
    if (engine->stop_request.load() || !should_park(engine)) {
        uint32_t parked = kThreadParked;
        // A compare-exchange, so a wake or close that already set the state to running is left as
        // it is.
        engine->thread_state.compare_exchange_strong(parked, kThreadRunning);
        return;
    }
    // The loop re-tests the state after each wait, so a left-over signal does not end the park; it
    // ends once wake or engine_close has moved the state to running, or a stop is requested.
    while (engine->thread_state.load() == kThreadParked && !engine->stop_request.load())
        platform::event_wait(engine->wake_event, platform::kWaitForever);
}

void mixer_thread(void* argument) {
    Engine* engine = static_cast<Engine*>(argument);
    platform::thread_set_priority(platform::ThreadPriority::kTimeCritical);
    // Tracks the priority last set, so thread_set_priority is called only when it changes between
    // time-critical (no pause) and highest.
    bool critical = true;
    while (!engine->stop_request.load()) {
        // Parking is considered only from the running state; park returns with the state running
        // unless a stop ended it.
        if (engine->thread_state.load() == kThreadRunning && should_park(engine)) park(engine);
        if (engine->stop_request.load()) break;
        const uint32_t pause = run_cycle(engine);
        if (pause == 0) {
            if (!critical) platform::thread_set_priority(platform::ThreadPriority::kTimeCritical);
            critical = true;
        } else {
            if (critical) platform::thread_set_priority(platform::ThreadPriority::kHighest);
            critical = false;
            // The wait ends early only when the engine is closed (or on a
            // left-over wake signal, which costs one early cycle).
            platform::event_wait(engine->wake_event, pause);
        }
    }
    engine->thread_state.store(kThreadEnded);
}

// Takes either slot; if both are given, the output slot's source is the one closed. A started
// source is stopped before it is detached and its handle closed.
void close_attached(Engine* engine, InputSlot** input_slot, OutputSlot** output_slot) {
    Source* source = nullptr;
    if (input_slot && *input_slot) source = (*input_slot)->source;
    if (output_slot && *output_slot) source = &(*output_slot)->output->source;
    if (!source) return;
    if (status_of(source) != kStopped) stop_source(source);
    detach_source(engine, source);
    ORVA_CloseHandle(source);
}

void ORVA_CALLBACK engine_close(ORVA_HANDLE handle) {
    Engine* engine = engine_of(handle);
    // Order matters: the stop flag first, then the state forced out of parked and the event
    // signalled, so the wait loops in park and mixer_thread both end and the join returns.
    engine->stop_request.store(1);
    uint32_t parked = kThreadParked;
    engine->thread_state.compare_exchange_strong(parked, kThreadRunning);
    if (engine->wake_event) platform::event_signal(engine->wake_event);
    platform::thread_join(engine->thread);
    // Set again here because a caller-driven engine has no thread to store it.
    engine->thread_state.store(kThreadEnded);

    // Runs only after the join, so no cycle can pump a source while it is being closed.
    for (uint32_t id = 0; id < kMaxSlots; ++id) {
        close_attached(engine, &engine->input_slots[id], nullptr);
        close_attached(engine, nullptr, &engine->output_slots[id]);
    }
    // The owner is read before the engine's memory is freed through it.
    ORVA_INSTANCE* owner = engine->header.Owner;
    ORVA_CloseHandle(engine->mix_buffer);
    owner->Free(engine->read_area);
    owner->Free(engine->write_area);
    platform::event_destroy(engine->wake_event);
    platform::lock_destroy(&engine->input_table_lock);
    platform::lock_destroy(&engine->output_table_lock);
    // The engine was built with placement new in owner memory, so its destructor is run by hand
    // before Free.
    engine->~Engine();
    owner->Free(engine);
}

}  // namespace

uint32_t create_engine(ORVA_INSTANCE* instance, uint32_t flags, bool with_thread, Engine** out) {
    if (!instance) return 0;
    if (!instance->Calloc || !instance->Malloc || !instance->Free) return fail(ORVA_ERROR_OUT_OF_MEMORY);
    void* memory = instance->Calloc(1, sizeof(Engine));
    if (!memory) return fail(ORVA_ERROR_OUT_OF_MEMORY);
    Engine* engine = new (memory) Engine();
    engine->header = ORVA_HANDLE_HEADER{engine_close, ORVA_KIND_ENGINE, instance};
    engine->master_volume.store(1.0f);
    engine->priority_sum.store(0);
    for (int k = 0; k < 4; ++k) engine->input_free_ids[k] = engine->output_free_ids[k] = 0xFF;
    engine->flags = flags;
    engine->stop_request.store(0);
    engine->thread_state.store(kThreadEnded);
    // A caller-driven engine runs its cycles through run_cycle from outside; wake then does
    // nothing.
    engine->driven_by_caller = !with_thread;
    engine->read_area = instance->Malloc(kReadAreaBytes);
    engine->write_area = instance->Malloc(kWriteAreaBytes);
    engine->wake_event = platform::event_create();
    // The table locks are initialised only after these checks pass, so this path has no locks to
    // destroy.
    if (!engine->read_area || !engine->write_area || !engine->wake_event ||
        !ORVA_FrameBuffer_Create(instance, 0, &engine->mix_buffer)) {
        instance->Free(engine->read_area);
        instance->Free(engine->write_area);
        platform::event_destroy(engine->wake_event);
        instance->Free(engine);
        return fail(ORVA_ERROR_OUT_OF_MEMORY);
    }
    platform::lock_init(&engine->input_table_lock);
    platform::lock_init(&engine->output_table_lock);
    engine->kernels = &choose_kernel_set();

    engine->start_tick = platform::tick_ms();
    if (with_thread) {
        // Stored before the thread starts, so its first loop sees running and can decide to park;
        // a failed start sets it back to ended.
        engine->thread_state.store(kThreadRunning);
        engine->thread = platform::thread_start(mixer_thread, engine, &engine->thread_id);
        if (!engine->thread) engine->thread_state.store(kThreadEnded);
    }
    *out = engine;
    return 1;
}

// Counts outputs whose source status is playing, under the output table lock.
uint32_t count_started_outputs(Engine* engine) {
    uint32_t count = 0;
    platform::lock_enter(&engine->output_table_lock);
    for (OutputSlot* slot : engine->output_slots)
        if (slot && status_of(&slot->output->source) == kPlaying) ++count;
    platform::lock_leave(&engine->output_table_lock);
    return count;
}

// Counts inputs whose source status is playing, under the input table lock.
uint32_t count_playing_inputs(Engine* engine) {
    uint32_t count = 0;
    platform::lock_enter(&engine->input_table_lock);
    for (InputSlot* slot : engine->input_slots)
        if (slot && status_of(slot->source) == kPlaying) ++count;
    platform::lock_leave(&engine->input_table_lock);
    return count;
}

// Callers hold none of the engine's locks.
void wake(Engine* engine) {
    if (!engine || engine->driven_by_caller) return;
    // Only a parked thread needs a wake; with the input flag set and no playing input it would
    // park again at once.
    if (engine->thread_state.load() != kThreadParked) return;
    if ((engine->flags & kFlagParkWithoutInput) && count_playing_inputs(engine) == 0) return;
    uint32_t parked = kThreadParked;
    // The compare-exchange lets only one waker signal per park, and it makes the state running
    // before the signal, as park's wait loop requires.
    if (engine->thread_state.compare_exchange_strong(parked, kThreadRunning)) platform::event_signal(engine->wake_event);
}

// Pumps each playing output in slot order and returns the pause to wait before the next cycle; the
// output table lock is held for the whole cycle and the input table lock is taken inside it, in
// that order.
uint32_t run_cycle(Engine* engine) {
    uint32_t total = 0;
    uint32_t count = 0;
    bool has_device = false;
    platform::lock_enter(&engine->output_table_lock);
    for (OutputSlot* slot : engine->output_slots) {
        if (slot && slot->output->is_device) has_device = true;
        if (!slot || status_of(&slot->output->source) != kPlaying) continue;
        Source* output = &slot->output->source;
        // A pending relink takes the slot's new link parameters and relinks every attached input,
        // each under its own source guard.
        if (output->relink.load()) {
            take_link_params(slot);
            platform::lock_enter(&engine->input_table_lock);
            for (InputSlot* input : engine->input_slots) {
                if (!input) continue;
                SourceGuard guard(input->source);
                link_input(engine, input, slot);
            }
            platform::lock_leave(&engine->input_table_lock);
        }
        uint32_t wish = 0;
        uint32_t latency = 0;
        // pump reports how long this output can wait; the wishes are summed and averaged below.
        pump(engine, slot, *engine->kernels, &wish, &latency);
        total += wish;
        ++count;
    }

    // Frames every pumped output has read leave the queues; a link that was
    // not pumped (its output paused) loses them and restarts at 0.
    platform::lock_enter(&engine->input_table_lock);
    for (InputSlot* input : engine->input_slots) {
        if (!input) continue;
        SourceGuard guard(input->source, SourceGuard::kLeavesStatus);  // the queues only
        // kNotConsumed marks an input that no pumped output read this cycle; it is reset here so
        // each cycle starts fresh.
        const uint32_t consumed = input->consumed == kNotConsumed ? 0 : input->consumed;
        input->consumed = kNotConsumed;
        input->ended_in_cycle = false;
        if (consumed == 0) continue;
        for (Link* link : input->links)
            if (link) link->read_position = link->read_position > consumed ? link->read_position - consumed : 0;
        // Queued frames are 4 bytes per channel; an 8-channel mix gives 32 bytes a frame, and an
        // input without a mix drops nothing.
        const uint32_t frame_bytes = uint32_t(input->mix ? input->mix->layout.channels : 0) * 4u;
        uint32_t queued = 0;
        ORVA_FrameBuffer_GetValidFrames(input->frame_queue, &queued);
        // Never drops more frames than the queue holds.
        const uint32_t drop = consumed < queued ? consumed : queued;
        if (drop && frame_bytes) ORVA_FrameBuffer_Unprepare(input->frame_queue, frame_bytes, drop);
    }
    platform::lock_leave(&engine->input_table_lock);
    platform::lock_leave(&engine->output_table_lock);
    if (!count) return kNoOutputPause;
    // Offline, nothing waits for the frames: the next cycle follows at once.
    if ((engine->flags & kFlagOffline) && !has_device) return 0;
    // The average wish: two outputs wishing 10 and 30 give 20.
    return total / count;
}

}  // namespace orva::mixer

using namespace orva;
using namespace orva::mixer;

namespace {

Engine* checked_engine(ORVA_HANDLE handle) {
    return check_typed(handle, ORVA_KIND_ENGINE) ? engine_of(handle) : nullptr;
}

}  // namespace

// Engines made here always get their own mixer thread.
ORVA_EXPORT(uint32_t) ORVA_Engine_Create(ORVA_INSTANCE* instance, uint32_t flags, ORVA_HANDLE* out) {
    if (!instance) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    Engine* engine = nullptr;
    if (!create_engine(instance, flags, true, &engine)) return 0;
    *out = engine;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Engine_GetInstance(ORVA_HANDLE engine, ORVA_INSTANCE** out) {
    Engine* e = checked_engine(engine);
    if (!e) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = e->header.Owner;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Engine_SetVolume(ORVA_HANDLE engine, float volume) {
    Engine* e = checked_engine(engine);
    if (!e) return 0;
    // Written as a test that NaN fails: values not above 0 and NaN give 0.
    float clamped = volume > 0.0f ? volume : 0.0f;
    if (clamped > 1.0f) clamped = 1.0f;
    e->master_volume.store(clamped);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Engine_GetVolume(ORVA_HANDLE engine, float* out) {
    Engine* e = checked_engine(engine);
    if (!e) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = e->master_volume.load();
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Engine_GetRuntime(ORVA_HANDLE engine, uint32_t unused, float* seconds, uint32_t* state) {
    (void)unused;
    Engine* e = checked_engine(engine);
    if (!e) return 0;
    if (!state) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *state = e->thread_state.load();
    // The tick difference is taken in 32 bits before the float conversion: 2500 ticks report 2.5
    // seconds.
    if (seconds) *seconds = float(uint32_t(platform::tick_ms() - e->start_tick)) / 1000.0f;
    return 1;
}
