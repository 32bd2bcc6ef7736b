// The program's icon in the notification area, reporting mouse events to
// its window with WM_TRAYNOTIFY.
#pragma once

#include <windows.h>
#include <shellapi.h>

namespace horavox::ui {

constexpr UINT WM_TRAYNOTIFY = 0x5220;

class TrayIcon {
public:
    // Adds the icon (id 128) with the tip "Zephyl语音报时器".
    void Add(HWND window, HICON icon);
    void Remove();

private:
    NOTIFYICONDATAW data_{};
    bool added_ = false;
};

}  // namespace horavox::ui
