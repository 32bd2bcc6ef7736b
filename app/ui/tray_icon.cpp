/*
 * Adds the program's icon to the notification area and removes it with the same kept record, so
 * removal names the same window and id.
 */
#include "tray_icon.h"

#include <shellapi.h>

#include <cwchar>

namespace horavox::ui {

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(NOTIFYICONDATAW) == 956, "the notification-icon record of the 32-bit program");
#endif

void TrayIcon::Add(HWND window, HICON icon) {
    data_ = NOTIFYICONDATAW{};
    data_.cbSize = sizeof(data_);
    data_.hWnd = window;
    data_.uID = 128;
    data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data_.uCallbackMessage = WM_TRAYNOTIFY;
    data_.hIcon = icon;
    // Zeroed above and copied one short, the tip always ends in a zero.
    wcsncpy(data_.szTip, L"Zephyl语音报时器", sizeof(data_.szTip) / sizeof(data_.szTip[0]) - 1);
    added_ = Shell_NotifyIconW(NIM_ADD, &data_) != FALSE;
}

void TrayIcon::Remove() {
    if (added_) Shell_NotifyIconW(NIM_DELETE, &data_);
    added_ = false;
}

}  // namespace horavox::ui
