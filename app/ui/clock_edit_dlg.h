// The alarm editor (template 132): edits one alarm event, a slot of the
// table or a scratch record for a new one. The controls fill a working
// copy, which goes over the target only when every check has passed.
#pragma once

#include "config_record.h"
#include "dialog.h"

namespace horavox::ui {

class CDlgClockEdit : public CDialog {
public:
    // A new event clears the target to an empty event that shows a popup.
    CDlgClockEdit(HWND parent, AlarmEvent* target, bool new_event);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(WORD id, WORD code) override;

private:
    void ShowEvent();
    void OnRepeatClicked();
    void OnPeriodChosen();
    void OnRunCommandClicked();
    void BrowseSound();
    int SelectedPeriod() const;
    bool Checked(int id) const;
    void ShowError(UINT string_id, int focus_id);
    // Yes/No; No puts the focus on `focus_id`.
    bool Confirm(UINT string_id, int focus_id);

    AlarmEvent* target_;
    AlarmEvent working_{};
    bool new_event_;
};

}  // namespace horavox::ui
