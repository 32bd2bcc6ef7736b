// CLabel: a static control shown as a hyperlink: its own text colour on a
// transparent background, a link cursor, and a click that opens its target.
#pragma once

#include <windows.h>

#include <string>

namespace horavox::ui {

class CLabel {
public:
    CLabel() = default;
    ~CLabel();
    CLabel(const CLabel&) = delete;
    CLabel& operator=(const CLabel&) = delete;

    // Takes over the static control (which needs SS_NOTIFY for clicks).
    void Attach(HWND control);
    void SetLink(const std::wstring& target) { target_ = target; }
    void SetLinkCursor(HCURSOR cursor) { cursor_ = cursor; }
    void SetTextColor(COLORREF colour) { colour_ = colour; }

    // The dialog's WM_CTLCOLORSTATIC for this control: sets the colours on
    // the device context and returns the brush, or null for another control.
    HBRUSH OnCtlColor(HDC dc, HWND control) const;

private:
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                         DWORD_PTR self);

    HWND control_ = nullptr;
    std::wstring target_;
    HCURSOR cursor_ = nullptr;
    COLORREF colour_ = RGB(0, 0, 255);
};

}  // namespace horavox::ui
