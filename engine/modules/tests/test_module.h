// Module mains, descriptors and objects for tests: what a plug-in offers,
// written against orva.h alone.
#pragma once

#include "orva.h"

namespace test_module {

// main_info and main_create both cast the main's pointer back to the whole module, so main must
// stay first.
struct TestModule {
    ORVA_MODULE_MAIN main;  // first: the main's address is the module's
    ORVA_MODULE_DESCRIPTOR descriptor;
    bool creates_objects;
};

// The header comes first so that the engine can read any TestObject as a module object header;
// payload is zeroed by Calloc and never set.
struct TestObject {
    ORVA_MODULE_OBJECT_HEADER header;
    uint32_t payload;
};

inline const ORVA_MODULE_DESCRIPTOR* ORVA_CALLBACK main_info(ORVA_MODULE_MAIN* main) {
    return &reinterpret_cast<TestModule*>(main)->descriptor;
}
inline uint32_t ORVA_CALLBACK main_has_window(ORVA_MODULE_MAIN*, uint32_t id) { return id == 7 ? 1 : 0; }
// Sums its three arguments where object_show_window multiplies them, so a test can tell from the
// result which callback the engine called.
inline uint32_t ORVA_CALLBACK main_show_window(ORVA_MODULE_MAIN*, uintptr_t a, uintptr_t b, uintptr_t c) {
    return uint32_t(a + b + c);
}

inline const ORVA_MODULE_DESCRIPTOR* ORVA_CALLBACK object_info(ORVA_HANDLE object) {
    return main_info(static_cast<TestObject*>(object)->header.Main);
}
inline uint32_t ORVA_CALLBACK object_has_window(ORVA_HANDLE, uint32_t id) { return id == 7 ? 1 : 0; }
inline uint32_t ORVA_CALLBACK object_show_window(ORVA_HANDLE, uintptr_t a, uintptr_t b, uintptr_t c) {
    return uint32_t(a * b * c);
}
// Frees through the Owner kept in the object's header, the instance whose Calloc made the object.
inline void ORVA_CALLBACK object_close(ORVA_HANDLE object) {
    static_cast<TestObject*>(object)->header.Header.Owner->Free(object);
}

// Makes nothing for modules built with creates_objects false; otherwise it fills the header, with
// the back-pointer to main that object_info needs to find the descriptor.
inline ORVA_HANDLE ORVA_CALLBACK main_create(ORVA_MODULE_MAIN* main, ORVA_INSTANCE* instance) {
    if (!reinterpret_cast<TestModule*>(main)->creates_objects) return nullptr;
    auto* object = static_cast<TestObject*>(instance->Calloc(1, sizeof(TestObject)));
    if (!object) return nullptr;
    // A wrong kind word on purpose: the engine stamps the right one.
    object->header.Header = ORVA_HANDLE_HEADER{object_close, 0x12345678u, instance};
    object->header.GetModuleInfo = object_info;
    object->header.HasWindow = object_has_window;
    object->header.ShowWindow = object_show_window;
    object->header.Main = main;
    return object;
}

// Every GUID shares one pattern in which only Data1 varies. Names are cut to
// ORVA_MODULE_NAME_CHARS - 1 characters, and the zero-initialized descriptor keeps the last slot
// 0. UserData repeats the GUID number.
inline TestModule make_module(uint32_t type, uint32_t guid, const char* name, bool creates_objects) {
    TestModule module{};
    module.main = ORVA_MODULE_MAIN{main_info, main_has_window, main_show_window, main_create};
    module.descriptor.Type = type;
    module.descriptor.Guid = ORVA_GUID{guid, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
    module.descriptor.Version = 0x0100;
    for (int i = 0; name[i] && i < ORVA_MODULE_NAME_CHARS - 1; ++i) module.descriptor.Name[i] = ORVA_WCHAR(name[i]);
    module.descriptor.UserData = guid;
    module.creates_objects = creates_objects;
    return module;
}

// A module whose objects come from `create`.
inline TestModule make_module_creating(uint32_t type, uint32_t guid, const char* name,
                                       decltype(ORVA_MODULE_MAIN::CreateObject) create) {
    // Keeps make_module's other callbacks and replaces only CreateObject.
    TestModule module = make_module(type, guid, name, true);
    module.main.CreateObject = create;
    return module;
}

}  // namespace test_module
