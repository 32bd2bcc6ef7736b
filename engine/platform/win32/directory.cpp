#include <windows.h>

#include <string>

#include "platform/platform.h"

namespace orva::platform {

bool list_directory(const ORVA_WCHAR* directory, DirectoryVisitor visit, void* context) {
    if (!directory || !*directory) return false;
    std::wstring pattern = directory;
    if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L"*.*";
    WIN32_FIND_DATAW entry;
    HANDLE listing = FindFirstFileW(pattern.c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE) return false;
    do {
        const bool is_directory = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!visit(context, entry.cFileName, is_directory)) break;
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
