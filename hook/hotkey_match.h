// When a key release is the hotkey: the main key in bits 0-15, the first
// modifier key in bits 16-23, the second in bits 24-31. Portable, so the
// rule is tested off Windows too; the hook asks the system which keys are
// down.
#pragma once

#include <cstdint>

namespace hvhook {

// Whether the virtual key `vk` is down right now.
using KeyDownProc = bool (*)(uint32_t vk, void* context);

// Whether a modifier code of the hotkey is held: either Shift for 0xA0 and
// 0xA1, either Control for 0xA2 and 0xA3, either Alt for 0xA4 and 0xA5 (the
// right-hand key asked first); any other code is never held.
bool ModifierHeld(uint32_t code, KeyDownProc key_down, void* context);

// Whether releasing `released` fires the hotkey. Without modifiers the
// released key must be the main key; with one, it must be held too; with
// two, both must be held and the released key must be the main key, or any
// key when the hotkey has no main key.
bool ReleaseFiresHotkey(uint32_t hotkey, uint32_t released, KeyDownProc key_down, void* context);

}  // namespace hvhook
