#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "platform/platform.h"
#include "platform/posix/native_path.h"

namespace orva::platform {

namespace {

// d_type answers for most file systems without another call; a link, or a
// file system that leaves the type unknown, is asked with lstat and stat.
EntryKind kind_of(const std::string& path, unsigned char type) {
    if (type == DT_DIR) return EntryKind::kFolder;
    if (type != DT_UNKNOWN && type != DT_LNK) return EntryKind::kFile;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return EntryKind::kFile;
    const bool link = S_ISLNK(info.st_mode);
    if (link && stat(path.c_str(), &info) != 0) return EntryKind::kFile;  // a dangling link
    if (!S_ISDIR(info.st_mode)) return EntryKind::kFile;
    return link ? EntryKind::kLinkedFolder : EntryKind::kFolder;
}

}  // namespace

bool list_directory(const ORVA_WCHAR* directory, DirectoryVisitor visit, void* context) {
    std::string folder;
    if (!native_path(directory, &folder)) return false;
    DIR* listing = opendir(folder.c_str());
    if (!listing) return false;
    if (folder.back() != '/') folder += '/';
    while (const dirent* entry = readdir(listing)) {
        const EntryKind kind = kind_of(folder + entry->d_name, entry->d_type);
        const std::u16string name = utf16_from_native(entry->d_name);
        if (!visit(context, name.c_str(), kind)) break;
    }
    closedir(listing);
    return true;
}

void fold_path_case(ORVA_WCHAR*) {}

}  // namespace orva::platform
