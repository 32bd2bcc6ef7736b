#include "hotkey_codec.h"

#include <cstddef>

namespace horavox {

namespace {

// Left-hand virtual key codes of the modifier keys as the hook matches them.
constexpr uint32_t kLeftShiftCode = 0xA0;
constexpr uint32_t kLeftControlCode = 0xA2;
constexpr uint32_t kLeftAltCode = 0xA4;

// Left and right key codes of a modifier both read as that modifier.
uint32_t FlagForModifierCode(uint32_t code) {
    switch (code) {
        case 0xA0:
        case 0xA1:
            return kHotkeyShift;
        case 0xA2:
        case 0xA3:
            return kHotkeyControl;
        case 0xA4:
        case 0xA5:
            return kHotkeyAlt;
        default:
            return 0;
    }
}

}  // namespace

HotkeyControlValue HotkeyForControl(uint32_t stored) {
    const uint32_t first = (stored >> 16) & 0xFF;
    const uint32_t second = (stored >> 24) & 0xFF;
    return {stored & 0xFF, FlagForModifierCode(first) | FlagForModifierCode(second)};
}

uint32_t HotkeyFromControl(uint32_t key, uint32_t modifiers) {
    const bool control = (modifiers & kHotkeyControl) != 0;
    const bool alt = (modifiers & kHotkeyAlt) != 0;
    const bool shift = (modifiers & kHotkeyShift) != 0;

    // Two codes fit: Control before Alt before Shift, and a third is dropped.
    uint32_t codes[2] = {0, 0};
    size_t used = 0;
    if (control) codes[used++] = kLeftControlCode;
    if (alt) codes[used++] = kLeftAltCode;
    if (shift && used < 2) codes[used++] = kLeftShiftCode;

    return (key & 0xFFFF) | (codes[0] << 16) | (codes[1] << 24);
}

}  // namespace horavox
