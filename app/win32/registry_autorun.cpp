/*
 * Keeps the program's autostart command as a string value under the machine-wide Run key. Every
 * call opens the key itself and closes it before returning, so no handle outlives a call, and a
 * failure to open, write, delete or read returns false.
 */
#include "registry_autorun.h"

#include <windows.h>

namespace horavox {

namespace {

const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kValueName[] = L"ZPL_HV_Tray";

// Opened with the rights the program always asked for; without
// administrative rights this fails and nothing is changed.
HKEY OpenRunKey() {
    HKEY key = nullptr;
    const REGSAM rights = KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, rights, &key) != ERROR_SUCCESS) return nullptr;
    return key;
}

}  // namespace

bool RegistryAutorunStore::SetRunValue(const HvString& data) {
    HKEY key = OpenRunKey();
    if (key == nullptr) return false;
    const DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));  // with the terminating zero
    const LSTATUS status =
        RegSetValueExW(key, kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()), bytes);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

bool RegistryAutorunStore::DeleteRunValue() {
    HKEY key = OpenRunKey();
    if (key == nullptr) return false;
    const LSTATUS status = RegDeleteValueW(key, kValueName);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

bool RegistryAutorunStore::ReadRunValue(HvString* data) {
    HKEY key = OpenRunKey();
    if (key == nullptr) return false;
    DWORD type = 0;
    DWORD bytes = 0;
    // This first query only asks for the size; a missing value or one that is not REG_SZ is
    // refused before anything is read.
    LSTATUS status = RegQueryValueExW(key, kValueName, nullptr, &type, nullptr, &bytes);
    if (status != ERROR_SUCCESS || type != REG_SZ) {
        RegCloseKey(key);
        return false;
    }
    // One spare wide char keeps the buffer terminated even if the stored data lacks its zero.
    std::wstring buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    status = RegQueryValueExW(key, kValueName, nullptr, &type, reinterpret_cast<BYTE*>(&buffer[0]), &bytes);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return false;
    // A stored "cmd" plus its zero is 8 bytes, so 4 chars, then 3 once the zero is popped.
    buffer.resize(bytes / sizeof(wchar_t));
    while (!buffer.empty() && buffer.back() == L'\0') buffer.pop_back();
    // A null pointer still gets true, which only tells that the value exists.
    if (data != nullptr) *data = buffer;
    return true;
}

}  // namespace horavox
