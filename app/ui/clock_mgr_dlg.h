// The alarm manager (template 131): lists every alarm event with its
// state, title, description, period and time; switches the alarm system on
// and off; adds, changes and deletes events through the alarm editor.
#pragma once

#include <string>

#include "config_record.h"
#include "dialog.h"

namespace horavox::ui {

class CDlgClockMgr : public CDialog {
public:
    explicit CDlgClockMgr(HWND parent);

protected:
    BOOL OnInitDialog() override;
    bool OnCommand(WORD id, WORD code) override;
    bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR* result) override;

private:
    void AddColumns();
    // Fills row `row` for the event; a new row is appended.
    void ShowRow(int row, AlarmEvent* event, bool new_row);
    void SetCell(int row, int column, const std::wstring& text);
    int SelectedRow() const;
    AlarmEvent* EventOfRow(int row) const;
    void EnableRowButtons(bool enabled);
    void OnAlarmSystemClicked();
    void AddEvent();
    void ModifyEvent();
    void DeleteEvent();

    HWND list_ = nullptr;
};

}  // namespace horavox::ui
