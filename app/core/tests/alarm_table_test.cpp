// The alarm event table: lowest free slot, holes, lookups by title.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "alarm_table.h"

namespace horavox {
namespace {

class AlarmTableTest : public ::testing::Test {
protected:
    // Every event gets the same description, time and sound path and no command; only the title
    // and flags vary. The result is AddAlarmEvent's: 1 when stored, 0 when the table is full.
    int Add(const HvString& title, uint32_t flags = kAlarmShowPopup) {
        return AddAlarmEvent(config, title.c_str(), HV_TEXT("description"), ZplLocalTime{2030, 1, 4, 10, 8, 0, 0, 0},
                             flags, HV_TEXT("C:\\a.wav"), nullptr);
    }
    // Gives distinct titles "event 0", "event 1" and so on, for filling the table.
    static HvString Title(int n) { return TextFromUtf8("event " + std::to_string(n)); }
    // Finds the event by title, then turns its pointer into a slot index.
    int SlotOf(const HvString& title) { return AlarmSlotOf(config, FindAlarmEventByTitle(config, title.c_str())); }

    std::unique_ptr<ConfigRecord> owned = std::make_unique<ConfigRecord>();
    ConfigRecord& config = *owned;
};

TEST_F(AlarmTableTest, AddStoresTheEventInTheLowestFreeSlot) {
    ASSERT_EQ(Add(HV_TEXT("A")), 1);
    const AlarmEvent& event = config.events[0];
    EXPECT_EQ(event.in_use, 1);
    EXPECT_EQ(event.flags, kAlarmShowPopup);
    EXPECT_EQ(TextOf(event.title, kTitleChars), HV_TEXT("A"));
    EXPECT_EQ(TextOf(event.description, kDescriptionChars), HV_TEXT("description"));
    EXPECT_EQ(TextOf(event.sound_path, kPathChars), HV_TEXT("C:\\a.wav"));
    // A null command line is stored as an empty text.
    EXPECT_EQ(TextOf(event.command_line, kPathChars), HV_TEXT(""));
    EXPECT_EQ(event.time.year, 2030);
    EXPECT_EQ(event.time.hour, 8);
    EXPECT_EQ(config.event_count, 1);

    // Texts longer than their fields are cut and stay terminated.
    const HvString long_title(100, HvChar('x'));
    ASSERT_EQ(Add(long_title), 1);
    // A title of 100 characters keeps kTitleChars - 1 of them, leaving room for the terminator.
    EXPECT_EQ(TextLength(config.events[1].title, kTitleChars), kTitleChars - 1);
    // Null texts, no flags and an all-zero time are still accepted, and the title is stored empty.
    EXPECT_EQ(AddAlarmEvent(config, nullptr, nullptr, ZplLocalTime{}, 0, nullptr, nullptr), 1);
    EXPECT_EQ(TextLength(config.events[2].title, kTitleChars), 0u);
}

TEST_F(AlarmTableTest, FullTableRefusesAndAFreedSlotIsReused) {
    // 1024 events fill the table. The next add returns 0 and leaves event_count as it was.
    for (int n = 0; n < 1024; ++n) ASSERT_EQ(Add(Title(n)), 1);
    EXPECT_EQ(config.event_count, 1024);
    EXPECT_EQ(Add(HV_TEXT("one too many")), 0);
    EXPECT_EQ(config.event_count, 1024);

    ASSERT_EQ(DeleteAlarmEventByTitle(config, Title(500).c_str()), 1);
    EXPECT_EQ(config.event_count, 1023);
    ASSERT_EQ(Add(HV_TEXT("again")), 1);
    // "event 500" sat in slot 500, and the next add takes that freed slot instead of one past the
    // end.
    EXPECT_EQ(SlotOf(HV_TEXT("again")), 500);
    EXPECT_EQ(config.event_count, 1024);
}

TEST_F(AlarmTableTest, LookupsCountOnlyUsedSlots) {
    for (const char* title : {"A", "B", "C", "D"}) Add(TextFromUtf8(title));
    ASSERT_EQ(DeleteAlarmEventByTitle(config, HV_TEXT("A")), 1);
    ASSERT_EQ(DeleteAlarmEventByTitle(config, HV_TEXT("C")), 1);
    // Slots: 0 free, 1 B, 2 free, 3 D.
    EXPECT_EQ(AlarmOrdinalOfTitle(config, HV_TEXT("B")), 0);
    EXPECT_EQ(AlarmOrdinalOfTitle(config, HV_TEXT("D")), 1);
    EXPECT_EQ(AlarmOrdinalOfTitle(config, HV_TEXT("A")), -1);
    EXPECT_EQ(AlarmOrdinalOfTitle(config, HV_TEXT("b")), -1) << "titles compare case-sensitively";
    // A null title matches no event.
    EXPECT_EQ(AlarmOrdinalOfTitle(config, nullptr), -1);
    EXPECT_EQ(NthUsedAlarmEvent(config, 0), &config.events[1]);
    EXPECT_EQ(NthUsedAlarmEvent(config, 1), &config.events[3]);
    EXPECT_EQ(NthUsedAlarmEvent(config, 2), nullptr);
    // A negative ordinal gives null rather than reading before the table.
    EXPECT_EQ(NthUsedAlarmEvent(config, -1), nullptr);
    EXPECT_EQ(AlarmTitleExists(config, HV_TEXT("D")), 1);
    EXPECT_EQ(AlarmTitleExists(config, HV_TEXT("C")), 0);

    Add(HV_TEXT("E"));  // fills slot 0 and comes first
    EXPECT_EQ(AlarmOrdinalOfTitle(config, HV_TEXT("E")), 0);
    EXPECT_EQ(AlarmOrdinalOfTitle(config, HV_TEXT("B")), 1);
    EXPECT_EQ(config.event_count, 3);
}

TEST_F(AlarmTableTest, DeletingClearsTheSlotAndMissesChangeNothing) {
    Add(HV_TEXT("A"));
    Add(HV_TEXT("B"));
    EXPECT_EQ(DeleteAlarmEventByTitle(config, HV_TEXT("missing")), 0);
    EXPECT_EQ(config.event_count, 2);

    ASSERT_EQ(DeleteAlarmEventByTitle(config, HV_TEXT("A")), 1);
    ASSERT_EQ(DeleteAlarmEventByTitle(config, HV_TEXT("B")), 1);
    EXPECT_EQ(config.event_count, 0);
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(config.events);
    // Deleting zeroes both whole slots, not just their in_use fields.
    EXPECT_TRUE(std::all_of(raw, raw + 2 * sizeof(AlarmEvent), [](unsigned char b) { return b == 0; }));
    // Once deleted, the title is found no more, and a second delete returns 0.
    EXPECT_EQ(DeleteAlarmEventByTitle(config, HV_TEXT("A")), 0);
}

TEST_F(AlarmTableTest, DuplicateTitlesFindTheFirstInSlotOrder) {
    Add(HV_TEXT("A"));
    Add(HV_TEXT("B"));
    CopyText(config.events[1].title, kTitleChars, HV_TEXT("A"));  // renamed in the editor
    // With two events titled "A", lookup takes the lower slot. Once that one is deleted, the next
    // is found.
    EXPECT_EQ(FindAlarmEventByTitle(config, HV_TEXT("A")), &config.events[0]);
    ASSERT_EQ(DeleteAlarmEventByTitle(config, HV_TEXT("A")), 1);
    EXPECT_EQ(FindAlarmEventByTitle(config, HV_TEXT("A")), &config.events[1]);
}

TEST_F(AlarmTableTest, DeleteBySlotTakesOnlyUsedSlotsOfThisTable) {
    Add(HV_TEXT("A"));
    AlarmEvent outside{};
    outside.in_use = 1;
    auto misplaced = reinterpret_cast<AlarmEvent*>(reinterpret_cast<char*>(&config.events[0]) + 2);
    // DeleteAlarmEvent takes only a pointer to a used slot of this table. An event outside it, a
    // pointer two bytes into a slot, null and a free slot all return 0 and leave event_count as it
    // was.
    EXPECT_EQ(DeleteAlarmEvent(config, &outside), 0);
    EXPECT_EQ(DeleteAlarmEvent(config, misplaced), 0);
    EXPECT_EQ(DeleteAlarmEvent(config, nullptr), 0);
    EXPECT_EQ(DeleteAlarmEvent(config, &config.events[1]), 0) << "a free slot";
    EXPECT_EQ(DeleteAlarmEvent(config, &config.events[0]), 1);
    EXPECT_EQ(config.event_count, 0);
}

}  // namespace
}  // namespace horavox
