#include "dialog.h"

#include "resource_module.h"

namespace horavox::ui {

CDialog::CDialog(UINT template_id, HWND parent) : template_id_(template_id), parent_(parent) {}

INT_PTR CDialog::DoModal() {
    return DialogBoxParamW(ResourceModule(), MAKEINTRESOURCEW(template_id_), parent_, DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    CDialog* dialog = nullptr;
    if (message == WM_INITDIALOG) {
        dialog = reinterpret_cast<CDialog*>(lparam);
        SetWindowLongPtrW(window, DWLP_USER, lparam);
        dialog->m_hWnd = window;
    } else {
        dialog = reinterpret_cast<CDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    }
    // Messages before WM_INITDIALOG (WM_SETFONT) have no object yet.
    return dialog ? dialog->Dispatch(message, wparam, lparam) : FALSE;
}

INT_PTR CDialog::Dispatch(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_INITDIALOG:
            return OnInitDialog();
        case WM_COMMAND: {
            const WORD id = LOWORD(wparam);
            if (id == IDOK) {
                OnOK();
                return TRUE;
            }
            if (id == IDCANCEL) {
                OnCancel();
                return TRUE;
            }
            return OnCommand(id, HIWORD(wparam)) ? TRUE : FALSE;
        }
        case WM_DESTROY:
            OnDestroy();
            m_hWnd = nullptr;
            return FALSE;
        default: {
            // A handled message returns TRUE unless its handler says otherwise.
            INT_PTR result = TRUE;
            return OnMessage(message, wparam, lparam, &result) ? result : FALSE;
        }
    }
}

}  // namespace horavox::ui
