#include "horavox_dlg.h"

#include "horavox_app.h"
#include "hvhook.h"
#include "ui_resources.h"

namespace horavox::ui {

namespace {

constexpr UINT kProgramIcon = 128;

}  // namespace

CHoravoxDlg::CHoravoxDlg() : CDialog(IDD_SETTINGS) {}

// The hotkey is the window's business while it is shown: no hook then.
BOOL CHoravoxDlg::OnInitDialog() {
    ZPL_HV_UnHook();
    const HINSTANCE program = theApp.program_module;
    const HICON big = static_cast<HICON>(LoadImageW(program, MAKEINTRESOURCEW(kProgramIcon), IMAGE_ICON,
                                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    const HICON small = static_cast<HICON>(LoadImageW(program, MAKEINTRESOURCEW(kProgramIcon), IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    return TRUE;
}

void CHoravoxDlg::OnDestroy() { ZPL_HV_UnHook(); }

// Until the notification area holds the program, confirming the window is
// how it quits; Cancel and Escape end the modal run and the window comes
// back.
void CHoravoxDlg::OnOK() {
    theApp.run_state = kRunQuit;
    EndDialog(IDOK);
}

}  // namespace horavox::ui
