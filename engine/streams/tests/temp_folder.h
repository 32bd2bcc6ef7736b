// A fresh folder under the system's temporary folder, removed with its
// contents at the end of the test.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "orva.h"

using WideString = std::basic_string<ORVA_WCHAR>;

// On Windows this is the native wide form of the path, elsewhere its UTF-16 form; ORVA_WCHAR has
// to be that string's character type for the return to compile.
inline WideString wide(const std::filesystem::path& path) {
#if defined(_WIN32)
    return path.wstring();
#else
    return path.u16string();
#endif
}

// Each byte becomes one character with no decoding, so only ASCII text keeps its meaning.
inline WideString wide(const char* ascii) {
    WideString out;
    for (; *ascii; ++ascii) out += ORVA_WCHAR(*ascii);
    return out;
}

class TempFolder {
public:
    TempFolder() {
        // The steady clock's tick count gives folders made at different moments different names.
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = std::filesystem::temp_directory_path() / ("orva-stream-test-" + std::to_string(ticks));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // Removal errors go into the error_code and are dropped, so the destructor never throws.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Without copies, only one object ever removes the folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
