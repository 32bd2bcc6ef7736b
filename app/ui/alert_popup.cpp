/*
 * Each AlarmPopup gets one modeless alert dialog. It shows the event's title and description and
 * plays the event's sound at the configured volume while it is shown. The user's answer is stored
 * in the popup and reported by posting WM_ALERTCLOSED, with the popup as WPARAM, to the owner
 * window. Editing runs a modal CDlgClockEdit from the dialog itself. A Destroy that arrives during
 * the edit ends the editor instead, and the dialog tears itself down once DoModal returns.
 */
#include "alert_popup.h"

#include "alarm_sound.h"
#include "clock_edit_dlg.h"
#include "horavox_app.h"
#include "resource_module.h"
#include "ui_resources.h"

namespace horavox::ui {

CDlgAlter::CDlgAlter(AlarmPopup& popup) : CDialog(IDD_ALERT), popup_(&popup) {}

bool CDlgAlter::Create(HWND owner) {
    owner_ = owner;
    return CDialog::Create(owner);
}

BOOL CDlgAlter::OnInitDialog() {
    SetDlgItemTextW(m_hWnd, IDC_ALERT_TITLE, popup_->event->title);
    SetDlgItemTextW(m_hWnd, IDC_ALERT_DESCRIPTION, popup_->event->description);
    return TRUE;
}

void CDlgAlter::Show(bool delayed) {
    ShowWindow(m_hWnd, SW_SHOW);
    // Any sound left from an earlier Show is stopped first, so showing again after a snooze does
    // not play two sounds.
    StopAlarmSound(theApp.engine.engine, &sound_);
    sound_ = StartAlarmSound(theApp.engine.instance, theApp.engine.engine,
                             TextOf(popup_->event->sound_path, kPathChars), theApp.config->volume);
    SetDlgItemTextW(m_hWnd, IDC_ALERT_STATUS,
                    LoadResourceString(delayed ? IDS_ALERT_SNOOZED : IDS_ALERT_SHOWING).c_str());
}

void CDlgAlter::HideAndStop() {
    ShowWindow(m_hWnd, SW_HIDE);
    StopAlarmSound(theApp.engine.engine, &sound_);
}

void CDlgAlter::Destroy() {
    HideAndStop();
    // With popup_ cleared, a later Answer or EditEvent does nothing.
    popup_ = nullptr;
    // The editor lives on EditEvent's stack inside DoModal, so deleting this object now would pull
    // it out from under that call. The editor is ended instead, and EditEvent finishes the
    // teardown.
    if (editor_) {
        destroy_after_edit_ = true;
        ::EndDialog(editor_->GetSafeHwnd(), IDCANCEL);
        return;
    }
    DestroyWindow(m_hWnd);
    delete this;
}

void CDlgAlter::OnOK() { Answer(kAnswerAcknowledged); }

// Also the Escape key.
void CDlgAlter::OnCancel() { Answer(kAnswerSnooze); }

bool CDlgAlter::OnCommand(WORD id, WORD) {
    if (id != IDC_ALERT_MODIFY) return false;
    EditEvent();
    return true;
}

void CDlgAlter::Answer(AlarmAnswer answer) {
    if (!popup_) return;
    popup_->answer = answer;
    // The owner reads the answer through the popup pointer carried in WPARAM.
    PostMessageW(owner_, WM_ALERTCLOSED, reinterpret_cast<WPARAM>(popup_), 0);
}

// Cancelled, the popup stays and keeps sounding.
void CDlgAlter::EditEvent() {
    // A second edit is refused while one is open.
    if (!popup_ || editor_) return;
    CDlgClockEdit editor(m_hWnd, popup_->event, false);
    editor_ = &editor;
    const INT_PTR result = editor.DoModal();
    editor_ = nullptr;
    // Destroy was called during the edit, so this is the one place left that may free the dialog.
    if (destroy_after_edit_) {
        DestroyWindow(m_hWnd);
        delete this;
        return;
    }
    if (result == IDOK) Answer(kAnswerEdited);
}

}  // namespace horavox::ui
