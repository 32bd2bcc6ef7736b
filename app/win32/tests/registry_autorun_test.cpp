// The Run value in the real registry (a Wine prefix in the test runs).
#include <gtest/gtest.h>

#include <windows.h>

#include "registry_autorun.h"

namespace horavox {
namespace {

// Reads the value with the plain registry calls, apart from the store.
bool ReadRawRunValue(std::wstring* data, DWORD* type) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return false;
    }
    // The buffer is zero-filled and 600 wide characters long.
    wchar_t buffer[600] = {};
    // One wide character is held back from the byte count, so whatever the value holds is always
    // followed by a zero.
    DWORD bytes = sizeof buffer - sizeof(wchar_t);
    const LSTATUS status =
        RegQueryValueExW(key, L"ZPL_HV_Tray", nullptr, type, reinterpret_cast<BYTE*>(buffer), &bytes);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return false;
    *data = std::wstring(buffer, bytes / sizeof(wchar_t));
    return true;
}

TEST(RegistryAutorun, AppliesAndRemovesTheQuotedRunValue) {
    RegistryAutorunStore store;
    const std::wstring program = L"C:\\Program Files\\Horavox\\Horavox.exe";
    // Passing true writes the Run value for the program path given.
    ASSERT_TRUE(ApplyAutorun(store, true, program)) << "the test prefix grants HKLM writes";

    std::wstring raw;
    DWORD type = 0;
    ASSERT_TRUE(ReadRawRunValue(&raw, &type));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The path is quoted because it contains a space; the value also carries the /tray argument.
    const std::wstring expected = L"\"C:\\Program Files\\Horavox\\Horavox.exe\" /tray";
    EXPECT_EQ(raw, expected + L'\0') << "stored with its terminating zero";
    HvString read;
    ASSERT_TRUE(store.ReadRunValue(&read));
    EXPECT_EQ(read, expected);

    // Passing false removes the value.
    EXPECT_TRUE(ApplyAutorun(store, false, program));
    // After removal, both the raw read and the store's own read find nothing.
    EXPECT_FALSE(ReadRawRunValue(&raw, &type));
    EXPECT_FALSE(store.ReadRunValue(&read));
    EXPECT_FALSE(store.DeleteRunValue()) << "nothing left to delete";
}

}  // namespace
}  // namespace horavox
