// Driving the built Horavox.exe from outside, as a user would: a program
// folder of its own in the temporary folder, processes started in it, and
// its windows found and waited for (never a fixed sleep).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace program_driver {

namespace fs = std::filesystem;

extern const wchar_t kSettingsCaption[];
constexpr WPARAM kExitCommand = 40005;
constexpr WPARAM kShowCommand = 40006;
constexpr UINT kTrayNotify = 0x5220;
constexpr DWORD kPatienceMs = 20000;

// The folder of the running test program: the build's program folder.
fs::path BuildFolder();

bool WaitFor(const std::function<bool()>& condition, DWORD timeout_ms = kPatienceMs);

std::wstring TextOf(HWND window);

// The text of a dialog's control through WM_GETTEXT, which reaches edit
// boxes of another process too.
std::wstring ControlText(HWND dialog, int id);

// Sets a check box of another process and tells its dialog, as a click does.
void ClickCheckBox(HWND dialog, int id, bool checked);

// The top-level windows of a class in a process; hidden ones too when asked.
std::vector<HWND> WindowsOf(DWORD process_id, const wchar_t* class_name, bool hidden_too = false);
// Its dialog windows (class #32770).
std::vector<HWND> DialogsOf(DWORD process_id, bool hidden_too = false);
HWND FindDialog(DWORD process_id, const std::function<bool(HWND)>& match, bool hidden_too = false);
bool HasChildText(HWND window, const std::wstring& text);

// Right-clicks the tray icon of the program whose settings window is
// `settings` and returns the menu's window once it is open; null if none.
HWND OpenTrayMenu(DWORD process_id, HWND settings);

// A block of memory in another process, for the messages of common
// controls that carry pointers.
class RemoteBlock {
public:
    RemoteBlock(DWORD process_id, size_t size);
    ~RemoteBlock();
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;

    char* address() const { return address_; }
    bool Write(const void* data, size_t size, size_t offset = 0);
    bool Read(void* data, size_t size, size_t offset = 0) const;

private:
    HANDLE process_ = nullptr;
    char* address_ = nullptr;
};

// List views of another process: a cell's text, and selecting a row.
std::wstring ListCellText(DWORD process_id, HWND list, int row, int column);
void SelectListRow(DWORD process_id, HWND list, int row);

// A program folder with Horavox.exe, its libraries and the pack, removed
// with every process the test started in it.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Also copies the folder of recordings.
    void AddRecordings();

    PROCESS_INFORMATION Start(const std::wstring& arguments = L"");

    // The settings window once it exists (and, unless hidden ones count, is
    // shown), answering messages.
    HWND WaitForSettingsWindow(DWORD process_id, bool hidden_too = false);

    static bool Ended(const PROCESS_INFORMATION& process);

    fs::path folder;
    std::vector<PROCESS_INFORMATION> processes;
};

}  // namespace program_driver
