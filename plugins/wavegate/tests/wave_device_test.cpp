// The device object over the scripted fake: ring sizes, waits, the frame
// count, partial buffers, draining, and every failure path releasing what
// it opened.
#include "fake_mme.h"
#include "wave_device.h"
#include "wave_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace wavegate;
using namespace wavegate_test;

namespace {

// Default channel mode for the settings below; plan() takes the wave channel mask from its low 24
// bits, 3 here.
const uint32_t kStereo = 0x02000003u;

// Builds a setting for device 0 with every other field zeroed, including UserWords, whose second
// word must stay 0 for Process to accept frames.
ORVA_DEVICE_SETTING setting(float length, uint8_t direction = ORVA_DIRECTION_PLAYBACK,
                            ORVA_SFMT sfmt = ORVA_SFMT_F32, uint32_t mode = kStereo, float rate = 44100.0f) {
    ORVA_DEVICE_SETTING s = {};
    s.CInfo = {sfmt, mode, rate};
    s.DeviceId = 0;
    s.BufferLength = length;
    s.Direction = direction;
    return s;
}

// Counts how often the fake recorded a call of the given name.
int count_calls(const std::string& name) {
    return int(std::count(fake().calls.begin(), fake().calls.end(), name));
}

// A ramp of floats, frame by frame, so the order of frames shows.
std::vector<float> ramp(uint32_t frames, float start = 1.0f) {
    // Two floats per stereo frame, each one larger than the last, so a misplaced or repeated frame
    // shows in a byte compare.
    std::vector<float> samples(size_t(frames) * 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = start + float(i);
    return samples;
}

class WaveDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake is installed anew for each test and the shared static module is set up again
        // against it.
        const MmeApi& mme = install_fake();
        fake().outputs = {FakeDevice{u"Out", WAVE_FORMAT_4M08, 2, 0, false}};
        fake().inputs = {FakeDevice{u"In", WAVE_FORMAT_4M08, 2, 0, false}};
        setup_wave_module(&module, mme);
        instance = ORVA_Initialize(0);
        ASSERT_NE(instance, nullptr);
        // Cleared so tests that read GetLastError see only codes set during the test.
        ORVA_SetLastError(0);
        device = make(instance);
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override {
        if (device) ORVA_CloseHandle(device);
        if (instance) ORVA_CloseHandle(instance);
        // The fake flags starved when a wait happened that no scripted completion answered.
        EXPECT_FALSE(fake().starved) << "a wait was never answered";
    }
    ORVA_DEVICE_OBJECT* make(ORVA_INSTANCE* owner) {
        return static_cast<ORVA_DEVICE_OBJECT*>(module.main.CreateObject(&module.main, owner));
    }
    uint32_t startup(const ORVA_DEVICE_SETTING& s) { return device->Startup(device, &s); }
    // Gives the tests the device's internal ring state behind the handle.
    WaveDevice* state() { return reinterpret_cast<WaveDevice*>(device); }

    static WaveModule module;
    ORVA_INSTANCE* instance = nullptr;
    ORVA_DEVICE_OBJECT* device = nullptr;
};
WaveModule WaveDeviceTest::module;

TEST_F(WaveDeviceTest, HeaderAndDeviceList) {
    EXPECT_EQ(device->Header.Header.Kind, ORVA_KIND_DEVICE);
    EXPECT_EQ(device->Header.Header.Owner, instance);
    EXPECT_EQ(device->Header.Main, &module.main);
    EXPECT_EQ(device->Header.GetModuleInfo(device), &module.descriptor);
    EXPECT_EQ(device->GetDeviceNums(device), 4u);
    EXPECT_EQ(device->GetDevice(device, 3), &module.devices.devices[3]);
    EXPECT_EQ(device->GetDevice(device, 4), nullptr);
    // A null object yields null rather than indexing a list.
    EXPECT_EQ(device->GetDevice(nullptr, 0), nullptr);
    EXPECT_EQ(device->IsOpen(device), 0u);
}

TEST_F(WaveDeviceTest, StartupQueuesFourSilentBuffersInTheRequestedFormat) {
    ASSERT_EQ(startup(setting(0.1f)), 1u);
    EXPECT_EQ(device->IsOpen(device), 1u);
    // 0.1 s over four buffers at 44100 Hz is 1102 frames; at 8 bytes a stereo float frame that is
    // 8816 bytes.
    EXPECT_EQ(state()->buffer_frames, 1102u);
    EXPECT_EQ(state()->buffer_bytes, 8816u);
    EXPECT_EQ(fake().queued_count(), 4u);
    EXPECT_EQ(count_calls("waveOutWrite"), 4);

    const WAVEFORMATEXTENSIBLE& f = fake().opened_format;
    EXPECT_EQ(f.Format.wFormatTag, WAVE_FORMAT_EXTENSIBLE);
    EXPECT_EQ(f.Format.nChannels, 2);
    EXPECT_EQ(f.Format.nSamplesPerSec, 44100u);
    EXPECT_EQ(f.Format.nBlockAlign, 8);
    // 44100 frames × 8 bytes a frame.
    EXPECT_EQ(f.Format.nAvgBytesPerSec, 352800u);
    EXPECT_EQ(f.Format.wBitsPerSample, 32);
    // The extra bytes a WAVEFORMATEXTENSIBLE carries after its WAVEFORMATEX part.
    EXPECT_EQ(f.Format.cbSize, 22);
    EXPECT_EQ(f.Samples.wValidBitsPerSample, 32);
    EXPECT_EQ(f.dwChannelMask, 3u);
    EXPECT_EQ(f.SubFormat.Data1, 3u);   // IEEE float

    // Hands back the four buffers queued at startup; they are zero because the device allocates
    // them with Calloc.
    fake().complete(4);
    for (const auto& buffer : fake().completed)
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](char c) { return c == 0; }));
    ORVA_CINFO expected = {ORVA_SFMT_F32, kStereo, 44100.0f};
    EXPECT_EQ(std::memcmp(device->GetChannelInfo(device), &expected, sizeof expected), 0);
}

TEST_F(WaveDeviceTest, IntegerFormatsGoOutAsPcm) {
    ASSERT_EQ(startup(setting(0.1f, 1, ORVA_SFMT_S24, kStereo, 48000.0f)), 1u);
    const WAVEFORMATEXTENSIBLE& f = fake().opened_format;
    // S24 travels in a 32-bit container with 24 valid bits, so a stereo frame is 8 bytes.
    EXPECT_EQ(f.Format.wBitsPerSample, 32);
    EXPECT_EQ(f.Samples.wValidBitsPerSample, 24);
    EXPECT_EQ(f.Format.nBlockAlign, 8);
    EXPECT_EQ(f.SubFormat.Data1, 1u);   // PCM
}

TEST_F(WaveDeviceTest, BufferLengthIsClampedToTheRange) {
    // Lengths are clamped to 0.01–1 s before the split into four: 5 and NaN become 1 s, 0.25 s ×
    // 44100 = 11025 frames; 0.001 and -3 become 0.01 s, 0.0025 × 44100 = 110.25, floored to 110.
    const struct { float length; uint32_t frames; } cases[] = {
        {5.0f, 11025}, {1.0f, 11025}, {0.001f, 110}, {0.01f, 110},
        {std::numeric_limits<float>::quiet_NaN(), 11025}, {-3.0f, 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        ASSERT_EQ(startup(setting(c.length)), 1u);
        EXPECT_EQ(state()->buffer_frames, c.frames);
        // Each case is stopped so the next Startup does not fail with ORVA_ERROR_NOT_STOPPED.
        ASSERT_EQ(device->Terminate(device, 1), 1u);
    }
}

TEST_F(WaveDeviceTest, ProcessWaitsFiveBufferDurationsPerLook) {
    ASSERT_EQ(startup(setting(0.1f)), 1u);
    int looks = 0;
    // The current buffer is still queued, so Process waits; only the third wait completes it,
    // giving three waits.
    fake().on_wait = [&] { if (++looks == 3) fake().complete(1); };
    std::vector<float> frames = ramp(1102);
    EXPECT_EQ(device->Process(device, frames.data(), 1102), 1102u);
    ASSERT_EQ(fake().waits.size(), 3u);
    // Each wait lasts five buffer durations: 25 ms × 5 = 125 ms.
    for (DWORD ms : fake().waits) EXPECT_EQ(ms, 125u);
}

TEST_F(WaveDeviceTest, FramesGoOutInRingOrderAndCountInTheTime) {
    ASSERT_EQ(startup(setting(0.1f)), 1u);
    const ORVA_TIME* time = device->GetCurTime(device);
    EXPECT_EQ(time->unit, ORVA_TIME_FRAMES);
    EXPECT_EQ(time->value, 0.0);

    // Every wait completes the oldest queued buffer, so Process never stalls.
    fake().on_wait = [] { fake().complete(1); };
    std::vector<float> frames = ramp(3 * 1102);
    // Uneven calls: the ring does not care how the frames are cut.
    EXPECT_EQ(device->Process(device, frames.data(), 1000), 1000u);
    // Starts at float 2000, which is frame 1000, continuing the ramp where the first call stopped.
    EXPECT_EQ(device->Process(device, frames.data() + 2000, 3 * 1102 - 1000), 3u * 1102 - 1000);
    EXPECT_EQ(time->value, 3.0 * 1102);
    EXPECT_EQ(state()->buffers_handed, 3u);
    // Headers 0–2 went back to WinMME full, so the ring now points at header 3.
    EXPECT_EQ(state()->current, &state()->headers[3]);

    // Only seven buffers were ever queued: the four silent ones and the three filled by Process.
    fake().complete(8);
    ASSERT_EQ(fake().completed.size(), 7u);   // four silent, then ours
    std::vector<char> played;
    for (size_t i = 4; i < 7; ++i) played.insert(played.end(), fake().completed[i].begin(), fake().completed[i].end());
    EXPECT_EQ(std::memcmp(played.data(), frames.data(), played.size()), 0);
    EXPECT_EQ(played.size(), frames.size() * sizeof(float));
}

TEST_F(WaveDeviceTest, PartialBufferWaitsForTheRest) {
    ASSERT_EQ(startup(setting(0.1f)), 1u);
    // Header 0 is handed back before Process runs, so no wait happens below.
    fake().complete(1);
    std::vector<float> frames = ramp(1102);
    EXPECT_EQ(device->Process(device, frames.data(), 500), 500u);
    EXPECT_EQ(count_calls("waveOutWrite"), 4);
    // Time moves only when a buffer is full and written, not for the 500 frames held.
    EXPECT_EQ(device->GetCurTime(device)->value, 0.0);
    EXPECT_EQ(device->Process(device, frames.data() + 1000, 602), 602u);
    EXPECT_EQ(count_calls("waveOutWrite"), 5);
    EXPECT_EQ(device->GetCurTime(device)->value, 1102.0);
    EXPECT_TRUE(fake().waits.empty());
}

TEST_F(WaveDeviceTest, TerminateDrainingPlaysTheQueueButNotThePartialBuffer) {
    ASSERT_EQ(startup(setting(0.1f)), 1u);
    // Headers 0 and 1 come back, so Process finds two free buffers without waiting.
    fake().complete(2);
    std::vector<float> frames = ramp(1102 + 10);
    // Header 1 holds the ten extra frames and is never rewritten, so it still counts as done.
    EXPECT_EQ(device->Process(device, frames.data(), 1112), 1112u);   // one buffer out, ten frames held back
    fake().on_wait = [] { fake().complete(1); };
    // Headers 2 and 3 (silence) and header 0 (ours) are still queued; each sleep completes one,
    // and the fourth look finds all done.
    EXPECT_EQ(device->Terminate(device, 0), 1u);
    EXPECT_EQ(fake().sleeps.size(), 3u);   // one of the three queued buffers completes per look
    for (DWORD ms : fake().sleeps) EXPECT_EQ(ms, 25u);
    ASSERT_EQ(fake().completed.size(), 5u);
    ASSERT_EQ(fake().completed.back().size(), 8816u);
    EXPECT_EQ(std::memcmp(fake().completed.back().data(), frames.data(), 8816), 0);
    EXPECT_EQ(count_calls("waveOutWrite"), 5);
    EXPECT_EQ(device->IsOpen(device), 0u);
    // Terminate resets the frame count to zero.
    EXPECT_EQ(device->GetCurTime(device)->value, 0.0);
    EXPECT_FALSE(fake().open);
    EXPECT_EQ(fake().prepared, 0);
    EXPECT_EQ(fake().events_open, 0);
}

TEST_F(WaveDeviceTest, TerminateImmediatelyDropsTheQueue) {
    ASSERT_EQ(startup(setting(0.1f)), 1u);
    EXPECT_EQ(device->Terminate(device, 1), 1u);
    // An immediate stop skips the drain; waveOutReset takes the queued buffers back unplayed.
    EXPECT_TRUE(fake().sleeps.empty());
    EXPECT_TRUE(fake().completed.empty());
    EXPECT_EQ(count_calls("waveOutReset"), 1);
    EXPECT_FALSE(fake().open);
    EXPECT_EQ(fake().prepared, 0);
    EXPECT_EQ(fake().events_open, 0);
    // Open again after a stop.
    ASSERT_EQ(startup(setting(0.1f)), 1u);
    EXPECT_EQ(device->Terminate(device, 1), 1u);
}

TEST_F(WaveDeviceTest, TerminateDoesNotWaitForeverOnAStuckDevice) {
    ASSERT_EQ(startup(setting(0.1f)), 1u);
    fake().on_wait = [] {};   // nothing ever completes
    EXPECT_EQ(device->Terminate(device, 0), 1u);
    // The drain gives up after its fixed number of looks, twenty.
    EXPECT_EQ(fake().sleeps.size(), 20u);
    EXPECT_FALSE(fake().open);
}

TEST_F(WaveDeviceTest, ClosingAnOpenDeviceStopsItAtOnce) {
    ASSERT_EQ(startup(setting(0.1f)), 1u);
    // Closing an open device stops it immediately and frees the object, so the handle must not be
    // closed again in TearDown.
    EXPECT_EQ(ORVA_CloseHandle(device), 1u);
    device = nullptr;
    EXPECT_TRUE(fake().sleeps.empty());
    EXPECT_FALSE(fake().open);
    EXPECT_EQ(fake().events_open, 0);
}

TEST_F(WaveDeviceTest, StartupFailuresReleaseEverything) {
    ASSERT_EQ(startup(setting(0.1f)), 1u);
    // A second Startup while open is refused and leaves the running device as it was.
    EXPECT_EQ(startup(setting(0.1f)), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_NOT_STOPPED);
    ASSERT_EQ(device->Terminate(device, 1), 1u);

    // With the open refused, only the already created event has to be closed again.
    fake().open_result = MMSYSERR_ALLOCATED;
    EXPECT_EQ(startup(setting(0.1f)), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_NO_OPERATION);
    EXPECT_EQ(fake().events_open, 0);
    fake().open_result = MMSYSERR_NOERROR;

    // Two buffers are prepared and queued before the failure; release_all resets, unprepares and
    // frees them.
    fake().prepare_calls_before_failure = 2;   // the third buffer cannot be prepared
    EXPECT_EQ(startup(setting(0.1f)), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_DEVICE_BUFFERS);
    EXPECT_FALSE(fake().open);
    EXPECT_TRUE(fake().queued.empty());
    EXPECT_EQ(fake().prepared, 0);
    EXPECT_EQ(fake().events_open, 0);
    EXPECT_EQ(device->IsOpen(device), 0u);
    fake().prepare_calls_before_failure = -1;

    // Event creation is the first resource taken, so its failure is reported before any device is
    // opened.
    fake().event_fails = true;
    EXPECT_EQ(startup(setting(0.1f)), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_OUT_OF_MEMORY);
    fake().event_fails = false;

    // The failed starts above left the device closed.
    EXPECT_EQ(device->Terminate(device, 1), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_ALREADY_STOPPED);
}

// Calloc that fails from its n-th call on.
int g_allocations_left = 0;
void* ORVA_CALL failing_calloc(uint32_t count, uint32_t size) {
    // With a count of 3 the first three calls succeed (3, 2, 1 before the decrement) and the
    // fourth gets null.
    if (g_allocations_left-- <= 0) return nullptr;
    return ORVA_Calloc(count, size);
}

TEST_F(WaveDeviceTest, BufferThatCannotBeAllocatedReleasesTheOthers) {
    // A copy of the instance with Calloc swapped; the new object records the copy as its owner, so
    // its allocations go through failing_calloc.
    ORVA_INSTANCE starving = *instance;
    starving.Calloc = failing_calloc;
    g_allocations_left = 1 + 2;   // the object and two buffers
    ORVA_DEVICE_OBJECT* other = make(&starving);
    ASSERT_NE(other, nullptr);
    ORVA_DEVICE_SETTING s = setting(0.1f);
    EXPECT_EQ(other->Startup(other, &s), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_OUT_OF_MEMORY);
    // The third buffer's allocation fails, and the two already queued buffers are reset before
    // being unprepared and freed.
    EXPECT_EQ(count_calls("waveOutReset"), 1);   // the two queued buffers come back first
    EXPECT_FALSE(fake().open);
    EXPECT_EQ(fake().prepared, 0);
    EXPECT_EQ(fake().events_open, 0);
    other->Header.Header.Close(other);   // ASan: the two buffers were freed

    g_allocations_left = 0;
    // No allocation left: the device object itself cannot be created.
    EXPECT_EQ(module.main.CreateObject(&module.main, &starving), nullptr);
}

TEST_F(WaveDeviceTest, UnusableSettingsAreRefused) {
    const ORVA_DEVICE_SETTING cases[] = {
        setting(0.1f, 2),                                             // no such direction
        setting(0.1f, 1, ORVA_SFMT_F32, 0x00000003u),                 // no channels
        setting(0.1f, 1, 0x00202000u),                                // no bytes per sample
        setting(0.1f, 1, ORVA_SFMT_F32, kStereo, 0.0f),
        setting(0.1f, 1, ORVA_SFMT_F32, kStereo, std::numeric_limits<float>::quiet_NaN()),
        setting(0.01f, 1, ORVA_SFMT_F32, kStereo, 100.0f),            // less than a frame per buffer
    };
    // Every case fails before a device is opened, in the direction check or in plan(), so nothing
    // stays open and no event leaks.
    for (const auto& s : cases) {
        EXPECT_EQ(startup(s), 0u);
        EXPECT_NE(ORVA_GetLastError(), 0u);
        EXPECT_FALSE(fake().open);
        EXPECT_EQ(fake().events_open, 0);
    }
    // Null setting or null object returns 0 without an error code.
    EXPECT_EQ(device->Startup(device, nullptr), 0u);
    EXPECT_EQ(device->Startup(nullptr, nullptr), 0u);
}

TEST_F(WaveDeviceTest, ProcessMisuse) {
    float frame[2] = {};
    EXPECT_EQ(device->Process(device, frame, 1), ORVA_FRAMES_FAILED);   // not open
    ORVA_DEVICE_SETTING refusing = setting(0.1f);
    // A non-zero second user word makes Process refuse even on an open device.
    refusing.UserWords[1] = 7;
    ASSERT_EQ(startup(refusing), 1u);
    EXPECT_EQ(device->Process(device, frame, 1), ORVA_FRAMES_FAILED);
    ASSERT_EQ(device->Terminate(device, 1), 1u);

    ORVA_SetLastError(0);
    ASSERT_EQ(startup(setting(0.1f)), 1u);
    EXPECT_EQ(device->Process(device, nullptr, 1), ORVA_FRAMES_FAILED);
    EXPECT_EQ(device->Process(device, frame, 0), ORVA_FRAMES_FAILED);
    EXPECT_EQ(device->Process(nullptr, frame, 1), ORVA_FRAMES_FAILED);
    // None of these Process failures set a last error.
    EXPECT_EQ(ORVA_GetLastError(), 0u);
}

TEST_F(WaveDeviceTest, StopModeEndsAProcessInProgress) {
    ASSERT_EQ(startup(setting(0.1f)), 1u);
    // Terminate(1) from the host sets the stop mode while Process waits.
    fake().on_wait = [this] { __atomic_store_n(&state()->stop_mode, 1u, __ATOMIC_RELEASE); };
    std::vector<float> frames = ramp(1102);
    EXPECT_EQ(device->Process(device, frames.data(), 1102), 0u);
    EXPECT_EQ(fake().waits.size(), 1u);
    // The stop mode stays set until the next Startup, so this call returns 0 at its first check
    // without waiting.
    EXPECT_EQ(device->Process(device, frames.data(), 1102), 0u);
}

TEST_F(WaveDeviceTest, CaptureReadsTheRecordedBuffersInOrder) {
    ORVA_DEVICE_SETTING s = setting(0.1f, ORVA_DIRECTION_CAPTURE);
    std::vector<float> recorded = ramp(2 * 1102, 100.0f);
    // The fake serves these bytes as the recording, one buffer per completion.
    fake().capture_source.assign(reinterpret_cast<char*>(recorded.data()),
                                 reinterpret_cast<char*>(recorded.data() + recorded.size()));
    ASSERT_EQ(startup(s), 1u);
    EXPECT_EQ(count_calls("waveInAddBuffer"), 4);
    EXPECT_EQ(count_calls("waveInStart"), 1);
    fake().on_wait = [] { fake().complete(1); };
    std::vector<float> got(2 * 1102 * 2);
    EXPECT_EQ(device->Process(device, got.data(), 700), 700u);
    // Continues at float 1400, frame 700, so both calls together read the two recorded buffers
    // back to back.
    EXPECT_EQ(device->Process(device, got.data() + 1400, 2 * 1102 - 700), 2u * 1102 - 700);
    EXPECT_EQ(got, recorded);
    // Time counts the frames recorded in the two buffers read to their end.
    EXPECT_EQ(device->GetCurTime(device)->value, 2.0 * 1102);
    // Four buffers at startup plus the two read and handed back.
    EXPECT_EQ(count_calls("waveInAddBuffer"), 6);
    // Capture is not drained; Terminate stops recording through release_all and closes the device.
    EXPECT_EQ(device->Terminate(device, 0), 1u);
    EXPECT_EQ(count_calls("waveInStop"), 1);
    EXPECT_FALSE(fake().open);
    EXPECT_EQ(fake().prepared, 0);
}

}  // namespace
