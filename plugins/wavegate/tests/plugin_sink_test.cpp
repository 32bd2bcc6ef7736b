// wavegate.dll as a host sees it: loaded by orva from the program folder,
// found by ORVA_Ins_SelectPlatformDevice, and moving sound through ALSA's
// file sink (natively through our ALSA layer, under Wine through winmm),
// where one second of a known signal must arrive sample-exactly.
#include "alsa_sink.h"

#include "orva.h"
#include "prerequisite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace alsa_sink;

::testing::Environment* const cleanup = ::testing::AddGlobalTestEnvironment(new HomeCleanup);

std::basic_string<ORVA_WCHAR> plugin_path() {
    std::filesystem::path path = std::filesystem::current_path() / "wavegate.dll";
#if defined(_WIN32)
    return path.wstring();
#else
    return path.u16string();
#endif
}

const uint32_t kRate = 44100;
const uint32_t kBufferFrames = 1102;   // the proposed 0.1 s split into four at 44100 Hz

class WavegatePlugin : public ::testing::Test {
protected:
    static void SetUpTestSuite() { have_sink = prepare(); }
    void SetUp() override {
        SKIP_WITHOUT_PREREQUISITE(have_sink, "started without ALSA's file sink (WAVEGATE_CAPTURE_DIR)");
        clear_capture();
        instance = ORVA_Initialize(0);
        ASSERT_NE(instance, nullptr);
        ASSERT_EQ(ORVA_Ins_LoadPlugin(instance, plugin_path().c_str(), &plugin), 1u) << ORVA_GetLastError();
    }
    void TearDown() override {
        if (device) ORVA_CloseHandle(device);
        if (instance) ORVA_CloseHandle(instance);
    }

    void select(uint32_t direction, uint32_t sfmt) {
        ASSERT_EQ(ORVA_Ins_SelectPlatformDevice(instance, direction, &device, &setting), 1u) << ORVA_GetLastError();
        ASSERT_EQ(setting.CInfo.mode, 0x02000003u);   // both back ends report two channels
        ASSERT_EQ(setting.CInfo.rate, float(kRate));
        setting.CInfo.sfmt = sfmt;
    }

    // Plays the signal padded with silence to whole ring buffers (the partly
    // filled last buffer is not played), lets it drain and returns what the
    // sink got.
    std::vector<char> play(const std::vector<char>& signal, uint32_t frame_bytes) {
        std::vector<char> padded = signal;
        size_t buffer_bytes = size_t(kBufferFrames) * frame_bytes;
        padded.resize((padded.size() + buffer_bytes - 1) / buffer_bytes * buffer_bytes, 0);
        uint32_t frames = uint32_t(padded.size() / frame_bytes);

        auto* ops = static_cast<ORVA_DEVICE_OBJECT*>(device);
        EXPECT_EQ(ORVA_Device_Startup(device, &setting), 1u) << ORVA_GetLastError();
        uint32_t moved = 0;
        EXPECT_EQ(ORVA_Device_Process(device, padded.data(), frames, &moved), 1u);
        EXPECT_EQ(moved, frames);
        ORVA_TIME time;
        EXPECT_EQ(ORVA_Device_GetCurTime(device, &time), 1u);
        EXPECT_EQ(time.unit, ORVA_TIME_FRAMES);
        EXPECT_EQ(time.value, double(frames));
        EXPECT_EQ(ORVA_Device_Terminate(device, 0), 1u);
        EXPECT_EQ(ops->IsOpen(device), 0u);
        return captured();
    }

    void expect_second_arrives(uint32_t sfmt, uint32_t frame_bytes, const char* what) {
        select(ORVA_DIRECTION_PLAYBACK, sfmt);
        std::vector<char> signal = known_signal(size_t(kRate) * frame_bytes);
        Placement placement = find_signal(play(signal, frame_bytes), signal, frame_bytes);
        EXPECT_TRUE(placement.found);
        std::cout << what << ": " << kRate << " frames written, found after " << placement.offset_frames
                  << " frames of silence, " << placement.trailing_frames << " frames of silence after\n";
    }

    static bool have_sink;
    ORVA_INSTANCE* instance = nullptr;
    ORVA_PLUGIN* plugin = nullptr;
    ORVA_HANDLE device = nullptr;
    ORVA_DEVICE_SETTING setting = {};
};

bool WavegatePlugin::have_sink = false;

TEST_F(WavegatePlugin, IsThePlatformDeviceModule) {
    ORVA_MODULE_DESCRIPTOR info;
    ASSERT_EQ(ORVA_Plus_GetPlusInfo(plugin, 0, &info), 1u);
    EXPECT_EQ(info.Type, ORVA_MODULE_DEVICE);
    const ORVA_GUID platform = ORVA_PLATFORM_DEVICE_GUID_INIT;
    EXPECT_EQ(std::memcmp(&plugin->Guid, &platform, sizeof platform), 0);
    EXPECT_EQ(plugin->ModuleCount, 1u);

    select(ORVA_DIRECTION_PLAYBACK, ORVA_SFMT_F32);
    EXPECT_EQ(setting.DeviceId, 0u);
    EXPECT_EQ(setting.Direction, ORVA_DIRECTION_PLAYBACK);
}

TEST_F(WavegatePlugin, FloatSecondArrivesSampleExactly) {
    expect_second_arrives(ORVA_SFMT_F32, 8, "F32");
}

TEST_F(WavegatePlugin, Pcm16SecondArrivesSampleExactly) {
    expect_second_arrives(ORVA_SFMT_S16, 4, "S16");
}

TEST_F(WavegatePlugin, CapturesASecondOfTheSource) {
    std::vector<char> source = known_signal(size_t(2) * kRate * 4, 0x0BADF00Du);
    set_source(source);
    select(ORVA_DIRECTION_CAPTURE, ORVA_SFMT_S16);
    EXPECT_EQ(setting.DeviceId, 0u);
    EXPECT_EQ(setting.Direction, ORVA_DIRECTION_CAPTURE);
    ASSERT_EQ(ORVA_Device_Startup(device, &setting), 1u) << ORVA_GetLastError();
    std::vector<char> got(size_t(kRate) * 4);
    uint32_t moved = 0;
    EXPECT_EQ(ORVA_Device_Process(device, got.data(), kRate, &moved), 1u);
    EXPECT_EQ(moved, kRate);
    ORVA_TIME time;
    EXPECT_EQ(ORVA_Device_GetCurTime(device, &time), 1u);
    EXPECT_EQ(time.value, double(kRate / kBufferFrames * kBufferFrames));   // buffers read to their end
    EXPECT_EQ(ORVA_Device_Terminate(device, 1), 1u);
#if !defined(_WIN32)
    // Our layer records the sink's source file from its start. Wine's ALSA
    // driver reads in blocks the file sink's source cannot serve, so under
    // Wine the sink records nothing meaningful and only the flow is checked.
    EXPECT_TRUE(std::equal(got.begin(), got.end(), source.begin())) << "the captured second differs from the source";
#endif
}

TEST(WavegatePluginWithoutDevice, SelectionFindsNothing) {
    prepare();
    ORVA_INSTANCE* instance = ORVA_Initialize(0);
    ASSERT_EQ(ORVA_Ins_LoadPlugin(instance, plugin_path().c_str(), nullptr), 1u);
    for (uint32_t direction : {ORVA_DIRECTION_CAPTURE, ORVA_DIRECTION_PLAYBACK}) {
        ORVA_HANDLE device = reinterpret_cast<ORVA_HANDLE>(1);
        ORVA_DEVICE_SETTING setting;
        EXPECT_EQ(ORVA_Ins_SelectPlatformDevice(instance, direction, &device, &setting), 0u);
        EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_NO_DEVICE);
        EXPECT_EQ(device, nullptr);
    }
    ORVA_CloseHandle(instance);
}

}  // namespace
