/*
 * Tries the shell first and falls back to the registry: reads the ".htm" file type, then that
 * type's open command, rewrites it with BrowserCommandLine and starts it directly. Each missing
 * key, wrong value type or failed start just returns.
 */
#include "web_opener.h"

#include <shellapi.h>

#include <vector>

namespace horavox::ui {

const wchar_t kMakerAddress[] = L"https://horavox.example/";

namespace {

// Byte limit for a read value; the buffer holds one extra wide char, so the text stays terminated
// even when the registry stored it without a zero.
constexpr DWORD kRegistryValueBytes = 260;

bool ReadDefaultValue(HKEY root, const std::wstring& key, std::wstring* value) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return false;
    std::vector<wchar_t> data(kRegistryValueBytes / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = kRegistryValueBytes;
    DWORD type = 0;
    const LONG result = RegQueryValueExW(opened, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &bytes);
    RegCloseKey(opened);
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
    *value = data.data();
    return true;
}

}  // namespace

std::wstring BrowserCommandLine(const std::wstring& open_command, const std::wstring& address) {
    std::wstring command = open_command;
    size_t cut = command.find(L"\"%1\"");
    if (cut == std::wstring::npos) cut = command.find(L"%1");
    // For "C:\b.exe" "%1" the cut falls before the quoted %1, leaving "C:\b.exe" with a trailing
    // blank, so the result has two blanks before the address.
    if (cut != std::wstring::npos) command.resize(cut);
    return command + L" " + address;
}

void OpenWebPage(const std::wstring& address, int show_mode) {
    if (address.empty()) return;
    const auto shell = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"new", L"iexplore", address.c_str(), nullptr, show_mode));
    // The shell reports success with any value above 32.
    if (shell > 32) return;
    std::wstring type;
    std::wstring open_command;
    if (!ReadDefaultValue(HKEY_CLASSES_ROOT, L".htm", &type)) return;
    if (!ReadDefaultValue(HKEY_CLASSES_ROOT, type + L"\\shell\\open\\command", &open_command)) return;
    std::wstring command = BrowserCommandLine(open_command, address);
    // The registered command runs as it is written there, like the shell
    // would run it; only the address is ours.
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = WORD(show_mode);
    PROCESS_INFORMATION process{};
    // Both handles close at once; the browser is never waited for.
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

}  // namespace horavox::ui
