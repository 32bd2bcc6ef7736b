/*
 * Converts local times to wall-clock seconds and decides at most once per interval boundary
 * whether to speak. Start stores the settings and records the current boundary as already handled.
 * ShouldSpeak floors each poll to its boundary and accepts only a new boundary less than kLateness
 * seconds old. It records that boundary even when quiet hours silence it. A default-constructed
 * schedule has interval 0, so ShouldSpeak is false until Start is given a non-zero interval.
 */
#include "interval_schedule.h"

namespace horavox {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kLateness = 60;  // seconds after its boundary an announcement may still come

// Days from 1 January 1970 to a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    // Counting years from March puts the leap day at the end. For 1970-01-01, the year becomes
    // 1969 and the day of the year becomes 306, giving 0.
    year -= month <= 2 ? 1 : 0;
    // Floors the era for negative years, since integer division truncates toward zero.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t year_of_era = year - era * 400;
    const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

// The boundary at or before `wall`; floors below 1970 too.
int64_t BoundaryAtOrBefore(int64_t wall, int64_t period) {
    // Before 1970 the remainder is negative. For wall -30 and period 900, the remainder -30
    // becomes 870 and the boundary is -900.
    const int64_t remainder = wall % period;
    return wall - (remainder < 0 ? remainder + period : remainder);
}

}  // namespace

int64_t WallClockSeconds(const ZplLocalTime& time) {
    return DaysFromCivil(time.year, time.month, time.day) * kSecondsPerDay + time.hour * 3600 + time.minute * 60 +
           time.second;
}

bool InQuietHours(const IntervalSettings& settings, int minute_of_day) {
    if (!settings.quiet_enabled) return false;
    const int start = settings.quiet_start_minute;
    const int end = settings.quiet_end_minute;
    if (start <= end) return minute_of_day >= start && minute_of_day < end;
    // Crosses midnight. With start 1320 (22:00) and end 420 (07:00), minute 1400 and minute 300
    // are quiet, but minute 600 is not.
    return minute_of_day >= start || minute_of_day < end;
}

void IntervalSchedule::Start(const IntervalSettings& settings, const ZplLocalTime& now) {
    settings_ = settings;
    last_boundary_ = -1;
    if (!enabled()) return;
    last_boundary_ = BoundaryAtOrBefore(WallClockSeconds(now), period_seconds());
}

bool IntervalSchedule::ShouldSpeak(const ZplLocalTime& now) {
    if (!enabled()) return false;
    const int64_t wall = WallClockSeconds(now);
    const int64_t boundary = BoundaryAtOrBefore(wall, period_seconds());
    // With a 900-second period, a poll at 10:15:40 maps to the 10:15:00 boundary and speaks. A
    // poll at 10:16:05 is 65 seconds late and is skipped.
    if (boundary == last_boundary_ || wall - boundary >= kLateness) return false;
    last_boundary_ = boundary;
    // The minute of day is that of the boundary, not of the poll, so 06:59:59 never decides for
    // 07:00.
    const int minute_of_day = int((boundary - BoundaryAtOrBefore(boundary, kSecondsPerDay)) / 60);
    return !InQuietHours(settings_, minute_of_day);
}

}  // namespace horavox
