// A small plug-in library built in several variants (TEST_PLUGIN_VARIANT) to
// exercise plug-in loading for real. It links against nothing of orva: the
// engine instance handed to CreateObject is its only way into the engine.
#include "modules/tests/test_module.h"
#include "samples/tests/scripted_objects.h"

#if defined(_WIN32)
#  define PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#  define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

using namespace test_module;

namespace {

// GUID numbers shared with the tests (see plugin_test.cpp).
TestModule g_device = make_module(ORVA_MODULE_DEVICE, 0xD0000001, "Test device", true);
TestModule g_decoder_a = make_module(ORVA_MODULE_DECODER, 0xDEC0000A, "Test decoder A", true);
TestModule g_decoder_b = make_module(ORVA_MODULE_DECODER, 0xDEC0000B, "Test decoder B", false);
TestModule g_encoder = make_module(ORVA_MODULE_ENCODER, 0xE0000001, "Test encoder", true);
TestModule g_gap_0 = make_module(ORVA_MODULE_DSP, 0x6A900000, "Gap 0", true);
TestModule g_gap_1 = make_module(ORVA_MODULE_DSP, 0x6A900001, "Gap 1", true);
TestModule g_gap_3 = make_module(ORVA_MODULE_DSP, 0x6A900003, "Gap 3", true);
TestModule g_fresh = make_module(ORVA_MODULE_DSP, 0xF0000001, "Fresh", true);
TestModule g_bad_type = make_module(5, 0xBAD00005, "Bad type", true);
TestModule g_every = make_module(ORVA_MODULE_DSP, 0xE7E00000, "Every", true);

ORVA_MODULE_MAIN* ORVA_CALL device() { return &g_device.main; }
ORVA_MODULE_MAIN* ORVA_CALL decoder_a() { return &g_decoder_a.main; }
ORVA_MODULE_MAIN* ORVA_CALL decoder_b() { return &g_decoder_b.main; }
ORVA_MODULE_MAIN* ORVA_CALL encoder() { return &g_encoder.main; }
ORVA_MODULE_MAIN* ORVA_CALL gap_0() { return &g_gap_0.main; }
ORVA_MODULE_MAIN* ORVA_CALL gap_1() { return &g_gap_1.main; }
ORVA_MODULE_MAIN* ORVA_CALL gap_3() { return &g_gap_3.main; }
ORVA_MODULE_MAIN* ORVA_CALL fresh() { return &g_fresh.main; }
ORVA_MODULE_MAIN* ORVA_CALL bad_type() { return &g_bad_type.main; }
ORVA_MODULE_MAIN* ORVA_CALL every() { return &g_every.main; }

template <size_t N>
ORVA_GETMAINPROC pick(ORVA_GETMAINPROC (&table)[N], int32_t index) {
    return index >= 0 && size_t(index) < N ? table[index] : nullptr;
}

}  // namespace

#if TEST_PLUGIN_VARIANT == 1  // several modules of every kind, with its own GUID
PLUGIN_EXPORT ORVA_GETMAINPROC ORVA_CALL ORVA_GetPlusMains(int32_t index) {
    static ORVA_GETMAINPROC modules[] = {device, decoder_a, decoder_b, encoder};
    return pick(modules, index);
}
PLUGIN_EXPORT const ORVA_GUID* ORVA_CALL ORVA_GetPlusGUID() {
    static const ORVA_GUID guid{0xA1A1A1A1, 1, 1, {0, 0, 0, 0, 0, 0, 0, 1}};
    return &guid;
}
#elif TEST_PLUGIN_VARIANT == 2  // modules 0, 1 and 3 with a gap at 2; no plug-in GUID of its own
PLUGIN_EXPORT ORVA_GETMAINPROC ORVA_CALL ORVA_GetPlusMains(int32_t index) {
    static ORVA_GETMAINPROC modules[] = {gap_0, gap_1, nullptr, gap_3};
    return pick(modules, index);
}
#elif TEST_PLUGIN_VARIANT == 3  // module 0 shares its GUID with variant 1's decoder A
PLUGIN_EXPORT ORVA_GETMAINPROC ORVA_CALL ORVA_GetPlusMains(int32_t index) {
    static ORVA_GETMAINPROC modules[] = {decoder_a, fresh};
    return pick(modules, index);
}
PLUGIN_EXPORT const ORVA_GUID* ORVA_CALL ORVA_GetPlusGUID() {
    static const ORVA_GUID guid{0xA3A3A3A3, 3, 3, {0, 0, 0, 0, 0, 0, 0, 3}};
    return &guid;
}
#elif TEST_PLUGIN_VARIANT == 4  // no entry point at all
PLUGIN_EXPORT int32_t ORVA_CALL NotAPlugin(void) { return 4; }
#elif TEST_PLUGIN_VARIANT == 5  // one module of a type that does not exist
PLUGIN_EXPORT ORVA_GETMAINPROC ORVA_CALL ORVA_GetPlusMains(int32_t index) { return index == 0 ? bad_type : nullptr; }
#elif TEST_PLUGIN_VARIANT == 6  // answers for every index
PLUGIN_EXPORT ORVA_GETMAINPROC ORVA_CALL ORVA_GetPlusMains(int32_t) { return every; }
#elif TEST_PLUGIN_VARIANT == 7  // offers nothing
PLUGIN_EXPORT ORVA_GETMAINPROC ORVA_CALL ORVA_GetPlusMains(int32_t) { return nullptr; }
#elif TEST_PLUGIN_VARIANT == 8  // the platform device module, with devices of both directions
namespace {

ORVA_DEVICE_DESCRIPTION describe_device(uint32_t id, uint16_t direction, uint32_t caps) {
    ORVA_DEVICE_DESCRIPTION d{};
    d.Id = id;
    d.Name[0] = 'T';
    d.Direction = direction;
    d.Capabilities = caps;
    d.MaxRate = 48;
    d.BufferLengths[0] = 0.05f;
    d.BufferLengths[1] = 1.0f;
    return d;
}

// Index 0 has no description; the default device (id 0xFFFFFFFF) is not
// device 0; capture device 0 takes 7.1 float, playback device 0 only
// 16-bit stereo.
const ORVA_DEVICE_DESCRIPTION g_default_out = describe_device(ORVA_DEVICE_DEFAULT_ID, 1, 0x08001020);
const ORVA_DEVICE_DESCRIPTION g_capture_0 = describe_device(0, 0, 0x08001020);
const ORVA_DEVICE_DESCRIPTION g_playback_0 = describe_device(0, 1, 0x02000010);

ORVA_HANDLE ORVA_CALLBACK create_platform_device(ORVA_MODULE_MAIN* main, ORVA_INSTANCE* instance) {
    auto* device = static_cast<scripted::Device*>(instance->Calloc(1, sizeof(scripted::Device)));
    if (!device) return nullptr;
    *device = scripted::make_device(instance, scripted::free_object);
    device->object.Header.GetModuleInfo = object_info;
    device->object.Header.HasWindow = object_has_window;
    device->object.Header.ShowWindow = object_show_window;
    device->object.Header.Main = main;
    device->script.answer[7] = 4;
    device->list[1] = &g_default_out;
    device->list[2] = &g_capture_0;
    device->list[3] = &g_playback_0;
    return device;
}

TestModule make_platform_device() {
    TestModule module = make_module(ORVA_MODULE_DEVICE, 0, "Platform device", true);
    module.descriptor.Guid = ORVA_GUID ORVA_PLATFORM_DEVICE_GUID_INIT;
    module.main.CreateObject = create_platform_device;
    return module;
}

TestModule g_platform_device = make_platform_device();
ORVA_MODULE_MAIN* ORVA_CALL platform_device() { return &g_platform_device.main; }

}  // namespace

PLUGIN_EXPORT ORVA_GETMAINPROC ORVA_CALL ORVA_GetPlusMains(int32_t index) { return index == 0 ? platform_device : nullptr; }
#elif TEST_PLUGIN_VARIANT == 9  // offers one module until an object of it is made, then nothing
namespace {

bool g_forgotten = false;

ORVA_HANDLE ORVA_CALLBACK create_and_forget(ORVA_MODULE_MAIN* main, ORVA_INSTANCE* instance) {
    g_forgotten = true;
    return main_create(main, instance);
}

TestModule g_fickle = make_module_creating(ORVA_MODULE_DSP, 0xF1C7E000, "Fickle", create_and_forget);
ORVA_MODULE_MAIN* ORVA_CALL fickle() { return &g_fickle.main; }

}  // namespace

PLUGIN_EXPORT ORVA_GETMAINPROC ORVA_CALL ORVA_GetPlusMains(int32_t index) {
    return index == 0 && !g_forgotten ? fickle : nullptr;
}
#else
#  error "TEST_PLUGIN_VARIANT must be 1..9"
#endif
