// Loads a built language pack by path, as the program does, and binds its
// five exports by name. Tests see the pack only through these.
#ifndef LINGPAK_TESTS_PACK_LIBRARY_H
#define LINGPAK_TESTS_PACK_LIBRARY_H

#include "lingpak.h"

#include <string>

namespace lingpak_test {

struct PackExports {
    ZPL_HV_InitProc init = nullptr;
    ZPL_HV_ParseProc parse = nullptr;
    ZPL_HV_ReleaseProc release = nullptr;
    ZPL_HV_GetFlagNameProc get_flag_name = nullptr;
    ZPL_HV_GetSoundPathProc get_sound_path = nullptr;
};

class PackLibrary {
public:
    explicit PackLibrary(const std::string& path);
    ~PackLibrary();
    PackLibrary(const PackLibrary&) = delete;
    PackLibrary& operator=(const PackLibrary&) = delete;

    // True when the library loaded and all five exports were found.
    bool complete() const;
    const PackExports& exports() const { return exports_; }

private:
    void* handle_ = nullptr;
    PackExports exports_;
};

// The folder of the running test executable, without a trailing separator.
std::string program_folder();

// program_folder() joined with a file or folder name.
std::string in_program_folder(const std::string& name);

// The pack this build made, loaded once from the program folder.
const PackLibrary& built_pack();

}  // namespace lingpak_test

#endif
