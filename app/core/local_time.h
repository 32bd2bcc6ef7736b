// Local times as the system's local-time record, and seconds since 1970
// (UTC), the scale on which alarm times are compared.
#pragma once

#include <cstdint>

#include "lingpak.h"

namespace horavox {

// The current time in seconds since 1970 (UTC).
int64_t SystemSecondsNow();

// Seconds since 1970 of a local time; the system decides whether daylight
// saving time applies. Days past the end of the month count into the next
// month (29 February 2013 is 1 March 2013). A year before 1900 gives 0, so
// such an event is due at once. False for a time the conversion rejects.
bool LocalTimeToSeconds(const ZplLocalTime& time, int64_t* seconds);

// The local time of a moment; weekday 0 is Sunday, as the system fills it.
bool SecondsToLocalTime(int64_t seconds, ZplLocalTime* time);

// The local time now, to the second; all zeros if the system cannot tell.
ZplLocalTime LocalTimeNow();

// Days of a month of the Gregorian calendar; 0 for a month outside 1 to 12.
int DaysInMonth(int year, int month);

// Moves a repeating alarm's time on by the period its flags name.
void AdvanceAlarmTime(ZplLocalTime& time, uint32_t flags);

// Moves a repeating alarm that has just fired on by whole periods (at least
// one) until its time lies after `now`, so that an alarm missed for many
// periods fires once, not once per missed period.
void AdvanceAlarmPast(ZplLocalTime& time, uint32_t flags, int64_t now);

}  // namespace horavox
