// The alert popup (template 130): a topmost window without a caption that
// shows a fired alarm's title, description and state, loops its sound and
// offers three answers. It only records the answer and tells the settings
// window, whose scheduler hides, snoozes or destroys it.
#pragma once

#include "alarm_scheduler.h"
#include "dialog.h"
#include "orva.h"

namespace horavox::ui {

class CDlgClockEdit;

// Posted by a popup to the settings window once the user has answered;
// wParam is the popup's AlarmPopup.
constexpr UINT WM_ALERTCLOSED = WM_USER + 125;
// An event of the alarm table has come due (wParam: the event).
constexpr UINT WM_ALARMDUE = WM_USER + 126;

class CDlgAlter : public CDialog {
public:
    // `popup` is the scheduler's record of this popup; it outlives the
    // window unless Destroy is called while the editor is open.
    explicit CDlgAlter(AlarmPopup& popup);

    // Made hidden, owned by the settings window.
    bool Create(HWND owner);
    // Shows the window, starts the sound from its beginning and sets the
    // status line; `delayed` for a snoozed showing or a moved event.
    void Show(bool delayed);
    void HideAndStop();
    // Destroys the window and deletes the object; while the popup's editor
    // is open, cancels the editor and does both once it has returned.
    void Destroy();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(WORD id, WORD code) override;

private:
    void Answer(AlarmAnswer answer);
    void EditEvent();

    AlarmPopup* popup_;  // null once the scheduler has let go of this popup
    HWND owner_ = nullptr;
    ORVA_HANDLE sound_ = nullptr;
    CDlgClockEdit* editor_ = nullptr;  // while the editor runs modally
    bool destroy_after_edit_ = false;
};

}  // namespace horavox::ui
