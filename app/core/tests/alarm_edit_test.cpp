// The alarm editor's flag rules and the manager's pending/expired rule.
#include <gtest/gtest.h>

#include "alarm_edit.h"
#include "local_time.h"

namespace horavox {
namespace {

TEST(AlarmEditFlags, TheBoxesAndThePeriodListSetTheFlags) {
    struct Case {
        const char* what;
        uint32_t flags;
        uint32_t expected;
    };
    // Each helper's result is checked against the expected flags; unchecking repeat leaves only
    // the command and popup flags of the starting value.
    const Case cases[] = {
        {"repeat checked on every day", WithRepeat(kAlarmShowPopup, true, kEveryDayEntry),
         kAlarmShowPopup | kAlarmRepeat | kAlarmEveryDay},
        {"repeat checked on every year", WithRepeat(0, true, kEveryYearEntry), kAlarmRepeat | kAlarmEveryYear},
        {"repeat again keeps one period", WithRepeat(kAlarmRepeat | kAlarmEveryYear, true, kEveryMonthEntry),
         kAlarmRepeat | kAlarmEveryMonth},
        {"repeat unchecked clears every period", WithRepeat(0x3F, false, kEveryDayEntry),
         kAlarmRunCommand | kAlarmShowPopup},
        {"a new period replaces the old", WithPeriod(kAlarmRepeat | kAlarmEveryYear | kAlarmShowPopup, kEveryDayEntry),
         kAlarmRepeat | kAlarmEveryDay | kAlarmShowPopup},
        {"no entry: no period", WithPeriod(kAlarmRepeat | kAlarmEveryMonth, kNoPeriodEntry), kAlarmRepeat},
        {"command on", WithFlag(0, kAlarmRunCommand, true), kAlarmRunCommand},
        {"popup off", WithFlag(kAlarmShowPopup | kAlarmRunCommand, kAlarmShowPopup, false), kAlarmRunCommand},
    };
    // The case text names the failing case in the message.
    for (const Case& c : cases) EXPECT_EQ(c.flags, c.expected) << c.what;
}

TEST(AlarmEditFlags, PeriodEntriesFollowTheListOrder) {
    EXPECT_EQ(PeriodEntryOfFlags(kAlarmRepeat | kAlarmEveryYear), kEveryYearEntry);
    EXPECT_EQ(PeriodEntryOfFlags(kAlarmRepeat | kAlarmEveryMonth), kEveryMonthEntry);
    EXPECT_EQ(PeriodEntryOfFlags(kAlarmRepeat | kAlarmEveryDay), kEveryDayEntry);
    EXPECT_EQ(PeriodEntryOfFlags(kAlarmRepeat | kAlarmShowPopup), kNoPeriodEntry);
    // Round trip: every list entry's flag maps back to that same entry.
    for (int entry = 0; entry < kPeriodEntryCount; ++entry)
        EXPECT_EQ(PeriodEntryOfFlags(PeriodFlagOfEntry(entry)), entry);
    // An entry past the list gives no flag.
    EXPECT_EQ(PeriodFlagOfEntry(kPeriodEntryCount), 0u);
}

// Pending when it repeats or its time is now or later; expired otherwise.
// A year before 1900 counts as the start of 1970, so it has passed.
TEST(AlarmEditFlags, ARowIsPendingUntilAOneTimeEventHasPassed) {
    AlarmEvent event{};
    event.time = ZplLocalTime{2026, 12, 0, 14, 8, 0, 0, 0};
    int64_t due = 0;
    // Computing `due` through LocalTimeToSeconds keeps the test independent of the machine's time
    // zone.
    ASSERT_TRUE(LocalTimeToSeconds(event.time, &due));
    EXPECT_TRUE(IsAlarmPending(event, due));
    // A one-time event is still pending at its exact second and before it.
    EXPECT_TRUE(IsAlarmPending(event, due - 1));
    // It expires one second later.
    EXPECT_FALSE(IsAlarmPending(event, due + 1));
    event.flags = kAlarmRepeat | kAlarmEveryDay;
    // A repeating event stays pending even after its time has passed.
    EXPECT_TRUE(IsAlarmPending(event, due + 1));

    // Flags are cleared first, so that repeat does not keep the event pending.
    event.flags = 0;
    event.time.year = 1899;
    // A year before 1900 converts to 0 seconds, so at second 1 the event has already passed.
    EXPECT_FALSE(IsAlarmPending(event, 1));
}

}  // namespace
}  // namespace horavox
