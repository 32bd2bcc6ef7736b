// The module registry of an engine instance: registration, lookup,
// unregistration and the creation of module objects.
#include "modules/registry.h"

#include <cstring>

#include "core/handle.h"
#include "core/last_error.h"

namespace orva::modules {

namespace {

// Maps a descriptor's Type (0 to 3) to the handle kind stamped on that module's objects. For
// example, Type 2 gives ORVA_KIND_DECODER. create_module_object refuses a Type of 4 or more before
// it indexes this table.
constexpr uint32_t kObjectKindByType[4] = {ORVA_KIND_DEVICE, ORVA_KIND_DSP, ORVA_KIND_DECODER, ORVA_KIND_ENCODER};

// Removes every node that holds the record, not just the first. find_item starts again from the
// top after each erase, so a record pushed twice into one list leaves nothing behind. The loop
// ends when find_item returns null.
void erase_every(ORVA_LINKLIST* list, const void* record) {
    while (ORVA_LISTNODE* node = find_item(list, record)) ORVA_LinkList_Erase(list, node);
}

// Unlinks the record from the module list and from every factory's lists,
// then frees it. The factories are not chosen by the type the module
// reports now: its descriptor may tell another type than at registration,
// or nothing, and an entry left behind would point at freed memory.
void ORVA_CALLBACK module_record_close(ORVA_HANDLE handle) {
    auto* record = static_cast<ORVA_MODULE_RECORD*>(handle);
    ORVA_INSTANCE* ins = record->Header.Owner;
    // The record is looked up by identity in its owner's module list, so only a record that is
    // still registered gets as far as the free below.
    ORVA_LISTNODE* node = find_item(ins->ModuleList, record);
    if (!node) return;  // not registered: not ours to free
    ORVA_LinkList_Erase(ins->ModuleList, node);
    // Both the Modules and the Active list of all four factories are swept, whatever type the
    // record was filed under.
    for (ORVA_FACTORY& factory : ins->Factories) {
        erase_every(factory.Modules, record);
        erase_every(factory.Active, record);
    }
    // The free comes last, once no list holds the pointer. It uses the instance's allocator,
    // matching the Calloc in register_module.
    ins->Free(record);
}

}  // namespace

// Compares the GUID field by field and Data4 as a byte block, so padding bytes inside ORVA_GUID
// can never make two equal GUIDs differ.
bool same_guid(const ORVA_GUID& a, const ORVA_GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

// Guards against both a null main and an empty GetInfo slot. The module's GetInfo receives its own
// main as the argument.
const ORVA_MODULE_DESCRIPTOR* descriptor_of(ORVA_MODULE_MAIN* main) {
    return main && main->GetInfo ? main->GetInfo(main) : nullptr;
}

const ORVA_MODULE_DESCRIPTOR* descriptor_of_object(ORVA_HANDLE object) {
    // The handle's first bytes are read as a module object header, so only a module object may be
    // passed. A null handle gives null.
    auto* header = static_cast<ORVA_MODULE_OBJECT_HEADER*>(object);
    return header && header->GetModuleInfo ? header->GetModuleInfo(object) : nullptr;
}

ORVA_HANDLE create_module_object(ORVA_MODULE_MAIN* main, ORVA_INSTANCE* instance) {
    const ORVA_MODULE_DESCRIPTOR* descriptor = descriptor_of(main);
    // The type is checked before CreateObject is called, so an out-of-range type never leaves
    // behind an object that would need closing.
    if (!descriptor || descriptor->Type >= 4 || !main->CreateObject) return nullptr;
    ORVA_HANDLE object = main->CreateObject(main, instance);
    // Overwrites whatever kind the module wrote into its header. The test's create_device writes
    // 0, and selection later sees ORVA_KIND_DEVICE.
    if (object) header_of(object)->Kind = kObjectKindByType[descriptor->Type];
    return object;
}

ORVA_MODULE_RECORD* record_at(ORVA_LINKLIST* list, ORVA_LISTNODE* node) {
    return reinterpret_cast<ORVA_MODULE_RECORD*>(ORVA_LinkList_GetItemData(list, node));
}

ORVA_MODULE_RECORD* find_module(ORVA_LINKLIST* list, const ORVA_GUID& guid) {
    // The lock is held for the whole walk, so each module's GetInfo runs under the list lock. The
    // record is returned after unlocking.
    ORVA_LinkList_Lock(list);
    ORVA_MODULE_RECORD* found = nullptr;
    // The !found condition stops the walk at the first match, so a duplicate GUID further down is
    // never reached.
    for (ORVA_LISTNODE* node = ORVA_LinkList_GetTop(list); node && !found; node = ORVA_LinkList_Next(list, node)) {
        ORVA_MODULE_RECORD* record = record_at(list, node);
        const ORVA_MODULE_DESCRIPTOR* descriptor = descriptor_of(record->Main);
        if (descriptor && same_guid(descriptor->Guid, guid)) found = record;
    }
    ORVA_LinkList_Unlock(list);
    return found;
}

ORVA_LISTNODE* find_item(ORVA_LINKLIST* list, const void* record) {
    ORVA_LinkList_Lock(list);
    ORVA_LISTNODE* node = ORVA_LinkList_GetTop(list);
    while (node && ORVA_LinkList_GetItemData(list, node) != reinterpret_cast<uintptr_t>(record)) node = ORVA_LinkList_Next(list, node);
    ORVA_LinkList_Unlock(list);
    return node;
}

ORVA_MODULE_RECORD* register_module(ORVA_INSTANCE* ins, ORVA_GETMAINPROC get_main, ORVA_PLUGIN* plugin,
                                    ORVA_GUID* guid) {
    if (!ins || !get_main) return fail_null<ORVA_MODULE_RECORD>(ORVA_ERROR_INVALID_ARGUMENT);
    // Calloc zeroes the record, so any field not assigned below starts at zero.
    auto* record = static_cast<ORVA_MODULE_RECORD*>(ins->Calloc(1, sizeof(ORVA_MODULE_RECORD)));
    if (!record) return fail_null<ORVA_MODULE_RECORD>(ORVA_ERROR_OUT_OF_MEMORY);
    record->Header = ORVA_HANDLE_HEADER{module_record_close, ORVA_KIND_MODULE, ins};
    record->GetMain = get_main;
    // get_main is called only once here. The cached Main is what find_module and object creation
    // use from then on.
    record->Main = get_main();
    record->Plugin = plugin;

    // A module without a main or a descriptor cannot be told apart from
    // others; it is refused instead of being read through a null pointer.
    const ORVA_MODULE_DESCRIPTOR* descriptor = descriptor_of(record->Main);
    if (!descriptor) {
        ins->Free(record);
        return fail_null<ORVA_MODULE_RECORD>(ORVA_ERROR_INVALID_ARGUMENT);
    }
    // The GUID is written before the duplicate and type checks, so a caller learns the GUID even
    // when the module is refused for those reasons.
    if (guid) *guid = descriptor->Guid;
    // Duplicates are checked across the whole instance, whichever plug-in or host registered the
    // earlier module.
    if (find_module(ins->ModuleList, descriptor->Guid)) {
        ins->Free(record);
        return fail_null<ORVA_MODULE_RECORD>(ORVA_ERROR_DUPLICATE);
    }
    if (descriptor->Type >= 4) {
        ins->Free(record);
        return fail_null<ORVA_MODULE_RECORD>(ORVA_ERROR_BAD_MODULE_TYPE);
    }
    // Indexing is safe here because the Type was range-checked just above. For example, Type 0
    // files the record under Factories[0].
    ORVA_LINKLIST* factory_list = ins->Factories[descriptor->Type].Modules;
    // The factory list is filled first. If the later module-list push fails, only this one node
    // has to be erased, and every failure path frees the record.
    ORVA_LISTNODE* in_factory = ORVA_LinkList_PushTop(factory_list, reinterpret_cast<uintptr_t>(record));
    if (!in_factory) {
        ins->Free(record);
        return fail_null<ORVA_MODULE_RECORD>(ORVA_ERROR_OUT_OF_MEMORY);
    }
    if (!ORVA_LinkList_PushBottom(ins->ModuleList, reinterpret_cast<uintptr_t>(record))) {
        ORVA_LinkList_Erase(factory_list, in_factory);
        ins->Free(record);
        return fail_null<ORVA_MODULE_RECORD>(ORVA_ERROR_OUT_OF_MEMORY);
    }
    return record;
}

}  // namespace orva::modules

using namespace orva;
using namespace orva::modules;

ORVA_EXPORT(uint32_t) ORVA_Ins_RegisterModule(ORVA_INSTANCE* instance, ORVA_GETMAINPROC getMain, ORVA_GUID* guidOut,
                                              ORVA_MODULE_RECORD** recordOut) {
    // Succeeds as a call even when the module is refused: the record (0 on
    // refusal) and the last error tell the outcome.
    ORVA_MODULE_RECORD* record = register_module(instance, getMain, nullptr, guidOut);
    // Receives null whenever the module was refused.
    if (recordOut) *recordOut = record;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Ins_UnregisterModule(ORVA_INSTANCE* instance, const ORVA_GUID* guid) {
    // A null instance or GUID returns 0 and leaves the last error untouched.
    if (!instance || !guid) return 0;
    ORVA_MODULE_RECORD* record = find_module(instance->ModuleList, *guid);
    if (!record) return fail(ORVA_ERROR_NOT_FOUND);
    // Closing runs module_record_close, which unlinks the record from the module list and every
    // factory list before freeing it.
    ORVA_CloseHandle(record);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Ins_LookupModule(ORVA_INSTANCE* instance, const ORVA_GUID* guid, ORVA_MODULE_RECORD** out) {
    if (!instance || !guid || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = find_module(instance->ModuleList, *guid);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Ins_GetModuleCount(ORVA_INSTANCE* instance, uint32_t* out) {
    if (!instance || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = ORVA_LinkList_GetCount(instance->ModuleList);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Ins_GetModuleByIndex(ORVA_INSTANCE* instance, uint32_t index, ORVA_MODULE_RECORD** out) {
    if (!instance || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = reinterpret_cast<ORVA_MODULE_RECORD*>(ORVA_LinkList_Get(instance->ModuleList, index));
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Ins_CreateObject(ORVA_INSTANCE* instance, const ORVA_GUID* guid, ORVA_HANDLE* out) {
    if (!instance || !guid || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = nullptr;
    ORVA_MODULE_RECORD* record = find_module(instance->ModuleList, *guid);
    // Main is not null for a registered record, because register_module refuses a module without a
    // descriptor. An unknown GUID and a module without CreateObject both return 0.
    if (!record || !record->Main->CreateObject) return 0;
    *out = create_module_object(record->Main, instance);
    return 1;
}

// Type is checked: the factories are an array of four inside the instance.
ORVA_EXPORT(uint32_t) ORVA_Ins_GetFactory(ORVA_INSTANCE* instance, uint32_t type, ORVA_FACTORY** out) {
    if (!instance || !out || type >= 4) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = &instance->Factories[type];
    return 1;
}
