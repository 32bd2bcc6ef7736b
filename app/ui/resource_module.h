// The module the user interface loads its dialogs, menus and strings from:
// the program's own module until a language pack is bound, then the pack.
#pragma once

#include <windows.h>

#include <string>

namespace horavox::ui {

HINSTANCE ResourceModule();
void SetResourceModule(HINSTANCE module);

// A string of the resource module's string table; empty when it has none.
std::wstring LoadResourceString(UINT id);

// A message box of the program's windows: the program's name as caption.
int ShowMessage(HWND owner, const std::wstring& text, UINT type);

}  // namespace horavox::ui
