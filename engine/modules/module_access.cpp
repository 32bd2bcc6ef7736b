// Accessors over module records (ORVA_Module_), over the header of module
// objects (ORVA_Object_) and over module mains (ORVA_PlusObject_).
#include "core/handle.h"
#include "core/last_error.h"
#include "modules/registry.h"

using namespace orva;
using namespace orva::modules;

namespace {

// Copies a descriptor text into at most bytes / 2 wide characters; the
// terminator is written only where room is left.
void copy_text(ORVA_WCHAR* buffer, uint32_t bytes, const ORVA_WCHAR* text, uint32_t capacity) {
    // The buffer size is in bytes and each wide character takes two. For example, bytes 9 gives 4
    // characters, so "Mixer" is copied as "Mixe" with no terminator, while bytes 12 gives 6
    // characters and stores "Mixer" followed by 0.
    const uint32_t chars = bytes / 2;
    uint32_t i = 0;
    // capacity is the field's fixed size, so reading stops there even when the descriptor field
    // has no terminator.
    for (; i < chars && i < capacity && text[i]; ++i) buffer[i] = text[i];
    if (i < chars) buffer[i] = 0;
}

// Picks which descriptor text to copy; each text has its own fixed capacity.
enum class Text { Name, Describe, Copyright };

void copy_text(ORVA_WCHAR* buffer, uint32_t bytes, const ORVA_MODULE_DESCRIPTOR& d, Text which) {
    switch (which) {
        case Text::Name: return copy_text(buffer, bytes, d.Name, ORVA_MODULE_NAME_CHARS);
        case Text::Describe: return copy_text(buffer, bytes, d.Describe, ORVA_MODULE_DESCRIBE_CHARS);
        case Text::Copyright: return copy_text(buffer, bytes, d.Copyright, ORVA_MODULE_COPYRIGHT_CHARS);
    }
}

// The descriptor of a valid module object, or 0 with the last error set.
const ORVA_MODULE_DESCRIPTOR* object_descriptor(ORVA_HANDLE object, bool has_out) {
    // The handle is checked first, so a bad handle reports its own error before the out pointer is
    // looked at.
    if (!check_module_object(object)) return nullptr;
    // has_out arrives as a bool, so one helper serves outputs of every type. The text calls pass
    // buffer && bytes != 0, which makes a zero-byte buffer an INVALID_ARGUMENT.
    if (!has_out) return fail_null<const ORVA_MODULE_DESCRIPTOR>(ORVA_ERROR_INVALID_ARGUMENT);
    const ORVA_MODULE_DESCRIPTOR* descriptor = descriptor_of_object(object);
    // A valid object whose descriptor cannot be found reports NO_OPERATION.
    if (!descriptor) return fail_null<const ORVA_MODULE_DESCRIPTOR>(ORVA_ERROR_NO_OPERATION);
    return descriptor;
}

// Module mains are trusted as the engine finds them; a null main or out
// pointer is refused without a last error.
const ORVA_MODULE_DESCRIPTOR* main_descriptor(ORVA_MODULE_MAIN* main, const void* out) {
    // Only out is tested here; main goes to descriptor_of as given.
    return out ? descriptor_of(main) : nullptr;
}

}  // namespace

// ---- module records ---------------------------------------------------------

ORVA_EXPORT(uint32_t) ORVA_Module_GetModuleMain(ORVA_MODULE_RECORD* record, ORVA_MODULE_MAIN** out) {
    // The record accessors test the record and out pointers, then use record->Main without further
    // checks.
    if (!record || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = record->Main;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Module_GetModuleGuid(ORVA_MODULE_RECORD* record, ORVA_GUID* out) {
    if (!record || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    const ORVA_MODULE_DESCRIPTOR* descriptor = descriptor_of(record->Main);
    // A record whose main yields no descriptor reports NO_OPERATION.
    if (!descriptor) return fail(ORVA_ERROR_NO_OPERATION);
    *out = descriptor->Guid;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Module_GetModuleInfo(ORVA_MODULE_RECORD* record, ORVA_MODULE_DESCRIPTOR* out) {
    if (!record || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    const ORVA_MODULE_DESCRIPTOR* descriptor = descriptor_of(record->Main);
    if (!descriptor) return fail(ORVA_ERROR_NO_OPERATION);
    *out = *descriptor;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Module_CreateModuleObject(ORVA_MODULE_RECORD* record, ORVA_HANDLE* out) {
    if (!record || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = create_module_object(record->Main, record->Header.Owner);
    return 1;
}

// ---- module objects ---------------------------------------------------------

ORVA_EXPORT(uint32_t) ORVA_Object_GetModuleInfo(ORVA_HANDLE object, ORVA_MODULE_DESCRIPTOR* out) {
    const ORVA_MODULE_DESCRIPTOR* d = object_descriptor(object, out != nullptr);
    if (!d) return 0;
    *out = *d;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Object_GetModuleGUID(ORVA_HANDLE object, ORVA_GUID* out) {
    const ORVA_MODULE_DESCRIPTOR* d = object_descriptor(object, out != nullptr);
    if (!d) return 0;
    *out = d->Guid;
    return 1;
}

static uint32_t object_text(ORVA_HANDLE object, ORVA_WCHAR* buffer, uint32_t bytes, Text which) {
    // A bytes value of 1 passes this test but holds no wide character, so nothing is written and
    // the call still reports 1.
    const ORVA_MODULE_DESCRIPTOR* d = object_descriptor(object, buffer && bytes != 0);
    if (!d) return 0;
    copy_text(buffer, bytes, *d, which);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Object_GetModuleName(ORVA_HANDLE object, ORVA_WCHAR* buffer, uint32_t bytes) {
    return object_text(object, buffer, bytes, Text::Name);
}

ORVA_EXPORT(uint32_t) ORVA_Object_GetModuleDescribe(ORVA_HANDLE object, ORVA_WCHAR* buffer, uint32_t bytes) {
    return object_text(object, buffer, bytes, Text::Describe);
}

ORVA_EXPORT(uint32_t) ORVA_Object_GetModuleCopyright(ORVA_HANDLE object, ORVA_WCHAR* buffer, uint32_t bytes) {
    return object_text(object, buffer, bytes, Text::Copyright);
}

ORVA_EXPORT(uint32_t) ORVA_Object_GetModuleType(ORVA_HANDLE object, uint32_t* out) {
    const ORVA_MODULE_DESCRIPTOR* d = object_descriptor(object, out != nullptr);
    if (!d) return 0;
    *out = d->Type;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Object_GetModuleVersion(ORVA_HANDLE object, uint32_t* out) {
    const ORVA_MODULE_DESCRIPTOR* d = object_descriptor(object, out != nullptr);
    if (!d) return 0;
    *out = d->Version;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Object_GetModuleUserData(ORVA_HANDLE object, uint32_t* out) {
    const ORVA_MODULE_DESCRIPTOR* d = object_descriptor(object, out != nullptr);
    if (!d) return 0;
    *out = d->UserData;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Object_HasWindow(ORVA_HANDLE object, uint32_t windowId, uint32_t* out) {
    if (!check_module_object(object)) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    // The cast to the header is valid only after check_module_object has accepted the handle.
    auto* header = static_cast<ORVA_MODULE_OBJECT_HEADER*>(object);
    // A module object without a HasWindow callback reports NO_OPERATION.
    if (!header->HasWindow) return fail(ORVA_ERROR_NO_OPERATION);
    *out = header->HasWindow(object, windowId);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Object_ShowWindow(ORVA_HANDLE object, uintptr_t a, uintptr_t b, uintptr_t c) {
    if (!check_module_object(object)) return 0;
    auto* header = static_cast<ORVA_MODULE_OBJECT_HEADER*>(object);
    if (!header->ShowWindow) return fail(ORVA_ERROR_NO_OPERATION);
    // a, b and c pass through uninterpreted, and the callback's result becomes the call's result.
    return header->ShowWindow(object, a, b, c);
}

// ---- module mains -------------------------------------------------------------

ORVA_EXPORT(uint32_t) ORVA_PlusObject_GetModuleInfo(ORVA_MODULE_MAIN* main, ORVA_MODULE_DESCRIPTOR* out) {
    const ORVA_MODULE_DESCRIPTOR* d = main_descriptor(main, out);
    if (!d) return 0;
    *out = *d;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_PlusObject_GetModuleGUID(ORVA_MODULE_MAIN* main, ORVA_GUID* out) {
    const ORVA_MODULE_DESCRIPTOR* d = main_descriptor(main, out);
    if (!d) return 0;
    *out = d->Guid;
    return 1;
}

static uint32_t main_text(ORVA_MODULE_MAIN* main, ORVA_WCHAR* buffer, uint32_t bytes, Text which) {
    // Unlike object_text, bytes is not checked here, so with bytes 0 or 1 nothing is written and
    // the call reports 1.
    const ORVA_MODULE_DESCRIPTOR* d = main_descriptor(main, buffer);
    if (!d) return 0;
    copy_text(buffer, bytes, *d, which);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_PlusObject_GetModuleName(ORVA_MODULE_MAIN* main, ORVA_WCHAR* buffer, uint32_t bytes) {
    return main_text(main, buffer, bytes, Text::Name);
}

ORVA_EXPORT(uint32_t) ORVA_PlusObject_GetModuleDescribe(ORVA_MODULE_MAIN* main, ORVA_WCHAR* buffer, uint32_t bytes) {
    return main_text(main, buffer, bytes, Text::Describe);
}

ORVA_EXPORT(uint32_t) ORVA_PlusObject_GetModuleCopyright(ORVA_MODULE_MAIN* main, ORVA_WCHAR* buffer, uint32_t bytes) {
    return main_text(main, buffer, bytes, Text::Copyright);
}

ORVA_EXPORT(uint32_t) ORVA_PlusObject_GetModuleType(ORVA_MODULE_MAIN* main, uint32_t* out) {
    const ORVA_MODULE_DESCRIPTOR* d = main_descriptor(main, out);
    if (!d) return 0;
    *out = d->Type;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_PlusObject_GetModuleVersion(ORVA_MODULE_MAIN* main, uint32_t* out) {
    const ORVA_MODULE_DESCRIPTOR* d = main_descriptor(main, out);
    if (!d) return 0;
    *out = d->Version;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_PlusObject_GetModuleUserData(ORVA_MODULE_MAIN* main, uint32_t* out) {
    const ORVA_MODULE_DESCRIPTOR* d = main_descriptor(main, out);
    if (!d) return 0;
    *out = d->UserData;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_PlusObject_HasWindow(ORVA_MODULE_MAIN* main, uint32_t windowId, uint32_t* out) {
    // Each of these refusals returns 0 without setting a last error, following main_descriptor's
    // rule.
    if (!main || !out || !main->HasWindow) return 0;
    *out = main->HasWindow(main, windowId);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_PlusObject_ShowWindow(ORVA_MODULE_MAIN* main, uintptr_t a, uintptr_t b, uintptr_t c) {
    if (!main || !main->ShowWindow) return 0;
    // The callback's result is returned as the call's result.
    return main->ShowWindow(main, a, b, c);
}
