/*
 * Runs the program's settings window and its hidden life in the notification area. OnInitDialog
 * fills the controls from theApp.config and adds the tray icon. Confirm checks the hotkey and the
 * spoken list, writes the config, hides the window with the keyboard hook on and starts the alarm
 * scheduler; ShowFromTray reverses this by removing the hook and closing alarm popups. OnCommand
 * and OnMessage route control notifications, tray clicks, timers and alarm messages to the
 * handlers below. The speak-order handlers edit Order() first and touch the list boxes only when
 * that edit succeeds, then refresh the preview; Exit and a new voice template end the dialog after
 * setting theApp.run_state.
 */
#include "horavox_dlg.h"

#include <commctrl.h>

#include <cwchar>

#include "alarm_table.h"
#include "alert_popup.h"
#include "autorun.h"
#include "clock_mgr_dlg.h"
#include "config_file.h"
#include "horavox_app.h"
#include "hotkey_codec.h"
#include "hvhook.h"
#include "interval_dlg.h"
#include "local_time.h"
#include "pack_finder.h"
#include "registry_autorun.h"
#include "resource_module.h"
#include "speak_order_edit.h"
#include "ui_resources.h"
#include "web_opener.h"

namespace horavox::ui {

namespace {

constexpr UINT kProgramIcon = 128;
constexpr UINT kLinkCursor = 129;
// Timer ID armed in OnInitDialog with a 1 ms period; its first tick comes after initialisation has
// returned, hides the window into the tray, and kills the timer.
constexpr UINT_PTR kTrayStartTimer = 1000;
// Polled four times a second, so an announcement starts well within a second
// of its boundary.
constexpr UINT_PTR kIntervalTimer = 3100;
constexpr UINT kIntervalPollMs = 250;
constexpr UINT kLinkColour = 0xFF0000;  // blue (COLORREF is 0x00BBGGRR)
// Trackbar range 0 to 100 against a volume of 0.0 to 1.0, so a volume of 0.5 sits at position 50.
constexpr int kVolumeSteps = 100;

// Both system metrics pick the size, SM_CXICON/SM_CYICON for the big icon and
// SM_CXSMICON/SM_CYSMICON for the small one; the image comes from the program module, not
// ResourceModule().
HICON LoadProgramIcon(int size_metric_x, int size_metric_y) {
    return static_cast<HICON>(LoadImageW(theApp.program_module, MAKEINTRESOURCEW(kProgramIcon), IMAGE_ICON,
                                         GetSystemMetrics(size_metric_x), GetSystemMetrics(size_metric_y), 0));
}

// Every speak-order edit below changes the shared config in place, so the change is live in memory
// before Confirm saves it.
SpeakOrder& Order() { return theApp.config->speak_order; }

// A pack made before interval announcements has no tray item for them; the
// program adds its own below the first item.
void AddIntervalItemIfMissing(HMENU popup) {
    // GetMenuState answers UINT(-1) only when no item has this ID, so a pack's own interval item
    // is left as it is.
    if (GetMenuState(popup, ID_TRAY_INTERVAL, MF_BYCOMMAND) != UINT(-1)) return;
    const std::wstring text = LoadResourceString(IDS_INTERVAL_MENU);
    // Position 1 puts it just below the first item; an empty string leaves the menu without it.
    if (!text.empty()) InsertMenuW(popup, 1, MF_BYPOSITION | MF_STRING, ID_TRAY_INTERVAL, text.c_str());
}

}  // namespace

// The icons are loaded once and kept for the object's life. In the header alarm_host_ is declared
// before scheduler_, and interval_settings_ before interval_schedule_, so each is built before the
// member that uses it here.
CHoravoxDlg::CHoravoxDlg()
    : CDialog(IDD_SETTINGS),
      icon_big_(LoadProgramIcon(SM_CXICON, SM_CYICON)),
      icon_small_(LoadProgramIcon(SM_CXSMICON, SM_CYSMICON)),
      scheduler_(std::make_unique<AlarmScheduler>(*theApp.config, alarm_host_)),
      interval_settings_(LoadIntervalSettings(theApp.program_folder)) {
    // Once for the program's life, not per window: a window made anew (after
    // a pack change) must not forget the boundary it has just spoken.
    interval_schedule_.Start(interval_settings_, LocalTimeNow());
}

// The hotkey is the window's business while it is shown: no hook then.
BOOL CHoravoxDlg::OnInitDialog() {
    ZPL_HV_UnHook();
    // The host learns the window before anything can make the scheduler show a popup.
    alarm_host_.set_window(m_hWnd);
    // Made per window and released in OnDestroy.
    popup_keys_ = std::make_unique<ModelessDialogKeys>();
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_big_));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_small_));
    // Clicks on the icon come back as WM_TRAYNOTIFY, handled in OnMessage.
    tray_.Add(m_hWnd, icon_small_);

    FillVoiceTemplates();
    // Checks IDC_HOUR_12 when hour_mode is false and the button whose ID is one higher when it is
    // true.
    CheckDlgButton(m_hWnd, IDC_HOUR_12 + (Order().hour_mode ? 1 : 0), BST_CHECKED);
    FillFieldLists();
    FillFormats();

    // Plain keys and Shift+Control+Alt are refused; the control substitutes
    // all three modifiers for them.
    SendDlgItemMessageW(m_hWnd, IDC_HOTKEY, HKM_SETRULES, HKCOMB_NONE | HKCOMB_SCA,
                        MAKELPARAM(HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT, 0));
    // The saved hotkey is converted to the control's key and modifier pair.
    ShowHotkey();

    // Destroyed in OnDestroy; the label only borrows the handle.
    link_cursor_ = static_cast<HCURSOR>(LoadImageW(theApp.program_module, MAKEINTRESOURCEW(kLinkCursor), IMAGE_CURSOR,
                                                   0, 0, LR_DEFAULTSIZE));
    // Attach subclasses the static for cursor and click; its colours arrive through
    // WM_CTLCOLORSTATIC in OnMessage.
    link_.Attach(GetDlgItem(m_hWnd, IDC_MAKER_LINK));
    link_.SetTextColor(kLinkColour);
    link_.SetLink(kMakerAddress);
    link_.SetLinkCursor(link_cursor_);

    SendDlgItemMessageW(m_hWnd, IDC_VOLUME, TBM_SETRANGE, FALSE, MAKELPARAM(0, kVolumeSteps));
    SendDlgItemMessageW(m_hWnd, IDC_VOLUME, TBM_SETTICFREQ, 10, 0);
    // Volume 0.62 becomes position 62; the float-to-integer conversion truncates.
    SendDlgItemMessageW(m_hWnd, IDC_VOLUME, TBM_SETPOS, TRUE, LPARAM(float(theApp.config->volume) * kVolumeSteps));
    // Writes the value label and also writes the volume back from the position, so 0.555 becomes
    // position 55 and then 0.55.
    OnVolumeScrolled();
    // This timer runs whether the window is shown or hidden.
    RunIntervalTimer();

    // The flag is cleared, so a window made anew later opens shown instead of going straight to
    // the tray.
    if (theApp.start_in_tray) {
        SetTimer(m_hWnd, kTrayStartTimer, 1, nullptr);
        theApp.start_in_tray = false;
    }
    // TRUE lets the dialog manager set the default focus.
    return TRUE;
}

void CHoravoxDlg::ShowHotkey() {
    const HotkeyControlValue value = HotkeyForControl(theApp.config->hotkey);
    SendDlgItemMessageW(m_hWnd, IDC_HOTKEY, HKM_SETHOTKEY, MAKEWORD(value.key, value.modifiers), 0);
}

// Enter and the OK button validate and hide; they never end the dialog.
void CHoravoxDlg::OnOK() { Confirm(); }

void CHoravoxDlg::ShowError(UINT string_id) {
    ShowMessage(m_hWnd, LoadResourceString(string_id), MB_ICONERROR);
}

void CHoravoxDlg::Confirm() {
    // HKM_GETHOTKEY puts the virtual key in the low byte and the modifier flags in the high byte
    // of the low word.
    const LRESULT hotkey = SendDlgItemMessageW(m_hWnd, IDC_HOTKEY, HKM_GETHOTKEY, 0, 0);
    const uint32_t key = LOBYTE(LOWORD(hotkey));
    const uint32_t modifiers = HIBYTE(LOWORD(hotkey));
    // Both zero means the control is empty; nothing is saved and the window stays open.
    if (key == 0 && modifiers == 0) {
        ShowError(IDS_HOTKEY_EMPTY);
        return;
    }
    // At least one field must be in the spoken list.
    if (SendDlgItemMessageW(m_hWnd, IDC_FIELDS_SPOKEN, LB_GETCOUNT, 0, 0) <= 0) {
        ShowError(IDS_NOTHING_TO_SAY);
        return;
    }
    // Stored before HideToTray, which installs the hook with theApp.config->hotkey.
    theApp.config->hotkey = HotkeyFromControl(key, modifiers);
    HideToTray();
    SaveConfig(*theApp.config, theApp.program_folder);
    StartAlarms();
}

// Alarms fire only while the window is hidden, and only when the alarm
// system is on at the moment it hides.
void CHoravoxDlg::StartAlarms() { scheduler_->StartIfEnabled(); }

// Only the due check sends this, with a slot of the table; a message from
// anywhere else must not make the window read an arbitrary address.
void CHoravoxDlg::OnAlarmDueMessage(WPARAM wparam) {
    auto* event = reinterpret_cast<AlarmEvent*>(wparam);
    // AlarmSlotOf is negative for a pointer that is not a slot of the config's table; a slot that
    // is not in use is ignored too.
    if (AlarmSlotOf(*theApp.config, event) < 0 || !IsSlotUsed(*event)) return;
    scheduler_->OnAlarmDue(event);
}

// Minimized first, so the window leaves the screen the way windows do.
void CHoravoxDlg::HideToTray() {
    // Set first: from here WM_WINDOWPOSCHANGING strips any request to show the window.
    in_tray_ = true;
    ShowWindow(m_hWnd, SW_MINIMIZE);
    ShowWindow(m_hWnd, SW_HIDE);
    // While hidden, the hook is given the window and the configured hotkey.
    ZPL_HV_Hook(m_hWnd, theApp.config->hotkey);
}

void CHoravoxDlg::ShowFromTray() {
    // Cleared before the ShowWindow calls, or WM_WINDOWPOSCHANGING would strip their show flag and
    // the window would stay hidden.
    in_tray_ = false;
    ShowWindow(m_hWnd, SW_SHOW);
    ShowWindow(m_hWnd, SW_RESTORE);
    SetForegroundWindow(m_hWnd);
    // Repaints frame and all children at once, so nothing stale remains from the hidden state.
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ZPL_HV_UnHook();
    // Popups are closed only while the scheduler's timer runs.
    if (scheduler_->timer_running()) scheduler_->CloseAllPopups();
}

void CHoravoxDlg::RunIntervalTimer() {
    // SetTimer with the same ID replaces a running timer, so calling this again after a settings
    // change is harmless.
    if (interval_schedule_.enabled()) SetTimer(m_hWnd, kIntervalTimer, kIntervalPollMs, nullptr);
    else KillTimer(m_hWnd, kIntervalTimer);
}

void CHoravoxDlg::OnIntervalTimer() {
    // ShouldSpeak decides at each 250 ms poll; with no announcer nothing is spoken.
    if (interval_schedule_.ShouldSpeak(LocalTimeNow()) && theApp.announcer) theApp.announcer->Start();
}

void CHoravoxDlg::ShowIntervalDialog() {
    // The tray menu still answers while the dialog is open; one is enough.
    if (interval_dialog_open_) return;
    CDlgInterval dialog(m_hWnd, interval_settings_);
    // The flag covers the nested modal loop of DoModal, during which tray commands still arrive.
    interval_dialog_open_ = true;
    const INT_PTR result = dialog.DoModal();
    interval_dialog_open_ = false;
    // On cancel the settings and schedule stay as they were; on OK the dialog has already saved
    // the file.
    if (result != IDOK) return;
    interval_settings_ = dialog.settings();
    // The schedule restarts from the current time with the new settings.
    interval_schedule_.Start(interval_settings_, LocalTimeNow());
    RunIntervalTimer();
}

void CHoravoxDlg::ShowTrayMenu() {
    // Foreground first, so the popup menu closes when the user clicks elsewhere.
    SetForegroundWindow(m_hWnd);
    HMENU menu = LoadMenuW(ResourceModule(), MAKEINTRESOURCEW(IDM_TRAY));
    if (!menu) return;
    HMENU popup = GetSubMenu(menu, 0);
    if (popup) {
        AddIntervalItemIfMissing(popup);
        CheckMenuItem(popup, ID_TRAY_AUTORUN, MF_BYCOMMAND | (theApp.config->autorun ? MF_CHECKED : MF_UNCHECKED));
        // Lives on the stack only for the call to TrackPopupMenu; tray_menu_ lets WM_MEASUREITEM,
        // WM_DRAWITEM and WM_MENUCHAR reach it, and is cleared before the object goes out of
        // scope.
        OwnerDrawnMenu drawn(popup);
        tray_menu_ = &drawn;
        POINT cursor{};
        GetCursorPos(&cursor);
        // Without TPM_RETURNCMD the chosen item arrives as WM_COMMAND to this window, handled in
        // OnCommand.
        TrackPopupMenu(popup, TPM_LEFTALIGN, cursor.x, cursor.y, 0, m_hWnd, nullptr);
        tray_menu_ = nullptr;
    }
    // Destroying the top menu also destroys its submenu.
    DestroyMenu(menu);
}

// Where the system still draws minimized windows as their client area, the
// window shows its icon there.
void CHoravoxDlg::PaintMinimized() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_hWnd, &paint);
    // Lets default handling erase the background behind the icon.
    SendMessageW(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // Centres the icon: a client 100 pixels wide with a 32-pixel icon gives x = (100 - 32 + 1) / 2
    // = 34.
    const int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, icon_big_);
    EndPaint(m_hWnd, &paint);
}

void CHoravoxDlg::OnVolumeScrolled() {
    const LRESULT position = SendDlgItemMessageW(m_hWnd, IDC_VOLUME, TBM_GETPOS, 0, 0);
    // Position 37 gives volume 0.37.
    theApp.config->volume = float(position) / 100.0f;
    wchar_t text[32] = {};
    // One decimal place: 0.37 is shown as "0.4".
    swprintf(text, 32, L"%0.1f", double(float(theApp.config->volume)));
    SetDlgItemTextW(m_hWnd, IDC_VOLUME_VALUE, text);
}

bool CHoravoxDlg::OnCommand(WORD id, WORD code) {
    switch (id) {
        case IDC_TEST:
            // Test speaks the time now, shown or hidden.
            if (theApp.announcer) theApp.announcer->Start();
            return true;
        case IDC_ALARM_CENTER: {
            CDlgClockMgr manager(m_hWnd);
            manager.DoModal();
            return true;
        }
        case ID_TRAY_SHOW:
            ShowFromTray();
            return true;
        case ID_TRAY_INTERVAL:
        case IDC_INTERVAL_SETTINGS:
            ShowIntervalDialog();
            return true;
        case ID_TRAY_AUTORUN: {
            RegistryAutorunStore run_key;
            wchar_t path[kPathChars] = {};
            // The running executable's full path goes with the registry store; the tray menu's
            // check mark later reads theApp.config->autorun.
            GetModuleFileNameW(nullptr, path, kPathChars);
            ToggleAutorun(*theApp.config, run_key, path);
            return true;
        }
        case ID_TRAY_HOMEPAGE:
            OpenWebPage(kMakerAddress, SW_SHOW);
            return true;
        case ID_TRAY_EXIT:
            // run_state is set before EndDialog.
            theApp.run_state = kRunQuit;
            EndDialog(IDOK);
            return true;
        case IDC_FIELDS_FREE:
            // Add is enabled only while the available list has a selection.
            if (code == LBN_SELCHANGE)
                EnableWindow(GetDlgItem(m_hWnd, IDC_FIELD_ADD),
                             SendDlgItemMessageW(m_hWnd, IDC_FIELDS_FREE, LB_GETCURSEL, 0, 0) != LB_ERR);
            return true;
        case IDC_FIELDS_SPOKEN:
            if (code == LBN_SELCHANGE) OnSpokenSelectionChanged();
            return true;
        case IDC_FIELD_ADD:
            AddSelectedField();
            return true;
        case IDC_FIELD_REMOVE:
            RemoveSelectedField();
            return true;
        case IDC_FIELD_UP:
        case IDC_FIELD_DOWN:
            MoveSelectedField(id == IDC_FIELD_UP);
            return true;
        case IDC_FORMATS:
            if (code == CBN_SELCHANGE) OnFormatChosen();
            return true;
        case IDC_HOUR_12:
        case IDC_HOUR_24:
            OnHourButton(id);
            return true;
        case IDC_VOICE_TEMPLATE:
            if (code == CBN_SELCHANGE) OnVoiceTemplateChosen();
            return true;
        default:
            return false;
    }
}

bool CHoravoxDlg::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR* result) {
    switch (message) {
        case WM_TRAYNOTIFY:
            // Double-click shows the window, right-button-up opens the menu; other mouse messages
            // are taken and ignored.
            if (lparam == WM_LBUTTONDBLCLK) ShowFromTray();
            else if (lparam == WM_RBUTTONUP) ShowTrayMenu();
            return true;
        case WM_SPEAKTIME:
            if (theApp.announcer) theApp.announcer->Start();
            return true;
        case WM_SYSCOMMAND:
            // The low four bits of the system command are masked off before the test; closing
            // validates and hides like OK instead of destroying the window.
            if ((wparam & 0xFFF0) != SC_CLOSE) return false;
            Confirm();
            return true;
        case WM_TIMER:
            // kAlarmTimerId is the scheduler's timer on this window, so one WM_TIMER case serves
            // three timers.
            if (wparam == kAlarmTimerId) {
                scheduler_->OnTimer();
                return true;
            }
            if (wparam == kIntervalTimer) {
                OnIntervalTimer();
                return true;
            }
            // Any other timer ID goes to default handling.
            if (wparam != kTrayStartTimer) return false;
            KillTimer(m_hWnd, kTrayStartTimer);
            // Starting in the tray hides and starts alarms without saving the config.
            HideToTray();
            StartAlarms();
            return true;
        case WM_ALARMDUE:
            OnAlarmDueMessage(wparam);
            return true;
        case WM_ALERTCLOSED:
            // The scheduler ignores a popup that is no longer open.
            scheduler_->OnAlertClosed(reinterpret_cast<AlarmPopup*>(wparam));
            return true;
        case WM_HSCROLL:
            // Horizontal scrolls from any other control pass through.
            if (reinterpret_cast<HWND>(lparam) != GetDlgItem(m_hWnd, IDC_VOLUME)) return false;
            OnVolumeScrolled();
            return true;
        case WM_WINDOWPOSCHANGING: {
            // The dialog manager shows a modal dialog when its queue first
            // runs empty; a window already hidden into the tray stays hidden
            // until the user brings it back.
            auto* position = reinterpret_cast<WINDOWPOS*>(lparam);
            // Returning false lets default processing go on with the changed flags.
            if (in_tray_) position->flags &= ~UINT(SWP_SHOWWINDOW);
            return false;
        }
        case WM_MEASUREITEM:
            // With no tray menu open, owner-draw messages fall through to other controls.
            return tray_menu_ && tray_menu_->OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lparam));
        case WM_DRAWITEM:
            return tray_menu_ && tray_menu_->OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
        case WM_MENUCHAR: {
            LRESULT choice = 0;
            if (!tray_menu_ || !tray_menu_->OnMenuChar(LOWORD(wparam), reinterpret_cast<HMENU>(lparam), &choice))
                return false;
            // Not one of the messages a dialog procedure answers directly.
            SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, choice);
            return true;
        }
        case WM_QUERYDRAGICON:
            *result = reinterpret_cast<INT_PTR>(icon_small_);
            return true;
        case WM_PAINT:
            // Only the minimized window is painted here.
            if (!IsIconic(m_hWnd)) return false;
            PaintMinimized();
            return true;
        case WM_CTLCOLORSTATIC: {
            // A null brush means another static control, which keeps its default colours.
            HBRUSH brush = link_.OnCtlColor(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
            if (!brush) return false;
            *result = reinterpret_cast<INT_PTR>(brush);
            return true;
        }
        default:
            return false;
    }
}

void CHoravoxDlg::OnDestroy() {
    // Stops hook, timers and popups before the window is gone; popup_keys_ goes last.
    voice_paths_.clear();
    if (link_cursor_) DestroyCursor(link_cursor_);
    link_cursor_ = nullptr;
    tray_.Remove();
    ZPL_HV_UnHook();
    KillTimer(m_hWnd, kTrayStartTimer);
    KillTimer(m_hWnd, kIntervalTimer);
    scheduler_->CloseAllPopups();
    popup_keys_.reset();
}

std::wstring CHoravoxDlg::FieldName(uint8_t code) const {
    const LangPackBinding& pack = theApp.binding;
    // Empty when the pack is not live, has no name callback, or the callback returns null.
    const wchar_t* name = pack.live && pack.get_flag_name ? pack.get_flag_name(code) : nullptr;
    return name ? name : L"";
}

namespace {

void AppendField(HWND list, const std::wstring& name, uint8_t code) {
    // The lists carry a sorted style but keep the order they are given.
    const LRESULT index = SendMessageW(list, LB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(name.c_str()));
    // The item data keeps the field code, so each entry maps back to its code whatever its text.
    if (index >= 0) SendMessageW(list, LB_SETITEMDATA, WPARAM(index), code);
}

}  // namespace

void CHoravoxDlg::FillFieldLists() {
    HWND available = GetDlgItem(m_hWnd, IDC_FIELDS_FREE);
    HWND spoken = GetDlgItem(m_hWnd, IDC_FIELDS_SPOKEN);
    SendMessageW(available, LB_RESETCONTENT, 0, 0);
    // Both lists are rebuilt from Order(), available fields first.
    for (uint8_t code : AvailableFields(Order())) AppendField(available, FieldName(code), code);
    SendMessageW(spoken, LB_RESETCONTENT, 0, 0);
    for (uint8_t code : SpokenFields(Order())) AppendField(spoken, FieldName(code), code);
    RefreshPreview();
    // Resetting the lists clears their selections, so every move button starts disabled.
    for (int id : {IDC_FIELD_ADD, IDC_FIELD_REMOVE, IDC_FIELD_UP, IDC_FIELD_DOWN})
        EnableWindow(GetDlgItem(m_hWnd, id), FALSE);
}

void CHoravoxDlg::RefreshPreview() {
    // The lambda gives the preview the same names the lists show.
    const HvString preview = PreviewText(Order(), [this](uint8_t code) { return FieldName(code); });
    SetDlgItemTextW(m_hWnd, IDC_PREVIEW, preview.c_str());
}

void CHoravoxDlg::OnSpokenSelectionChanged() {
    const int selection = int(SendDlgItemMessageW(m_hWnd, IDC_FIELDS_SPOKEN, LB_GETCURSEL, 0, 0));
    const size_t entries = size_t(SendDlgItemMessageW(m_hWnd, IDC_FIELDS_SPOKEN, LB_GETCOUNT, 0, 0));
    // LB_ERR is passed on as -1.
    const SpokenListButtons buttons = ButtonsForSpokenSelection(selection == LB_ERR ? -1 : selection, entries);
    EnableWindow(GetDlgItem(m_hWnd, IDC_FIELD_REMOVE), buttons.remove);
    EnableWindow(GetDlgItem(m_hWnd, IDC_FIELD_UP), buttons.up);
    EnableWindow(GetDlgItem(m_hWnd, IDC_FIELD_DOWN), buttons.down);
}

void CHoravoxDlg::AddSelectedField() {
    HWND available = GetDlgItem(m_hWnd, IDC_FIELDS_FREE);
    const LRESULT selection = SendMessageW(available, LB_GETCURSEL, 0, 0);
    if (selection == LB_ERR) return;
    const auto code = uint8_t(SendMessageW(available, LB_GETITEMDATA, WPARAM(selection), 0));
    // Order() is edited first; if it refuses the field, both lists stay as they are.
    if (!AddSpokenField(Order(), code)) return;
    AppendField(GetDlgItem(m_hWnd, IDC_FIELDS_SPOKEN), FieldName(code), code);
    // Deleted after the append, which goes to the other list, so selection still names this entry.
    SendMessageW(available, LB_DELETESTRING, WPARAM(selection), 0);
    // The deletion leaves no selection, so Add is disabled.
    EnableWindow(GetDlgItem(m_hWnd, IDC_FIELD_ADD), FALSE);
    RefreshPreview();
}

void CHoravoxDlg::RemoveSelectedField() {
    HWND spoken = GetDlgItem(m_hWnd, IDC_FIELDS_SPOKEN);
    const LRESULT selection = SendMessageW(spoken, LB_GETCURSEL, 0, 0);
    if (selection == LB_ERR) return;
    // The code is read before the entry is deleted.
    const auto code = uint8_t(SendMessageW(spoken, LB_GETITEMDATA, WPARAM(selection), 0));
    if (!RemoveSpokenField(Order(), size_t(selection))) return;
    // Back at the end of the available list, not in code order.
    AppendField(GetDlgItem(m_hWnd, IDC_FIELDS_FREE), FieldName(code), code);
    SendMessageW(spoken, LB_DELETESTRING, WPARAM(selection), 0);
    EnableWindow(GetDlgItem(m_hWnd, IDC_FIELD_REMOVE), FALSE);
    RefreshPreview();
}

void CHoravoxDlg::MoveSelectedField(bool up) {
    HWND spoken = GetDlgItem(m_hWnd, IDC_FIELDS_SPOKEN);
    const LRESULT selection = SendMessageW(spoken, LB_GETCURSEL, 0, 0);
    if (selection == LB_ERR) return;
    const auto position = size_t(selection);
    // A refused move, such as up from the top, leaves the list unchanged.
    const bool moved = up ? MoveSpokenFieldUp(Order(), position) : MoveSpokenFieldDown(Order(), position);
    if (!moved) return;
    const auto code = uint8_t(SendMessageW(spoken, LB_GETITEMDATA, position, 0));
    SendMessageW(spoken, LB_DELETESTRING, position, 0);
    // For [A,B,C,D] moving B (position 1) down, deletion gives [A,C,D] and inserting at 2 gives
    // [A,C,B,D].
    const WPARAM target = up ? position - 1 : position + 1;
    const std::wstring name = FieldName(code);
    const LRESULT index = SendMessageW(spoken, LB_INSERTSTRING, target, reinterpret_cast<LPARAM>(name.c_str()));
    if (index >= 0) SendMessageW(spoken, LB_SETITEMDATA, WPARAM(index), code);
    // The delete and insert leave no selection, so both buttons are disabled.
    EnableWindow(GetDlgItem(m_hWnd, IDC_FIELD_UP), FALSE);
    EnableWindow(GetDlgItem(m_hWnd, IDC_FIELD_DOWN), FALSE);
    RefreshPreview();
}

void CHoravoxDlg::FillFormats() {
    HWND formats = GetDlgItem(m_hWnd, IDC_FORMATS);
    SendMessageW(formats, CB_RESETCONTENT, 0, 0);
    // Rows go in table order, so a combo index equals the row OnFormatChosen applies.
    for (size_t row = 0; row < kPredefinedFormatCount; ++row)
        SendMessageW(formats, CB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(kPredefinedFormats[row].text));
    // Shown without being applied.
    SendMessageW(formats, CB_SETCURSEL, 0, 0);
}

void CHoravoxDlg::OnFormatChosen() {
    const LRESULT row = SendDlgItemMessageW(m_hWnd, IDC_FORMATS, CB_GETCURSEL, 0, 0);
    if (row == CB_ERR) return;
    // Applying replaces Order()'s fields, so both lists are rebuilt.
    ApplyPredefinedFormat(Order(), size_t(row));
    FillFieldLists();
}

void CHoravoxDlg::OnHourButton(int id) {
    const bool checked = IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED;
    // IDC_HOUR_12 checked gives true and IDC_HOUR_24 checked gives false.
    SetTwelveHourMode(Order(), id == IDC_HOUR_12 ? checked : !checked);
}

void CHoravoxDlg::FillVoiceTemplates() {
    HWND list = GetDlgItem(m_hWnd, IDC_VOICE_TEMPLATE);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    voice_paths_.clear();
    for (const FoundPack& pack : FindLanguagePacks(theApp.program_folder)) {
        // The list may sort its entries, so the item data stores an index into voice_paths_ rather
        // than the position.
        const LRESULT index = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pack.display_name.c_str()));
        if (index < 0) continue;
        // voice_paths_.size() before push_back is the index the new path is about to get.
        SendMessageW(list, CB_SETITEMDATA, WPARAM(index), LPARAM(voice_paths_.size()));
        voice_paths_.push_back(pack.path);
    }
    // Entries sorted in later move earlier ones, so the settings' pack is
    // looked up once the list is complete.
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT index = 0; index < count; ++index) {
        const auto path = size_t(SendMessageW(list, CB_GETITEMDATA, WPARAM(index), 0));
        // Bounds-checked index; with no match the list shows no selection.
        if (path < voice_paths_.size() &&
            TextEquals(theApp.config->pack_path, kPathChars, voice_paths_[path].c_str())) {
            SendMessageW(list, CB_SETCURSEL, WPARAM(index), 0);
            break;
        }
    }
}

void CHoravoxDlg::OnVoiceTemplateChosen() {
    const LRESULT index = SendDlgItemMessageW(m_hWnd, IDC_VOICE_TEMPLATE, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return;
    const auto path = size_t(SendDlgItemMessageW(m_hWnd, IDC_VOICE_TEMPLATE, CB_GETITEMDATA, WPARAM(index), 0));
    if (path >= voice_paths_.size()) return;
    // Compared with the pack bound now, not the config; choosing the current pack does nothing.
    if (TextEquals(theApp.binding.pack_path, kPathChars, voice_paths_[path].c_str())) return;
    // The new path goes to the config and the dialog ends with kRunRebindPack.
    CopyText(theApp.config->pack_path, kPathChars, voice_paths_[path]);
    theApp.run_state = kRunRebindPack;
    EndDialog(IDOK);
}

}  // namespace horavox::ui
