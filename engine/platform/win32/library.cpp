/*
 * Wraps the Win32 module loader: a null path or library makes each call return null or do nothing
 * instead of reaching the system.
 */
#include <windows.h>

#include "platform/platform.h"

namespace orva::platform {

void* library_load(const ORVA_WCHAR* path) { return path ? LoadLibraryW(path) : nullptr; }

void* library_symbol(void* library, const char* name) {
    return library ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name)) : nullptr;
}

void library_release(void* library) {
    if (library) FreeLibrary(static_cast<HMODULE>(library));
}

}  // namespace orva::platform
