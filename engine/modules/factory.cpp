// Factories: per module type, the list of all modules (newest first) and the
// host's selection of active modules (newest activation first).
#include "core/last_error.h"
#include "modules/registry.h"

using namespace orva;
using namespace orva::modules;

namespace {

// Marks that no position was given. Active and IsActive refuse it only when no GUID is given
// either.
constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

// A module named by GUID when one is given, else by its position.
ORVA_MODULE_RECORD* find_in(ORVA_LINKLIST* list, const ORVA_GUID* guid, uint32_t index) {
    // When a GUID is given, the index is ignored.
    if (guid) return find_module(list, *guid);
    return reinterpret_cast<ORVA_MODULE_RECORD*>(ORVA_LinkList_Get(list, index));
}

bool activate(ORVA_FACTORY* factory, ORVA_MODULE_RECORD* record) {
    // Pushing on top keeps the newest activation first. There is no test for an existing entry, so
    // activating an active record gives it a second entry.
    return ORVA_LinkList_PushTop(factory->Active, reinterpret_cast<uintptr_t>(record)) != nullptr;
}

}  // namespace

ORVA_EXPORT(uint32_t) ORVA_Factory_GetModuleCount(ORVA_FACTORY* factory, uint32_t* out) {
    if (!factory || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = ORVA_LinkList_GetCount(factory->Modules);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Factory_GetModuleByIndex(ORVA_FACTORY* factory, uint32_t index, ORVA_MODULE_RECORD** out) {
    if (!factory || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = reinterpret_cast<ORVA_MODULE_RECORD*>(ORVA_LinkList_Get(factory->Modules, index));
    // Reports 1 whatever the list returns for the index, so the caller must test *out.
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Factory_GetModuleByGUID(ORVA_FACTORY* factory, const ORVA_GUID* guid, ORVA_MODULE_RECORD** out) {
    if (!factory || !guid || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = find_module(factory->Modules, *guid);
    // Returns 0 when no module matches, without setting a last error.
    return *out ? 1 : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Factory_Active(ORVA_FACTORY* factory, const ORVA_GUID* guid, uint32_t index, ORVA_MODULE_RECORD** out) {
    if (!factory || !out || (!guid && index == kNoIndex)) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    ORVA_MODULE_RECORD* record = find_in(factory->Modules, guid, index);
    // If the record is not found or the push fails, this returns 0, *out is left untouched, and no
    // error is set here.
    if (!record || !activate(factory, record)) return 0;
    *out = record;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Factory_ActiveList(ORVA_FACTORY* factory, const ORVA_GUID* guids, uint32_t count, uint32_t* activated) {
    if (!factory || !guids || count == 0 || !activated) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    uint32_t added = 0;
    for (uint32_t i = 0; i < count; ++i) {
        ORVA_MODULE_RECORD* record = find_module(factory->Modules, guids[i]);
        // GUIDs that are not found are skipped. A GUID listed twice is pushed twice and counted
        // twice.
        if (record && activate(factory, record)) ++added;
    }
    *activated = added;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Factory_GetActiveList(ORVA_FACTORY* factory, ORVA_GUID* guids, uint32_t capacity, uint32_t* written) {
    if (!factory || !guids || !written) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    uint32_t n = 0;
    // The walk runs newest activation first and stops at capacity, so any further entries are left
    // out; written says how many were stored.
    for (ORVA_LISTNODE* node = ORVA_LinkList_GetTop(factory->Active); node && n < capacity; node = ORVA_LinkList_Next(factory->Active, node)) {
        const ORVA_MODULE_DESCRIPTOR* descriptor = descriptor_of(record_at(factory->Active, node)->Main);
        // A record without a descriptor is passed over and uses no slot in guids.
        if (descriptor) guids[n++] = descriptor->Guid;
    }
    *written = n;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Factory_IsActive(ORVA_FACTORY* factory, const ORVA_GUID* guid, uint32_t index, uint32_t* out) {
    if (!factory || !out || (!guid && index == kNoIndex)) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = find_in(factory->Active, guid, index) ? 1 : 0;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Factory_GetActiveModuleCount(ORVA_FACTORY* factory, uint32_t* out) {
    if (!factory || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = ORVA_LinkList_GetCount(factory->Active);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Factory_GetActiveModuleByIndex(ORVA_FACTORY* factory, uint32_t index, ORVA_MODULE_RECORD** out) {
    if (!factory || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = reinterpret_cast<ORVA_MODULE_RECORD*>(ORVA_LinkList_Get(factory->Active, index));
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Factory_GetActiveModuleByGUID(ORVA_FACTORY* factory, const ORVA_GUID* guid, ORVA_MODULE_RECORD** out) {
    if (!factory || !guid || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = find_module(factory->Active, *guid);
    // Unlike GetModuleByGUID, this reports 1 even when no active module matches; *out then holds
    // whatever find_module returned.
    return 1;
}
