// The settings window as the alarm scheduler sees it: its timer 3000, the
// alert popups it owns, and the command interpreter.
#pragma once

#include <windows.h>

#include "alarm_scheduler.h"

namespace horavox::ui {

class AlarmPopupHost : public AlarmHost {
public:
    // The window is set once it exists; popups are owned by it.
    void set_window(HWND window) { window_ = window; }

    int64_t Now() override;
    void StartTimer() override;
    void StopTimer() override;
    bool CreatePopupWindow(AlarmPopup& popup) override;
    void ShowPopup(AlarmPopup& popup, bool delayed) override;
    void HidePopup(AlarmPopup& popup) override;
    void DestroyPopupWindow(AlarmPopup& popup) override;
    void RunCommand(const HvString& command_line) override;

private:
    HWND window_ = nullptr;
};

}  // namespace horavox::ui
