// The hotkey between the settings record and the system's hotkey control.
#include <gtest/gtest.h>

#include "hotkey_codec.h"

namespace horavox {
namespace {

constexpr uint32_t kCtrl = kHotkeyControl;
constexpr uint32_t kAlt = kHotkeyAlt;
constexpr uint32_t kShift = kHotkeyShift;

TEST(HotkeyCodec, ControlValuesStoreAtMostTwoModifiersInFixedOrder) {
    struct Case {
        uint32_t key;
        uint32_t modifiers;
        uint32_t stored;
    };
    const Case cases[] = {
        {'K', 0, 0x0000004B},
        {'K', kCtrl, 0x00A2004B},
        {'K', kAlt, 0x00A4004B},
        {'K', kShift, 0x00A0004B},
        {'K', kCtrl | kAlt, 0xA4A2004B},
        {'K', kCtrl | kShift, 0xA0A2004B},
        {'K', kAlt | kShift, 0xA0A4004B},
        {'K', kCtrl | kAlt | kShift, 0xA4A2004B},    // Shift does not fit
        {0x2D, kCtrl | kHotkeyExtended, 0x00A2002D},  // Insert: the extended flag is dropped
        {0x2D, kHotkeyExtended, 0x0000002D},
        {0, kCtrl, 0x00A20000},                       // a modifier alone
        {0x7B, 0, 0x0000007B},                        // the default F12
        {0x1234, 0, 0x00001234},                      // bits 0-15 go over as they are
        {0x12345678, kAlt, 0x00A45678},               // nothing above them
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HotkeyFromControl(c.key, c.modifiers), c.stored)
            << std::hex << c.key << " " << c.modifiers;
    }
}

TEST(HotkeyCodec, StoredHotkeysShowInTheControl) {
    struct Case {
        uint32_t stored;
        uint32_t key;
        uint32_t modifiers;
    };
    const Case cases[] = {
        {0x0000007B, 0x7B, 0},
        {0xA4A2004B, 'K', kCtrl | kAlt},
        {0xA0A2004B, 'K', kCtrl | kShift},
        {0xA0A4004B, 'K', kAlt | kShift},
        {0x00A0004B, 'K', kShift},
        {0xA5A3004B, 'K', kCtrl | kAlt},  // right-hand keys read the same
        {0x00A10041, 'A', kShift},
        {0xA2A20041, 'A', kCtrl},         // the same modifier twice
        {0x00A20000, 0, kCtrl},
        {0x0000127B, 0x7B, 0},            // the control's key is the low byte
        {0x9FA60041, 'A', 0},             // codes outside 0xA0-0xA5 show no modifier
        {0xFF110041, 'A', 0},
        {0xA69F0041, 'A', 0},
        {0xA4FF0041, 'A', kAlt},
    };
    for (const Case& c : cases) {
        const HotkeyControlValue shown = HotkeyForControl(c.stored);
        EXPECT_EQ(shown.key, c.key) << std::hex << c.stored;
        EXPECT_EQ(shown.modifiers, c.modifiers) << std::hex << c.stored;
    }
}

TEST(HotkeyCodec, ConfirmedHotkeyShowsAgainWithoutTheDroppedParts) {
    for (uint32_t modifiers = 0; modifiers < 16; ++modifiers) {
        const HotkeyControlValue shown = HotkeyForControl(HotkeyFromControl('K', modifiers));
        uint32_t expected = modifiers & (kCtrl | kAlt | kShift);
        if (expected == (kCtrl | kAlt | kShift)) expected = kCtrl | kAlt;
        EXPECT_EQ(shown.key, uint32_t('K')) << modifiers;
        EXPECT_EQ(shown.modifiers, expected) << modifiers;
    }
}

}  // namespace
}  // namespace horavox
