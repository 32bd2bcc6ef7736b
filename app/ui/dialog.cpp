#include "dialog.h"

#include "resource_module.h"

namespace horavox::ui {

namespace {

// Marks the windows of modeless dialogs for the keyboard hook.
const wchar_t kModelessProperty[] = L"HoravoxModelessDialog";

}  // namespace

CDialog::CDialog(UINT template_id, HWND parent) : template_id_(template_id), parent_(parent) {}

INT_PTR CDialog::DoModal() {
    return DialogBoxParamW(DialogModule(template_id_), MAKEINTRESOURCEW(template_id_), parent_, DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

bool CDialog::Create(HWND owner) {
    const HWND window = CreateDialogParamW(DialogModule(template_id_), MAKEINTRESOURCEW(template_id_), owner, DialogProc,
                                           reinterpret_cast<LPARAM>(this));
    if (!window) return false;
    SetPropW(window, kModelessProperty, reinterpret_cast<HANDLE>(1));
    return true;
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
            RemovePropW(m_hWnd, kModelessProperty);
            OnDestroy();
            return FALSE;
        case WM_NCDESTROY:
            // The last message: the object may be deleted once the window is gone.
            SetWindowLongPtrW(m_hWnd, DWLP_USER, 0);
            m_hWnd = nullptr;
            return FALSE;
        default: {
            // A handled message returns TRUE unless its handler says otherwise.
            INT_PTR result = TRUE;
            return OnMessage(message, wparam, lparam, &result) ? result : FALSE;
        }
    }
}

namespace {

// IsDialogMessage itself passes the message through the thread's message
// filter, so the hook sees its own call again; it must not recurse. A hook
// gets no pointer of its own, hence the thread's flag.
thread_local bool t_in_modeless_keys = false;

LRESULT CALLBACK ModelessKeysHook(int code, WPARAM wparam, LPARAM lparam) {
    if (code == MSGF_DIALOGBOX && !t_in_modeless_keys) {
        MSG* message = reinterpret_cast<MSG*>(lparam);
        const HWND root = message && message->hwnd ? GetAncestor(message->hwnd, GA_ROOT) : nullptr;
        if (root && GetPropW(root, kModelessProperty)) {
            t_in_modeless_keys = true;
            const BOOL handled = IsDialogMessageW(root, message);
            t_in_modeless_keys = false;
            if (handled) return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

ModelessDialogKeys::ModelessDialogKeys()
    : hook_(SetWindowsHookExW(WH_MSGFILTER, ModelessKeysHook, nullptr, GetCurrentThreadId())) {}

ModelessDialogKeys::~ModelessDialogKeys() {
    if (hook_) UnhookWindowsHookEx(hook_);
}

}  // namespace horavox::ui
