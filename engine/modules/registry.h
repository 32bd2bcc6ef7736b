// Internals of the module registry shared by the registry, the factories,
// object lists and plug-in loading.
#pragma once

#include "orva.h"

namespace orva::modules {

bool same_guid(const ORVA_GUID& a, const ORVA_GUID& b);

// The descriptor a module main reports, or 0 for a missing main.
const ORVA_MODULE_DESCRIPTOR* descriptor_of(ORVA_MODULE_MAIN* main);

// The descriptor behind a module object's header, or 0 when the object
// does not offer one.
const ORVA_MODULE_DESCRIPTOR* descriptor_of_object(ORVA_HANDLE object);

// Asks the module main for a new object and stamps the kind word that
// belongs to the module's type over whatever the module wrote. 0 when the
// module creates nothing.
ORVA_HANDLE create_module_object(ORVA_MODULE_MAIN* main, ORVA_INSTANCE* instance);

// The module record a node of a list of module records holds (0 for a null
// node or a node of another list).
ORVA_MODULE_RECORD* record_at(ORVA_LINKLIST* list, ORVA_LISTNODE* node);

// The first record of a list of module records whose module has that GUID,
// or 0.
ORVA_MODULE_RECORD* find_module(ORVA_LINKLIST* list, const ORVA_GUID& guid);

// First node of a list whose item is exactly that record.
ORVA_LISTNODE* find_item(ORVA_LINKLIST* list, const void* record);

// Registers a module, from a plug-in or (plugin 0) from the host. Returns
// the new record, or 0 with the last error set; the registry is unchanged
// on failure. *guid receives the module's GUID when it could be read.
ORVA_MODULE_RECORD* register_module(ORVA_INSTANCE* instance, ORVA_GETMAINPROC get_main, ORVA_PLUGIN* plugin,
                                    ORVA_GUID* guid);

}  // namespace orva::modules
