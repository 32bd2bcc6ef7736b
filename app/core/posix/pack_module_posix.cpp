// POSIX implementation of pack_module.h over the dynamic loader.
#include "pack_module.h"

#include <dlfcn.h>

#include <string>

namespace horavox {

void* LoadPackModule(const HvString& path) {
    if (path.empty()) return nullptr;
    std::string native = Utf8FromText(path);
    for (char& c : native) {
        // Stored paths use '\' as their separator; the loader needs '/'.
        if (c == '\\') c = '/';
    }
    // RTLD_NOW resolves every symbol while loading, so a pack with unresolved references fails
    // here rather than during a later call.
    return ::dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* FindPackExport(void* module, const char* name) {
    if (module == nullptr || name == nullptr) return nullptr;
    return ::dlsym(module, name);
}

void UnloadPackModule(void* module) {
    if (module != nullptr) ::dlclose(module);
}

}  // namespace horavox
