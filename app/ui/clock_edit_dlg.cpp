/*
 * Runs the alarm editor. OnInitDialog fills the controls from the target event, or clears the
 * target for a new one, and copies it into working_. Check boxes, the period list and the browse
 * button change working_ at once. Text, date and time are read only in OnOK, which checks them
 * before copying working_ over the target. A refused check therefore keeps the dialog open, and
 * Cancel leaves an existing event unchanged.
 */
#include "clock_edit_dlg.h"

#include <commctrl.h>
#include <shobjidl.h>

#include <cstring>

#include "alarm_edit.h"
#include "alarm_sound.h"
#include "alarm_table.h"
#include "horavox_app.h"
#include "resource_module.h"
#include "ui_resources.h"

namespace horavox::ui {

namespace {

// GetDlgItemTextW writes at most capacity - 1 characters and returns that count, so with a
// capacity of 4 a field holding "alarm" comes back as "ala".
std::wstring ItemText(HWND dialog, int id, size_t capacity) {
    std::wstring text(capacity, L'\0');
    const UINT length = GetDlgItemTextW(dialog, id, text.data(), int(capacity));
    text.resize(length);
    return text;
}

// The file-open dialog of the browse button; empty when nothing was chosen.
std::wstring ChooseWaveFile(HWND owner) {
    // The result is empty, as after a cancel, when CoCreateInstance fails, for example when COM is
    // not initialized on this thread.
    IFileOpenDialog* dialog = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog))))
        return {};
    const COMDLG_FILTERSPEC filter[] = {{L"Wave File (*.wav)", L"*.wav"}};
    dialog->SetFileTypes(1, filter);
    dialog->SetDefaultExtension(L"wav");
    FILEOPENDIALOGOPTIONS options = 0;
    if (SUCCEEDED(dialog->GetOptions(&options))) dialog->SetOptions(options | FOS_OVERWRITEPROMPT);
    std::wstring chosen;
    IShellItem* item = nullptr;
    // Show fails when the user cancels, so no result is read. The path comes from the shell's
    // allocator and goes back through CoTaskMemFree.
    if (SUCCEEDED(dialog->Show(owner)) && SUCCEEDED(dialog->GetResult(&item))) {
        PWSTR path = nullptr;
        if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
            chosen = path;
            CoTaskMemFree(path);
        }
        item->Release();
    }
    dialog->Release();
    return chosen;
}

}  // namespace

CDlgClockEdit::CDlgClockEdit(HWND parent, AlarmEvent* target, bool new_event)
    : CDialog(IDD_ALARM_EDITOR, parent), target_(target), new_event_(new_event) {}

BOOL CDlgClockEdit::OnInitDialog() {
    HWND periods = GetDlgItem(m_hWnd, IDC_EDIT_PERIOD);
    // Inserted, not added: the list carries a sorted style but keeps this order.
    for (UINT id : {IDS_EVERY_YEAR, IDS_EVERY_MONTH, IDS_EVERY_DAY})
        SendMessageW(periods, CB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(LoadResourceString(id).c_str()));
    // Selects the first entry so that SelectedPeriod has a value when Repeat is checked later.
    SendMessageW(periods, CB_SETCURSEL, 0, 0);

    if (new_event_) {
        SetDlgItemTextW(m_hWnd, IDC_EDIT_TITLE, LoadResourceString(IDS_NEW_TITLE).c_str());
        SetDlgItemTextW(m_hWnd, IDC_EDIT_DESCRIPTION, LoadResourceString(IDS_NEW_DESCRIPTION).c_str());
        // Repeat starts unchecked, so the period list and the command field are disabled. The
        // target is then cleared so that working_ starts with only the popup flag set.
        EnableWindow(periods, FALSE);
        CheckDlgButton(m_hWnd, IDC_EDIT_POPUP, BST_CHECKED);
        EnableWindow(GetDlgItem(m_hWnd, IDC_EDIT_COMMAND), FALSE);
        std::memset(target_, 0, sizeof *target_);
        target_->flags = kAlarmShowPopup;
    } else {
        ShowEvent();
    }
    working_ = *target_;
    return TRUE;
}

void CDlgClockEdit::ShowEvent() {
    const AlarmEvent& event = *target_;
    SetDlgItemTextW(m_hWnd, IDC_EDIT_TITLE, TextOf(event.title, kTitleChars).c_str());
    SetDlgItemTextW(m_hWnd, IDC_EDIT_DESCRIPTION, TextOf(event.description, kDescriptionChars).c_str());
    SYSTEMTIME time{};
    static_assert(sizeof time == sizeof event.time, "the stored time is the system's local-time record");
    // Copied byte for byte because the stored record has the SYSTEMTIME layout.
    std::memcpy(&time, &event.time, sizeof time);
    SendDlgItemMessageW(m_hWnd, IDC_EDIT_DATE, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
    SendDlgItemMessageW(m_hWnd, IDC_EDIT_TIME, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
    const int period = PeriodEntryOfFlags(event.flags);
    if (event.flags & kAlarmRepeat) {
        CheckDlgButton(m_hWnd, IDC_EDIT_REPEAT, BST_CHECKED);
        // PeriodEntryOfFlags gives the list index in the year, month, day order of OnInitDialog.
        // kNoPeriodEntry leaves the first entry selected.
        if (period != kNoPeriodEntry) SendDlgItemMessageW(m_hWnd, IDC_EDIT_PERIOD, CB_SETCURSEL, WPARAM(period), 0);
    } else {
        EnableWindow(GetDlgItem(m_hWnd, IDC_EDIT_PERIOD), FALSE);
    }
    SetDlgItemTextW(m_hWnd, IDC_EDIT_SOUND, TextOf(event.sound_path, kPathChars).c_str());
    CheckDlgButton(m_hWnd, IDC_EDIT_POPUP, (event.flags & kAlarmShowPopup) ? BST_CHECKED : BST_UNCHECKED);
    if (event.flags & kAlarmRunCommand) {
        CheckDlgButton(m_hWnd, IDC_EDIT_RUN_COMMAND, BST_CHECKED);
        SetDlgItemTextW(m_hWnd, IDC_EDIT_COMMAND, TextOf(event.command_line, kPathChars).c_str());
    } else {
        EnableWindow(GetDlgItem(m_hWnd, IDC_EDIT_COMMAND), FALSE);
    }
}

bool CDlgClockEdit::Checked(int id) const { return IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }

int CDlgClockEdit::SelectedPeriod() const {
    const LRESULT selection = SendDlgItemMessageW(m_hWnd, IDC_EDIT_PERIOD, CB_GETCURSEL, 0, 0);
    return selection == CB_ERR ? kNoPeriodEntry : int(selection);
}

bool CDlgClockEdit::OnCommand(WORD id, WORD code) {
    switch (id) {
        case IDC_EDIT_REPEAT:
            if (code == BN_CLICKED) OnRepeatClicked();
            return true;
        case IDC_EDIT_PERIOD:
            if (code == CBN_SELCHANGE) OnPeriodChosen();
            return true;
        case IDC_EDIT_POPUP:
            if (code == BN_CLICKED) working_.flags = WithFlag(working_.flags, kAlarmShowPopup, Checked(IDC_EDIT_POPUP));
            return true;
        case IDC_EDIT_RUN_COMMAND:
            if (code == BN_CLICKED) OnRunCommandClicked();
            return true;
        case IDC_EDIT_BROWSE:
            BrowseSound();
            return true;
        default:
            return false;
    }
}

void CDlgClockEdit::OnRepeatClicked() {
    const bool repeat = Checked(IDC_EDIT_REPEAT);
    EnableWindow(GetDlgItem(m_hWnd, IDC_EDIT_PERIOD), repeat);
    // Turning Repeat on takes the period now selected in the list, which is the first entry unless
    // the user changed it.
    working_.flags = WithRepeat(working_.flags, repeat, SelectedPeriod());
}

void CDlgClockEdit::OnPeriodChosen() {
    if (Checked(IDC_EDIT_REPEAT)) working_.flags = WithPeriod(working_.flags, SelectedPeriod());
}

void CDlgClockEdit::OnRunCommandClicked() {
    const bool run = Checked(IDC_EDIT_RUN_COMMAND);
    working_.flags = WithFlag(working_.flags, kAlarmRunCommand, run);
    EnableWindow(GetDlgItem(m_hWnd, IDC_EDIT_COMMAND), run);
}

// A file the engine cannot play is refused and the path stays as it was.
void CDlgClockEdit::BrowseSound() {
    const std::wstring path = ChooseWaveFile(m_hWnd);
    if (path.empty()) return;
    // A path of kPathChars characters or more would not fit the field with its terminator, so it
    // is refused like an unplayable file.
    if (path.size() >= kPathChars || !IsPlayableSoundFile(theApp.engine.instance, path)) {
        ShowMessage(m_hWnd, LoadResourceString(IDS_SOUND_UNPLAYABLE), MB_ICONERROR);
        return;
    }
    SetDlgItemTextW(m_hWnd, IDC_EDIT_SOUND, path.c_str());
    CopyText(working_.sound_path, kPathChars, path);
}

void CDlgClockEdit::ShowError(UINT string_id, int focus_id) {
    ShowMessage(m_hWnd, LoadResourceString(string_id), MB_ICONERROR);
    SetFocus(GetDlgItem(m_hWnd, focus_id));
}

bool CDlgClockEdit::Confirm(UINT string_id, int focus_id) {
    if (ShowMessage(m_hWnd, LoadResourceString(string_id), MB_YESNO | MB_ICONEXCLAMATION) == IDYES)
        return true;
    SetFocus(GetDlgItem(m_hWnd, focus_id));
    return false;
}

void CDlgClockEdit::OnOK() {
    const std::wstring title = ItemText(m_hWnd, IDC_EDIT_TITLE, kTitleChars);
    // Each refused check returns with the dialog still open and the focus on the field. The
    // duplicate-title check runs only for a new event, so an edited event can take a title already
    // in use.
    if (title.empty()) return ShowError(IDS_TITLE_EMPTY, IDC_EDIT_TITLE);
    if (new_event_ && AlarmTitleExists(*theApp.config, title.c_str())) return ShowError(IDS_TITLE_TAKEN, IDC_EDIT_TITLE);
    CopyText(working_.title, kTitleChars, title);
    CopyText(working_.description, kDescriptionChars, ItemText(m_hWnd, IDC_EDIT_DESCRIPTION, kDescriptionChars));

    SYSTEMTIME date{};
    SYSTEMTIME clock{};
    SendDlgItemMessageW(m_hWnd, IDC_EDIT_DATE, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&date));
    SendDlgItemMessageW(m_hWnd, IDC_EDIT_TIME, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&clock));
    // Each control is read for the half it shows: the date parts come from the date control, and
    // the hour, minute and second from the time control.
    working_.time = ZplLocalTime{date.wYear, date.wMonth, date.wDayOfWeek, date.wDay,
                                 clock.wHour, clock.wMinute, clock.wSecond, date.wMilliseconds};

    const std::wstring sound = ItemText(m_hWnd, IDC_EDIT_SOUND, kPathChars);
    // An empty sound path is kept only when the user answers Yes; No keeps the dialog open with
    // the focus on the sound field.
    if (sound.empty() && !Confirm(IDS_NO_SOUND, IDC_EDIT_SOUND)) return;
    CopyText(working_.sound_path, kPathChars, sound);
    // The command field is read only while Run command is on; otherwise working_ keeps its
    // starting command line.
    if (working_.flags & kAlarmRunCommand) {
        const std::wstring command = ItemText(m_hWnd, IDC_EDIT_COMMAND, kPathChars);
        if (command.empty() && !Confirm(IDS_COMMAND_EMPTY, IDC_EDIT_COMMAND)) return;
        CopyText(working_.command_line, kPathChars, command);
    }
    *target_ = working_;
    // The target is overwritten only here, after every check, so no earlier return changes it.
    EndDialog(IDOK);
}

}  // namespace horavox::ui
