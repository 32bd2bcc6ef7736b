// Which key releases fire the hotkey, for each shape of hotkey, with the
// keys held down given by each case.
#include <gtest/gtest.h>

#include <set>

#include "hotkey_match.h"

namespace {

// Virtual-key codes for the keys the cases use, with left and right variants of Shift, Control and
// Alt kept apart so the cases can mix them.
constexpr uint32_t kF5 = 0x74, kF12 = 0x7B, kT = 0x54, kA = 0x41;
constexpr uint32_t kLeftShift = 0xA0, kRightShift = 0xA1, kLeftControl = 0xA2, kRightControl = 0xA3;
constexpr uint32_t kLeftAlt = 0xA4, kRightAlt = 0xA5;

// Packs a hotkey the way the matcher reads it: the key in the low 16 bits, the first modifier from
// bit 16 and the second from bit 24. For example, Hotkey(kT, kLeftControl, kLeftShift) is 0x54 |
// 0xA2 << 16 | 0xA0 << 24 = 0xA0A20054.
uint32_t Hotkey(uint32_t key, uint32_t first = 0, uint32_t second = 0) { return key | first << 16 | second << 24; }

// The key-state callback handed to the matcher: context points at the case's held set, and a key
// counts as down only if it is in that set.
bool IsDown(uint32_t vk, void* context) { return static_cast<std::set<uint32_t>*>(context)->count(vk) != 0; }

struct Case {
    const char* name;
    uint32_t hotkey;
    std::set<uint32_t> held;
    uint32_t released;
    bool fires;
};

TEST(HotkeyMatch, ReleasesThatFireTheHotkey) {
    // A key of 0 makes a modifier-only hotkey that fires on any release, even of one of its own
    // modifiers. A left or right code of a modifier matches the other side either way round.
    const Case cases[] = {
        {"F12 alone", Hotkey(kF12), {}, kF12, true},
        {"F12 with Control held still fires", Hotkey(kF12), {kLeftControl}, kF12, true},
        {"another key", Hotkey(kF12), {}, kF5, false},
        {"Ctrl+Shift+T, left keys", Hotkey(kT, kLeftControl, kLeftShift), {kLeftControl, kLeftShift}, kT, true},
        {"Ctrl+Shift+T, right keys", Hotkey(kT, kLeftControl, kLeftShift), {kRightControl, kRightShift}, kT, true},
        {"Ctrl+Shift+T, only Control", Hotkey(kT, kLeftControl, kLeftShift), {kLeftControl}, kT, false},
        {"Ctrl+Shift+T, releasing A", Hotkey(kT, kLeftControl, kLeftShift), {kLeftControl, kLeftShift}, kA, false},
        {"Ctrl+Alt alone, any key", Hotkey(0, kLeftControl, kLeftAlt), {kRightControl, kLeftAlt}, kA, true},
        {"Ctrl+Alt alone, releasing Alt itself", Hotkey(0, kLeftControl, kLeftAlt), {kLeftControl, kRightAlt},
         kRightAlt, true},
        {"Ctrl+Alt alone, only Alt", Hotkey(0, kLeftControl, kLeftAlt), {kLeftAlt}, kA, false},
        {"Shift+F5, right Shift", Hotkey(kF5, kLeftShift), {kRightShift}, kF5, true},
        {"Shift+F5, no Shift", Hotkey(kF5, kLeftShift), {}, kF5, false},
        {"Shift+F5 stored with the right code", Hotkey(kF5, kRightShift), {kLeftShift}, kF5, true},
        {"Alt+F5, Alt held", Hotkey(kF5, kRightAlt), {kLeftAlt}, kF5, true},
        {"unknown modifier is never held", Hotkey(kF5, 0x11), {0x11}, kF5, false},
        {"second modifier without a first", Hotkey(kF5, 0, kLeftShift), {kLeftShift}, kF5, false},
    };
    for (const Case& c : cases) {
        // The copy gives IsDown a non-const set to point at, since the case itself is const.
        std::set<uint32_t> held = c.held;
        EXPECT_EQ(hvhook::ReleaseFiresHotkey(c.hotkey, c.released, IsDown, &held), c.fires) << c.name;
    }
}

}  // namespace
