// The alarm center of the running program, driven from outside: due alarms
// pop up while the window is hidden and are acknowledged, snoozed (Escape)
// or edited; commands run; showing the window closes the popups; the
// manager and the editor add, list and delete events.
#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <memory>
#include <string>

#include "alarm_table.h"
#include "config_file.h"
#include "local_time.h"
#include "program_driver.h"

namespace {

using namespace program_driver;
using namespace horavox;

const wchar_t kManagerCaption[] = L"闹钟管理中心";
const wchar_t kEditorCaption[] = L"编辑闹铃";
constexpr int kAlarmCenterButton = 1018;
// Alert popup
constexpr int kAlertDescription = 1001;
constexpr int kAlertModify = 1006;
constexpr int kAlertTitle = 1020;
constexpr int kAlertStatus = 1021;
// Alarm manager
constexpr int kManagerList = 1004;
constexpr int kManagerAdd = 1006;
constexpr int kManagerModify = 1007;
constexpr int kManagerDelete = 1008;
constexpr int kManagerSwitch = 1028;
// Alarm editor
constexpr int kEditorPeriod = 1000;
constexpr int kEditorTitle = 1001;
constexpr int kEditorRepeat = 1028;
constexpr int kEditorPopup = 1029;
constexpr int kEditorRunCommand = 1030;
constexpr int kEditorSound = 1031;
constexpr int kEditorCommand = 1032;

class HoravoxAlarms : public ProgramTest {
protected:
    HvString Folder() const { return folder.wstring(); }

    // Default settings with the alarm system on.
    std::unique_ptr<ConfigRecord> Settings() const {
        auto config = std::make_unique<ConfigRecord>();
        ResetConfig(*config, Folder());
        config->alarm_system_on = 1;
        return config;
    }

    void Save(const ConfigRecord& config) const { ASSERT_TRUE(SaveConfig(config, Folder())); }

    std::unique_ptr<ConfigRecord> Saved() const {
        auto config = std::make_unique<ConfigRecord>();
        EXPECT_EQ(LoadConfig(*config, Folder()), LoadResult::FromFile);
        return config;
    }

    static ZplLocalTime MinuteAgo() {
        ZplLocalTime time{};
        SecondsToLocalTime(SystemSecondsNow() - 60, &time);
        return time;
    }

    // A shown popup of the process with this title.
    static HWND WaitForPopup(DWORD process_id, const std::wstring& title) {
        HWND popup = nullptr;
        WaitFor([&] {
            popup = FindDialog(process_id, [&](HWND w) { return ControlText(w, kAlertTitle) == title; });
            return popup != nullptr;
        });
        return popup;
    }

    static HWND WaitForCaption(DWORD process_id, const wchar_t* caption) {
        HWND dialog = nullptr;
        WaitFor([&] {
            dialog = FindDialog(process_id, [&](HWND w) { return TextOf(w) == caption; });
            return dialog != nullptr;
        });
        return dialog;
    }

    static HWND WaitForMessageBox(DWORD process_id, const std::wstring& text) {
        HWND box = nullptr;
        WaitFor([&] {
            box = FindDialog(process_id, [&](HWND w) { return HasChildText(w, text); });
            return box != nullptr;
        });
        return box;
    }

    HWND StartHidden(PROCESS_INFORMATION* process) {
        *process = Start(L"/tray");
        HWND settings = WaitForSettingsWindow(process->dwProcessId, true);
        EXPECT_NE(settings, nullptr);
        return settings;
    }

    static void Quit(HWND settings, const PROCESS_INFORMATION& process) {
        PostMessageW(settings, WM_COMMAND, kExitCommand, 0);
        EXPECT_TRUE(Ended(process));
    }
};

// Two events due while the program sits in the tray: each gets its popup.
// Modify then Cancel keeps the popup; Escape snoozes it (hidden, not gone);
// acknowledging a one-time event deletes it, and a daily event moves on by
// a day.
TEST_F(HoravoxAlarms, DueAlarmsPopUpAndAreAnswered) {
    AddRecordings();
    auto config = Settings();
    const ZplLocalTime due = MinuteAgo();
    const HvString sound = (folder / "lingpak" / "AM.wav").wstring();
    ASSERT_EQ(AddAlarmEvent(*config, L"起床", L"该起床了", due, kAlarmShowPopup, sound.c_str(), nullptr), 1);
    const uint32_t daily = kAlarmShowPopup | kAlarmRepeat | kAlarmEveryDay;
    ASSERT_EQ(AddAlarmEvent(*config, L"喝水", L"", due, daily, nullptr, nullptr), 1);
    Save(*config);

    PROCESS_INFORMATION process{};
    HWND settings = StartHidden(&process);
    HWND wake = WaitForPopup(process.dwProcessId, L"起床");
    HWND water = WaitForPopup(process.dwProcessId, L"喝水");
    ASSERT_NE(wake, nullptr);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(ControlText(wake, kAlertDescription), L"该起床了");
    EXPECT_EQ(ControlText(wake, kAlertStatus), L"正在提醒中!");

    PostMessageW(water, WM_COMMAND, kAlertModify, 0);
    HWND editor = WaitForCaption(process.dwProcessId, kEditorCaption);
    ASSERT_NE(editor, nullptr) << "Modify opened no editor";
    EXPECT_EQ(ControlText(editor, kEditorTitle), L"喝水");
    PostMessageW(editor, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(editor); }));
    EXPECT_TRUE(IsWindowVisible(water));

    // A key the popup's own button receives, as a key press is delivered.
    PostMessageW(GetDlgItem(water, IDOK), WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(water); })) << "Escape did not snooze";
    EXPECT_TRUE(IsWindow(water));

    PostMessageW(wake, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(wake); })) << "acknowledging did not close the popup";

    Quit(settings, process);
    auto saved = Saved();
    EXPECT_EQ(FindAlarmEventByTitle(*saved, L"起床"), nullptr);
    const AlarmEvent* moved = FindAlarmEventByTitle(*saved, L"喝水");
    ASSERT_NE(moved, nullptr);
    ZplLocalTime next_day = due;
    AdvanceAlarmTime(next_day, daily);
    EXPECT_EQ(moved->time.day, next_day.day);
    EXPECT_EQ(moved->time.month, next_day.month);
    EXPECT_EQ(moved->time.hour, due.hour);
}

// An event with a popup and a command: the command runs when it fires.
// Showing the window closes the popup, also while the popup's editor is
// open; hidden again, the one-time event, never acknowledged, fires again.
TEST_F(HoravoxAlarms, ShowingTheWindowClosesPopupsAndTheEventFiresAgain) {
    auto config = Settings();
    const fs::path ran = folder / "ran.txt";
    const std::wstring command = L"echo ran>>\"" + ran.wstring() + L"\"";
    ASSERT_EQ(AddAlarmEvent(*config, L"命令", L"", MinuteAgo(), kAlarmShowPopup | kAlarmRunCommand, nullptr,
                            command.c_str()),
              1);
    Save(*config);

    PROCESS_INFORMATION process{};
    HWND settings = StartHidden(&process);
    HWND popup = WaitForPopup(process.dwProcessId, L"命令");
    ASSERT_NE(popup, nullptr);
    auto lines = [&] {
        std::ifstream file(ran);
        size_t count = 0;
        for (std::string line; std::getline(file, line);) count += line.find("ran") != std::string::npos;
        return count;
    };
    ASSERT_TRUE(WaitFor([&] { return lines() == 1; })) << "the command did not run";

    // The popup's editor is open when the window is shown: both go.
    PostMessageW(popup, WM_COMMAND, kAlertModify, 0);
    HWND editor = WaitForCaption(process.dwProcessId, kEditorCaption);
    ASSERT_NE(editor, nullptr);
    PostMessageW(settings, kTrayNotify, 128, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(popup) && !IsWindow(editor); }))
        << "showing the window left the popup or its editor";
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(settings) != FALSE; }));

    PostMessageW(settings, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(settings); }));
    ASSERT_NE(WaitForPopup(process.dwProcessId, L"命令"), nullptr) << "the event did not fire again";
    ASSERT_TRUE(WaitFor([&] { return lines() == 2; }));
    Quit(settings, process);
}

// An event's command that stays open (an editor the user has not closed)
// holds nothing up: the next due event still pops up and the tray menu
// still opens while the command runs.
TEST_F(HoravoxAlarms, ACommandThatStaysOpenHoldsNothingUp) {
    auto config = Settings();
    // "start /wait" makes the interpreter itself wait for the editor.
    ASSERT_EQ(AddAlarmEvent(*config, L"编辑", L"", MinuteAgo(), kAlarmRunCommand, nullptr, L"start /wait notepad"),
              1);
    ASSERT_EQ(AddAlarmEvent(*config, L"喝水", L"", MinuteAgo(), kAlarmShowPopup, nullptr, nullptr), 1);
    Save(*config);
    struct CloseEditors {
        ~CloseEditors() {
            while (HWND editor = FindWindowW(L"Notepad", nullptr)) {
                PostMessageW(editor, WM_CLOSE, 0, 0);
                if (!WaitFor([&] { return !IsWindow(editor); })) break;
            }
        }
    } close_editors;

    PROCESS_INFORMATION process{};
    HWND settings = StartHidden(&process);
    ASSERT_TRUE(WaitFor([] { return FindWindowW(L"Notepad", nullptr) != nullptr; })) << "the command did not run";
    HWND water = WaitForPopup(process.dwProcessId, L"喝水");
    ASSERT_NE(water, nullptr) << "the second event waited for the first one's command";

    HWND menu = OpenTrayMenu(process.dwProcessId, settings);
    ASSERT_NE(menu, nullptr) << "no tray menu while the command runs";
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitFor([&] { return WindowsOf(process.dwProcessId, L"#32768").empty(); }));

    PostMessageW(water, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(water); }));
    Quit(settings, process);
}

// The manager with the alarm system off: the switch turns it on. An event
// added with the editor's prefilled title is listed and saved; a second
// one with that title is refused; deleting asks first and empties the list.
TEST_F(HoravoxAlarms, TheManagerAddsListsAndDeletesEvents) {
    PROCESS_INFORMATION process = Start();
    HWND settings = WaitForSettingsWindow(process.dwProcessId);
    ASSERT_NE(settings, nullptr);
    PostMessageW(settings, WM_COMMAND, kAlarmCenterButton, 0);
    HWND manager = WaitForCaption(process.dwProcessId, kManagerCaption);
    ASSERT_NE(manager, nullptr);
    HWND list = GetDlgItem(manager, kManagerList);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(manager, kManagerAdd)));
    ClickCheckBox(manager, kManagerSwitch, true);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(manager, kManagerAdd)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(manager, kManagerDelete)));

    PostMessageW(manager, WM_COMMAND, kManagerAdd, 0);
    HWND editor = WaitForCaption(process.dwProcessId, kEditorCaption);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ControlText(editor, kEditorTitle), L"请输入闹钟标题!");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(editor, kEditorPeriod)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(editor, kEditorCommand)));
    EXPECT_EQ(SendDlgItemMessageW(editor, kEditorPopup, BM_GETCHECK, 0, 0), BST_CHECKED);
    const std::wstring sound = (folder / "chime.wav").wstring();
    SendDlgItemMessageW(editor, kEditorSound, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(sound.c_str()));
    ClickCheckBox(editor, kEditorRepeat, true);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(editor, kEditorPeriod)));
    SendDlgItemMessageW(editor, kEditorPeriod, CB_SETCURSEL, 2, 0);
    SendMessageW(editor, WM_COMMAND, MAKEWPARAM(kEditorPeriod, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(editor, kEditorPeriod)));
    PostMessageW(editor, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(editor); }));
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 1; }));
    EXPECT_EQ(ListCellText(process.dwProcessId, list, 0, 0), L"待触发");
    EXPECT_EQ(ListCellText(process.dwProcessId, list, 0, 1), L"请输入闹钟标题!");
    EXPECT_EQ(ListCellText(process.dwProcessId, list, 0, 3), L"每天的这个时候都提醒我");
    const std::wstring when = ListCellText(process.dwProcessId, list, 0, 4);
    EXPECT_EQ(when.size(), 18u) << "as 2026年12月14日 08点05分";
    EXPECT_EQ(when.substr(4, 1), L"年");

    {  // saved when added
        auto saved = Saved();
        const AlarmEvent* added = FindAlarmEventByTitle(*saved, L"请输入闹钟标题!");
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->flags, kAlarmShowPopup | kAlarmRepeat | kAlarmEveryDay);
        EXPECT_EQ(TextOf(added->sound_path, kPathChars), sound);
        EXPECT_EQ(int32_t(saved->alarm_system_on), 1);
    }

    PostMessageW(manager, WM_COMMAND, kManagerAdd, 0);
    editor = WaitForCaption(process.dwProcessId, kEditorCaption);
    ASSERT_NE(editor, nullptr);
    PostMessageW(editor, WM_COMMAND, IDOK, 0);
    HWND box = WaitForMessageBox(process.dwProcessId, L"您所设置的事件标题已经存在于闹钟管理中心了， 为了更好的区分， 请重新指定一个闹钟事件标题！");
    ASSERT_NE(box, nullptr) << "a second event with the same title was not refused";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }));
    PostMessageW(editor, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(editor); }));
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 1);

    SelectListRow(process.dwProcessId, list, 0);
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(manager, kManagerDelete)) != FALSE; }));
    PostMessageW(manager, WM_COMMAND, kManagerDelete, 0);
    box = WaitForMessageBox(process.dwProcessId, L"确定要删除闹钟事件吗？\r\n标题： 请输入闹钟标题!\r\n描述： 请输入闹钟事件描述信息！");
    ASSERT_NE(box, nullptr) << "deleting did not ask";
    PostMessageW(box, WM_COMMAND, IDYES, 0);
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 0; }));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(manager, kManagerDelete)));

    PostMessageW(manager, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(manager); }));
    Quit(settings, process);
    EXPECT_EQ(int32_t(Saved()->event_count), 0);
}

// Changing an event: the editor shows its time in the pickers and stores it
// back unchanged; the command box enables the command line even without the
// popup; an empty command line is asked about, and No keeps the editor open.
TEST_F(HoravoxAlarms, TheEditorKeepsTheTimeAndAsksAboutAnEmptyCommand) {
    auto config = Settings();
    const ZplLocalTime when{2030, 5, 1, 6, 7, 8, 9, 0};
    ASSERT_EQ(AddAlarmEvent(*config, L"晨练", L"跑步", when, kAlarmShowPopup, L"C:\\chime.wav", nullptr), 1);
    Save(*config);

    PROCESS_INFORMATION process = Start();
    HWND settings = WaitForSettingsWindow(process.dwProcessId);
    ASSERT_NE(settings, nullptr);
    PostMessageW(settings, WM_COMMAND, kAlarmCenterButton, 0);
    HWND manager = WaitForCaption(process.dwProcessId, kManagerCaption);
    ASSERT_NE(manager, nullptr);
    HWND list = GetDlgItem(manager, kManagerList);
    ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(ListCellText(process.dwProcessId, list, 0, 3), L"一次性");
    EXPECT_EQ(ListCellText(process.dwProcessId, list, 0, 4), L"2030年05月06日 07点08分");

    SelectListRow(process.dwProcessId, list, 0);
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(manager, kManagerModify)) != FALSE; }));
    PostMessageW(manager, WM_COMMAND, kManagerModify, 0);
    HWND editor = WaitForCaption(process.dwProcessId, kEditorCaption);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ControlText(editor, kEditorTitle), L"晨练");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(editor, kEditorCommand)));
    ClickCheckBox(editor, kEditorPopup, false);
    ClickCheckBox(editor, kEditorRunCommand, true);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(editor, kEditorCommand)));

    const std::wstring question = L"您选择了执行命令模式， 但是命令行为空， 这样将不会执行任何命令， 确定要这样做吗？";
    PostMessageW(editor, WM_COMMAND, IDOK, 0);
    HWND box = WaitForMessageBox(process.dwProcessId, question);
    ASSERT_NE(box, nullptr) << "an empty command line was not asked about";
    PostMessageW(box, WM_COMMAND, IDNO, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }));
    EXPECT_TRUE(IsWindow(editor));
    PostMessageW(editor, WM_COMMAND, IDOK, 0);
    box = WaitForMessageBox(process.dwProcessId, question);
    ASSERT_NE(box, nullptr);
    PostMessageW(box, WM_COMMAND, IDYES, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(editor); })) << "Yes did not store the event";

    PostMessageW(manager, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(manager); }));
    Quit(settings, process);
    auto saved = Saved();
    const AlarmEvent* stored = FindAlarmEventByTitle(*saved, L"晨练");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->flags, kAlarmRunCommand);
    EXPECT_EQ(stored->time.year, 2030);
    EXPECT_EQ(stored->time.month, 5);
    EXPECT_EQ(stored->time.day, 6);
    EXPECT_EQ(stored->time.hour, 7);
    EXPECT_EQ(stored->time.minute, 8);
    EXPECT_EQ(stored->time.second, 9);
}

}  // namespace
