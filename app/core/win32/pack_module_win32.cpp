// Win32 implementation of pack_module.h.
#include "pack_module.h"

#include <windows.h>

namespace horavox {

// An empty path returns null without calling LoadLibraryW. The handle is an HMODULE carried as
// void*.
void* LoadPackModule(const HvString& path) {
    if (path.empty()) return nullptr;
    return reinterpret_cast<void*>(::LoadLibraryW(path.c_str()));
}

// A null module or a null name gives null.
void* FindPackExport(void* module, const char* name) {
    if (module == nullptr || name == nullptr) return nullptr;
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(module), name));
}

// A null module is ignored.
void UnloadPackModule(void* module) {
    if (module != nullptr) ::FreeLibrary(static_cast<HMODULE>(module));
}

}  // namespace horavox
