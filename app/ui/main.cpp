// Horavox: the talking clock's program entry.
#include <windows.h>

#include "horavox_app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    horavox::ui::theApp.program_module = instance;
    horavox::ui::theApp.InitInstance(GetCommandLineW());
    return 0;
}
