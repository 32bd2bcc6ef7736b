/*
 * Loads shared libraries by UTF-16 path through dlopen, binding every symbol at once and keeping
 * them out of the global namespace; lookup and release do nothing with a null library.
 */
#include <dlfcn.h>

#include "platform/platform.h"
#include "platform/posix/native_path.h"

namespace orva::platform {

void* library_load(const ORVA_WCHAR* path) {
    std::string native;
    if (!native_path(path, &native)) return nullptr;
    return dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* library_symbol(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

void library_release(void* library) {
    if (library) dlclose(library);
}

}  // namespace orva::platform
