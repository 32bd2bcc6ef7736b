// Horavox.exe started as a user starts it, in a program folder of its own,
// and driven from outside through its windows: the single-instance guard,
// the settings window from the pack's template, the modal loop, the
// notification area, shutdown, and the message of a damaged installation.
#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program_driver.h"

namespace {

using namespace program_driver;

const wchar_t kDamagedInstall[] = L"文件可能已经破坏，请重新安装程序！";
constexpr int kHotkeyControl = 1012;

constexpr int kIntervalButton = 1019;
constexpr int kIntervalChoice = 1040;
constexpr int kQuietHours = 1041;
const wchar_t kIntervalCaption[] = L"定时报时";
constexpr WORD kPackLanguage = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

// A MENU resource: header, then items as flags, id (not for popups) and text.
void AppendMenuItem(std::vector<char>& bytes, WORD flags, WORD id, const std::wstring& text, bool popup = false) {
    const auto append = [&bytes](const void* data, size_t size) {
        bytes.insert(bytes.end(), static_cast<const char*>(data), static_cast<const char*>(data) + size);
    };
    append(&flags, sizeof flags);
    if (!popup) append(&id, sizeof id);
    append(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

class HoravoxProgram : public ProgramTest {
protected:
    // Chooses the interval item of the tray menu by its mnemonic and returns
    // the dialog it opens; null when either never shows.
    HWND OpenIntervalDialogFromTray(DWORD process_id, HWND settings) {
        HWND menu = OpenTrayMenu(process_id, settings);
        if (!menu) return nullptr;
        PostMessageW(menu, WM_CHAR, L'i', 0);
        HWND dialog = nullptr;
        WaitFor([&] {
            dialog = FindDialog(process_id, [](HWND w) { return TextOf(w) == kIntervalCaption; });
            return dialog != nullptr;
        });
        return dialog;
    }

    // Makes the folder's pack look like one made before interval
    // announcements: no dialog 133, no strings 128..159, and the tray menu
    // without the item.
    bool RemoveIntervalResourcesFromPack() {
        HANDLE update = BeginUpdateResourceW((folder / "lingpak.dat").wstring().c_str(), FALSE);
        if (!update) return false;
        std::vector<char> menu(4, 0);  // version 0, header size 0
        AppendMenuItem(menu, MF_POPUP | MF_END, 0, L"_MAIN", true);
        AppendMenuItem(menu, 0, WORD(kShowCommand), L"显示配置界面(&S)...");
        AppendMenuItem(menu, 0, 0, L"");
        AppendMenuItem(menu, MF_END, WORD(kExitCommand), L"退出应用程序(&E)");
        const bool changed =
            UpdateResourceW(update, RT_DIALOG, MAKEINTRESOURCEW(133), kPackLanguage, nullptr, 0) &&
            UpdateResourceW(update, RT_STRING, MAKEINTRESOURCEW(128 / 16 + 1), kPackLanguage, nullptr, 0) &&
            UpdateResourceW(update, RT_STRING, MAKEINTRESOURCEW(144 / 16 + 1), kPackLanguage, nullptr, 0) &&
            UpdateResourceW(update, RT_MENU, MAKEINTRESOURCEW(106), kPackLanguage, menu.data(), DWORD(menu.size()));
        return EndUpdateResourceW(update, !changed) && changed;
    }

    // The hotkey field of the saved settings (offset 528 of "hvc.config").
    // Opening can fail for a moment after the file appears: the program's
    // rename keeps a handle with delete access open until it returns, and
    // a reader that does not share deletion is refused meanwhile.
    bool ReadStoredHotkey(uint32_t& hotkey) const {
        std::ifstream file(folder / "hvc.config", std::ios::binary);
        file.seekg(528);
        return bool(file.read(reinterpret_cast<char*>(&hotkey), sizeof(hotkey)));
    }
};

// The window comes from the pack's template; a second copy ends at once,
// also with "/tray", and shows nothing; Cancel ends one modal run and the
// window comes back; the tray menu's exit command quits.
TEST_F(HoravoxProgram, OneCopyShowsItsWindowUntilItQuits) {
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
        EXPECT_TRUE(DialogsOf(second.dwProcessId, true).empty());
    }
    EXPECT_EQ(DialogsOf(first.dwProcessId).size(), 1u);

    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(window); })) << "Cancel did not end the modal run";
    window = WaitForSettingsWindow(first.dwProcessId);
    ASSERT_NE(window, nullptr) << "the window did not come back";

    PostMessageW(window, WM_COMMAND, kExitCommand, 0);
    ASSERT_TRUE(Ended(first)) << "the program did not quit";
    DWORD exit_code = 1;
    GetExitCodeProcess(first.hProcess, &exit_code);
    EXPECT_EQ(exit_code, 0u);

    // The guard went with the first copy: a new start shows its window.
    const PROCESS_INFORMATION again = Start();
    window = WaitForSettingsWindow(again.dwProcessId);
    ASSERT_NE(window, nullptr);
    PostMessageW(window, WM_COMMAND, kExitCommand, 0);
    EXPECT_TRUE(Ended(again));
}

// Confirming hides the window into the notification area and saves the
// settings; a double click on the tray icon and the menu's show command
// bring it back. An empty hotkey is refused with its message.
TEST_F(HoravoxProgram, ConfirmHidesIntoTheTray) {
    const PROCESS_INFORMATION process = Start();
    HWND window = WaitForSettingsWindow(process.dwProcessId);
    ASSERT_NE(window, nullptr);

    HWND hotkey = GetDlgItem(window, kHotkeyControl);
    SendMessageW(hotkey, HKM_SETHOTKEY, 0, 0);
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        box = FindDialog(process.dwProcessId, [](HWND w) { return HasChildText(w, L"请正确设置语音快捷键!"); });
        return box != nullptr;
    })) << "no message for the empty hotkey";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    // The window is enabled again once the box's own loop has ended.
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box) && IsWindowEnabled(window); }));
    SendMessageW(window, WM_NULL, 0, 0);
    EXPECT_TRUE(IsWindowVisible(window));

    // Control+Alt+Shift+K keeps Control and Alt.
    SendMessageW(hotkey, HKM_SETHOTKEY, MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_ALT | HOTKEYF_SHIFT), 0);
    fs::remove(folder / "hvc.config");
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(window); })) << "confirming did not hide the window";
    uint32_t stored = 0;
    ASSERT_TRUE(WaitFor([&] { return ReadStoredHotkey(stored); })) << "confirming did not save";
    EXPECT_EQ(stored, uint32_t('K') | 0xA2u << 16 | 0xA4u << 24);

    PostMessageW(window, kTrayNotify, 128, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(window) != FALSE; })) << "the tray icon did not show it";
    // Escape builds the window anew, which shows the stored hotkey.
    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(window); }));
    window = WaitForSettingsWindow(process.dwProcessId);
    ASSERT_NE(window, nullptr);
    hotkey = GetDlgItem(window, kHotkeyControl);
    EXPECT_EQ(LOWORD(SendMessageW(hotkey, HKM_GETHOTKEY, 0, 0)), MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_ALT));
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(window); })) << "closing did not hide the window";
    PostMessageW(window, WM_COMMAND, kShowCommand, 0);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(window) != FALSE; })) << "the menu did not show it";

    PostMessageW(window, WM_COMMAND, kExitCommand, 0);
    EXPECT_TRUE(Ended(process));
}

// The tray menu opens on a right click on the icon, and its items, which
// the program draws itself, still answer their mnemonics: "E" quits.
TEST_F(HoravoxProgram, TheTrayMenuAnswersItsMnemonics) {
    const PROCESS_INFORMATION process = Start();
    HWND window = WaitForSettingsWindow(process.dwProcessId);
    ASSERT_NE(window, nullptr);
    HWND menu = OpenTrayMenu(process.dwProcessId, window);
    ASSERT_NE(menu, nullptr) << "no tray menu";
    // The menu's loop reads the keys of the program's thread.
    PostMessageW(menu, WM_CHAR, L'e', 0);
    ASSERT_TRUE(Ended(process)) << "the exit item's mnemonic did not quit";
    DWORD exit_code = 1;
    GetExitCodeProcess(process.hProcess, &exit_code);
    EXPECT_EQ(exit_code, 0u);
}

// The settings window's button and the tray menu ("I") open the interval
// dialog; OK stores the choices in the side file and leaves "hvc.config"
// exactly as large as it was.
TEST_F(HoravoxProgram, IntervalAnnouncementsAreChosenFromTheTrayMenu) {
    const PROCESS_INFORMATION process = Start();
    HWND window = WaitForSettingsWindow(process.dwProcessId);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(GetDlgItem(window, kIntervalButton), nullptr);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(folder / "hvc.config"); }));
    const auto config_size = fs::file_size(folder / "hvc.config");

    HWND dialog = OpenIntervalDialogFromTray(process.dwProcessId, window);
    ASSERT_NE(dialog, nullptr) << "the tray menu's item did not open the interval dialog";
    EXPECT_EQ(ControlText(dialog, kIntervalChoice), L"不自动报时");
    HWND choice = GetDlgItem(dialog, kIntervalChoice);
    ASSERT_EQ(SendMessageW(choice, CB_GETCOUNT, 0, 0), 4);
    for (WPARAM row = 0; row < 4; ++row)
        if (SendMessageW(choice, CB_GETITEMDATA, row, 0) == 15) SendMessageW(choice, CB_SETCURSEL, row, 0);
    ClickCheckBox(dialog, kQuietHours, true);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));

    std::ifstream side(folder / "hvc-interval.ini", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(side), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text,
              "# Horavox interval announcements\r\ninterval=15\r\nquiet=on\r\nquiet_start=22:00\r\nquiet_end=07:00\r\n");

    PostMessageW(window, WM_COMMAND, kExitCommand, 0);
    ASSERT_TRUE(Ended(process));
    EXPECT_EQ(fs::file_size(folder / "hvc.config"), config_size);
}

// A pack made before interval announcements has neither the dialog, nor its
// texts, nor the tray item: the program adds the item and shows its own copy
// of the dialog and texts.
TEST_F(HoravoxProgram, AnOlderPackStillOffersIntervalAnnouncements) {
    ASSERT_TRUE(RemoveIntervalResourcesFromPack()) << GetLastError();
    const PROCESS_INFORMATION process = Start();
    HWND window = WaitForSettingsWindow(process.dwProcessId);
    ASSERT_NE(window, nullptr);
    HWND dialog = OpenIntervalDialogFromTray(process.dwProcessId, window);
    ASSERT_NE(dialog, nullptr) << "no interval item or dialog with an older pack";
    EXPECT_EQ(ControlText(dialog, kIntervalChoice), L"不自动报时");
    EXPECT_EQ(SendDlgItemMessageW(dialog, kIntervalChoice, CB_GETCOUNT, 0, 0), 4);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    EXPECT_FALSE(fs::exists(folder / "hvc-interval.ini")) << "Cancel stored the settings";
    PostMessageW(window, WM_COMMAND, kExitCommand, 0);
    EXPECT_TRUE(Ended(process));
}

// "/tray": the window hides itself at once and the program keeps running.
TEST_F(HoravoxProgram, TrayStartHidesTheWindow) {
    const PROCESS_INFORMATION process = Start(L"/tray");
    HWND window = WaitForSettingsWindow(process.dwProcessId, true);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(window); })) << "the window stayed shown";
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 0), DWORD(WAIT_TIMEOUT));
    PostMessageW(window, WM_COMMAND, kExitCommand, 0);
    EXPECT_TRUE(Ended(process));
}

// The program's own module carries its icon in five sizes and the link
// cursor, and none of the pack's dialogs, menus or strings: a lookup that
// misses the pack finds nothing rather than another text. Only the interval
// dialog and its texts are there too, for packs made before them.
TEST_F(HoravoxProgram, ProgramModuleHoldsOnlyItsIconAndCursor) {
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
    EXPECT_NE(FindResourceW(exe, MAKEINTRESOURCEW(133), MAKEINTRESOURCEW(5)), nullptr);
    for (UINT id = 140; id <= 145; ++id) EXPECT_GT(LoadStringW(exe, id, text, 16), 0) << id;
    FreeLibrary(exe);
}

// Without a usable pack, not even the default one, the program says the
// installation is damaged in an error box with the system's caption and
// ends once it is acknowledged.
TEST_F(HoravoxProgram, WithoutAPackTheProgramReportsADamagedInstallation) {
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
