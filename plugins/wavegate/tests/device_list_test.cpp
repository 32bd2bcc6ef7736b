// The device list and the module main, over the scripted fake.
#include "device_list.h"
#include "fake_mme.h"
#include "wave_module.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace wavegate;
using namespace wavegate_test;

namespace {

// Tests build_device_list, max_rate_khz and setup_wave_module over install_fake's scripted
// devices. Each test installs the fake, fills fake().inputs and fake().outputs, builds a
// DeviceList and reads the entries back. name_of converts an entry's fixed-size Name to a string,
// stopping at the first zero or at ORVA_DEVICE_NAME_CHARS.
std::u16string name_of(const ORVA_DEVICE_DESCRIPTION& d) {
    std::u16string name;
    for (size_t i = 0; i < ORVA_DEVICE_NAME_CHARS && d.Name[i] != 0; ++i) name += char16_t(d.Name[i]);
    return name;
}

TEST(DeviceList, CaptureFirstEachGroupStartingWithTheDefaultDevice) {
    // A second install_fake starts from an empty script again, as at the later call in the limit
    // test.
    const MmeApi& mme = install_fake();
    fake().inputs = {FakeDevice{u"Microphone", WAVE_FORMAT_4M08, 1, 0, false}};
    fake().outputs = {FakeDevice{u"Speakers", WAVE_FORMAT_96M08, 2, 0, false}};
    DeviceList list;
    build_device_list(mme, &list);

    // Capture comes first, each group led by its WAVE_MAPPER default entry: 1 + 1 inputs and 1 + 1
    // outputs.
    ASSERT_EQ(list.count, 4u);
    const struct { uint32_t id; uint16_t direction; const char16_t* name; } expected[] = {
        {WAVE_MAPPER, 0, u"Default input"}, {0, 0, u"Microphone"},
        {WAVE_MAPPER, 1, u"Default output"}, {0, 1, u"Speakers"},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.devices[i].Id, expected[i].id);
        EXPECT_EQ(list.devices[i].Direction, expected[i].direction);
        EXPECT_EQ(name_of(list.devices[i]), expected[i].name);
        // The same two buffer lengths are given to every entry.
        EXPECT_EQ(list.devices[i].BufferLengths[0], 0.05f);
        EXPECT_EQ(list.devices[i].BufferLengths[1], 1.0f);
    }
    // The top byte is the channel limit (1 here), over the 0x1020 bits every entry has.
    EXPECT_EQ(list.devices[1].Capabilities, 0x01001020u);
    // Only the 4-group flag is set, which gives 48.
    EXPECT_EQ(list.devices[1].MaxRate, 48u);
    EXPECT_EQ(list.devices[3].MaxRate, 96u);
}

TEST(DeviceList, TenEntriesAtMostAndUnreadableDevicesLeftOut) {
    const MmeApi& mme = install_fake();
    // Twelve inputs against a cap of ten entries.
    fake().inputs.assign(12, FakeDevice{u"In", 0, 2, 0, false});
    fake().outputs.assign(1, FakeDevice{u"Out", 0, 2, 0, false});
    DeviceList list;
    build_device_list(mme, &list);
    EXPECT_EQ(list.count, 10u);   // mapper + inputs 0..8: no room for playback
    for (uint32_t i = 0; i < list.count; ++i) EXPECT_EQ(list.devices[i].Direction, 0);

    install_fake();
    // The unreadable device is left out, but "Good" keeps its id 1 rather than being renumbered.
    fake().outputs = {FakeDevice{u"Broken", 0, 2, 0, true}, FakeDevice{u"Good", 0, 2, 0, false}};
    build_device_list(mme, &list);
    ASSERT_EQ(list.count, 2u);   // no capture device, no capture default; playback mapper and 1
    EXPECT_EQ(list.devices[0].Id, WAVE_MAPPER);
    EXPECT_EQ(list.devices[1].Id, 1u);
    EXPECT_EQ(name_of(list.devices[1]), u"Good");
}

TEST(DeviceList, ChannelLimitFromCapsThenFromTheDriver) {
    // The caps channel count is used unless the driver reports one; a zero count with no driver
    // report gives 18, and the result is clamped to 255. For example, {2, 300} gives 255 << 24 |
    // 0x1020 = 0xFF001020.
    const struct { WORD caps; UINT driver; uint32_t limit; } cases[] = {
        {2, 0, 2}, {0, 0, 18}, {1, 0, 1}, {2, 8, 8}, {0, 6, 6}, {2, 300, 255},
    };
    for (const auto& c : cases) {
        // Packs both inputs into one trace number: {2, 300} shows as 200300.
        SCOPED_TRACE(c.caps * 100000 + c.driver);
        const MmeApi& mme = install_fake();
        fake().outputs = {FakeDevice{u"Out", 0, c.caps, c.driver, false}};
        DeviceList list;
        build_device_list(mme, &list);
        ASSERT_EQ(list.count, 2u);
        EXPECT_EQ(list.devices[1].Capabilities, (c.limit << 24) | 0x1020u);
    }
}

TEST(DeviceList, MaximumRateFromTheFirstMatchingFormatFlag) {
    // The first matching group decides, checked from 96 down; a mask with none of these bits,
    // including 0, gives 192.
    const struct { DWORD formats; uint32_t khz; } cases[] = {
        {WAVE_FORMAT_96M08 | WAVE_FORMAT_1M08, 96},
        {WAVE_FORMAT_4M08 | WAVE_FORMAT_4S08 | WAVE_FORMAT_4M16 | WAVE_FORMAT_4S16, 48},   // 44.1 kHz only
        {WAVE_FORMAT_2M08, 23},
        {WAVE_FORMAT_1M08 | WAVE_FORMAT_1S16, 12},
        {WAVE_FORMAT_4S16, 192},
        {0, 192},
    };
    for (const auto& c : cases) EXPECT_EQ(max_rate_khz(c.formats), c.khz) << std::hex << c.formats;
}

TEST(WaveModule, DescriptorAndMain) {
    const MmeApi& mme = install_fake();
    static WaveModule module;
    setup_wave_module(&module, mme);
    const ORVA_MODULE_DESCRIPTOR* d = module.main.GetInfo(&module.main);
    ASSERT_EQ(d, &module.descriptor);
    // The descriptor must sit directly after main inside WaveModule; this address arithmetic
    // checks that layout.
    EXPECT_EQ(reinterpret_cast<const char*>(d), reinterpret_cast<const char*>(&module.main) + sizeof(ORVA_MODULE_MAIN));
    EXPECT_EQ(d->Type, ORVA_MODULE_DEVICE);
    const ORVA_GUID guid = ORVA_PLATFORM_DEVICE_GUID_INIT;
    EXPECT_EQ(std::memcmp(&d->Guid, &guid, sizeof guid), 0);
    EXPECT_EQ(d->Version, 1u);
    std::u16string name, describe;
    for (const ORVA_WCHAR* p = d->Name; *p; ++p) name += char16_t(*p);
    for (const ORVA_WCHAR* p = d->Describe; *p; ++p) describe += char16_t(*p);
    EXPECT_EQ(name, u"ORVA Device WinMME");
    EXPECT_EQ(describe, u"ORVA Device WinMME Module");
    // A null module pointer yields null, not the descriptor.
    EXPECT_EQ(module.main.GetInfo(nullptr), nullptr);
    EXPECT_EQ(module.main.HasWindow(&module.main, 1), 0u);
    EXPECT_EQ(module.main.ShowWindow(&module.main, 1, 2, 3), 0u);
    // The module has no windows and creates no objects: each call returns 0 or null.
    EXPECT_EQ(module.main.CreateObject(&module.main, nullptr), nullptr);
}

}  // namespace
