// Plug-in libraries: loading by path, registering and unregistering their
// modules, unloading, and the accessors over plug-in records.
#include "core/handle.h"
#include "core/last_error.h"
#include "modules/registry.h"
#include "platform/platform.h"

using namespace orva;
using namespace orva::modules;

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(ORVA_PLUGIN) == 40, "plug-in record is 40 bytes");
static_assert(sizeof(ORVA_MODULE_RECORD) == 24, "module record is 24 bytes");
static_assert(sizeof(ORVA_MODULE_OBJECT_HEADER) == 28, "module object header is 7 words");
#endif
static_assert(sizeof(ORVA_MODULE_DESCRIPTOR) == 924, "module descriptor is 924 bytes");
static_assert(offsetof(ORVA_MODULE_DESCRIPTOR, Name) == 24 && offsetof(ORVA_MODULE_DESCRIPTOR, UserData) == 920,
              "module descriptor layout");

namespace {

ORVA_MODULE_MAIN* main_of(ORVA_PLUGIN* plugin, uint32_t index) {
    ORVA_GETMAINPROC get_main = plugin->GetPlusMains(int32_t(index));
    return get_main ? get_main() : nullptr;
}

// Closes every registered module record that came from this plug-in; a
// module of the same GUID that someone else registered is left alone. The
// plug-in is not asked for its modules again: its entry may answer
// otherwise by now, and a record left registered would call into the
// library after it is released. Returns how many went.
uint32_t unregister_modules(ORVA_INSTANCE* ins, ORVA_PLUGIN* plugin) {
    ORVA_LINKLIST* modules = ins->ModuleList;
    uint32_t count = 0;
    ORVA_LISTNODE* node = ORVA_LinkList_GetTop(modules);
    while (node) {
        ORVA_MODULE_RECORD* record = record_at(modules, node);
        ORVA_LISTNODE* next = ORVA_LinkList_Next(modules, node);  // closing unlinks this node only
        if (record && record->Plugin == plugin) {
            ORVA_CloseHandle(record);
            ++count;
        }
        node = next;
    }
    return count;
}

// Registers every module the plug-in offers; single failures do not stop
// the loop and leave their code in the last error.
uint32_t register_modules(ORVA_INSTANCE* ins, ORVA_PLUGIN* plugin) {
    uint32_t count = 0;
    for (uint32_t i = 0; i < plugin->ModuleCount; ++i) {
        ORVA_GETMAINPROC get_main = plugin->GetPlusMains(int32_t(i));
        if (get_main && register_module(ins, get_main, plugin, nullptr)) ++count;
    }
    return count;
}

void ORVA_CALLBACK plugin_close(ORVA_HANDLE handle) {
    auto* plugin = static_cast<ORVA_PLUGIN*>(handle);
    ORVA_INSTANCE* ins = plugin ? plugin->Header.Owner : nullptr;
    if (!ins) return;
    unregister_modules(ins, plugin);
    if (ORVA_LISTNODE* node = find_item(ins->PluginList, plugin)) ORVA_LinkList_Erase(ins->PluginList, node);
    platform::library_release(plugin->Library);
    ins->Free(plugin);
}

bool plugin_loaded(ORVA_INSTANCE* ins, const ORVA_GUID& guid) {
    for (ORVA_LISTNODE* node = ORVA_LinkList_GetTop(ins->PluginList); node; node = ORVA_LinkList_Next(ins->PluginList, node)) {
        auto* other = reinterpret_cast<ORVA_PLUGIN*>(ORVA_LinkList_GetItemData(ins->PluginList, node));
        if (same_guid(other->Guid, guid)) return true;
    }
    return false;
}

// Releases a plug-in that could not be taken in; the last error is set.
uint32_t refuse(ORVA_INSTANCE* ins, void* library, ORVA_PLUGIN* plugin, uint32_t code) {
    if (plugin) ins->Free(plugin);
    platform::library_release(library);
    return fail(code);
}

// The plug-in's own GUID, or module 0's when it offers none.
bool read_plugin_guid(ORVA_PLUGIN* plugin, ORVA_GETPLUSGUIDPROC get_guid, ORVA_GUID* guid) {
    if (const ORVA_GUID* own = get_guid ? get_guid() : nullptr) {
        *guid = *own;
        return true;
    }
    const ORVA_MODULE_DESCRIPTOR* descriptor = descriptor_of(main_of(plugin, 0));
    if (!descriptor) return false;
    *guid = descriptor->Guid;
    return true;
}

}  // namespace

ORVA_EXPORT(uint32_t) ORVA_Ins_LoadPlugin(ORVA_INSTANCE* instance, const ORVA_WCHAR* path, ORVA_PLUGIN** out) {
    if (!instance || !path) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    void* library = platform::library_load(path);
    if (!library) return fail(ORVA_ERROR_LOAD_FAILED);
    auto get_mains = reinterpret_cast<ORVA_GETPLUSMAINSPROC>(platform::library_symbol(library, "ORVA_GetPlusMains"));
    if (!get_mains) return refuse(instance, library, nullptr, ORVA_ERROR_NO_ENTRY);
    auto get_guid = reinterpret_cast<ORVA_GETPLUSGUIDPROC>(platform::library_symbol(library, "ORVA_GetPlusGUID"));

    auto* plugin = static_cast<ORVA_PLUGIN*>(ORVA_Malloc(sizeof(ORVA_PLUGIN)));
    if (!plugin) return refuse(instance, library, nullptr, ORVA_ERROR_OUT_OF_MEMORY);
    plugin->Header = ORVA_HANDLE_HEADER{plugin_close, ORVA_KIND_PLUGIN, instance};
    plugin->GetPlusMains = get_mains;
    plugin->Library = library;
    plugin->ModuleCount = 0;
    plugin->Guid = ORVA_GUID{};

    while (plugin->ModuleCount < ORVA_MAX_PLUGIN_MODULES && get_mains(int32_t(plugin->ModuleCount))) ++plugin->ModuleCount;
    if (plugin->ModuleCount == 0) return refuse(instance, library, plugin, ORVA_ERROR_NO_MODULE);
    // Module 0 exists now, so a plug-in without its own GUID has one.
    if (!read_plugin_guid(plugin, get_guid, &plugin->Guid)) return refuse(instance, library, plugin, ORVA_ERROR_INVALID_ARGUMENT);
    if (plugin_loaded(instance, plugin->Guid)) return refuse(instance, library, plugin, ORVA_ERROR_DUPLICATE);

    if (register_modules(instance, plugin) == 0) return refuse(instance, library, plugin, ORVA_GetLastError());
    if (!ORVA_LinkList_PushBottom(instance->PluginList, reinterpret_cast<uintptr_t>(plugin))) {
        unregister_modules(instance, plugin);
        return refuse(instance, library, plugin, ORVA_ERROR_OUT_OF_MEMORY);
    }
    if (out) *out = plugin;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Ins_UnloadPlugin(ORVA_INSTANCE* instance, ORVA_PLUGIN* plugin) {
    if (!instance) return 0;
    if (!plugin) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!find_item(instance->PluginList, plugin)) return fail(ORVA_ERROR_NOT_FOUND);
    ORVA_CloseHandle(plugin);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Ins_RegisterPluginModule(ORVA_INSTANCE* instance, ORVA_PLUGIN* plugin, uint32_t* registered) {
    if (!instance) return 0;
    if (!plugin || plugin->ModuleCount == 0) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    const uint32_t count = register_modules(instance, plugin);
    if (registered) *registered = count;
    return count > 0 ? 1 : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Ins_UnregisterPluginModule(ORVA_INSTANCE* instance, ORVA_PLUGIN* plugin, uint32_t* unregistered) {
    if (!instance || !plugin || plugin->ModuleCount == 0) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    const uint32_t count = unregister_modules(instance, plugin);
    if (unregistered) *unregistered = count;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Ins_GetPlusCount(ORVA_INSTANCE* instance, uint32_t* out) {
    if (!instance || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = ORVA_LinkList_GetCount(instance->PluginList);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Ins_GetPlusByIndex(ORVA_INSTANCE* instance, uint32_t index, ORVA_PLUGIN** out) {
    if (!instance || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = reinterpret_cast<ORVA_PLUGIN*>(ORVA_LinkList_Get(instance->PluginList, index));
    return 1;
}

// Index forms: an index at or beyond the module count is refused rather
// than handed to a plug-in that never promised to answer it.
ORVA_EXPORT(uint32_t) ORVA_Ins_GetModule(ORVA_INSTANCE* instance, ORVA_PLUGIN* plugin, uint32_t index, ORVA_MODULE_RECORD** out) {
    if (!instance || !plugin || !out || index >= plugin->ModuleCount) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    const ORVA_MODULE_DESCRIPTOR* descriptor = descriptor_of(main_of(plugin, index));
    *out = descriptor ? find_module(instance->ModuleList, descriptor->Guid) : nullptr;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Plus_GetPlusMain(ORVA_PLUGIN* plugin, uint32_t index, ORVA_MODULE_MAIN** out) {
    if (!plugin || !out || index >= plugin->ModuleCount) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = main_of(plugin, index);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Plus_GetPlusGuid(ORVA_PLUGIN* plugin, uint32_t index, ORVA_GUID* out) {
    if (!plugin || !out || index >= plugin->ModuleCount) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    const ORVA_MODULE_DESCRIPTOR* descriptor = descriptor_of(main_of(plugin, index));
    if (!descriptor) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = descriptor->Guid;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Plus_GetPlusInfo(ORVA_PLUGIN* plugin, uint32_t index, ORVA_MODULE_DESCRIPTOR* out) {
    if (!plugin || !out || index >= plugin->ModuleCount) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    const ORVA_MODULE_DESCRIPTOR* descriptor = descriptor_of(main_of(plugin, index));
    if (!descriptor) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = *descriptor;
    return 1;
}
