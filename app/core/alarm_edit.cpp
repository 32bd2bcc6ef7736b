/*
 * Translates between the period list's entries and the period flag bits, and rewrites an event's
 * flag word for each editor box; IsAlarmPending judges a manager row from those flags and the
 * event's converted time.
 */
#include "alarm_edit.h"

#include "local_time.h"

namespace horavox {

uint32_t PeriodFlagOfEntry(int entry) {
    switch (entry) {
        case kEveryYearEntry: return kAlarmEveryYear;
        case kEveryMonthEntry: return kAlarmEveryMonth;
        case kEveryDayEntry: return kAlarmEveryDay;
        default: return 0;
    }
}

int PeriodEntryOfFlags(uint32_t flags) {
    if (flags & kAlarmEveryYear) return kEveryYearEntry;
    if (flags & kAlarmEveryMonth) return kEveryMonthEntry;
    if (flags & kAlarmEveryDay) return kEveryDayEntry;
    return kNoPeriodEntry;
}

uint32_t WithRepeat(uint32_t flags, bool repeat, int entry) {
    // The repeat flag and every period bit are cleared first, so the result holds at most one
    // period whatever the old flags held.
    flags &= ~(kAlarmRepeat | kAlarmPeriodBits);
    if (repeat) flags |= kAlarmRepeat | PeriodFlagOfEntry(entry);
    return flags;
}

uint32_t WithPeriod(uint32_t flags, int entry) {
    return (flags & ~kAlarmPeriodBits) | PeriodFlagOfEntry(entry);
}

uint32_t WithFlag(uint32_t flags, uint32_t flag, bool on) {
    return on ? flags | flag : flags & ~flag;
}

bool IsAlarmPending(const AlarmEvent& event, int64_t now) {
    if (event.flags & kAlarmRepeat) return true;
    int64_t due = 0;
    return LocalTimeToSeconds(event.time, &due) && due >= now;
}

}  // namespace horavox
