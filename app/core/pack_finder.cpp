#include "pack_finder.h"

#include <deque>

#include "config_record.h"
#include "lingpak_binding.h"
#include "system_io.h"

namespace horavox {

namespace {

// Folder listings leave out links to folders, so the walk cannot loop; these
// bounds keep an absurdly deep or wide tree from stalling the window anyway.
constexpr size_t kMaxDepth = 32;       // levels below the program folder
constexpr size_t kMaxFolders = 4096;   // folders listed in one walk

struct PendingFolder {
    HvString path;
    size_t depth;
};

// A path the settings record can hold whole: a cut path would name some
// other file, or none.
bool FitsSettings(const HvString& path) {
    return path.size() < kPathChars;
}

HvString LowercasedPath(const HvString& path) {
    HvString lowered = path;
    LowercasePath(&lowered[0], lowered.size());
    return lowered;
}

// Loads the file as a pack and unloads it again; the program's own binding
// and resource module are not touched.
bool ProbePack(const HvString& path, HvString& display_name) {
    LangPackBinding probe;
    if (!BindLanguagePack(probe, path)) return false;
    display_name = TextOf(probe.info.display_name, ZPL_DISPLAY_NAME_CHARS);
    ReleaseLanguagePack(probe);
    return true;
}

}  // namespace

std::vector<FoundPack> FindLanguagePacks(const HvString& program_folder) {
    std::vector<FoundPack> found;
    if (program_folder.empty()) return found;

    // First in, first out: a folder's own files come before any subfolder's.
    std::deque<PendingFolder> pending;
    pending.push_back({program_folder, 0});
    size_t folders_listed = 0;

    while (!pending.empty() && folders_listed < kMaxFolders) {
        const PendingFolder folder = pending.front();
        pending.pop_front();
        ++folders_listed;

        for (const FolderEntry& entry : ListFolder(folder.path)) {
            const HvString path = folder.path + HV_TEXT("\\") + entry.name;
            if (!FitsSettings(path)) continue;
            if (entry.is_folder) {
                if (folder.depth < kMaxDepth) pending.push_back({path, folder.depth + 1});
                continue;
            }
            HvString display_name;
            if (ProbePack(path, display_name)) found.push_back({display_name, LowercasedPath(path)});
        }
    }
    return found;
}

}  // namespace horavox
