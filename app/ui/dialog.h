// A dialog built from a template of the resource module, modal or modeless,
// with the handlers the program's windows override. A small stand-in for
// the dialog framework's CDialog: only what the program's windows use.
#pragma once

#include <windows.h>

namespace horavox::ui {

class CDialog {
public:
    explicit CDialog(UINT template_id, HWND parent = nullptr);
    virtual ~CDialog() = default;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Runs the dialog until EndDialog; returns its result, or -1 when the
    // template cannot be loaded or the window not made.
    INT_PTR DoModal();

    // Makes the dialog modeless and owned by `owner`; it stays hidden unless
    // its template says otherwise. False when the window cannot be made.
    bool Create(HWND owner);
    HWND GetSafeHwnd() const { return m_hWnd; }

protected:
    // Called with the controls made; return TRUE to let the system set the
    // focus.
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // A WM_COMMAND other than IDOK and IDCANCEL; false when not handled.
    virtual bool OnCommand(WORD id, WORD code) { return false; }
    // Any other message; false leaves it to the system's dialog handling.
    // *result is what the dialog procedure returns for a handled message
    // (TRUE unless set).
    virtual bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR* result) { return false; }
    virtual void OnDestroy() {}

    void EndDialog(INT_PTR result) { ::EndDialog(m_hWnd, result); }

    HWND m_hWnd = nullptr;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    INT_PTR Dispatch(UINT message, WPARAM wparam, LPARAM lparam);

    UINT template_id_;
    HWND parent_;
};

// While it exists, the modal loops of the thread (dialog boxes and message
// boxes run their own) give the keyboard of the thread's modeless dialogs
// the dialog manager's handling: Tab, Enter, and Escape as IDCANCEL. Those
// loops only do so for their own dialog.
class ModelessDialogKeys {
public:
    ModelessDialogKeys();
    ~ModelessDialogKeys();
    ModelessDialogKeys(const ModelessDialogKeys&) = delete;
    ModelessDialogKeys& operator=(const ModelessDialogKeys&) = delete;

private:
    HHOOK hook_ = nullptr;
};

}  // namespace horavox::ui
