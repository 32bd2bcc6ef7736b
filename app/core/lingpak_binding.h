// The program's record of a bound language pack: the pack's module, its
// information and the four entry points the program calls. Binding loads
// the pack by path and finds its five exports by name.
#pragma once

#include <cstdint>

#include "config_record.h"
#include "lingpak.h"
#include "text.h"

namespace horavox {

struct LangPackBinding {
    int32_t live = 0;  // nonzero while a pack is bound
    HvChar pack_path[kPathChars] = {};
    void* module = nullptr;
    ZPL_HV_ParseProc parse = nullptr;
    ZPL_HV_ReleaseProc release = nullptr;
    LangPackInfo info = {};
    ZPL_HV_GetFlagNameProc get_flag_name = nullptr;
    ZPL_HV_GetSoundPathProc get_sound_path = nullptr;
};

// Loads the module at `path`, lets its ZPL_HV_Init fill the pack information
// and keeps the other four entry points. False, with the binding unchanged,
// when the binding is already live, the module does not load or any of the
// five exports is missing (the module is unloaded again). The Windows
// program makes the bound pack its resource module itself.
bool BindLanguagePack(LangPackBinding& binding, const HvString& path);

// Unloads a live pack and clears the live flag and the module; a binding
// that is not live is left alone.
void ReleaseLanguagePack(LangPackBinding& binding);

}  // namespace horavox
