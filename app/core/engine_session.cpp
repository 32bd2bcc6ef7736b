/*
 * Starts and tears down the program's audio engine through the ORVA API and keeps the handles in
 * EngineHandles. StartEngine clears the handles and then fills them step by step. A failed device,
 * output or attach step returns early and leaves the later handles null. CloseEngine closes only
 * the engine and the instance, relying on the output being attached to the engine and the device
 * being owned by the output.
 */
#include "engine_session.h"

namespace horavox {

namespace {

HvString InFolder(const HvString& folder, const HvChar* name) { return folder + HV_TEXT("\\") + name; }

}  // namespace

bool LoadProgramPlugin(ORVA_INSTANCE* instance, const HvString& path) {
    ORVA_PLUGIN* plugin = nullptr;
    // When the plug-in does not load, nothing is registered and the caller goes on without it.
    if (!ORVA_Ins_LoadPlugin(instance, path.c_str(), &plugin)) return false;
    // Loading has registered the modules already; this finds none left.
    ORVA_Ins_RegisterPluginModule(instance, plugin, nullptr);
    return true;
}

void StartEngine(const HvString& program_folder, EngineHandles* handles) {
    *handles = EngineHandles{};
    handles->instance = ORVA_Initialize(0);
    if (!handles->instance) return;
    LoadProgramPlugin(handles->instance, InFolder(program_folder, HV_TEXT("wavegate.dll")));
    LoadProgramPlugin(handles->instance, InFolder(program_folder, HV_TEXT("pcmfeed.dll")));
    ORVA_Engine_Create(handles->instance, ORVA_ENGINE_START_OUTPUTS | ORVA_ENGINE_PARK_NO_OUTPUT, &handles->engine);
    ORVA_DEVICE_SETTING setting = {};
    // Without a device there is no output to create, so both stay null.
    if (!ORVA_Ins_SelectPlatformDevice(handles->instance, ORVA_DIRECTION_PLAYBACK, &handles->device, &setting)) {
        handles->device = nullptr;
        return;
    }
    if (!ORVA_Output_CreateByDevice(handles->instance, handles->device, &setting, 0, &handles->output)) {
        // Nobody would own the device otherwise.
        ORVA_CloseHandle(handles->device);
        handles->device = nullptr;
        handles->output = nullptr;
        return;
    }
    // When attaching fails, the output is closed here. The device is cleared but not closed,
    // because the output already owns it.
    if (!ORVA_Engine_AddSource(handles->engine, handles->output)) {
        ORVA_CloseHandle(handles->output);
        handles->output = nullptr;
        handles->device = nullptr;
    }
}

void CloseEngine(EngineHandles* handles) {
    // The engine is closed before the instance it was created from.
    if (handles->engine) ORVA_CloseHandle(handles->engine);
    if (handles->instance) ORVA_CloseHandle(handles->instance);
    *handles = EngineHandles{};
}

}  // namespace horavox
