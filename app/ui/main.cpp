// Horavox: the talking clock's program entry.
#include <windows.h>
#include <objbase.h>

#include "horavox_app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // The alarm editor's file dialog is a COM object of the user-interface
    // thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    horavox::ui::theApp.program_module = instance;
    horavox::ui::theApp.InitInstance(GetCommandLineW());
    if (SUCCEEDED(com)) CoUninitialize();
    return 0;
}
