// Opens a web address in the browser: the shell's "new" verb on iexplore,
// else the command registered for ".htm" files. Fails silently.
#pragma once

#include <windows.h>

#include <string>

namespace horavox::ui {

// The maker's web address, shown by the link label and opened by the tray
// menu.
extern const wchar_t kMakerAddress[];

void OpenWebPage(const std::wstring& address, int show_mode);

// The ".htm" open command with the address in place of its %1: cut where
// "%1" in quotation marks first occurs (the opening mark goes too), else
// where %1 first occurs, else kept whole; then a blank and the address.
std::wstring BrowserCommandLine(const std::wstring& open_command, const std::wstring& address);

}  // namespace horavox::ui
