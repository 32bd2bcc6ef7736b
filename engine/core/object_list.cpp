// Object lists: module objects of one module type, held by handle in a
// locked array (a decoder chain to try on a file, a source's DSP chain).
#include "core/handle.h"
#include "core/last_error.h"
#include "modules/registry.h"

// The header comes first, so the generic handle functions can read the record through it.
struct ORVA_OBJECTLIST {
    ORVA_HANDLE_HEADER header;
    ORVA_FACTORY* factory;       // the factory of the module type the list serves
    ORVA_ARRAY* objects;         // ORVA_HANDLE elements
};

#if UINTPTR_MAX == 0xFFFFFFFFu
// Fixes the record at 20 bytes on 32-bit targets, so any change to the header or fields that
// alters the layout fails to build.
static_assert(sizeof(ORVA_OBJECTLIST) == 20, "object list record is 20 bytes");
#endif

using namespace orva;

namespace {

// Starting capacity and growth step of the handle array, which is created with its own lock.
constexpr uint32_t kStep = 32;
constexpr uint32_t kNotFound = 0xFFFFFFFFu;

// The handle is preset to null, so an index the array refuses reads as null.
ORVA_HANDLE object_at(ORVA_OBJECTLIST* list, uint32_t index) {
    ORVA_HANDLE object = nullptr;
    ORVA_Array_Get(list->objects, index, &object);
    return object;
}

// Closes every held object but leaves the array count unchanged; callers then clear the array or
// close it.
void close_all(ORVA_OBJECTLIST* list) {
    const uint32_t count = ORVA_Array_GetCount(list->objects);
    for (uint32_t i = 0; i < count; ++i) ORVA_CloseHandle(object_at(list, i));
}

void ORVA_CALLBACK object_list_close(ORVA_HANDLE handle) {
    auto* list = static_cast<ORVA_OBJECTLIST*>(handle);
    close_all(list);
    ORVA_CloseHandle(list->objects);
    list->header.Owner->Free(list);
}

ORVA_OBJECTLIST* create(ORVA_INSTANCE* ins, uint32_t type) {
    // Only module types 0 to 3 have a factory slot; any other type is refused.
    if (!ins || type >= 4) return nullptr;
    auto* list = static_cast<ORVA_OBJECTLIST*>(ins->Calloc(1, sizeof(ORVA_OBJECTLIST)));
    if (!list) return nullptr;
    list->objects = ORVA_Array_Create(ins, kStep, sizeof(ORVA_HANDLE), 1);
    // The record is freed when its array cannot be made, so a failed create leaks nothing.
    if (!list->objects) {
        ins->Free(list);
        return nullptr;
    }
    list->header = ORVA_HANDLE_HEADER{object_list_close, ORVA_KIND_OBJECT_LIST, ins};
    list->factory = &ins->Factories[type];
    return list;
}

// Appends a new object; closes it when it cannot be held.
bool append_new(ORVA_OBJECTLIST* list, ORVA_HANDLE object) {
    if (ORVA_Array_PushBottom(list->objects, &object) >= 0) return true;
    // A failed growth after the append keeps the element; only a failed
    // append leaves the object without a holder.
    if (ORVA_Array_GetCount(list->objects) && object_at(list, ORVA_Array_GetCount(list->objects) - 1) == object) return true;
    // The object was made for this list, so with no holder it is closed rather than leaked.
    ORVA_CloseHandle(object);
    return false;
}

// Position of the first object of a module with that GUID; caller locks.
uint32_t index_of_guid(ORVA_OBJECTLIST* list, const ORVA_GUID& guid) {
    const uint32_t count = ORVA_Array_GetCount(list->objects);
    for (uint32_t i = 0; i < count; ++i) {
        // Objects without a module descriptor are skipped; the first match wins when GUIDs repeat.
        const ORVA_MODULE_DESCRIPTOR* d = modules::descriptor_of_object(object_at(list, i));
        if (d && modules::same_guid(d->Guid, guid)) return i;
    }
    return kNotFound;
}

uint32_t index_of_object(ORVA_OBJECTLIST* list, ORVA_HANDLE object) {
    const uint32_t count = ORVA_Array_GetCount(list->objects);
    for (uint32_t i = 0; i < count; ++i)
        if (object_at(list, i) == object) return i;
    return kNotFound;
}

// Takes an object out of the list, under the list's lock. Returns it, or 0.
ORVA_HANDLE take_out(ORVA_OBJECTLIST* list, uint32_t (*find)(ORVA_OBJECTLIST*, const void*), const void* key) {
    // Finding and removing happen under one lock, so no other thread can shift the indexes between
    // the search and the removal. The removed handle is returned, not closed; the caller decides.
    ORVA_Array_Lock(list->objects);
    const uint32_t index = find(list, key);
    ORVA_HANDLE object = nullptr;
    if (index != kNotFound) ORVA_Array_Remove(list->objects, index, &object);
    ORVA_Array_Unlock(list->objects);
    return object;
}

// The two adapters give both searches the one signature take_out expects.
uint32_t find_by_guid(ORVA_OBJECTLIST* list, const void* guid) {
    return index_of_guid(list, *static_cast<const ORVA_GUID*>(guid));
}

uint32_t find_by_handle(ORVA_OBJECTLIST* list, const void* object) {
    return index_of_object(list, const_cast<void*>(object));
}

// The checks of the exports that take an existing object.
bool check_list_and_object(ORVA_OBJECTLIST* list, ORVA_HANDLE object) {
    return check_typed(list, ORVA_KIND_OBJECT_LIST) && check_module_object(object);
}

}  // namespace

ORVA_EXPORT(uint32_t) ORVA_ObjectList_Create(ORVA_INSTANCE* instance, uint32_t moduleType, ORVA_OBJECTLIST** out) {
    if (!out) return 0;
    *out = create(instance, moduleType);
    return *out ? 1 : 0;
}

ORVA_EXPORT(uint32_t) ORVA_ObjectList_Build(ORVA_INSTANCE* instance, ORVA_FACTORY* factory, uint32_t activeOnly,
                                            ORVA_OBJECTLIST** out) {
    if (!instance || !factory || !out) return 0;
    ORVA_OBJECTLIST* list = create(instance, factory->Type);
    if (!list) return 0;
    // The type picks the slot inside create, but the record then keeps the factory passed in, even
    // when it is not the instance's own slot.
    list->factory = factory;
    ORVA_LINKLIST* modules = activeOnly ? factory->Active : factory->Modules;
    for (ORVA_LISTNODE* node = ORVA_LinkList_GetTop(modules); node; node = ORVA_LinkList_Next(modules, node)) {
        ORVA_MODULE_RECORD* record = modules::record_at(modules, node);
        // Modules whose object cannot be created are skipped; Build still returns 1, even with an
        // empty list.
        if (ORVA_HANDLE object = modules::create_module_object(record->Main, instance)) append_new(list, object);
    }
    *out = list;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_ObjectList_Lock(ORVA_OBJECTLIST* list) { return list ? ORVA_Array_Lock(list->objects) : 0; }

ORVA_EXPORT(uint32_t) ORVA_ObjectList_Unlock(ORVA_OBJECTLIST* list) { return list ? ORVA_Array_Unlock(list->objects) : 0; }

ORVA_EXPORT(uint32_t) ORVA_ObjectList_Add(ORVA_OBJECTLIST* list, ORVA_MODULE_RECORD* record) {
    if (!list || !record) return 0;
    // The object is created for the record's owner instance, not for the list's.
    ORVA_HANDLE object = modules::create_module_object(record->Main, record->Header.Owner);
    return object && append_new(list, object) ? 1 : 0;
}

ORVA_EXPORT(uint32_t) ORVA_ObjectList_Del(ORVA_OBJECTLIST* list, const ORVA_GUID* guid) {
    if (!list || !guid) return 0;
    ORVA_HANDLE object = take_out(list, find_by_guid, guid);
    if (!object) return 0;
    ORVA_CloseHandle(object);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_ObjectList_AddObject(ORVA_OBJECTLIST* list, ORVA_HANDLE object) {
    if (!check_list_and_object(list, object)) return 0;
    if (ORVA_Array_PushBottom(list->objects, &object) >= 0) return 1;
    // Same fallback as append_new, but a failed append does not close the object, because the
    // caller still owns it; the last error is set instead.
    return index_of_object(list, object) != kNotFound ? 1 : fail(ORVA_ERROR_OUT_OF_MEMORY);
}

ORVA_EXPORT(uint32_t) ORVA_ObjectList_DeleteObject(ORVA_OBJECTLIST* list, ORVA_HANDLE object) {
    if (!check_list_and_object(list, object)) return 0;
    // DeleteObject closes the object it removed; RemoveObject below hands it back to the caller
    // open.
    if (!take_out(list, find_by_handle, object)) return 0;
    ORVA_CloseHandle(object);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_ObjectList_RemoveObject(ORVA_OBJECTLIST* list, ORVA_HANDLE object) {
    if (!check_list_and_object(list, object)) return 0;
    return take_out(list, find_by_handle, object) ? 1 : 0;
}

ORVA_EXPORT(uint32_t) ORVA_ObjectList_Clear(ORVA_OBJECTLIST* list) {
    if (!list) return 0;
    // Held under the lock, so no other thread reads a handle that close_all has already closed but
    // not yet cleared.
    ORVA_Array_Lock(list->objects);
    close_all(list);
    ORVA_Array_Clear(list->objects);
    ORVA_Array_Unlock(list->objects);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_ObjectList_Lookup(ORVA_OBJECTLIST* list, const ORVA_GUID* guid, ORVA_HANDLE* out) {
    if (!list || !guid || !out) return 0;
    ORVA_Array_Lock(list->objects);
    const uint32_t index = index_of_guid(list, *guid);
    *out = index == kNotFound ? nullptr : object_at(list, index);
    ORVA_Array_Unlock(list->objects);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_ObjectList_Get(ORVA_OBJECTLIST* list, uint32_t index, ORVA_HANDLE* out) {
    if (!list || !out) return 0;
    // Reads straight from the array, without taking the list's lock.
    return ORVA_Array_Get(list->objects, index, out);
}

ORVA_EXPORT(uint32_t) ORVA_ObjectList_Count(ORVA_OBJECTLIST* list) { return list ? ORVA_Array_GetCount(list->objects) : 0; }
