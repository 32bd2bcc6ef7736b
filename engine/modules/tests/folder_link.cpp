#include "modules/tests/folder_link.h"

#if defined(_WIN32)
#include <windows.h>

#include <string>

namespace {

constexpr DWORD kAllowUnprivilegedCreate = 0x2;  // developer mode makes links without elevation

bool is_reparse_point(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

using UnixFileName = char*(CDECL*)(const WCHAR*);

// Wine's name of a Windows path in the Unix file system, or "" off Wine.
std::string unix_name_of(const std::filesystem::path& path) {
    const auto unix_name = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = unix_name ? unix_name(path.c_str()) : nullptr;
    const std::string result = name ? name : "";
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// Wine answers CreateSymbolicLinkW without making a link, shows Unix links
// as reparse points, and starts Unix programs: there Unix tools make and
// remove the link. A Unix program's process handle does not tell when it
// ends, so the caller waits for the effect.
bool run_unix(const std::wstring& program, const std::string& arguments) {
    std::wstring command = program;
    for (char c : arguments) command += wchar_t(static_cast<unsigned char>(c));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

template <typename Done>
bool wait_for(Done done) {
    for (int tries = 0; tries < 500; ++tries) {
        if (done()) return true;
        Sleep(10);
    }
    return false;
}

}  // namespace

bool make_folder_link(const std::filesystem::path& target, const std::filesystem::path& link) {
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | kAllowUnprivilegedCreate) &&
        is_reparse_point(link))
        return true;
    const std::string from = unix_name_of(target), to = unix_name_of(link);
    return !from.empty() && !to.empty() && run_unix(L"Z:\\bin\\ln", " -s \"" + from + "\" \"" + to + "\"") &&
           wait_for([&] { return is_reparse_point(link); });
}

bool remove_folder_link(const std::filesystem::path& link) {
    auto gone = [&] { return GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES; };
    if (RemoveDirectoryW(link.c_str()) && gone()) return true;
    const std::string name = unix_name_of(link);
    return !name.empty() && run_unix(L"Z:\\bin\\rm", " \"" + name + "\"") && wait_for(gone);
}

#else

bool make_folder_link(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code error;
    std::filesystem::create_directory_symlink(target, link, error);
    return !error;
}

bool remove_folder_link(const std::filesystem::path& link) {
    std::error_code error;
    return std::filesystem::remove(link, error) && !error;
}

#endif
