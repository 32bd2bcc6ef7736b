/* hvhook: a low-level keyboard hook that tells a window when the hotkey is
 * released anywhere on the desktop. The hook runs on the thread that
 * installs it, between the messages that thread pumps. */
#ifndef HVHOOK_H
#define HVHOOK_H

#include <windows.h>
#include <stdint.h>

#if defined(HVHOOK_BUILDING)
#  define HVHOOK_API __declspec(dllexport)
#else
#  define HVHOOK_API __declspec(dllimport)
#endif

/* Sent (synchronously) to the target window at each release of the hotkey;
 * wParam and lParam are 0. */
#define WM_SPEAKTIME (WM_USER + 1)

#ifdef __cplusplus
extern "C" {
#endif

/* Replaces any installed hook with one for every thread of the desktop that
 * reports `hotkey` (main key bits 0-15, modifier keys bits 16-23 and 24-31)
 * to `target`. Returns the hook, or 0 when the system refuses. */
HVHOOK_API HHOOK __cdecl ZPL_HV_Hook(HWND target, uint32_t hotkey);
/* Removes the hook (the system's result; 0 when there was none) and forgets
 * the target and the hotkey. */
HVHOOK_API BOOL __cdecl ZPL_HV_UnHook(void);
/* Replaces the target when it is not null and the hotkey when it is not 0,
 * leaving the hook as it is; returns `hotkey`. */
HVHOOK_API uint32_t __cdecl ZPL_HV_HookUpdate(HWND target, uint32_t hotkey);

#ifdef __cplusplus
}
#endif

#endif
