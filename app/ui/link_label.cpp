/*
 * Subclasses a static control so it acts as a link: WM_SETCURSOR shows the link cursor and a
 * left-button release opens the target. Colours come through OnCtlColor from the dialog's
 * WM_CTLCOLORSTATIC, not from the subclass.
 */
#include "link_label.h"

#include <commctrl.h>

#include "web_opener.h"

namespace horavox::ui {

namespace {

constexpr UINT_PTR kSubclassId = 1015;

}  // namespace

CLabel::~CLabel() {
    // Removed only if the control still exists; WM_NCDESTROY has already removed it otherwise.
    if (control_ && IsWindow(control_)) RemoveWindowSubclass(control_, SubclassProc, kSubclassId);
}

void CLabel::Attach(HWND control) {
    control_ = control;
    if (control_) SetWindowSubclass(control_, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

HBRUSH CLabel::OnCtlColor(HDC dc, HWND control) const {
    if (control != control_) return nullptr;
    ::SetTextColor(dc, colour_);
    SetBkMode(dc, TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

LRESULT CALLBACK CLabel::SubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                      DWORD_PTR self) {
    // The CLabel given to Attach; copying is deleted, so the pointer stays the same while
    // attached.
    const auto* label = reinterpret_cast<const CLabel*>(self);
    switch (message) {
        case WM_SETCURSOR:
            if (label->cursor_) {
                SetCursor(label->cursor_);
                return TRUE;
            }
            break;
        case WM_LBUTTONUP:
            OpenWebPage(label->target_, SW_SHOWNORMAL);
            return 0;
        case WM_NCDESTROY:
            RemoveWindowSubclass(window, SubclassProc, kSubclassId);
            break;
        default:
            break;
    }
    return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace horavox::ui
