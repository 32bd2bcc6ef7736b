// The directory walk and the directory plug-in loader built on it.
#include <cstring>
#include <string>

#include "core/last_error.h"
#include "platform/platform.h"

using namespace orva;

namespace {

using Path = std::basic_string<ORVA_WCHAR>;

// Folders deeper below the start folder are passed over: a tree that deep
// is a loop the link test cannot see (a bind mount), not a plug-in folder.
constexpr size_t kMaxFolderDepth = 64;

struct Walk {
    ORVA_INSTANCE* instance;
    size_t start_length;          // characters of the start folder's path
    ORVA_LINKLIST* pending;       // copies of folder paths, last found at the front
    Path current;                 // the folder being listed, with a backslash appended
    uint32_t recurse;
    void* user;
    ORVA_LOOPFILEPROC callback;
    uint32_t files;
    bool stopped;
};

bool is_dot_or_dot_dot(const ORVA_WCHAR* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// A copy of a path in engine memory, for the pending list.
ORVA_WCHAR* copy_path(const Path& path) {
    auto* copy = static_cast<ORVA_WCHAR*>(ORVA_Malloc(uint32_t((path.size() + 1) * sizeof(ORVA_WCHAR))));
    if (copy) std::memcpy(copy, path.c_str(), (path.size() + 1) * sizeof(ORVA_WCHAR));
    return copy;
}

// Folders below the start folder, counted by the separators the walk
// appended (names never hold one).
size_t depth_of(const Walk& walk, const Path& folder) {
    size_t depth = 0;
    for (size_t i = walk.start_length; i < folder.size(); ++i)
        if (folder[i] == ORVA_WCHAR('\\')) ++depth;
    return depth;
}

bool visit_entry(void* context, const ORVA_WCHAR* name, platform::EntryKind kind) {
    auto* walk = static_cast<Walk*>(context);
    if (is_dot_or_dot_dot(name)) return true;
    // A link to a folder may lead back above itself and the walk would
    // never end; the folder it names is walked where it really lies.
    if (kind == platform::EntryKind::kLinkedFolder) return true;
    Path path = walk->current + name;
    if (kind == platform::EntryKind::kFolder) {
        if (!walk->recurse || depth_of(*walk, path) > kMaxFolderDepth) return true;
        ORVA_WCHAR* copy = copy_path(path);
        if (copy && !ORVA_LinkList_PushTop(walk->pending, reinterpret_cast<uintptr_t>(copy))) ORVA_Free(copy);
        return true;
    }
    platform::fold_path_case(&path[0]);
    if (!walk->callback(walk->user, path.c_str())) {
        walk->stopped = true;
        return false;
    }
    ++walk->files;
    return true;
}

void list(Walk* walk, Path folder) {
    folder += ORVA_WCHAR('\\');
    walk->current = folder;
    platform::list_directory(folder.c_str(), visit_entry, walk);  // an unlistable folder is passed over
}

bool ends_with_dll(const ORVA_WCHAR* path) {
    static const char kSuffix[] = ".dll";
    const Path text(path);
    if (text.size() < 4) return false;
    for (size_t i = 0; i < 4; ++i) {
        ORVA_WCHAR c = text[text.size() - 4 + i];
        if (c >= 'A' && c <= 'Z') c = ORVA_WCHAR(c - 'A' + 'a');
        if (c != ORVA_WCHAR(kSuffix[i])) return false;
    }
    return true;
}

uint32_t ORVA_CALLBACK load_if_plugin(void* user, const ORVA_WCHAR* path) {
    if (ends_with_dll(path)) ORVA_Ins_LoadPlugin(static_cast<ORVA_INSTANCE*>(user), path, nullptr);  // failures are skipped
    return 1;
}

}  // namespace

ORVA_EXPORT(uint32_t) ORVA_LoopFile(ORVA_INSTANCE* instance, const ORVA_WCHAR* directory, uint32_t recurse, void* user,
                                    ORVA_LOOPFILEPROC callback, uint32_t* count) {
    if (!instance || !directory || !callback) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    const Path start(directory);
    Walk walk{instance, start.size(), instance->LinkList_Create(instance, 0), Path(), recurse, user, callback, 0, false};
    if (!walk.pending) return 0;

    list(&walk, start);
    while (!walk.stopped) {
        ORVA_LISTNODE* next = ORVA_LinkList_GetTop(walk.pending);
        if (!next) break;
        auto* folder = reinterpret_cast<ORVA_WCHAR*>(ORVA_LinkList_GetItemData(walk.pending, next));
        ORVA_LinkList_Erase(walk.pending, next);
        Path path(folder);
        ORVA_Free(folder);
        list(&walk, path);
    }

    for (ORVA_LISTNODE* node = ORVA_LinkList_GetTop(walk.pending); node; node = ORVA_LinkList_Next(walk.pending, node))
        ORVA_Free(reinterpret_cast<void*>(ORVA_LinkList_GetItemData(walk.pending, node)));
    ORVA_CloseHandle(walk.pending);
    if (count) *count = walk.files;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Ins_LoadPluginFromDir(ORVA_INSTANCE* instance, const ORVA_WCHAR* directory, uint32_t* files) {
    if (!instance || !directory) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    const uint32_t result = ORVA_LoopFile(instance, directory, 1, instance, load_if_plugin, files);
    ORVA_SetLastError(ORVA_ERROR_NONE);
    return result;
}
