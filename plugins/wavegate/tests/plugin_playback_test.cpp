// wavegate.dll as a host sees it: loaded by orva from the program folder,
// found by ORVA_Ins_SelectPlatformDevice, and playing through ALSA's file
// sink, where one second of a known signal must arrive sample-exactly.
#include "alsa_sink.h"

#include "orva.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

using namespace alsa_sink;

::testing::Environment* const cleanup = ::testing::AddGlobalTestEnvironment(new HomeCleanup);

// Builds the path of wavegate.dll in the current working directory as a UTF-16 string, the
// character type ORVA_Ins_LoadPlugin takes here.
std::basic_string<ORVA_WCHAR> plugin_path() {
    return (std::filesystem::current_path() / "wavegate.dll").u16string();
}

class WavegatePlugin : public ::testing::Test {
protected:
    // Runs once before any test of the suite, so every fixture test shares one prepared home.
    static void SetUpTestSuite() { prepare_home(); }
    void SetUp() override {
        // These tests need the sink; the no-device case is covered by SelectionFindsNothing below,
        // which skips in the opposite case.
        if (no_device_run()) GTEST_SKIP() << "run with a missing default device";
        // Empties what the sink has captured so far, so captured() returns only this test's
        // output.
        clear_capture();
        instance = ORVA_Initialize(0);
        ASSERT_NE(instance, nullptr);
        // The loaded plugin record is kept for IsThePlatformDeviceModule, which checks its GUID
        // and module count.
        ASSERT_EQ(ORVA_Ins_LoadPlugin(instance, plugin_path().c_str(), &plugin), 1u) << ORVA_GetLastError();
    }
    void TearDown() override {
        // The device is closed before the instance that owns it.
        if (device) ORVA_CloseHandle(device);
        if (instance) ORVA_CloseHandle(instance);
    }

    // Plays the signal (whole frames) and drains; returns what the sink got.
    std::vector<char> play(const ORVA_DEVICE_SETTING& setting, const std::vector<char>& signal, uint32_t frame_bytes) {
        auto* ops = static_cast<ORVA_DEVICE_OBJECT*>(device);
        EXPECT_EQ(ORVA_Device_Startup(device, &setting), 1u) << ORVA_GetLastError();
        // The padded signal is a whole number of frames, so this division loses nothing.
        uint32_t frames = uint32_t(signal.size() / frame_bytes);
        uint32_t moved = 0;
        // Process takes a non-const buffer even for playback, hence the const_cast.
        EXPECT_EQ(ORVA_Device_Process(device, const_cast<char*>(signal.data()), frames, &moved), 1u);
        EXPECT_EQ(moved, frames);
        // Terminate with 0 lets the queued buffers play out before closing, so the sink has
        // received them by the time captured() reads it.
        EXPECT_EQ(ORVA_Device_Terminate(device, 0), 1u);
        EXPECT_EQ(ops->IsOpen(device), 0u);
        return captured();
    }

    ORVA_INSTANCE* instance = nullptr;
    ORVA_PLUGIN* plugin = nullptr;
    ORVA_HANDLE device = nullptr;
};

TEST_F(WavegatePlugin, IsThePlatformDeviceModule) {
    ORVA_MODULE_DESCRIPTOR info;
    ASSERT_EQ(ORVA_Plus_GetPlusInfo(plugin, 0, &info), 1u);
    EXPECT_EQ(info.Type, ORVA_MODULE_DEVICE);
    const ORVA_GUID platform = ORVA_PLATFORM_DEVICE_GUID_INIT;
    EXPECT_EQ(std::memcmp(&plugin->Guid, &platform, sizeof platform), 0);
    EXPECT_EQ(plugin->ModuleCount, 1u);

    ORVA_DEVICE_SETTING setting;
    ASSERT_EQ(ORVA_Ins_SelectPlatformDevice(instance, 1, &device, &setting), 1u) << ORVA_GetLastError();
    EXPECT_EQ(setting.DeviceId, 0u);
    EXPECT_EQ(setting.Direction, 1);
    EXPECT_EQ(setting.CInfo.sfmt, ORVA_SFMT_F32);
    EXPECT_EQ(setting.CInfo.mode, 0x02000003u);   // the ALSA layer reports two channels
    EXPECT_EQ(setting.CInfo.rate, 44100.0f);
}

// One second of signal, padded with silence to whole ring buffers: the
// partly filled last buffer is not played.
void expect_one_second_arrives(const std::vector<char>& got, uint32_t frame_bytes, const std::vector<char>& signal) {
    // 0.1 s split over four ring buffers is 0.025 s; at 44100 Hz that is 1102.5 frames, floored to
    // 1102.
    uint32_t buffer_frames = 1102;   // 0.1 s / 4 at 44100 Hz
    // The four silent buffers queued at startup arrive first: 4 × 1102 × 8 = 35264 bytes for
    // stereo float.
    size_t silence = size_t(4) * buffer_frames * frame_bytes;
    ASSERT_GE(got.size(), silence + signal.size());
    EXPECT_TRUE(std::all_of(got.begin(), got.begin() + silence, [](char c) { return c == 0; }));
    EXPECT_TRUE(std::equal(signal.begin(), signal.end(), got.begin() + silence)) << "signal differs";
}

std::vector<char> padded(std::vector<char> signal, uint32_t frame_bytes) {
    size_t buffer = 1102 * frame_bytes;
    // Rounds up to whole buffers: one second of float is 352800 bytes, 40.02 buffers of 8816, so
    // it grows to 41 buffers, 361456 bytes.
    signal.resize((signal.size() + buffer - 1) / buffer * buffer, 0);
    return signal;
}

TEST_F(WavegatePlugin, FloatSecondArrivesSampleExactly) {
    ORVA_DEVICE_SETTING setting;
    ASSERT_EQ(ORVA_Ins_SelectPlatformDevice(instance, 1, &device, &setting), 1u);
    // 44100 frames of 8 bytes, one second of stereo F32.
    std::vector<char> signal = known_signal(44100 * 8);
    std::vector<char> got = play(setting, padded(signal, 8), 8);
    expect_one_second_arrives(got, 8, signal);
}

TEST_F(WavegatePlugin, Pcm16SecondArrivesSampleExactly) {
    ORVA_DEVICE_SETTING setting;
    ASSERT_EQ(ORVA_Ins_SelectPlatformDevice(instance, 1, &device, &setting), 1u);
    // Overrides the reported F32 so the same device is opened for S16, 4 bytes a frame.
    setting.CInfo.sfmt = ORVA_SFMT_S16;
    std::vector<char> signal = known_signal(44100 * 4);
    std::vector<char> got = play(setting, padded(signal, 4), 4);
    expect_one_second_arrives(got, 4, signal);
}

TEST(WavegatePluginWithoutDevice, SelectionFindsNothing) {
    prepare_home();
    if (!no_device_run()) GTEST_SKIP() << "run with the file sink";
    ORVA_INSTANCE* instance = ORVA_Initialize(0);
    // No plugin record is wanted here, so the out pointer is null.
    ASSERT_EQ(ORVA_Ins_LoadPlugin(instance, plugin_path().c_str(), nullptr), 1u);
    // Preset to a non-null value so the check below shows that a failed selection clears it.
    ORVA_HANDLE device = reinterpret_cast<ORVA_HANDLE>(1);
    ORVA_DEVICE_SETTING setting;
    EXPECT_EQ(ORVA_Ins_SelectPlatformDevice(instance, 1, &device, &setting), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_NO_DEVICE);
    EXPECT_EQ(device, nullptr);
    ORVA_CloseHandle(instance);
}

}  // namespace
