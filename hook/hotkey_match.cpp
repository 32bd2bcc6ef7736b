/*
 * Decides whether a key release fires a hotkey packed into 32 bits. The key state comes only
 * through a callback the caller passes in. ReleaseFiresHotkey splits the value into the main key
 * and two modifier bytes, then asks ModifierHeld about each modifier that applies. The context
 * pointer goes to the callback unchanged.
 */
#include "hotkey_match.h"

namespace hvhook {

namespace {

// Virtual-key codes of the side-specific modifiers; a modifier byte of either side matches both
// keys of its pair.
constexpr uint32_t kLeftShift = 0xA0, kRightShift = 0xA1;
constexpr uint32_t kLeftControl = 0xA2, kRightControl = 0xA3;
constexpr uint32_t kLeftAlt = 0xA4, kRightAlt = 0xA5;

}  // namespace

bool ModifierHeld(uint32_t code, KeyDownProc key_down, void* context) {
    switch (code) {
        case kLeftShift:
        case kRightShift:
            return key_down(kRightShift, context) || key_down(kLeftShift, context);
        case kLeftControl:
        case kRightControl:
            return key_down(kRightControl, context) || key_down(kLeftControl, context);
        case kLeftAlt:
        case kRightAlt:
            return key_down(kRightAlt, context) || key_down(kLeftAlt, context);
        default:
            return false;
    }
}

bool ReleaseFiresHotkey(uint32_t hotkey, uint32_t released, KeyDownProc key_down, void* context) {
    const uint32_t key = hotkey & 0xFFFFu;
    // Example: 'T' | 0xA2 << 16 | 0xA0 << 24 gives key 0x54, first 0xA2 (Control) and second 0xA0
    // (Shift).
    const uint32_t first = (hotkey >> 16) & 0xFFu;
    const uint32_t second = hotkey >> 24;
    if (first == 0 && second == 0) return released == key;
    // A hotkey whose second byte is set while the first is 0 falls to the last case, where
    // ModifierHeld(0) is false, so it never fires.
    if (second == 0) return ModifierHeld(first, key_down, context) && released == key;
    // Only the two-modifier case lets a main key of 0 mean any released key; with one modifier, a
    // key of 0 needs a release of code 0.
    return ModifierHeld(first, key_down, context) && ModifierHeld(second, key_down, context) &&
           (key == 0 || released == key);
}

}  // namespace hvhook
