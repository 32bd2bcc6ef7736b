// Horavox.exe started as a user starts it, in a program folder of its own,
// and driven from outside through its windows: the single-instance guard,
// the settings window from the pack's template, the modal loop, shutdown,
// and the message of a damaged installation.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const wchar_t kSettingsCaption[] = L"Zephyl语音报时器";
const wchar_t kDamagedInstall[] = L"文件可能已经破坏，请重新安装程序！";
constexpr DWORD kPatienceMs = 20000;

fs::path BuildFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(path).parent_path();
}

bool WaitFor(const std::function<bool()>& condition, DWORD timeout_ms = kPatienceMs) {
    const ULONGLONG end = GetTickCount64() + timeout_ms;
    while (!condition()) {
        if (GetTickCount64() > end) return false;
        Sleep(20);
    }
    return true;
}

std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// The dialog windows (class #32770) of a process.
std::vector<HWND> DialogsOf(DWORD process_id) {
    struct Search {
        DWORD process_id;
        std::vector<HWND> found;
    } search{process_id, {}};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (owner == s->process_id && wcscmp(name, L"#32770") == 0 && IsWindowVisible(window))
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindDialog(DWORD process_id, const std::function<bool(HWND)>& match) {
    for (HWND window : DialogsOf(process_id))
        if (match(window)) return window;
    return nullptr;
}

bool HasChildText(HWND window, const std::wstring& text) {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (TextOf(child) == text) return true;
    return false;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("horavox-program-" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* file : {"Horavox.exe", "orva.dll", "hvhook.dll", "lingpak.dat", "wavegate.dll", "pcmfeed.dll"})
            fs::copy_file(BuildFolder() / file, folder / file);
    }
    void TearDown() override {
        for (PROCESS_INFORMATION& process : processes) {
            if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, kPatienceMs);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    PROCESS_INFORMATION Start(const std::wstring& arguments = L"") {
        std::wstring command = L"\"" + (folder / "Horavox.exe").wstring() + L"\"";
        if (!arguments.empty()) command += L" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process{};
        EXPECT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   folder.wstring().c_str(), &startup, &process))
            << GetLastError();
        processes.push_back(process);
        return process;
    }

    HWND WaitForSettingsWindow(DWORD process_id) {
        HWND window = nullptr;
        WaitFor([&] {
            window = FindDialog(process_id, [](HWND w) { return TextOf(w) == kSettingsCaption; });
            return window != nullptr;
        });
        return window;
    }

    static bool Ended(const PROCESS_INFORMATION& process) {
        return WaitForSingleObject(process.hProcess, kPatienceMs) == WAIT_OBJECT_0;
    }

    fs::path folder;
    std::vector<PROCESS_INFORMATION> processes;
};

// The window comes from the pack's template; a
// second copy ends at once, also with "/tray", and shows nothing; Cancel
// ends one modal run and the window comes back; OK quits, and the program
// has written its settings file.
TEST_F(ProgramTest, OneCopyShowsItsWindowUntilItQuits) {
    const PROCESS_INFORMATION first = Start();
    HWND window = WaitForSettingsWindow(first.dwProcessId);
    ASSERT_NE(window, nullptr) << "no settings window";
    EXPECT_TRUE(HasChildText(window, L"闹钟管理中心"));
    EXPECT_TRUE(fs::exists(folder / "hvc.config"));

    for (const wchar_t* arguments : {L"", L"/tray"}) {
        const PROCESS_INFORMATION second = Start(arguments);
        ASSERT_TRUE(Ended(second)) << "a second copy kept running";
        DWORD exit_code = 1;
        GetExitCodeProcess(second.hProcess, &exit_code);
        EXPECT_EQ(exit_code, 0u);
        EXPECT_TRUE(DialogsOf(second.dwProcessId).empty());
    }
    EXPECT_EQ(DialogsOf(first.dwProcessId).size(), 1u);

    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(window); })) << "Cancel did not end the modal run";
    window = WaitForSettingsWindow(first.dwProcessId);
    ASSERT_NE(window, nullptr) << "the window did not come back";

    PostMessageW(window, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(Ended(first)) << "the program did not quit";
    DWORD exit_code = 1;
    GetExitCodeProcess(first.hProcess, &exit_code);
    EXPECT_EQ(exit_code, 0u);

    // The guard went with the first copy: a new start shows its window.
    const PROCESS_INFORMATION again = Start();
    window = WaitForSettingsWindow(again.dwProcessId);
    ASSERT_NE(window, nullptr);
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(Ended(again));
}

// The program's own module carries its icon in five sizes and the link
// cursor, and none of the pack's dialogs, menus or strings: a lookup that
// misses the pack finds nothing rather than another text.
TEST_F(ProgramTest, ProgramModuleHoldsOnlyItsIconAndCursor) {
    HMODULE exe = LoadLibraryExW((folder / "Horavox.exe").wstring().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(exe, nullptr);
    HRSRC group = FindResourceW(exe, MAKEINTRESOURCEW(128), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(exe, group)));
    ASSERT_NE(directory, nullptr);
    // NEWHEADER then 14-byte entries: width byte first (0 means 256).
    const WORD count = *reinterpret_cast<const WORD*>(directory + 4);
    std::vector<int> sizes;
    for (WORD i = 0; i < count; ++i) sizes.push_back(directory[6 + 14 * i]);
    EXPECT_EQ(sizes, (std::vector<int>{128, 64, 48, 32, 16}));
    for (int size : {16, 32, 48}) EXPECT_NE(LoadImageW(exe, MAKEINTRESOURCEW(128), IMAGE_ICON, size, size, 0), nullptr);
    EXPECT_NE(FindResourceW(exe, MAKEINTRESOURCEW(129), MAKEINTRESOURCEW(12)), nullptr);  // RT_GROUP_CURSOR

    for (int dialog : {102, 130, 131, 132})
        EXPECT_EQ(FindResourceW(exe, MAKEINTRESOURCEW(dialog), MAKEINTRESOURCEW(5)), nullptr) << dialog;  // RT_DIALOG
    EXPECT_EQ(FindResourceW(exe, MAKEINTRESOURCEW(106), MAKEINTRESOURCEW(4)), nullptr);  // RT_MENU
    wchar_t text[16] = {};
    for (UINT id = 102; id <= 126; ++id) EXPECT_EQ(LoadStringW(exe, id, text, 16), 0) << id;
    FreeLibrary(exe);
}

// Without a usable pack, not even the default one, the program says the
// installation is damaged in an error box with the system's caption and
// ends once it is acknowledged.
TEST_F(ProgramTest, WithoutAPackTheProgramReportsADamagedInstallation) {
    fs::remove(folder / "lingpak.dat");
    const PROCESS_INFORMATION process = Start();
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        box = FindDialog(process.dwProcessId, [](HWND w) { return HasChildText(w, kDamagedInstall); });
        return box != nullptr;
    })) << "no message box";
    EXPECT_EQ(FindDialog(process.dwProcessId, [](HWND w) { return TextOf(w) == kSettingsCaption; }), nullptr);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(Ended(process));
}

}  // namespace
