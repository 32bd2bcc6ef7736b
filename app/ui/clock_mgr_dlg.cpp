/*
 * Runs the alarm manager. Each list row shows one used slot of the alarm table and keeps that
 * slot's pointer as item data, which EventOfRow reads back for Modify and Delete. Add and Modify
 * run the editor modally, over a scratch record or straight over the slot, then append or refresh
 * the row and save the configuration. The system check box only changes the configuration and
 * which controls are enabled. The Modify and Delete buttons follow the list's selection through
 * LVN_ITEMCHANGED.
 */
#include "clock_mgr_dlg.h"

#include <commctrl.h>

#include "alarm_edit.h"
#include "alarm_table.h"
#include "clock_edit_dlg.h"
#include "config_file.h"
#include "horavox_app.h"
#include "local_time.h"
#include "pack_text_format.h"
#include "resource_module.h"
#include "ui_resources.h"

namespace horavox::ui {

namespace {

// Column indices double as subitem numbers and must follow the order of kColumns.
enum Column { kStateColumn, kTitleColumn, kDescriptionColumn, kPeriodColumn, kTimeColumn };

struct ColumnSpec {
    UINT heading;
    int width;
};
const ColumnSpec kColumns[] = {
    {IDS_COLUMN_STATE, 50}, {IDS_COLUMN_TITLE, 150}, {IDS_COLUMN_DESCRIPTION, 200},
    {IDS_COLUMN_PERIOD, 50}, {IDS_COLUMN_TIME, 200},
};

ConfigRecord& Config() { return *theApp.config; }

std::wstring PeriodText(uint32_t flags) {
    if (!(flags & kAlarmRepeat)) return LoadResourceString(IDS_ONE_TIME);
    const int entry = PeriodEntryOfFlags(flags);
    // Entries 0, 1 and 2 follow the period strings upward from IDS_EVERY_YEAR, so entry 2 loads
    // the id IDS_EVERY_YEAR + 2. A repeating event with no known period shows an empty cell.
    return entry == kNoPeriodEntry ? std::wstring() : LoadResourceString(UINT(IDS_EVERY_YEAR + entry));
}

std::wstring TimeText(const ZplLocalTime& time) {
    using V = PackTextValue;
    // Only year, month, day, hour and minute are passed to the format string, in that order.
    return FormatPackText(LoadResourceString(IDS_TIME_FORMAT), {V::Number(time.year), V::Number(time.month),
                                                                V::Number(time.day), V::Number(time.hour),
                                                                V::Number(time.minute)});
}

}  // namespace

CDlgClockMgr::CDlgClockMgr(HWND parent) : CDialog(IDD_ALARM_MANAGER, parent) {}

BOOL CDlgClockMgr::OnInitDialog() {
    list_ = GetDlgItem(m_hWnd, IDC_ALARM_LIST);
    const bool on = Config().alarm_system_on != 0;
    CheckDlgButton(m_hWnd, IDC_ALARM_SYSTEM, on ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(list_, on);
    EnableWindow(GetDlgItem(m_hWnd, IDC_ALARM_ADD), on);

    const DWORD style = DWORD(SendMessageW(list_, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    AddColumns();
    // Rows are appended at the current count, in table order; an ordinal with no used event is
    // skipped.
    for (int n = 0; n < int(Config().event_count); ++n) {
        AlarmEvent* event = NthUsedAlarmEvent(Config(), n);
        if (event) ShowRow(int(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)), event, true);
    }
    EnableRowButtons(false);
    return TRUE;
}

void CDlgClockMgr::AddColumns() {
    for (int column = 0; column < int(std::size(kColumns)); ++column) {
        std::wstring heading = LoadResourceString(kColumns[column].heading);
        LVCOLUMNW spec{};
        spec.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        // heading lives until the insert message returns, and the list keeps its own copy of the
        // text.
        spec.pszText = heading.data();
        spec.cx = kColumns[column].width;
        spec.iSubItem = column;
        SendMessageW(list_, LVM_INSERTCOLUMNW, WPARAM(column), reinterpret_cast<LPARAM>(&spec));
    }
}

void CDlgClockMgr::ShowRow(int row, AlarmEvent* event, bool new_row) {
    if (new_row) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<wchar_t*>(L"");
        // The list reports the index it actually used, which replaces row; -1 means the insert
        // failed and nothing is filled.
        row = int(SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        if (row < 0) return;
    }
    // The state is judged against the clock at the moment the row is filled.
    const bool pending = IsAlarmPending(*event, SystemSecondsNow());
    SetCell(row, kStateColumn, LoadResourceString(pending ? IDS_STATE_PENDING : IDS_STATE_EXPIRED));
    SetCell(row, kTitleColumn, TextOf(event->title, kTitleChars));
    SetCell(row, kDescriptionColumn, TextOf(event->description, kDescriptionChars));
    SetCell(row, kPeriodColumn, PeriodText(event->flags));
    SetCell(row, kTimeColumn, TimeText(event->time));
    LVITEMW data{};
    data.mask = LVIF_PARAM;
    data.iItem = row;
    // The row keeps the event's pointer so that Modify and Delete work on this slot.
    data.lParam = reinterpret_cast<LPARAM>(event);
    SendMessageW(list_, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data));
    SendMessageW(list_, LVM_REDRAWITEMS, WPARAM(row), LPARAM(row));
}

void CDlgClockMgr::SetCell(int row, int column, const std::wstring& text) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(list_, LVM_SETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item));
}

int CDlgClockMgr::SelectedRow() const {
    // Searching from -1 returns the first selected row, or -1 when none is selected.
    return int(SendMessageW(list_, LVM_GETNEXTITEM, WPARAM(-1), MAKELPARAM(LVNI_SELECTED, 0)));
}

AlarmEvent* CDlgClockMgr::EventOfRow(int row) const {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    // Row -1 from an empty selection gives null without asking the list.
    if (row < 0 || !SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
    return reinterpret_cast<AlarmEvent*>(item.lParam);
}

void CDlgClockMgr::EnableRowButtons(bool enabled) {
    EnableWindow(GetDlgItem(m_hWnd, IDC_ALARM_MODIFY), enabled);
    EnableWindow(GetDlgItem(m_hWnd, IDC_ALARM_DELETE), enabled);
}

bool CDlgClockMgr::OnCommand(WORD id, WORD code) {
    switch (id) {
        case IDC_ALARM_SYSTEM:
            if (code == BN_CLICKED) OnAlarmSystemClicked();
            return true;
        case IDC_ALARM_ADD:
            AddEvent();
            return true;
        case IDC_ALARM_MODIFY:
            ModifyEvent();
            return true;
        case IDC_ALARM_DELETE:
            DeleteEvent();
            return true;
        default:
            return false;
    }
}

bool CDlgClockMgr::OnMessage(UINT message, WPARAM, LPARAM lparam, INT_PTR*) {
    if (message != WM_NOTIFY) return false;
    const auto* header = reinterpret_cast<const NMHDR*>(lparam);
    if (header->hwndFrom != list_ || header->code != LVN_ITEMCHANGED) return false;
    // Any item change re-reads the selection, so a deselect disables the buttons again.
    EnableRowButtons(SelectedRow() >= 0);
    return true;
}

// Saved at the next save point, like every setting.
void CDlgClockMgr::OnAlarmSystemClicked() {
    const bool on = IsDlgButtonChecked(m_hWnd, IDC_ALARM_SYSTEM) == BST_CHECKED;
    Config().alarm_system_on = on ? 1 : 0;
    EnableWindow(list_, on);
    EnableWindow(GetDlgItem(m_hWnd, IDC_ALARM_ADD), on);
    // The selection is left in place, but Modify and Delete stay off until it changes.
    EnableRowButtons(false);
}

void CDlgClockMgr::AddEvent() {
    AlarmEvent scratch{};
    CDlgClockEdit editor(m_hWnd, &scratch, true);
    // The editor clears the scratch record itself; on Cancel nothing reaches the table.
    if (editor.DoModal() != IDOK) return;
    if (!AddAlarmEvent(Config(), scratch.title, scratch.description, scratch.time, scratch.flags, scratch.sound_path,
                       scratch.command_line)) {
        // A failing AddAlarmEvent is reported as a full table, naming kAlarmSlotCount as the
        // limit.
        const std::wstring text =
            FormatPackText(LoadResourceString(IDS_TABLE_FULL), {PackTextValue::Number(uint32_t(kAlarmSlotCount))});
        ShowMessage(m_hWnd, text, MB_ICONERROR);
        return;
    }
    // The new slot is found by its title, which the editor would not let duplicate an existing one
    // for a new event. Its pointer is what the row keeps.
    AlarmEvent* added = NthUsedAlarmEvent(Config(), AlarmOrdinalOfTitle(Config(), scratch.title));
    if (added) ShowRow(int(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)), added, true);
    // Saved at once, unlike the system switch.
    SaveConfig(Config(), theApp.program_folder);
}

void CDlgClockMgr::ModifyEvent() {
    const int row = SelectedRow();
    AlarmEvent* event = EventOfRow(row);
    if (!event) return;
    CDlgClockEdit editor(m_hWnd, event, false);
    // The editor writes straight into the slot, and only on OK, so a cancel needs no refresh.
    if (editor.DoModal() != IDOK) return;
    ShowRow(row, event, false);
    SaveConfig(Config(), theApp.program_folder);
}

// The row's own slot is deleted: after a rename two events can share a
// title, and deleting by title could take the other one.
void CDlgClockMgr::DeleteEvent() {
    const int row = SelectedRow();
    AlarmEvent* event = EventOfRow(row);
    if (!event) return;
    using V = PackTextValue;
    const std::wstring question =
        FormatPackText(LoadResourceString(IDS_CONFIRM_DELETE),
                       {V::Text(TextOf(event->title, kTitleChars).c_str()),
                        V::Text(TextOf(event->description, kDescriptionChars).c_str())});
    if (ShowMessage(m_hWnd, question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    // The list row is removed only when the table delete succeeded, so the two stay in step.
    if (!DeleteAlarmEvent(Config(), event)) return;
    SendMessageW(list_, LVM_DELETEITEM, WPARAM(row), 0);
    EnableRowButtons(false);
}

}  // namespace horavox::ui
