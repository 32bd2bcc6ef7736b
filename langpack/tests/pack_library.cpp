/*
 * Loads a built pack with the platform loader, LoadLibraryW or dlopen, and binds its five exports
 * by name into PackExports. A PackLibrary owns its module handle and unloads it in its destructor;
 * copying is deleted so the handle is closed once. built_pack finds the pack next to the running
 * test executable and loads it once, on first use.
 */
#include "pack_library.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#  include <limits.h>
#  include <unistd.h>
#endif

#include <vector>

namespace lingpak_test {
namespace {

#if defined(_WIN32)
void* open_library(const std::string& path) {
    // With a length of -1 the count includes the terminator; the first call only sizes the buffer
    // for the second.
    const int chars = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    if (chars <= 0) {
        return nullptr;
    }
    std::vector<wchar_t> wide(static_cast<size_t>(chars));
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), chars);
    return reinterpret_cast<void*>(LoadLibraryW(wide.data()));
}

void* find_symbol(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void close_library(void* handle) {
    FreeLibrary(static_cast<HMODULE>(handle));
}
#else
void* open_library(const std::string& path) {
    // RTLD_NOW resolves every symbol at load, so an unresolved import fails here rather than at a
    // later call; RTLD_LOCAL keeps the pack's symbols out of the global namespace.
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* find_symbol(void* handle, const char* name) {
    return dlsym(handle, name);
}

void close_library(void* handle) {
    dlclose(handle);
}
#endif

// Converts the looked-up address to the function-pointer type of the field it fills; a missing
// name leaves that field null.
template <typename Proc>
void bind(void* handle, const char* name, Proc& proc) {
    proc = reinterpret_cast<Proc>(find_symbol(handle, name));
}

}  // namespace

PackLibrary::PackLibrary(const std::string& path) : handle_(open_library(path)) {
    // If the load fails, all five export pointers stay null and complete() reports false.
    if (handle_ == nullptr) {
        return;
    }
    bind(handle_, "ZPL_HV_Init", exports_.init);
    bind(handle_, "ZPL_HV_Parse", exports_.parse);
    bind(handle_, "ZPL_HV_Release", exports_.release);
    bind(handle_, "ZPL_HV_GetFlagName", exports_.get_flag_name);
    bind(handle_, "ZPL_HV_GetSoundPath", exports_.get_sound_path);
}

PackLibrary::~PackLibrary() {
    if (handle_ != nullptr) {
        close_library(handle_);
    }
}

bool PackLibrary::complete() const {
    return handle_ != nullptr && exports_.init != nullptr && exports_.parse != nullptr &&
           exports_.release != nullptr && exports_.get_flag_name != nullptr && exports_.get_sound_path != nullptr;
}

std::string program_folder() {
#if defined(_WIN32)
    std::vector<wchar_t> wide(32768);
    const DWORD chars = GetModuleFileNameW(nullptr, wide.data(), static_cast<DWORD>(wide.size()));
    // Zero means failure; a count equal to the buffer size means the path was cut off.
    if (chars == 0 || chars >= wide.size()) {
        return ".";
    }
    // The count passed excludes the terminator, so the UTF-8 string gets no trailing NUL; the
    // first call sizes it and the second fills it.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(chars), nullptr, 0, nullptr, nullptr);
    std::string path(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(chars), &path[0], bytes, nullptr, nullptr);
    const size_t slash = path.find_last_of("\\/");
#else
    char buffer[PATH_MAX];
    // readlink does not terminate its output, so the returned length is what builds the string.
    const ssize_t bytes = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (bytes <= 0) {
        return ".";
    }
    const std::string path(buffer, static_cast<size_t>(bytes));
    const size_t slash = path.find_last_of('/');
#endif
    // A path with no separator falls back to the current folder, ".".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string in_program_folder(const std::string& name) {
#if defined(_WIN32)
    return program_folder() + "\\" + name;
#else
    return program_folder() + "/" + name;
#endif
}

const PackLibrary& built_pack() {
    // A function-local static is built on the first call, thread-safely from C++11, and is shared
    // by every test until the program exits.
    static const PackLibrary library(in_program_folder(LINGPAK_FILE_NAME));
    return library;
}

}  // namespace lingpak_test
