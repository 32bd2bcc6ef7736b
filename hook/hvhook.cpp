// The hook library: its state lives in this process only, and is read and
// written on the thread that installed the hook.
#include "hvhook.h"

#include "hotkey_match.h"

namespace {

HINSTANCE g_module = nullptr;
HHOOK g_hook = nullptr;
HWND g_target = nullptr;
uint32_t g_hotkey = 0;

bool KeyIsDown(uint32_t vk, void*) { return (GetKeyState(int(vk)) & 0x8000) != 0; }

// The hotkey is never swallowed: every event goes on to the next hook.
LRESULT CALLBACK KeyboardProc(int code, WPARAM message, LPARAM event) {
    if (code == HC_ACTION && g_target && message == WM_KEYUP) {
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(event);
        if (hvhook::ReleaseFiresHotkey(g_hotkey, key->vkCode, KeyIsDown, nullptr))
            SendMessageW(g_target, WM_SPEAKTIME, 0, 0);
    }
    return CallNextHookEx(g_hook, code, message, event);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_module = module;
    return TRUE;
}

extern "C" HVHOOK_API HHOOK __cdecl ZPL_HV_Hook(HWND target, uint32_t hotkey) {
    if (g_hook) UnhookWindowsHookEx(g_hook);
    g_target = target;
    g_hotkey = hotkey;
    g_hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardProc, g_module, 0);
    return g_hook;
}

extern "C" HVHOOK_API BOOL __cdecl ZPL_HV_UnHook(void) {
    BOOL result = FALSE;
    if (g_hook) result = UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
    g_target = nullptr;
    g_hotkey = 0;
    return result;
}

extern "C" HVHOOK_API uint32_t __cdecl ZPL_HV_HookUpdate(HWND target, uint32_t hotkey) {
    if (target) g_target = target;
    if (hotkey) g_hotkey = hotkey;
    return hotkey;
}
