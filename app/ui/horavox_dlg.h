// The settings window (template 102): the program's main window, run
// modally by the application object until the program quits.
#pragma once

#include "dialog.h"

namespace horavox::ui {

class CHoravoxDlg : public CDialog {
public:
    CHoravoxDlg();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;
};

}  // namespace horavox::ui
