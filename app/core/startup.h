// The portable steps of the program's start: reading the command line,
// finding the program folder, and binding the language pack with its
// fall-back to the default pack.
#pragma once

#include <vector>

#include "config_record.h"
#include "lingpak_binding.h"
#include "text.h"

namespace horavox {

// Whether the program starts hidden in the notification area: exactly two
// arguments (the program path and one more), the second exactly "/tray".
bool IsTrayStart(const std::vector<HvString>& arguments);

// The folder of a program path without its trailing separator: the path cut
// at its last "\" or "/". A path without a separator has no folder (empty).
HvString FolderOfPath(const HvString& program_path);

enum class PackStart {
    Bound,                // the pack the settings name
    BoundAfterDefaults,   // the settings took the defaults; the default pack, saved
    Unusable,             // neither: the program cannot run
};

// Binds the pack at the settings' pack path. When that fails, lays the
// defaults over the settings (the alarm table stays), binds the default pack
// of the program folder and, when that works, saves the settings.
PackStart BindPackWithFallback(ConfigRecord& config, LangPackBinding& binding, const HvString& program_folder);

}  // namespace horavox
