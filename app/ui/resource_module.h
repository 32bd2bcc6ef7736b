// The module the user interface loads its dialogs, menus and strings from:
// the program's own module until a language pack is bound, then the pack.
#pragma once

#include <windows.h>

#include <string>

namespace horavox::ui {

HINSTANCE ResourceModule();
void SetResourceModule(HINSTANCE module);

// A string of the resource module's string table, else of the program's own
// (which holds what older packs lack); empty when neither has it.
std::wstring LoadResourceString(UINT id);

// The module to load dialog template `id` from: the resource module, else
// the program when only it has the template.
HINSTANCE DialogModule(UINT id);

// A message box of the program's windows: the program's name as caption.
int ShowMessage(HWND owner, const std::wstring& text, UINT type);

}  // namespace horavox::ui
