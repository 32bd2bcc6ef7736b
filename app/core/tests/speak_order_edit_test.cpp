// The speak-order edits behind the settings window's field lists: what the
// lists and the preview show, and how each move rewrites the order bytes.
#include <gtest/gtest.h>

#include <vector>

#include "speak_order_edit.h"

namespace horavox {
namespace {

using Codes = std::vector<uint8_t>;
// An empty slot; the first one ends the spoken fields.
constexpr uint8_t X = kNoField;

// The field names of the built-in pack, by code.
HvString NameOf(uint8_t code) {
    // Indexed by field code; codes at or past kFieldCodes give an empty name.
    static const HvChar* const kNames[kFieldCodes] = {
        HV_TEXT("年份"), HV_TEXT("月份"), HV_TEXT("日"), HV_TEXT("时"), HV_TEXT("分"), HV_TEXT("秒"), HV_TEXT("星期"),
    };
    return code < kFieldCodes ? kNames[code] : HvString();
}

std::vector<HvString> Names(const Codes& codes) {
    std::vector<HvString> names;
    for (uint8_t code : codes) names.push_back(NameOf(code));
    return names;
}

// Fills the first slots with the given codes and the rest with X, and sets hour_mode 1 and
// twelve_hour 0, the bytes the 24-hour setting gives; more than seven codes would write past the
// array.
SpeakOrder Order(std::initializer_list<uint8_t> spoken) {
    SpeakOrder order = {{X, X, X, X, X, X, X}, X, 1, 0};
    size_t i = 0;
    for (uint8_t code : spoken) order.fields[i++] = code;
    return order;
}

// Speaks the hour, the minute and the second.
SpeakOrder DefaultOrder() { return Order({3, 4, 5}); }

// All ten bytes, so a stray write into the terminator or the hour bytes shows.
Codes Bytes(const SpeakOrder& order) {
    return {order.fields[0], order.fields[1], order.fields[2], order.fields[3], order.fields[4],
            order.fields[5], order.fields[6], order.terminator, order.hour_mode, order.twelve_hour};
}

// The preview writes each spoken field's name between bars.
HvString Preview(const SpeakOrder& order) { return PreviewText(order, NameOf); }

TEST(SpeakOrderLists, DefaultOrderListsAndPreview) {
    const SpeakOrder order = DefaultOrder();
    // The fields not spoken are listed in code order, which puts the weekday (6) after the day.
    EXPECT_EQ(Names(AvailableFields(order)),
              (std::vector<HvString>{HV_TEXT("年份"), HV_TEXT("月份"), HV_TEXT("日"), HV_TEXT("星期")}));
    EXPECT_EQ(Names(SpokenFields(order)), (std::vector<HvString>{HV_TEXT("时"), HV_TEXT("分"), HV_TEXT("秒")}));
    EXPECT_EQ(Preview(order), HV_TEXT("|时|分|秒|"));
}

TEST(SpeakOrderLists, EmptyAndFullOrders) {
    const SpeakOrder empty = Order({});
    EXPECT_TRUE(SpokenFields(empty).empty());
    EXPECT_EQ(AvailableFields(empty), (Codes{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Preview(empty), HV_TEXT("|"));

    // Only the first 0xFF ends the order; codes after it are not spoken.
    const SpeakOrder cut = {{4, X, 3, 5, X, X, X}, X, 1, 0};
    EXPECT_EQ(SpokenFields(cut), (Codes{4}));
    EXPECT_EQ(AvailableFields(cut), (Codes{0, 1, 2, 3, 5, 6}));

    const SpeakOrder full = Order({0, 1, 2, 6, 3, 4, 5});
    EXPECT_EQ(SpokenFields(full), (Codes{0, 1, 2, 6, 3, 4, 5}));
    EXPECT_TRUE(AvailableFields(full).empty());
    // Without a name function each field has an empty name, leaving the eight bars around seven
    // fields.
    EXPECT_EQ(PreviewText(full, nullptr), HV_TEXT("||||||||"));
}

TEST(SpeakOrderEdit, AddPutsTheFieldAfterTheSpokenOnes) {
    SpeakOrder order = DefaultOrder();
    // The new code goes into the first empty slot, and the terminator and hour bytes stay as they
    // were.
    ASSERT_TRUE(AddSpokenField(order, 6));
    EXPECT_EQ(Bytes(order), (Codes{3, 4, 5, 6, X, X, X, X, 1, 0}));
    EXPECT_EQ(Preview(order), HV_TEXT("|时|分|秒|星期|"));

    SpeakOrder empty = Order({});
    ASSERT_TRUE(AddSpokenField(empty, 0));
    EXPECT_EQ(Bytes(empty), (Codes{0, X, X, X, X, X, X, X, 1, 0}));
}

TEST(SpeakOrderEdit, AddRefusesWhatCannotBeSpoken) {
    struct Case {
        SpeakOrder order;
        uint8_t code;
    };
    // Every refusal must leave all ten bytes as they were, including a terminator byte already
    // damaged.
    const Case cases[] = {
        {DefaultOrder(), 4},                   // already spoken
        {DefaultOrder(), 7},                   // no such field
        {DefaultOrder(), X},
        {Order({0, 1, 2, 6, 3, 4, 5}), 3},     // full
        {{{0, 1, 2, 6, 3, 4, 5}, 2, 1, 0}, 2},  // full, and byte 7 damaged
    };
    for (const Case& c : cases) {
        SpeakOrder order = c.order;
        EXPECT_FALSE(AddSpokenField(order, c.code)) << int(c.code);
        EXPECT_EQ(Bytes(order), Bytes(c.order)) << int(c.code);
    }
}

TEST(SpeakOrderEdit, RemoveMovesTheLaterFieldsUp) {
    struct Case {
        SpeakOrder before;
        size_t position;
        Codes after;
    };
    const Case cases[] = {
        {DefaultOrder(), 1, {3, 5, X, X, X, X, X, X, 1, 0}},
        {DefaultOrder(), 0, {4, 5, X, X, X, X, X, X, 1, 0}},
        {DefaultOrder(), 2, {3, 4, X, X, X, X, X, X, 1, 0}},
        {Order({0, 1, 2, 6, 3, 4, 5}), 0, {1, 2, 6, 3, 4, 5, X, X, 1, 0}},
        {Order({0, 1, 2, 6, 3, 4, 5}), 6, {0, 1, 2, 6, 3, 4, X, X, 1, 0}},
        // A damaged terminator does not slip into the order as a field.
        {{{0, 1, 2, 6, 3, 4, 5}, 4, 0, 1}, 3, {0, 1, 2, 3, 4, 5, X, 4, 0, 1}},
    };
    for (const Case& c : cases) {
        SpeakOrder order = c.before;
        ASSERT_TRUE(RemoveSpokenField(order, c.position)) << c.position;
        EXPECT_EQ(Bytes(order), c.after) << c.position;
    }

    SpeakOrder order = DefaultOrder();
    ASSERT_TRUE(RemoveSpokenField(order, 1));
    EXPECT_EQ(Preview(order), HV_TEXT("|时|秒|"));
    // The removed minute returns to the available list in its code order.
    EXPECT_EQ(AvailableFields(order), (Codes{0, 1, 2, 4, 6}));
}

TEST(SpeakOrderEdit, RemovePastTheSpokenFieldsChangesNothing) {
    // Position 3 is the first empty slot of the default order, so it and all later positions are
    // refused.
    for (size_t position : {size_t(3), size_t(6), size_t(7), size_t(1000)}) {
        SpeakOrder order = DefaultOrder();
        EXPECT_FALSE(RemoveSpokenField(order, position)) << position;
        EXPECT_EQ(Bytes(order), Bytes(DefaultOrder()));
    }
}

TEST(SpeakOrderEdit, MovesUpAndDownSwapNeighbours) {
    enum Direction { kUp, kDown };
    struct Case {
        Direction direction;
        size_t position;
        bool moves;
        Codes after;
    };
    // Up at a position swaps it with the slot before, down with the slot after; the first entry
    // cannot go up, the last cannot go down, and an index of size_t(-1) is refused without
    // wrapping.
    const Case cases[] = {
        {kUp, 1, true, {4, 3, 5, X, X, X, X, X, 1, 0}},
        {kUp, 2, true, {3, 5, 4, X, X, X, X, X, 1, 0}},
        {kDown, 0, true, {4, 3, 5, X, X, X, X, X, 1, 0}},
        {kDown, 1, true, {3, 5, 4, X, X, X, X, X, 1, 0}},
        {kUp, 0, false, {3, 4, 5, X, X, X, X, X, 1, 0}},    // first entry
        {kDown, 2, false, {3, 4, 5, X, X, X, X, X, 1, 0}},  // last entry
        {kUp, 3, false, {3, 4, 5, X, X, X, X, X, 1, 0}},    // past the spoken fields
        {kDown, 3, false, {3, 4, 5, X, X, X, X, X, 1, 0}},
        {kDown, size_t(-1), false, {3, 4, 5, X, X, X, X, X, 1, 0}},
    };
    for (const Case& c : cases) {
        SpeakOrder order = DefaultOrder();
        const bool moved = c.direction == kUp ? MoveSpokenFieldUp(order, c.position)
                                              : MoveSpokenFieldDown(order, c.position);
        EXPECT_EQ(moved, c.moves) << c.direction << " " << c.position;
        EXPECT_EQ(Bytes(order), c.after) << c.direction << " " << c.position;
    }

    SpeakOrder full = Order({0, 1, 2, 6, 3, 4, 5});
    // In a full order, down at 5 swaps the last two fields, and down at 6 is refused because the
    // terminator byte is not a field to swap with.
    ASSERT_TRUE(MoveSpokenFieldDown(full, 5));
    EXPECT_EQ(Bytes(full), (Codes{0, 1, 2, 6, 3, 5, 4, X, 1, 0}));
    EXPECT_FALSE(MoveSpokenFieldDown(full, 6));
}

TEST(SpeakOrderEdit, SpokenSelectionEnablesOnlyPossibleMoves) {
    struct Case {
        int selection;
        size_t entries;
        bool remove, up, down;
    };
    // Remove is enabled for any selection inside the list, up only above the first entry, and down
    // only before the last entry.
    const Case cases[] = {
        {-1, 3, false, false, false},  // nothing selected
        {0, 3, true, false, true},
        {1, 3, true, true, true},
        {2, 3, true, true, false},
        {0, 1, true, false, false},    // a lone entry moves neither way
        {0, 2, true, false, true},
        {1, 2, true, true, false},
        {3, 3, false, false, false},   // a selection the list does not have
        {-5, 3, false, false, false},
        {0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        const SpokenListButtons buttons = ButtonsForSpokenSelection(c.selection, c.entries);
        EXPECT_EQ(buttons.remove, c.remove) << c.selection << " of " << c.entries;
        EXPECT_EQ(buttons.up, c.up) << c.selection << " of " << c.entries;
        EXPECT_EQ(buttons.down, c.down) << c.selection << " of " << c.entries;
    }
}

TEST(SpeakOrderEdit, PredefinedFormatsReplaceTheFieldsOnly) {
    EXPECT_EQ(HvString(kPredefinedFormats[0].text), HV_TEXT("YYYY-MM-DD W HH:MM:SS"));
    EXPECT_EQ(HvString(kPredefinedFormats[1].text), HV_TEXT("HH:MM:SS"));

    // The formats replace the seven field slots and keep the terminator and both hour bytes.
    SpeakOrder order = {{4, X, X, X, X, X, X}, X, 0, 1};
    ApplyPredefinedFormat(order, 0);
    EXPECT_EQ(Bytes(order), (Codes{0, 1, 2, 6, 3, 4, 5, X, 0, 1}));
    EXPECT_EQ(Names(SpokenFields(order)),
              (std::vector<HvString>{HV_TEXT("年份"), HV_TEXT("月份"), HV_TEXT("日"), HV_TEXT("星期"), HV_TEXT("时"),
                                     HV_TEXT("分"), HV_TEXT("秒")}));
    EXPECT_TRUE(AvailableFields(order).empty());

    ApplyPredefinedFormat(order, 1);
    EXPECT_EQ(Bytes(order), (Codes{3, 4, 5, X, X, X, X, X, 0, 1}));

    // Row 2 is past the two formats and size_t(-1) is far past them; either leaves the order as it
    // was.
    for (size_t row : {size_t(2), size_t(-1)}) {
        ApplyPredefinedFormat(order, row);
        EXPECT_EQ(Bytes(order), (Codes{3, 4, 5, X, X, X, X, X, 0, 1})) << row;
    }
}

TEST(SpeakOrderEdit, HourModeSetsBothFlagBytes) {
    SpeakOrder order = DefaultOrder();
    // Twelve-hour mode sets hour_mode 0 and twelve_hour 1, and switching back restores 1 and 0, so
    // the two bytes stay opposite.
    SetTwelveHourMode(order, true);
    EXPECT_EQ(Bytes(order), (Codes{3, 4, 5, X, X, X, X, X, 0, 1}));
    SetTwelveHourMode(order, false);
    EXPECT_EQ(Bytes(order), (Codes{3, 4, 5, X, X, X, X, X, 1, 0}));
}

}  // namespace
}  // namespace horavox
