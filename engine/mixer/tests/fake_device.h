// A device object for the mixer tests: it keeps every sample it is asked
// to play and plays back what it was given to capture, at once and without
// pacing, so every case is deterministic.
#pragma once

#include <cstring>
#include <vector>

#include "orva.h"

namespace mixer_test {

// Each instance comes from make and is freed by its own close callback, so a test never deletes
// one itself; the optional closed flag is how it learns that close ran after the object is gone.
struct FakeDevice {
    ORVA_DEVICE_OBJECT object;
    bool open = false;
    int startups = 0;
    int terminates = 0;
    // Holds the flag passed to the most recent terminate call, whatever it was.
    uint32_t last_immediate = 0;
    // A copy of the setting from the first successful startup; its channel mode fixes how many
    // floats make one frame in process.
    ORVA_DEVICE_SETTING opened_with{};
    std::vector<float> played;     // playback: every sample handed over
    std::vector<float> to_capture; // capture: what Process hands out
    // Counts floats, not frames, already handed out of to_capture.
    size_t captured = 0;
    // Advances by the frames each successful process call moves, so it counts frames since make.
    ORVA_TIME time{ORVA_TIME_FRAMES, 0, 0.0};
    bool* closed = nullptr;

    // Treats the handle as the address of the FakeDevice itself, which holds only because object
    // is the first member and make hands that address out.
    static FakeDevice* of(ORVA_HANDLE o) { return reinterpret_cast<FakeDevice*>(o); }
    static uint32_t channels(FakeDevice* d) { return ORVA_CHANNEL_COUNT(d->opened_with.CInfo.mode); }

    static void ORVA_CALLBACK close(ORVA_HANDLE o) {
        // The flag is set before the delete because the field is gone afterwards.
        if (of(o)->closed) *of(o)->closed = true;
        delete of(o);
    }
    static uint32_t ORVA_CALLBACK nums(ORVA_HANDLE) { return 0; }
    static const ORVA_DEVICE_DESCRIPTION* ORVA_CALLBACK describe(ORVA_HANDLE, uint32_t) { return nullptr; }
    static uint32_t ORVA_CALLBACK is_open(ORVA_HANDLE o) { return of(o)->open ? 1 : 0; }
    static uint32_t ORVA_CALLBACK startup(ORVA_HANDLE o, const ORVA_DEVICE_SETTING* setting) {
        FakeDevice* d = of(o);
        ++d->startups;
        // A second startup while open is still counted but fails with 0 and keeps the first
        // setting.
        if (d->open) return 0;
        d->open = true;
        d->opened_with = *setting;
        return 1;
    }
    // Succeeds and closes even when the device was never opened.
    static uint32_t ORVA_CALLBACK terminate(ORVA_HANDLE o, uint32_t immediate) {
        ++of(o)->terminates;
        of(o)->last_immediate = immediate;
        of(o)->open = false;
        return 1;
    }
    static const ORVA_CINFO* ORVA_CALLBACK channel_info(ORVA_HANDLE o) {
        return of(o)->open ? &of(o)->opened_with.CInfo : nullptr;
    }
    static const ORVA_TIME* ORVA_CALLBACK cur_time(ORVA_HANDLE o) { return &of(o)->time; }
    // F32 only, as the tests open it.
    static uint32_t ORVA_CALLBACK process(ORVA_HANDLE o, void* buffer, uint32_t frames) {
        FakeDevice* d = of(o);
        // A closed device moves nothing and leaves time unchanged.
        if (!d->open) return ORVA_FRAMES_FAILED;
        const uint32_t n = channels(d);
        auto* samples = static_cast<float*>(buffer);
        if (d->opened_with.Direction == ORVA_DIRECTION_PLAYBACK) {
            // Appends frames times channels floats; 200 stereo frames add 400.
            d->played.insert(d->played.end(), samples, samples + size_t(frames) * n);
        } else {
            // Whole frames left to capture: with 10 floats, 3 taken and stereo, (10 - 3) / 2 = 3
            // frames, and the odd float is never handed out.
            const size_t left = (d->to_capture.size() - d->captured) / n;
            // Near the end capture returns fewer frames than asked, and 0 once drained.
            if (frames > left) frames = uint32_t(left);
            std::memcpy(samples, d->to_capture.data() + d->captured, size_t(frames) * n * sizeof(float));
            d->captured += size_t(frames) * n;
        }
        // Uses the possibly clipped count, so time matches what was really moved.
        d->time.value += frames;
        return frames;
    }

    static FakeDevice* make(ORVA_INSTANCE* owner, bool* closed = nullptr) {
        auto* d = new FakeDevice();
        // Zeroing first leaves every callback slot not set below null.
        std::memset(&d->object, 0, sizeof d->object);
        d->object.Header.Header = ORVA_HANDLE_HEADER{close, ORVA_KIND_DEVICE, owner};
        d->object.GetDeviceNums = nums;
        d->object.GetDevice = describe;
        d->object.IsOpen = is_open;
        d->object.Startup = startup;
        d->object.Terminate = terminate;
        d->object.GetChannelInfo = channel_info;
        d->object.GetCurTime = cur_time;
        d->object.Process = process;
        d->closed = closed;
        return d;
    }
};

}  // namespace mixer_test
