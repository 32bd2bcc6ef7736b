// ORVA_Ins_SelectPlatformDevice: with device modules the host registers
// (scripted device lists) and with a real plug-in offering the platform
// device module.
#include <gtest/gtest.h>

#include "modules/tests/plugin_paths.h"
#include "modules/tests/test_module.h"
#include "samples/tests/scripted_objects.h"

using namespace test_module;

namespace {

// SelectPlatformDevice looks modules up by this GUID. Both test modules use it, and registration
// refuses duplicate GUIDs, so each test registers only one of them.
const ORVA_GUID kPlatformDevice = ORVA_PLATFORM_DEVICE_GUID_INIT;

// What the registered module's next object looks like, and how many of its
// objects have been closed.
scripted::Device g_next;
// When false, create_device returns null, which gives a module that creates nothing.
bool g_creates = true;
// Lets the tests check that each refused selection closed exactly the object it created.
uint32_t g_closed = 0;

// Installed as the close callback of every created device, so ORVA_CloseHandle on one counts it
// and then frees it through scripted::free_object.
void ORVA_CALLBACK close_counted(ORVA_HANDLE object) {
    ++g_closed;
    scripted::free_object(object);
}

ORVA_HANDLE ORVA_CALLBACK create_device(ORVA_MODULE_MAIN* main, ORVA_INSTANCE* instance) {
    if (!g_creates) return nullptr;
    auto* device = static_cast<scripted::Device*>(instance->Calloc(1, sizeof(scripted::Device)));
    *device = g_next;
    device->object.Header.Header = ORVA_HANDLE_HEADER{close_counted, 0, instance};
    device->object.Header.Main = main;
    return device;
}

// The two modules differ only in type. They share the GUID and create_device, which lets a decoder
// pose as the platform device module.
TestModule make_platform_module(uint32_t type) {
    TestModule module = make_module(type, 0, "Platform device", true);
    module.descriptor.Guid = kPlatformDevice;
    module.main.CreateObject = create_device;
    return module;
}

TestModule g_device_module = make_platform_module(ORVA_MODULE_DEVICE);
TestModule g_decoder_module = make_platform_module(ORVA_MODULE_DECODER);
ORVA_MODULE_MAIN* ORVA_CALL device_module() { return &g_device_module.main; }
ORVA_MODULE_MAIN* ORVA_CALL decoder_module() { return &g_decoder_module.main; }

// The d{} initializer zeroes every unset field. MaxRate is 48 for every description made here.
ORVA_DEVICE_DESCRIPTION describe(uint32_t id, uint16_t direction, uint32_t caps) {
    ORVA_DEVICE_DESCRIPTION d{};
    d.Id = id;
    d.Direction = direction;
    d.Capabilities = caps;
    d.MaxRate = 48;
    return d;
}

class DeviceSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a fresh instance, closed in TearDown, so registrations never carry over
        // to the next test. The globals are reset alongside it.
        ins = ORVA_Initialize(0);
        ASSERT_NE(ins, nullptr);
        g_next = scripted::make_device(nullptr);
        g_creates = true;
        g_closed = 0;
    }
    void TearDown() override { ORVA_CloseHandle(ins); }

    void register_module(ORVA_GETMAINPROC get_main) {
        ORVA_MODULE_RECORD* record = nullptr;
        ORVA_Ins_RegisterModule(ins, get_main, nullptr, &record);
        // An ASSERT in this helper returns only from the helper and not from the calling test.
        ASSERT_NE(record, nullptr);
    }
    void offer(std::initializer_list<const ORVA_DEVICE_DESCRIPTION*> list) {
        uint32_t index = 0;
        // Slots are filled from index 0, and answer[7], the tests' device count, is set to the
        // number given. Slots past the list keep what make_device left.
        for (const ORVA_DEVICE_DESCRIPTION* d : list) g_next.list[index++] = d;
        g_next.script.answer[7] = index;
    }
    // Selection that must fail: last error, no object, nothing left open.
    void expect_no_device(uint32_t direction, uint32_t error, const char* why) {
        // Preset to non-null so that the check below proves the call cleared it.
        ORVA_HANDLE device = &g_next;  // anything but 0
        ORVA_DEVICE_SETTING setting{};
        // Cleared so the expected code can only come from this call.
        ORVA_SetLastError(0);
        EXPECT_EQ(ORVA_Ins_SelectPlatformDevice(ins, direction, &device, &setting), 0u) << why;
        EXPECT_EQ(ORVA_GetLastError(), error) << why;
        EXPECT_EQ(device, nullptr) << why;
    }

    ORVA_INSTANCE* ins = nullptr;
};

TEST_F(DeviceSelectionTest, ArgumentsAndAMissingModule) {
    ORVA_HANDLE device = &g_next;
    ORVA_DEVICE_SETTING setting{};
    ORVA_SetLastError(0);
    // Each of the three argument errors gives code 1, and the null-setting case also clears the
    // output handle.
    EXPECT_EQ(ORVA_Ins_SelectPlatformDevice(nullptr, 1, &device, &setting), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(ORVA_Ins_SelectPlatformDevice(ins, 1, nullptr, &setting), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    device = &g_next;
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Ins_SelectPlatformDevice(ins, 1, &device, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    EXPECT_EQ(device, nullptr);

    // With no module registered, selection fails with the same code as the refusals in later
    // tests.
    expect_no_device(1, 10, "no platform device module registered");
}

TEST_F(DeviceSelectionTest, RefusalsCloseTheObjectAgain) {
    register_module(device_module);
    const ORVA_DEVICE_DESCRIPTION capture_0 = describe(0, 0, 0x02001020);
    const ORVA_DEVICE_DESCRIPTION silent_0 = describe(0, 1, 0x00000000);

    offer({});
    expect_no_device(1, 10, "an empty device list");
    // Every refusal after creation closes the object, so g_closed rises by one for each case.
    EXPECT_EQ(g_closed, 1u);

    offer({&capture_0});
    expect_no_device(1, 10, "only capture devices");
    EXPECT_EQ(g_closed, 2u);

    offer({&silent_0});
    expect_no_device(1, 10, "a device that takes no format at all");
    EXPECT_EQ(g_closed, 3u);

    g_creates = false;
    // No object is created here, so there is nothing to close.
    expect_no_device(1, 10, "a module that creates nothing");
}

// A count no machine has is a fault of the plug-in: refused at once, not
// walked for billions of calls.
TEST_F(DeviceSelectionTest, AnAbsurdDeviceCountIsRefused) {
    register_module(device_module);
    const ORVA_DEVICE_DESCRIPTION playback_0 = describe(0, 1, 0x02001020);
    offer({&playback_0});
    // This overrides the count of 1 that offer set.
    g_next.script.answer[7] = 0xFFFFFFFFu;
    expect_no_device(1, 10, "a device count of 2^32 - 1");
    EXPECT_EQ(g_closed, 1u);
}

TEST_F(DeviceSelectionTest, AModuleOfAnotherTypeUnderThePlatformGuidIsRefused) {
    register_module(decoder_module);
    const ORVA_DEVICE_DESCRIPTION playback_0 = describe(0, 1, 0x02001020);
    offer({&playback_0});
    expect_no_device(1, 10, "a decoder module");
    EXPECT_EQ(g_closed, 1u);
    // The count query was never made, so the type is checked before the object is asked anything.
    EXPECT_EQ(g_next.script.calls[7], 0u) << "its operation words are not a device's";
}

TEST_F(DeviceSelectionTest, TakesTheFirstExistingDevice0OfTheDirection) {
    register_module(device_module);
    const ORVA_DEVICE_DESCRIPTION default_out = describe(ORVA_DEVICE_DEFAULT_ID, 1, 0x08001020);
    const ORVA_DEVICE_DESCRIPTION first = describe(0, 1, 0x08001020);
    const ORVA_DEVICE_DESCRIPTION second = describe(0, 1, 0x02000010);
    // The list holds a null slot and a default-id entry, then two playback devices with id 0. The
    // first of those two must win.
    offer({nullptr, &default_out, &first, &second});

    ORVA_HANDLE device = nullptr;
    ORVA_DEVICE_SETTING setting{};
    // Prefilled so the checks below prove the call zeroes Reserved and both user words.
    setting.Reserved = setting.UserWords[0] = setting.UserWords[1] = 0xAAAA;
    ORVA_SetLastError(0);
    ASSERT_EQ(ORVA_Ins_SelectPlatformDevice(ins, 1, &device, &setting), 1u);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(static_cast<ORVA_HANDLE_HEADER*>(device)->Kind, ORVA_KIND_DEVICE);
    EXPECT_EQ(ORVA_GetLastError(), 0u);
    EXPECT_EQ(setting.CInfo.sfmt, ORVA_SFMT_F32) << "the 7.1 float proposal fits the first device 0";
    EXPECT_EQ(setting.CInfo.mode, 0x0800063Fu);
    EXPECT_EQ(setting.CInfo.rate, 44100.0f);
    EXPECT_EQ(setting.DeviceId, 0u);
    EXPECT_EQ(setting.BufferLength, 0.1f);
    EXPECT_EQ(setting.Direction, 1u);
    EXPECT_EQ(setting.Reserved, 0u);
    EXPECT_EQ(setting.UserWords[0], 0u);
    EXPECT_EQ(setting.UserWords[1], 0u);
    // Closing the returned device goes through close_counted.
    EXPECT_EQ(ORVA_CloseHandle(device), 1u);
    EXPECT_EQ(g_closed, 1u);
}

// The platform device module from a plug-in library: capture device 0 takes
// 7.1 float, playback device 0 only 16-bit stereo.
TEST_F(DeviceSelectionTest, PlatformDeviceFromAPlugin) {
    ORVA_PLUGIN* plugin = nullptr;
    ASSERT_EQ(ORVA_Ins_LoadPlugin(ins, plugin_path("tp_device.dll").c_str(), &plugin), 1u)
        << "last error " << ORVA_GetLastError();

    const struct {
        uint32_t direction;
        ORVA_CINFO cinfo;
        uint8_t direction_byte;
    } picks[] = {
        {1, {ORVA_SFMT_S16, 0x02000003, 44100.0f}, 1},
        {0, {ORVA_SFMT_F32, 0x0800063F, 44100.0f}, 0},
        {0x10001, {ORVA_SFMT_S16, 0x02000003, 44100.0f}, 1},  // directions compare as 16-bit values
    };
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.direction);
        ORVA_HANDLE device = nullptr;
        ORVA_DEVICE_SETTING setting{};
        ASSERT_EQ(ORVA_Ins_SelectPlatformDevice(ins, pick.direction, &device, &setting), 1u);
        EXPECT_EQ(setting.CInfo.sfmt, pick.cinfo.sfmt);
        EXPECT_EQ(setting.CInfo.mode, pick.cinfo.mode);
        EXPECT_EQ(setting.CInfo.rate, pick.cinfo.rate);
        EXPECT_EQ(setting.DeviceId, 0u);
        EXPECT_EQ(setting.BufferLength, 0.1f);
        EXPECT_EQ(setting.Direction, pick.direction_byte);

        ORVA_DEVICE_DESCRIPTION chosen{};
        // Reads entry 3 or entry 2 of the plug-in's device list and checks that its direction
        // matches the pick.
        ASSERT_EQ(ORVA_Device_GetDevice(device, pick.direction_byte == 1 ? 3 : 2, &chosen), 1u);
        EXPECT_EQ(chosen.Direction, pick.direction_byte);
        uint32_t count = 0;
        EXPECT_EQ(ORVA_Device_GetDeviceNums(device, &count), 1u);
        EXPECT_EQ(count, 4u);
        EXPECT_EQ(ORVA_CloseHandle(device), 1u);
    }

    ORVA_HANDLE device = &g_next;
    ORVA_DEVICE_SETTING setting{};
    // No device of this plug-in matches direction 2, so the call is refused and the preset handle
    // is cleared.
    EXPECT_EQ(ORVA_Ins_SelectPlatformDevice(ins, 2, &device, &setting), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 10u);
    EXPECT_EQ(device, nullptr);

    // Unloading closes the plug-in's module records, so the next selection finds no platform
    // device module.
    EXPECT_EQ(ORVA_Ins_UnloadPlugin(ins, plugin), 1u);
    expect_no_device(1, 10, "the plug-in unloaded");
}

}  // namespace
