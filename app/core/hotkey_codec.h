// The hotkey as the settings store it (main key in bits 0-15, first and
// second modifier key codes in bits 16-23 and 24-31) and as the system's
// hotkey control shows it (a key code and the modifier flags Shift 1,
// Control 2, Alt 4, extended key 8).
#pragma once

#include <cstdint>

namespace horavox {

constexpr uint32_t kHotkeyShift = 0x01;
constexpr uint32_t kHotkeyControl = 0x02;
constexpr uint32_t kHotkeyAlt = 0x04;
constexpr uint32_t kHotkeyExtended = 0x08;

struct HotkeyControlValue {
    uint32_t key;        // the low byte of the stored main key
    uint32_t modifiers;  // kHotkeyShift | kHotkeyControl | kHotkeyAlt
};

// What the control shows for a stored hotkey: each stored modifier code
// maps to its flag (0xA0/0xA1 Shift, 0xA2/0xA3 Control, 0xA4/0xA5 Alt; any
// other code none).
HotkeyControlValue HotkeyForControl(uint32_t stored);

// What confirming the control stores. At most two modifiers are kept, in
// the order Control, Alt, Shift (Control + Alt + Shift keeps Control and
// Alt); the extended-key flag is dropped; the key goes to bits 0-15.
uint32_t HotkeyFromControl(uint32_t key, uint32_t modifiers);

}  // namespace horavox
