// The settings window (template 102): the program's main window. It owns
// the notification-area icon and menu, speaks the time on the hotkey and
// the test button, holds the speak-order and voice-template controls, and
// runs the alarm scheduler while it is hidden. Closing it only hides it
// into the notification area.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "alarm_popup_host.h"
#include "alarm_scheduler.h"
#include "dialog.h"
#include "interval_schedule.h"
#include "link_label.h"
#include "owner_drawn_menu.h"
#include "text.h"
#include "tray_icon.h"

namespace horavox::ui {

class CHoravoxDlg : public CDialog {
public:
    CHoravoxDlg();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(WORD id, WORD code) override;
    bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR* result) override;
    void OnDestroy() override;

private:
    void Confirm();
    void HideToTray();
    void StartAlarms();
    void OnAlarmDueMessage(WPARAM wparam);
    void ShowFromTray();
    void ShowTrayMenu();
    void PaintMinimized();
    void OnVolumeScrolled();
    void ShowHotkey();

    // Interval announcements: the schedule polled by a timer that runs
    // whether the window is shown or hidden.
    void RunIntervalTimer();
    void OnIntervalTimer();
    void ShowIntervalDialog();

    // Speak order and voice templates.
    void FillFieldLists();
    void RefreshPreview();
    void OnSpokenSelectionChanged();
    void AddSelectedField();
    void RemoveSelectedField();
    void MoveSelectedField(bool up);
    void FillFormats();
    void OnFormatChosen();
    void OnHourButton(int id);
    void FillVoiceTemplates();
    void OnVoiceTemplateChosen();

    std::wstring FieldName(uint8_t code) const;
    void ShowError(UINT string_id);

    HICON icon_big_ = nullptr;
    HICON icon_small_ = nullptr;
    TrayIcon tray_;
    CLabel link_;
    HCURSOR link_cursor_ = nullptr;
    bool in_tray_ = false;                // hidden into the notification area
    std::vector<HvString> voice_paths_;  // item data of the voice-template list indexes this
    OwnerDrawnMenu* tray_menu_ = nullptr;  // while the tray menu is open
    AlarmPopupHost alarm_host_;
    std::unique_ptr<AlarmScheduler> scheduler_;
    std::unique_ptr<ModelessDialogKeys> popup_keys_;  // while the window exists
    IntervalSettings interval_settings_;
    IntervalSchedule interval_schedule_;
    bool interval_dialog_open_ = false;
};

}  // namespace horavox::ui
