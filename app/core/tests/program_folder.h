// The folder of the running test program: the build's program folder, which
// holds the pack, the plug-ins and the recordings as an installed program's
// folder does.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <limits.h>
#include <unistd.h>
#endif

#include "text.h"

namespace horavox {

inline std::filesystem::path TestProgramFolder() {
#if defined(_WIN32)
    std::vector<wchar_t> path(32768);
    const DWORD chars = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    return std::filesystem::path(std::wstring(path.data(), chars)).parent_path();
#else
    char path[PATH_MAX];
    const ssize_t bytes = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return std::filesystem::path(std::string(path, bytes > 0 ? size_t(bytes) : 0)).parent_path();
#endif
}

// A file of that folder as stored text.
inline HvString InTestProgramFolder(const char* name) {
#if defined(_WIN32)
    return (TestProgramFolder() / name).wstring();
#else
    return (TestProgramFolder() / name).u16string();
#endif
}

}  // namespace horavox
