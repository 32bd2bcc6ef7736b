/*
 * Binds a language pack by loading its module through the pack-module layer, looking up five entry
 * points by export name and storing them with the pack's information in the binding record;
 * release unloads the module again. The live flag sets the order of calls: binding refuses a live
 * record and release ignores one that is not live, so a record must be released before it can be
 * bound again. Nothing is written into the record until every export has been found, so a failed
 * bind leaves it as it was.
 */
#include "lingpak_binding.h"

#include "pack_module.h"

namespace horavox {

namespace {

// Gives the untyped export address the function type the caller names.
template <typename Proc>
Proc FindExport(void* module, const char* name) {
    return reinterpret_cast<Proc>(FindPackExport(module, name));
}

}  // namespace

bool BindLanguagePack(LangPackBinding& binding, const HvString& path) {
    // Binding over a live record would overwrite `module` and leave the old pack loaded with no
    // handle left to unload it.
    if (binding.live) return false;
    void* module = LoadPackModule(path);
    if (module == nullptr) return false;

    const auto init = FindExport<ZPL_HV_InitProc>(module, "ZPL_HV_Init");
    const auto parse = FindExport<ZPL_HV_ParseProc>(module, "ZPL_HV_Parse");
    const auto release = FindExport<ZPL_HV_ReleaseProc>(module, "ZPL_HV_Release");
    const auto get_flag_name = FindExport<ZPL_HV_GetFlagNameProc>(module, "ZPL_HV_GetFlagName");
    const auto get_sound_path = FindExport<ZPL_HV_GetSoundPathProc>(module, "ZPL_HV_GetSoundPath");
    if (init == nullptr || parse == nullptr || release == nullptr || get_flag_name == nullptr ||
        get_sound_path == nullptr) {
        // The record does not hold the module yet, so it must be unloaded here or it would stay
        // loaded.
        UnloadPackModule(module);
        return false;
    }

    // The pack's own answer is ignored: a pack that fills nothing is still
    // usable for speaking.
    LangPackInfo info = {};
    init(&info);

    // Written only after every check has passed, and `live` is set last.
    binding.info = info;
    binding.module = module;
    binding.parse = parse;
    binding.release = release;
    binding.get_flag_name = get_flag_name;
    binding.get_sound_path = get_sound_path;
    CopyText(binding.pack_path, kPathChars, path);
    binding.live = 1;
    return true;
}

void ReleaseLanguagePack(LangPackBinding& binding) {
    if (!binding.live) return;
    UnloadPackModule(binding.module);
    // Only the module and the flag are reset; the entry points and information keep their values
    // until the next bind overwrites them.
    binding.module = nullptr;
    binding.live = 0;
}

}  // namespace horavox
