/*
 * Sets up the WinMME device module: setup_wave_module zeroes a WaveModule, fills the four main
 * slots and the descriptor, keeps the MmeApi and builds the device list. Every callback gets the
 * main pointer and reaches the rest of the module by casting it back, which works because main is
 * the module's first member. create_object passes the module's back end and device list to each
 * device object it makes.
 */
#include "wave_module.h"

#include "wave_device.h"

#include <cstring>

namespace wavegate {
namespace {

const ORVA_GUID kPlatformDeviceGuid = ORVA_PLATFORM_DEVICE_GUID_INIT;

// Copies at most N-1 characters, widening each byte, and always terminates; with N = 4, "abcdef"
// becomes "abc".
template <size_t N>
void copy_text(ORVA_WCHAR (&target)[N], const char* text) {
    size_t i = 0;
    for (; i + 1 < N && text[i] != 0; ++i) target[i] = ORVA_WCHAR(text[i]);
    target[i] = 0;
}

WaveModule* module_of(ORVA_MODULE_MAIN* main) { return reinterpret_cast<WaveModule*>(main); }

const ORVA_MODULE_DESCRIPTOR* ORVA_CALLBACK get_info(ORVA_MODULE_MAIN* main) {
    return main ? &module_of(main)->descriptor : nullptr;
}

uint32_t ORVA_CALLBACK has_window(ORVA_MODULE_MAIN*, uint32_t) { return 0; }

uint32_t ORVA_CALLBACK show_window(ORVA_MODULE_MAIN*, uintptr_t, uintptr_t, uintptr_t) { return 0; }

ORVA_HANDLE ORVA_CALLBACK create_object(ORVA_MODULE_MAIN* main, ORVA_INSTANCE* instance) {
    if (!main) return nullptr;
    WaveModule* module = module_of(main);
    return create_wave_device(instance, main, module->mme, &module->devices);
}

}  // namespace

void setup_wave_module(WaveModule* module, const MmeApi& mme) {
    // Zeroing first leaves every descriptor field not set below at 0.
    std::memset(module, 0, sizeof *module);
    module->main.GetInfo = get_info;
    module->main.HasWindow = has_window;
    module->main.ShowWindow = show_window;
    module->main.CreateObject = create_object;

    ORVA_MODULE_DESCRIPTOR& d = module->descriptor;
    d.Type = ORVA_MODULE_DEVICE;
    d.Guid = kPlatformDeviceGuid;
    d.Version = 1;
    copy_text(d.Name, "ORVA Device WinMME");
    copy_text(d.Describe, "ORVA Device WinMME Module");
    copy_text(d.Copyright, "Copyright (C) the Horavox developers");
    d.UserData = 0;

    // Only the address is kept, so mme must outlive the module.
    module->mme = &mme;
    build_device_list(mme, &module->devices);
}

}  // namespace wavegate
