#include "local_time.h"

#include <ctime>

#include "config_record.h"

namespace horavox {

int64_t SystemSecondsNow() {
    return static_cast<int64_t>(std::time(nullptr));
}

bool LocalTimeToSeconds(const ZplLocalTime& time, int64_t* seconds) {
    if (seconds == nullptr) return false;
    if (time.year < 1900) {
        *seconds = 0;
        return true;
    }
    std::tm fields{};
    fields.tm_year = time.year - 1900;
    fields.tm_mon = time.month - 1;
    fields.tm_mday = time.day;
    fields.tm_hour = time.hour;
    fields.tm_min = time.minute;
    fields.tm_sec = time.second;
    fields.tm_isdst = -1;
    const std::time_t result = std::mktime(&fields);
    // -1 is also one second before 1970 in UTC-only zones; no alarm lives there.
    if (result == static_cast<std::time_t>(-1)) return false;
    *seconds = static_cast<int64_t>(result);
    return true;
}

bool SecondsToLocalTime(int64_t seconds, ZplLocalTime* time) {
    if (time == nullptr) return false;
    const std::time_t moment = static_cast<std::time_t>(seconds);
    if (static_cast<int64_t>(moment) != seconds) return false;
    std::tm fields{};
#if defined(_WIN32)
    if (localtime_s(&fields, &moment) != 0) return false;
#else
    if (localtime_r(&moment, &fields) == nullptr) return false;
#endif
    const int year = fields.tm_year + 1900;
    if (year < 0 || year > 0xFFFF) return false;
    time->year = static_cast<uint16_t>(year);
    time->month = static_cast<uint16_t>(fields.tm_mon + 1);
    time->weekday = static_cast<uint16_t>(fields.tm_wday);
    time->day = static_cast<uint16_t>(fields.tm_mday);
    time->hour = static_cast<uint16_t>(fields.tm_hour);
    time->minute = static_cast<uint16_t>(fields.tm_min);
    time->second = static_cast<uint16_t>(fields.tm_sec);
    time->milliseconds = 0;
    return true;
}

ZplLocalTime LocalTimeNow() {
    ZplLocalTime now = {};
    SecondsToLocalTime(SystemSecondsNow(), &now);
    return now;
}

int DaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

void AdvanceAlarmTime(ZplLocalTime& time, uint32_t flags) {
    int year = time.year;
    int month = time.month;
    int day = time.day;
    // A day moved past the end of its month, or a month past December, is
    // carried into the next month or year. Keeping the month (or year) and
    // wrapping only the day (or month) would put the event back in the past,
    // so it would fire again at the next check, once per period, until it
    // caught up: a daily alarm on the 31st would fire 30 times in a row.
    if (flags & kAlarmEveryYear) {
        year += 1;
    } else if (flags & kAlarmEveryMonth) {
        month += 1;
        if (month > 12) {
            month = 1;
            year += 1;
        }
    } else if (flags & kAlarmEveryDay) {
        day += 1;
        const int length = DaysInMonth(year, month);
        // A day already past its month's end (29 February 2013 after a
        // yearly move) stands for a day of the next month; subtracting the
        // month's length keeps the date it stands for and moves on by one.
        if (length > 0 && day > length) {
            day -= length;
            month += 1;
            if (month > 12) {
                month = 1;
                year += 1;
            }
        }
    } else {
        return;
    }
    if (year > 0xFFFF || day > 0xFFFF) return;  // a damaged record stays where it is
    time.year = static_cast<uint16_t>(year);
    time.month = static_cast<uint16_t>(month);
    time.day = static_cast<uint16_t>(day);
}

void AdvanceAlarmPast(ZplLocalTime& time, uint32_t flags, int64_t now) {
    // Four hundred years of days: a record so far in the past (or damaged)
    // moves on by at most this much per firing and catches up over the next
    // checks instead of holding up the program.
    constexpr int kMostPeriods = 400 * 366;
    for (int moved = 0; moved < kMostPeriods; ++moved) {
        const ZplLocalTime before = time;
        AdvanceAlarmTime(time, flags);
        if (before.year == time.year && before.month == time.month && before.day == time.day) return;
        // A date the system cannot convert (before 1970 on Windows) is moved
        // past like one in the past.
        int64_t due = 0;
        if (LocalTimeToSeconds(time, &due) && due > now) return;
    }
}

}  // namespace horavox
