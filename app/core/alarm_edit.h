// The alarm editor's flag rules and the alarm manager's row contents,
// without the windows: which period an entry of the period list stands
// for, how the repeat, period, popup and command boxes change an event's
// flags, and whether a row reads as pending or expired.
#pragma once

#include <cstdint>

#include "config_record.h"

namespace horavox {

// The period list's entries, in list order.
enum AlarmPeriodEntry : int {
    kNoPeriodEntry = -1,
    kEveryYearEntry = 0,
    kEveryMonthEntry = 1,
    kEveryDayEntry = 2,
};
constexpr int kPeriodEntryCount = 3;

// The period bit of a list entry; 0 for anything else.
uint32_t PeriodFlagOfEntry(int entry);

// The list entry of the period bit in `flags`; kNoPeriodEntry when none is
// set (the first of them when a damaged record sets several).
int PeriodEntryOfFlags(uint32_t flags);

// The repeat box: checked sets the repeat flag and exactly the period of
// `entry`; unchecked clears the repeat flag and every period bit.
uint32_t WithRepeat(uint32_t flags, bool repeat, int entry);

// A new period chosen while repeating: the other period bits are cleared.
uint32_t WithPeriod(uint32_t flags, int entry);

// The popup and command boxes: one flag set or cleared.
uint32_t WithFlag(uint32_t flags, uint32_t flag, bool on);

// Whether the manager lists the event as still to come: it repeats, or its
// time is `now` (seconds since 1970) or later. A time the system cannot
// convert is listed as expired.
bool IsAlarmPending(const AlarmEvent& event, int64_t now);

}  // namespace horavox
