// The voice templates: every language pack in the program folder's tree.
#pragma once

#include <vector>

#include "text.h"

namespace horavox {

struct FoundPack {
    HvString display_name;  // from the pack's information
    HvString path;          // folder, "\", file name, lowercased
};

// Walks the tree below the program folder breadth-first (a folder's files
// before its subfolders' files), probes every file by binding it as a
// language pack and unloading it again, and lists those that bind, in the
// order met. Nothing else of the program's state changes.
std::vector<FoundPack> FindLanguagePacks(const HvString& program_folder);

}  // namespace horavox
