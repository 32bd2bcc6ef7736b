#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "platform/platform.h"
#include "platform/posix/native_path.h"

namespace orva::platform {

bool list_directory(const ORVA_WCHAR* directory, DirectoryVisitor visit, void* context) {
    std::string folder;
    if (!native_path(directory, &folder)) return false;
    DIR* listing = opendir(folder.c_str());
    if (!listing) return false;
    if (folder.back() != '/') folder += '/';
    while (const dirent* entry = readdir(listing)) {
        bool is_directory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info;
            is_directory = stat((folder + entry->d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        const std::u16string name = utf16_from_native(entry->d_name);
        if (!visit(context, name.c_str(), is_directory)) break;
    }
    closedir(listing);
    return true;
}

void fold_path_case(ORVA_WCHAR*) {}

}  // namespace orva::platform
