/*
 * Reads the tray switch from the arguments, cuts the program folder from the program path, and
 * binds the language pack, falling back to the defaults.
 */
#include "startup.h"

#include "config_file.h"

namespace horavox {

bool IsTrayStart(const std::vector<HvString>& arguments) {
    return arguments.size() == 2 && arguments[1] == HV_TEXT("/tray");
}

HvString FolderOfPath(const HvString& program_path) {
    const size_t separator = program_path.find_last_of(HV_TEXT("\\/"));
    return separator == HvString::npos ? HvString() : program_path.substr(0, separator);
}

PackStart BindPackWithFallback(ConfigRecord& config, LangPackBinding& binding, const HvString& program_folder) {
    if (BindLanguagePack(binding, TextOf(config.pack_path, kPathChars))) return PackStart::Bound;
    // Changes the record only in memory at this point.
    ApplyDefaults(config, program_folder);
    if (!BindLanguagePack(binding, TextOf(config.pack_path, kPathChars))) return PackStart::Unusable;
    // Saved only after the default pack binds, so a failed start writes no settings that name an
    // unusable pack.
    SaveConfig(config, program_folder);
    return PackStart::BoundAfterDefaults;
}

}  // namespace horavox
