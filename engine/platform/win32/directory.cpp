#include <windows.h>

#include <string>

#include "platform/platform.h"

namespace orva::platform {

namespace {

// Links and junctions count as linked folders, and so does a reparse point
// whose tag the listing leaves out (Wine shows Unix links so): other reparse
// points on folders (cloud placeholders, deduplicated folders) hold their
// own files.
EntryKind kind_of(const WIN32_FIND_DATAW& entry) {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return EntryKind::kFile;
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return EntryKind::kFolder;
    const DWORD tag = entry.dwReserved0;  // the reparse tag, when the attribute is set
    const bool link = tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT || tag == 0;
    return link ? EntryKind::kLinkedFolder : EntryKind::kFolder;
}

}  // namespace

bool list_directory(const ORVA_WCHAR* directory, DirectoryVisitor visit, void* context) {
    if (!directory || !*directory) return false;
    std::wstring pattern = directory;
    if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L"*.*";
    WIN32_FIND_DATAW entry;
    HANDLE listing = FindFirstFileW(pattern.c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE) return false;
    do {
        if (!visit(context, entry.cFileName, kind_of(entry))) break;
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
    return true;
}

// The invariant locale's lower-case mapping, the one NTFS names follow.
void fold_path_case(ORVA_WCHAR* text) {
    if (!text || !*text) return;
    const int length = lstrlenW(text);
    std::wstring lower(size_t(length), L'\0');
    if (LCMapStringW(LOCALE_INVARIANT, LCMAP_LOWERCASE, text, length, &lower[0], length) == length)
        lower.copy(text, size_t(length));
}

}  // namespace orva::platform
