/*
 * AlarmHost's calls are carried out through the settings window. The timer is kAlarmTimerId on
 * window_, and each popup's window is a CDlgAlter kept in popup.window. Every popup call is a
 * no-op while popup.window is null.
 */
#include "alarm_popup_host.h"

#include "alert_popup.h"
#include "local_time.h"
#include "system_io.h"

namespace horavox::ui {

namespace {

CDlgAlter* PopupWindow(AlarmPopup& popup) { return static_cast<CDlgAlter*>(popup.window); }

}  // namespace

int64_t AlarmPopupHost::Now() { return SystemSecondsNow(); }

// With no callback, the timer delivers WM_TIMER messages to window_.
void AlarmPopupHost::StartTimer() { SetTimer(window_, kAlarmTimerId, kAlarmTimerMilliseconds, nullptr); }

void AlarmPopupHost::StopTimer() { KillTimer(window_, kAlarmTimerId); }

// If the dialog cannot be created it is deleted, popup.window stays as it was, and false is
// returned.
bool AlarmPopupHost::CreatePopupWindow(AlarmPopup& popup) {
    auto* window = new CDlgAlter(popup);
    if (!window->Create(window_)) {
        delete window;
        return false;
    }
    popup.window = window;
    return true;
}

void AlarmPopupHost::ShowPopup(AlarmPopup& popup, bool delayed) {
    if (popup.window) PopupWindow(popup)->Show(delayed);
}

void AlarmPopupHost::HidePopup(AlarmPopup& popup) {
    if (popup.window) PopupWindow(popup)->HideAndStop();
}

// The dialog's Destroy may delete the dialog object itself, so only the pointer is cleared here.
void AlarmPopupHost::DestroyPopupWindow(AlarmPopup& popup) {
    if (popup.window) PopupWindow(popup)->Destroy();
    popup.window = nullptr;
}

// Blocks the window's thread until the interpreter ends, hotkey and timer
// included; the command's result is not looked at.
void AlarmPopupHost::RunCommand(const HvString& command_line) { StartCommandLine(command_line); }

}  // namespace horavox::ui
