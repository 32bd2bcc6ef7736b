// The user-interface resources of the pack, loaded from the built
// lingpak.dat the way the program loads them: the texts must come out as
// the program shows them, and every control the program addresses must be
// in its template with the right class.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_resources.h"

namespace {

// The pack is looked for next to the running executable: the module path is cut at its last slash
// or backslash and lingpak.dat appended.
std::wstring pack_path() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder.resize(folder.find_last_of(L"\\/"));
    return folder + L"\\lingpak.dat";
}

// Text beyond 511 characters is cut off by the fixed buffer.
std::wstring window_text(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

std::wstring class_of(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// Returns TRUE only for WM_INITDIALOG so the default focus is set; every other message gets
// default dialog handling, leaving each template as loaded.
INT_PTR CALLBACK quiet_dialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

class PackResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The common-control classes must be registered before templates that name hotkey,
        // trackbar, list-view or date-picker controls can be created.
        const INITCOMMONCONTROLSEX controls{sizeof(controls), 0xFF};
        InitCommonControlsEx(&controls);
        // The data file is loaded as a module so the resource functions can read it; the ASSERT
        // stops the test before any check runs on a null handle.
        pack = LoadLibraryW(pack_path().c_str());
        ASSERT_NE(pack, nullptr);
    }
    void TearDown() override {
        if (pack) FreeLibrary(pack);
    }
    // A missing or empty string id yields an empty string.
    std::wstring string(UINT id) {
        const wchar_t* text = nullptr;
        // A buffer size of 0 makes LoadStringW store a read-only pointer to the resource text,
        // which is not null-terminated, so the string is built from that pointer and the returned
        // length.
        const int length = LoadStringW(pack, id, reinterpret_cast<wchar_t*>(&text), 0);
        return length > 0 ? std::wstring(text, size_t(length)) : std::wstring();
    }

    HMODULE pack = nullptr;
};

TEST_F(PackResourcesTest, StringTableHoldsEveryMessage) {
    const struct {
        UINT id;
        const wchar_t* text;
    } strings[] = {
        {IDS_HOTKEY_EMPTY, L"请正确设置语音快捷键!"},
        {IDS_NOTHING_TO_SAY, L"请选择发声的选项!"},
        {IDS_NEW_TITLE, L"请输入闹钟标题!"},
        {IDS_NEW_DESCRIPTION, L"请输入闹钟事件描述信息！"},
        {IDS_EVERY_YEAR, L"每年的这个时候都提醒我"},
        {IDS_EVERY_MONTH, L"每月的这个时候都提醒我"},
        {IDS_EVERY_DAY, L"每天的这个时候都提醒我"},
        {IDS_SOUND_UNPLAYABLE, L"您所指定的音频文件，目前系统无法支持，请下载最新的版本或者联系我们！"},
        {IDS_TITLE_EMPTY, L"闹钟的事件标题是不能为空的！ 请设置一个您所喜欢的标题！"},
        {IDS_TITLE_TAKEN,
         L"您所设置的事件标题已经存在于闹钟管理中心了， 为了更好的区分， 请重新指定一个闹钟事件标题！"},
        {IDS_COMMAND_EMPTY, L"您选择了执行命令模式， 但是命令行为空， 这样将不会执行任何命令， 确定要这样做吗？"},
        {IDS_NO_SOUND,
         L"您的闹钟事件中没有指定任何的提示音乐， 这样的话， 事件触发时将不会有提示音乐，确定要这样做吗？"},
        {IDS_COLUMN_TITLE, L"事件标题"},
        {IDS_COLUMN_DESCRIPTION, L"描述"},
        {IDS_COLUMN_PERIOD, L"模式"},
        {IDS_COLUMN_TIME, L"时间"},
        {IDS_COLUMN_STATE, L"状态"},
        {IDS_STATE_PENDING, L"待触发"},
        {IDS_STATE_EXPIRED, L"已过期"},
        {IDS_ONE_TIME, L"一次性"},
        {IDS_TIME_FORMAT, L"%04u年%02u月%02u日 %02u点%02u分"},
        {IDS_TABLE_FULL, L"闹铃事件存储已满， 当前版本最大支持%u个事件， 请删除一些不必要的事件或者更新最新版本！"},
        {IDS_CONFIRM_DELETE, L"确定要删除闹钟事件吗？\r\n标题： %s\r\n描述： %s"},
        {IDS_ALERT_SHOWING, L"正在提醒中!"},
        {IDS_ALERT_SNOOZED, L"延时提醒中!"},
        {IDS_INTERVAL_MENU, L"定时报时(&I)..."},
        {IDS_INTERVAL_OFF, L"不自动报时"},
        {IDS_INTERVAL_60, L"每小时整点报时"},
        {IDS_INTERVAL_30, L"每半小时报时"},
        {IDS_INTERVAL_15, L"每十五分钟报时"},
        {IDS_INTERVAL_NOT_SAVED, L"定时报时的设置无法保存！"},
    };
    // Each id is compared with its exact text, including its printf-style placeholders, so a
    // changed placeholder fails as well.
    for (const auto& expected : strings) EXPECT_EQ(string(expected.id), expected.text) << "string " << expected.id;
    // Ids 101 and 127, just outside the run 102 to 126, must be absent from the table.
    EXPECT_EQ(string(101), L"");
    EXPECT_EQ(string(127), L"");
}

TEST_F(PackResourcesTest, TrayMenuListsItsCommandsInOrder) {
    HMENU menu = LoadMenuW(pack, MAKEINTRESOURCEW(IDM_TRAY));
    ASSERT_NE(menu, nullptr);
    // The menu resource has one top-level item, and its submenu holds the commands checked below.
    ASSERT_EQ(GetMenuItemCount(menu), 1);
    wchar_t text[128] = {};
    GetMenuStringW(menu, 0, text, 128, MF_BYPOSITION);
    EXPECT_STREQ(text, L"_MAIN");
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(popup, nullptr);
    const struct {
        UINT id;  // 0: a separator
        const wchar_t* text;
    } items[] = {
        {ID_TRAY_SHOW, L"显示配置界面(&S)..."}, {ID_TRAY_INTERVAL, L"定时报时(&I)..."}, {0, L""}, {ID_TRAY_AUTORUN, L"开机自动启动(&A)"}, {0, L""},
        {ID_TRAY_HOMEPAGE, L"Zephyl官方主页(&H)..."}, {0, L""}, {ID_TRAY_EXIT, L"退出应用程序(&E)"},
    };
    // The count must match the table exactly, so an added or missing entry fails here before any
    // position is compared.
    ASSERT_EQ(GetMenuItemCount(popup), int(std::size(items)));
    for (int i = 0; i < int(std::size(items)); ++i) {
        SCOPED_TRACE(i);
        if (items[i].id == 0) {
            // Separators are recognised only by their state flag; their id and text are not
            // compared.
            EXPECT_TRUE(GetMenuState(popup, UINT(i), MF_BYPOSITION) & MF_SEPARATOR);
            continue;
        }
        EXPECT_EQ(GetMenuItemID(popup, i), items[i].id);
        GetMenuStringW(popup, UINT(i), text, 128, MF_BYPOSITION);
        EXPECT_STREQ(text, items[i].text);
    }
    DestroyMenu(menu);
}

struct ControlCheck {
    int id;
    const wchar_t* window_class;
    const wchar_t* text;  // null: not checked (combo boxes, lists, edits)
};

// The listed controls must exist in the dialog; extra controls in the template are not checked.
struct DialogCheck {
    int id;
    const wchar_t* caption;
    bool visible;         // WS_VISIBLE in the template
    DWORD ex_style;       // an extended style the window must have
    std::vector<ControlCheck> controls;
};

// Every template builds a window (all its control classes exist once the
// common controls are registered) with its caption, and every control the
// program addresses is there with its class and text.
TEST_F(PackResourcesTest, DialogTemplatesBuildWithTheirControls) {
    // Five templates: settings, alert, alarm manager, alarm editor and interval; entries with
    // ex_style 0 require no extended style.
    const DialogCheck dialogs[] = {
        {IDD_SETTINGS, L"Zephyl语音报时器", true, WS_EX_APPWINDOW,
         {{IDOK, L"Button", L"确定"},
          {IDC_VOICE_TEMPLATE, L"ComboBox", nullptr},
          {IDC_PREVIEW, L"Edit", nullptr},
          {IDC_FORMATS, L"ComboBox", nullptr},
          {IDC_FIELDS_FREE, L"ListBox", nullptr},
          {IDC_FIELDS_SPOKEN, L"ListBox", nullptr},
          {IDC_FIELD_ADD, L"Button", L">>"},
          {IDC_FIELD_REMOVE, L"Button", L"<<"},
          {IDC_FIELD_UP, L"Button", L"向上"},
          {IDC_HOUR_12, L"Button", L"12小时制"},
          {IDC_HOUR_24, L"Button", L"24小时制"},
          {IDC_HOTKEY, L"msctls_hotkey32", nullptr},
          {IDC_FIELD_DOWN, L"Button", L"向下"},
          {IDC_TEST, L"Button", L"测试"},
          {IDC_MAKER_LINK, L"Static", nullptr},
          {IDC_VOLUME, L"msctls_trackbar32", nullptr},
          {IDC_VOLUME_VALUE, L"Static", L"静态"},
          {IDC_ALARM_CENTER, L"Button", L"闹钟管理中心"},
          {IDC_INTERVAL_SETTINGS, L"Button", L"定时报时..."}}},
        {IDD_ALERT, L"", false, WS_EX_TOPMOST,
         {{IDOK, L"Button", L"我知道了"},
          {IDCANCEL, L"Button", L"5分钟后再提示"},
          {IDC_ALERT_TITLE, L"Static", L"静态"},
          {IDC_ALERT_DESCRIPTION, L"Edit", nullptr},
          {IDC_ALERT_STATUS, L"Static", L"静态"},
          {IDC_ALERT_MODIFY, L"Button", L"修改"}}},
        {IDD_ALARM_MANAGER, L"闹钟管理中心", false, 0,
         {{IDOK, L"Button", L"关闭"},
          {IDC_ALARM_SYSTEM, L"Button", L"开始闹钟系统"},
          {IDC_ALARM_LIST, L"SysListView32", nullptr},
          {IDC_ALARM_ADD, L"Button", L"添加"},
          {IDC_ALARM_MODIFY, L"Button", L"修改"},
          {IDC_ALARM_DELETE, L"Button", L"删除"}}},
        {IDD_ALARM_EDITOR, L"编辑闹铃", false, 0,
         {{IDOK, L"Button", L"确定"},
          {IDCANCEL, L"Button", L"取消"},
          {IDC_EDIT_TITLE, L"Edit", nullptr},
          {IDC_EDIT_DESCRIPTION, L"Edit", nullptr},
          {IDC_EDIT_DATE, L"SysDateTimePick32", nullptr},
          {IDC_EDIT_TIME, L"SysDateTimePick32", nullptr},
          {IDC_EDIT_REPEAT, L"Button", L"重复闹铃"},
          {IDC_EDIT_PERIOD, L"ComboBox", nullptr},
          {IDC_EDIT_POPUP, L"Button", L"提示窗口"},
          {IDC_EDIT_RUN_COMMAND, L"Button", L"执行命令"},
          {IDC_EDIT_SOUND, L"Edit", nullptr},
          {IDC_EDIT_BROWSE, L"Button", L"..."},
          {IDC_EDIT_COMMAND, L"Edit", nullptr}}},
        {IDD_INTERVAL, L"定时报时", false, 0,
         {{IDOK, L"Button", L"确定"},
          {IDCANCEL, L"Button", L"取消"},
          {IDC_INTERVAL_CHOICE, L"ComboBox", nullptr},
          {IDC_QUIET_HOURS, L"Button", L"安静时段（其间不报时）"},
          {IDC_QUIET_START, L"SysDateTimePick32", nullptr},
          {IDC_QUIET_END, L"SysDateTimePick32", nullptr}}},
    };
    for (const DialogCheck& dialog : dialogs) {
        SCOPED_TRACE(dialog.id);
        // No owner window and quiet_dialog as procedure; a template carrying WS_VISIBLE is shown
        // by creation itself, which the visibility check relies on.
        HWND window = CreateDialogParamW(pack, MAKEINTRESOURCEW(dialog.id), nullptr, quiet_dialog, 0);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window_text(window), dialog.caption);
        EXPECT_EQ(IsWindowVisible(window) != FALSE, dialog.visible);
        // Masking then comparing requires only the listed bits, so an ex_style of 0 passes
        // whatever the window has.
        EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & LONG(dialog.ex_style), LONG(dialog.ex_style));
        for (const ControlCheck& control : dialog.controls) {
            SCOPED_TRACE(control.id);
            // Ids repeat across dialogs, e.g. 1006 is IDC_FIELD_ADD, IDC_ALERT_MODIFY,
            // IDC_ALARM_ADD and IDC_EDIT_BROWSE, so each id is only looked up in its own window.
            HWND child = GetDlgItem(window, control.id);
            ASSERT_NE(child, nullptr);
            // Compared ignoring case, so Button and BUTTON both match; the actual class is printed
            // on failure.
            EXPECT_EQ(_wcsicmp(class_of(child).c_str(), control.window_class), 0) << "class " << class_of(child);
            if (control.text) {
                EXPECT_EQ(window_text(child), control.text);
            }
        }
        // Each window is destroyed before the next template is created.
        DestroyWindow(window);
    }
}

}  // namespace
