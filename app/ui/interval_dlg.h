// The interval-announcement dialog (template 133): how often the clock
// speaks on its own and the quiet hours. OK saves the side file; the caller
// applies the settings when DoModal answers IDOK.
#pragma once

#include "dialog.h"
#include "interval_settings.h"

namespace horavox::ui {

class CDlgInterval : public CDialog {
public:
    CDlgInterval(HWND parent, const IntervalSettings& settings);

    const IntervalSettings& settings() const { return settings_; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(WORD id, WORD code) override;

private:
    void EnableQuietTimes();
    void ShowMinuteOfDay(int control, int minute);
    int ReadMinuteOfDay(int control) const;

    IntervalSettings settings_;
};

}  // namespace horavox::ui
