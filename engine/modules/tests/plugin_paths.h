// Paths of the test plug-ins, which the build puts in the program folder
// (the tests' working directory).
#pragma once

#include <filesystem>
#include <string>

#include "orva.h"

using WidePath = std::basic_string<ORVA_WCHAR>;

inline WidePath wide(const std::filesystem::path& path) {
#if defined(_WIN32)
    return path.wstring();
#else
    return path.u16string();
#endif
}

inline std::filesystem::path program_folder() { return std::filesystem::current_path(); }

inline WidePath plugin_path(const char* file) { return wide(program_folder() / file); }
