/*
 * Modal dialog editing a copy of IntervalSettings: the announcement interval from a fixed list and
 * quiet hours from two time pickers. OnInitDialog fills the controls from the copy, the
 * quiet-hours checkbox enables the pickers, and OnOK reads everything back and saves it to the
 * program folder. Only a successful save updates the copy and ends with IDOK; a failed one shows
 * an error and leaves the dialog open.
 */
#include "interval_dlg.h"

#include <commctrl.h>

#include "horavox_app.h"
#include "resource_module.h"
#include "ui_resources.h"

namespace horavox::ui {

namespace {

struct IntervalChoice {
    UINT text_id;
    int minutes;
};

// Zero minutes means off; each entry's minutes go into item data, so the list's order does not
// matter.
const IntervalChoice kChoices[] = {
    {IDS_INTERVAL_OFF, 0},
    {IDS_INTERVAL_60, 60},
    {IDS_INTERVAL_30, 30},
    {IDS_INTERVAL_15, 15},
};

}  // namespace

CDlgInterval::CDlgInterval(HWND parent, const IntervalSettings& settings)
    : CDialog(IDD_INTERVAL, parent), settings_(settings) {}

BOOL CDlgInterval::OnInitDialog() {
    HWND choices = GetDlgItem(m_hWnd, IDC_INTERVAL_CHOICE);
    for (const IntervalChoice& choice : kChoices) {
        const std::wstring text = LoadResourceString(choice.text_id);
        const LRESULT index = SendMessageW(choices, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (index < 0) continue;
        SendMessageW(choices, CB_SETITEMDATA, WPARAM(index), choice.minutes);
        // An interval set in the file by hand (every 5 minutes, say) selects
        // nothing and stays as it is unless the user picks another.
        if (choice.minutes == settings_.interval_minutes) SendMessageW(choices, CB_SETCURSEL, WPARAM(index), 0);
    }
    // Both pickers show 24-hour times.
    for (int control : {IDC_QUIET_START, IDC_QUIET_END})
        SendDlgItemMessageW(m_hWnd, control, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(L"HH:mm"));
    ShowMinuteOfDay(IDC_QUIET_START, settings_.quiet_start_minute);
    ShowMinuteOfDay(IDC_QUIET_END, settings_.quiet_end_minute);
    CheckDlgButton(m_hWnd, IDC_QUIET_HOURS, settings_.quiet_enabled ? BST_CHECKED : BST_UNCHECKED);
    EnableQuietTimes();
    return TRUE;
}

void CDlgInterval::EnableQuietTimes() {
    const BOOL quiet = IsDlgButtonChecked(m_hWnd, IDC_QUIET_HOURS) == BST_CHECKED;
    EnableWindow(GetDlgItem(m_hWnd, IDC_QUIET_START), quiet);
    EnableWindow(GetDlgItem(m_hWnd, IDC_QUIET_END), quiet);
}

void CDlgInterval::ShowMinuteOfDay(int control, int minute) {
    SYSTEMTIME time{};
    // Today's date fills the rest of a valid SYSTEMTIME; only hour and minute are used.
    GetLocalTime(&time);
    // Minute 1350 gives 22:30.
    time.wHour = WORD(minute / 60);
    time.wMinute = WORD(minute % 60);
    time.wSecond = 0;
    time.wMilliseconds = 0;
    SendDlgItemMessageW(m_hWnd, control, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

int CDlgInterval::ReadMinuteOfDay(int control) const {
    SYSTEMTIME time{};
    if (SendDlgItemMessageW(m_hWnd, control, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) != GDT_VALID)
        return -1;
    // 07:15 reads as 435.
    return time.wHour * 60 + time.wMinute;
}

bool CDlgInterval::OnCommand(WORD id, WORD code) {
    // Only checkbox clicks are handled; everything else, OK and Cancel included, goes on to the
    // base dialog.
    if (id != IDC_QUIET_HOURS || code != BN_CLICKED) return false;
    EnableQuietTimes();
    return true;
}

void CDlgInterval::OnOK() {
    IntervalSettings chosen = settings_;
    const LRESULT index = SendDlgItemMessageW(m_hWnd, IDC_INTERVAL_CHOICE, CB_GETCURSEL, 0, 0);
    // With no selection the copy's interval stays as it was.
    if (index != CB_ERR)
        chosen.interval_minutes = int(SendDlgItemMessageW(m_hWnd, IDC_INTERVAL_CHOICE, CB_GETITEMDATA, WPARAM(index), 0));
    chosen.quiet_enabled = IsDlgButtonChecked(m_hWnd, IDC_QUIET_HOURS) == BST_CHECKED;
    const int start = ReadMinuteOfDay(IDC_QUIET_START);
    const int end = ReadMinuteOfDay(IDC_QUIET_END);
    if (start >= 0) chosen.quiet_start_minute = start;
    if (end >= 0) chosen.quiet_end_minute = end;
    if (!SaveIntervalSettings(chosen, theApp.program_folder)) {
        ShowMessage(m_hWnd, LoadResourceString(IDS_INTERVAL_NOT_SAVED), MB_ICONERROR);
        return;
    }
    settings_ = chosen;
    EndDialog(IDOK);
}

}  // namespace horavox::ui
