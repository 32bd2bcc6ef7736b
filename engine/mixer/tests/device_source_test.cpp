// Inputs and outputs over device objects: a fake device in the test that
// keeps what it was asked to play and plays back what it was given to
// capture, so every case is deterministic.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mixer/tests/fake_device.h"
#include "mixer/tests/mixer_fixture.h"
#include "orva.h"

namespace {

using mixer_test::cinfo;
using mixer_test::FakeDevice;
using mixer_test::kStereo;

// Builds the F32 stereo 8000 Hz setting for device 3 with a 0.2 s buffer. Callers change only the
// direction, and the tests later compare the device's opened_with fields against these values.
ORVA_DEVICE_SETTING setting_for(uint8_t direction) {
    ORVA_DEVICE_SETTING s{};
    s.CInfo = cinfo(ORVA_SFMT_F32, kStereo, 8000.0f);
    s.DeviceId = 3;
    s.BufferLength = 0.2f;
    s.Direction = direction;
    return s;
}

// Interleaved signal of frames × channels floats that climbs from -0.5 and wraps every 1000
// samples. An exact sample comparison therefore catches any reordering or gain change.
std::vector<float> ramp(size_t frames, uint32_t channels) {
    std::vector<float> out(frames * channels);
    for (size_t i = 0; i < out.size(); ++i) out[i] = float(i % 1000) / 1000.0f - 0.5f;
    return out;
}

class DeviceSource : public mixer_test::MixerTest {
protected:
    // The call's result is ignored, so a failed call reads as status 0.
    uint32_t status_of(ORVA_HANDLE source) {
        uint32_t status = 0;
        ORVA_Source_GetStatus(source, &status);
        return status;
    }
};

TEST_F(DeviceSource, AnOutputOpensTheDeviceForPlaybackAndPlaysTheMix) {
    bool closed = false;
    FakeDevice* device = FakeDevice::make(ins, &closed);
    // Capture is requested on purpose; the checks after startup expect the device to be opened for
    // playback anyway.
    ORVA_DEVICE_SETTING setting = setting_for(ORVA_DIRECTION_CAPTURE);  // made playback
    setting.UserWords[0] = 99;                                         // not handed on
    ORVA_HANDLE output = nullptr;
    ASSERT_EQ(ORVA_Output_CreateByDevice(ins, device, &setting, 0, &output), 1u) << ORVA_GetLastError();
    ORVA_CINFO format{};
    ASSERT_EQ(ORVA_Output_GetChannelFormat(output, &format), 1u);
    EXPECT_EQ(format.sfmt, setting.CInfo.sfmt);
    EXPECT_EQ(format.mode, setting.CInfo.mode);
    EXPECT_EQ(format.rate, setting.CInfo.rate);
    EXPECT_EQ(device->startups, 0);  // opened only when started

    ASSERT_EQ(ORVA_Engine_AddSource(engine, output), 1u);
    ASSERT_EQ(ORVA_Output_Startup(output), 1u);
    // A second start while running fails with NOT_STOPPED and, as startups staying 1 shows, does
    // not open the device again.
    EXPECT_EQ(ORVA_Output_Startup(output), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_NOT_STOPPED);
    EXPECT_EQ(device->startups, 1);
    EXPECT_EQ(device->opened_with.Direction, ORVA_DIRECTION_PLAYBACK);
    // Neither user word given at creation reaches the setting the device is opened with; both
    // arrive as zero.
    EXPECT_EQ(device->opened_with.UserWords[0], 0u);
    EXPECT_EQ(device->opened_with.UserWords[1], 0u);
    EXPECT_EQ(device->opened_with.DeviceId, 3u);
    EXPECT_EQ(device->opened_with.BufferLength, 0.2f);

    const std::vector<float> samples = ramp(1000, 2);
    ORVA_HANDLE input = add_static_input(samples, kStereo, 8000.0f);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    // A quarter of the 0.2 s buffer at 8000 Hz is 400 frames, so the 1000 input frames are used up
    // over three cycles (400, 400, 200). The cap of 40 cycles turns a stuck input into a failure
    // rather than an endless loop.
    for (int i = 0; i < 40 && status_of(input) != ORVA_SOURCE_STOPPED; ++i) cycle();
    ASSERT_EQ(status_of(input), ORVA_SOURCE_STOPPED);
    // A quarter of the 0.2 s buffer per cycle, the input's frames first.
    ASSERT_GE(device->played.size(), samples.size());
    // Each cycle hands the device a whole 400-frame stereo block of 800 floats, so the total stays
    // a multiple of 800 even when the input ends mid-cycle.
    EXPECT_EQ(device->played.size() % (400u * 2u), 0u);
    // Input and device share F32 stereo at 8000 Hz, so the first 2000 played floats must equal the
    // ramp exactly.
    for (size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(device->played[i], samples[i]) << i;
    ORVA_TIME now{};
    ASSERT_EQ(ORVA_Source_GetCurTime(output, &now), 1u);
    // The output's current time is expected to equal the frames played, which is the float count
    // divided by 2 channels.
    EXPECT_EQ(now.value, double(device->played.size() / 2));

    ASSERT_EQ(ORVA_Output_Terminate(output), 1u);
    EXPECT_EQ(device->terminates, 1);
    // Terminate asks the device for an immediate stop (last_immediate is 1) and leaves it closed.
    EXPECT_EQ(device->last_immediate, 1u);
    EXPECT_FALSE(device->open);
    uint32_t eof = 0;
    ASSERT_EQ(ORVA_Source_IsEof(output, &eof), 1u);
    EXPECT_EQ(eof, 1u);  // a closed device takes nothing
    // Closing the input leaves the device alone; only closing the output built on it closes the
    // device.
    ORVA_CloseHandle(input);
    EXPECT_FALSE(closed);
    ORVA_CloseHandle(output);
    EXPECT_TRUE(closed);
}

TEST_F(DeviceSource, OutputRefusesAnOpenDeviceAndASecondUserWord) {
    bool closed = false;
    FakeDevice* device = FakeDevice::make(ins, &closed);
    ORVA_DEVICE_SETTING setting = setting_for(ORVA_DIRECTION_PLAYBACK);
    ORVA_HANDLE output = nullptr;

    // The device is marked open before creation, so the output must refuse it.
    device->open = true;
    EXPECT_EQ(ORVA_Output_CreateByDevice(ins, device, &setting, 0, &output), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_NOT_STOPPED);
    EXPECT_EQ(device->terminates, 0);  // left as it was
    EXPECT_TRUE(device->open);
    device->open = false;

    // A nonzero second user word makes creation fail with NO_OPERATION. It is reset afterwards so
    // the later cases fail only for their own reason.
    setting.UserWords[1] = 1;
    EXPECT_EQ(ORVA_Output_CreateByDevice(ins, device, &setting, 0, &output), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_NO_OPERATION);
    setting.UserWords[1] = 0;

    // A null instance or a null setting gives INVALID_ARGUMENT, and an engine handle in place of a
    // device gives WRONG_KIND.
    EXPECT_EQ(ORVA_Output_CreateByDevice(nullptr, device, &setting, 0, &output), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(ORVA_Output_CreateByDevice(ins, device, nullptr, 0, &output), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(ORVA_Output_CreateByDevice(ins, engine, &setting, 0, &output), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_WRONG_KIND);
    // None of the failed calls writes a handle into output.
    EXPECT_EQ(output, nullptr);
    EXPECT_FALSE(closed);  // every failure leaves the device to the caller
    // After the failed creations the caller still owns the device and closes it here.
    ORVA_CloseHandle(device);
}

TEST_F(DeviceSource, AStartThatCannotOpenTheDeviceLeavesTheOutputStopped) {
    FakeDevice* device = FakeDevice::make(ins);
    const ORVA_DEVICE_SETTING setting = setting_for(ORVA_DIRECTION_PLAYBACK);
    ORVA_HANDLE output = nullptr;
    ASSERT_EQ(ORVA_Output_CreateByDevice(ins, device, &setting, 0, &output), 1u);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, output), 1u);
    device->open = true;  // someone else opened it meanwhile
    // Startup fails while the device is taken, and the output stays stopped rather than half
    // started.
    EXPECT_EQ(ORVA_Output_Startup(output), 0u);
    EXPECT_EQ(status_of(output), ORVA_SOURCE_STOPPED);
    device->open = false;
    // Once the device is free again, the same output starts normally, so a failed start leaves
    // nothing to undo.
    EXPECT_EQ(ORVA_Output_Startup(output), 1u);
    ORVA_CloseHandle(output);  // stops the device and closes it
}

TEST_F(DeviceSource, AKeptDeviceOutlivesItsOutput) {
    bool closed = false;
    FakeDevice* device = FakeDevice::make(ins, &closed);
    // Setting ORVA_KIND_KEPT on the device's own header keeps the output from closing it.
    device->object.Header.Header.Kind |= ORVA_KIND_KEPT;
    const ORVA_DEVICE_SETTING setting = setting_for(ORVA_DIRECTION_PLAYBACK);
    ORVA_HANDLE output = nullptr;
    ASSERT_EQ(ORVA_Output_CreateByDevice(ins, device, &setting, 0, &output), 1u);
    // Because of the kept bit, closing the output does not close the device; the caller's own
    // close does.
    ORVA_CloseHandle(output);
    EXPECT_FALSE(closed);
    ORVA_CloseHandle(device);
    EXPECT_TRUE(closed);
}

TEST_F(DeviceSource, AnInputRecordsFromTheDeviceItOpensOnPlay) {
    // The static output's buffer is prefilled with 7.0, so samples written into it stand out from
    // untouched ones.
    std::vector<float> block(4000 * 2, 7.0f);
    add_static_output(block, kStereo, 8000.0f);
    bool closed = false;
    FakeDevice* device = FakeDevice::make(ins, &closed);
    // The fake device delivers these 1500 stereo frames and then nothing more.
    device->to_capture = ramp(1500, 2);
    const ORVA_DEVICE_SETTING setting = setting_for(ORVA_DIRECTION_CAPTURE);
    ORVA_HANDLE input = nullptr;
    ASSERT_EQ(ORVA_Input_CreateByDevice(ins, device, &setting, &input), 1u) << ORVA_GetLastError();

    ORVA_TIME duration{};
    ASSERT_EQ(ORVA_Input_GetDuration(input, &duration), 1u);
    EXPECT_EQ(duration.unit, ORVA_TIME_MILLISECONDS);
    // The duration reads -1 ms because a capture has no known length.
    EXPECT_EQ(duration.value, -1.0);
    const ORVA_TIME start{ORVA_TIME_FRAMES, 0, 0.0};
    // Seeking a device input is refused with NO_OPERATION.
    EXPECT_EQ(ORVA_Input_Seek(input, &start), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_NO_OPERATION);
    uint32_t eof = 0;
    ASSERT_EQ(ORVA_Source_IsEof(input, &eof), 1u);
    EXPECT_EQ(eof, 1u);  // not open yet

    ASSERT_EQ(ORVA_Engine_AddSource(engine, input), 1u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    // Play opens the device, once, for capture.
    EXPECT_EQ(device->startups, 1);
    EXPECT_EQ(device->opened_with.Direction, ORVA_DIRECTION_CAPTURE);
    ORVA_CINFO raw{};
    ASSERT_EQ(ORVA_Input_GetRawChannelFormat(input, &raw), 1u);
    // The raw format reports the stereo mode from the setting.
    EXPECT_EQ(raw.mode, kStereo);

    // The capture runs dry: the input ends and the device is stopped.
    for (int i = 0; i < 40 && status_of(input) != ORVA_SOURCE_STOPPED; ++i) cycle();
    ASSERT_EQ(status_of(input), ORVA_SOURCE_STOPPED);
    // Running out of capture data stops the input and also closes the device.
    EXPECT_FALSE(device->open);
    // The 3000 captured floats reach the output buffer unchanged and in order; the rest of the
    // block is not checked.
    for (size_t i = 0; i < device->to_capture.size(); ++i) ASSERT_EQ(block[i], device->to_capture[i]) << i;

    ORVA_CloseHandle(input);
    // The input owns the device, so closing the input closes it.
    EXPECT_TRUE(closed);
}

TEST_F(DeviceSource, InputRefusesAnOpenDevice) {
    bool closed = false;
    FakeDevice* device = FakeDevice::make(ins, &closed);
    device->open = true;
    const ORVA_DEVICE_SETTING setting = setting_for(ORVA_DIRECTION_CAPTURE);
    ORVA_HANDLE input = nullptr;
    // As with outputs, an open device is refused with NOT_STOPPED and an engine handle with
    // WRONG_KIND. The input stays null and the device stays open for its owner.
    EXPECT_EQ(ORVA_Input_CreateByDevice(ins, device, &setting, &input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_NOT_STOPPED);
    EXPECT_EQ(ORVA_Input_CreateByDevice(ins, engine, &setting, &input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_WRONG_KIND);
    EXPECT_EQ(input, nullptr);
    EXPECT_FALSE(closed);
    // The open mark is cleared before the caller closes the device it still owns.
    device->open = false;
    ORVA_CloseHandle(device);
}

}  // namespace
