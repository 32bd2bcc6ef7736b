// Local times, seconds since 1970 and the period moves of repeating alarms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "alarm_scheduler.h"
#include "config_record.h"
#include "local_time.h"

namespace horavox {
namespace {

// Builds a local time whose time of day defaults to 08:00:00; the weekday and any other fields
// stay zero from the value-initialised record.
ZplLocalTime At(int year, int month, int day, int hour = 8, int minute = 0, int second = 0) {
    ZplLocalTime time{};
    time.year = uint16_t(year), time.month = uint16_t(month), time.day = uint16_t(day);
    time.hour = uint16_t(hour), time.minute = uint16_t(minute), time.second = uint16_t(second);
    return time;
}

// Prints without zero padding, so a failed comparison reads as a date, and leaves out the weekday,
// so a weekday the code under test recomputes never fails a comparison.
std::string Show(const ZplLocalTime& t) {
    return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) + " " +
           std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.second);
}

// A failed conversion is reported here with the time shown, and -1 comes back so the caller's own
// comparison fails as well.
int64_t Seconds(const ZplLocalTime& time) {
    int64_t seconds = -1;
    EXPECT_TRUE(LocalTimeToSeconds(time, &seconds)) << Show(time);
    return seconds;
}

TEST(LocalTime, DaysInMonthFollowTheGregorianCalendar) {
    struct Case { int year, month, days; };
    // The cases cover every 30-day month, the leap rules (2012 divisible by four, 2100 a century
    // year, 2000 divisible by 400), and the months 0 and 13, which give 0 days.
    const Case cases[] = {{2030, 1, 31}, {2030, 4, 30}, {2030, 6, 30}, {2030, 9, 30}, {2030, 11, 30},
                          {2030, 12, 31}, {2030, 2, 28}, {2012, 2, 29}, {2100, 2, 28}, {2000, 2, 29},
                          {2030, 0, 0}, {2030, 13, 0}};
    for (const Case& c : cases) EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(LocalTime, RepeatingAlarmsMoveOnByOnePeriod) {
    const uint32_t day = kAlarmRepeat | kAlarmEveryDay;
    const uint32_t month = kAlarmRepeat | kAlarmEveryMonth;
    const uint32_t year = kAlarmRepeat | kAlarmEveryYear;
    struct Case { uint32_t flags; ZplLocalTime from, to; };
    // Day moves carry over month and year ends by the month's length, while month and year moves
    // keep the day number even where the month lacks it. From 29 February 2013 the next day is 2
    // March, because 29 February there already counts as 1 March.
    const Case cases[] = {
        {day, At(2030, 3, 10), At(2030, 3, 11)},
        {day, At(2030, 1, 31), At(2030, 2, 1)},     // carried into the next month
        {day, At(2030, 4, 30), At(2030, 5, 1)},
        {day, At(2029, 12, 31), At(2030, 1, 1)},    // and the next year
        {day, At(2012, 2, 28), At(2012, 2, 29)},
        {day, At(2012, 2, 29), At(2012, 3, 1)},
        {day, At(2100, 2, 28), At(2100, 3, 1)},
        {day, At(2000, 2, 28), At(2000, 2, 29)},
        {day, At(2013, 2, 29), At(2013, 3, 2)},     // 29 February 2013 stands for 1 March
        {month, At(2030, 5, 15), At(2030, 6, 15)},
        {month, At(2030, 1, 31), At(2030, 2, 31)},  // the day is left; the conversion counts it on
        {month, At(2030, 12, 5), At(2031, 1, 5)},
        {year, At(2012, 2, 29), At(2013, 2, 29)},
        {year, At(2030, 7, 1, 23, 59, 59), At(2031, 7, 1, 23, 59, 59)},
        {kAlarmRepeat, At(2030, 3, 10), At(2030, 3, 10)},  // no period bit: nothing moves
        {day, At(65535, 12, 31), At(65535, 12, 31)},       // a year past the record's range stays
    };
    for (const Case& c : cases) {
        ZplLocalTime moved = c.from;
        // The move changes the time in place, so each case works on its own copy of the start
        // time.
        AdvanceAlarmTime(moved, c.flags);
        EXPECT_EQ(Show(moved), Show(c.to)) << "from " << Show(c.from) << " flags " << c.flags;
    }
}

// A repeating alarm that fired after the program was away for a while moves
// past the present in one go, by whole periods.
TEST(LocalTime, AFiredAlarmMovesOnPastThePresent) {
    const uint32_t day = kAlarmRepeat | kAlarmEveryDay;
    const uint32_t month = kAlarmRepeat | kAlarmEveryMonth;
    const uint32_t year = kAlarmRepeat | kAlarmEveryYear;
    struct Case { uint32_t flags; ZplLocalTime from, now, to; };
    // The alarm always moves at least once, even when now equals its time. At 2030-02-09 09:00
    // that day's 08:00 has passed, so it lands on the 10th; at 07:00 it stops on the 9th. From
    // 2012-02-29 with now 2032-03-05, 2032-02-29 is already past, so it lands on 2033-02-29.
    const Case cases[] = {
        {day, At(2030, 1, 10), At(2030, 1, 10), At(2030, 1, 11)},              // on time: one period
        {day, At(2030, 1, 10), At(2030, 2, 9, 9, 0), At(2030, 2, 10)},         // 30 days missed
        {day, At(2030, 1, 10), At(2030, 2, 9, 7, 0), At(2030, 2, 9)},          // its time today is still ahead
        {day, At(1850, 1, 1), At(2030, 1, 10, 12, 0), At(2030, 1, 11)},        // before 1900: due at once, caught up
        {month, At(2030, 1, 31), At(2030, 6, 15), At(2030, 6, 31)},            // the 31st rule stays
        {month, At(2030, 1, 31), At(2030, 5, 31, 9, 0), At(2030, 6, 31)},
        {month, At(2029, 11, 15), At(2031, 2, 1), At(2031, 2, 15)},
        {year, At(2012, 2, 29), At(2030, 1, 10), At(2030, 2, 29)},             // February 29 stays
        {year, At(2012, 2, 29), At(2032, 3, 5), At(2033, 2, 29)},
        {kAlarmRepeat, At(2030, 3, 10), At(2031, 1, 1), At(2030, 3, 10)},      // no period: nothing moves
    };
    for (const Case& c : cases) {
        ZplLocalTime moved = c.from;
        // The present goes through the same local conversion as the alarm, so both are counted
        // alike.
        AdvanceAlarmPast(moved, c.flags, Seconds(c.now));
        EXPECT_EQ(Show(moved), Show(c.to)) << "from " << Show(c.from) << " at " << Show(c.now);
    }
}

TEST(LocalTime, ConversionCountsDaysPastTheMonthIntoTheNext) {
    EXPECT_EQ(Seconds(At(2013, 2, 29)), Seconds(At(2013, 3, 1)));
    // February 2030 has 28 days, so the 29th, 30th and 31st count on as 1, 2 and 3 March.
    EXPECT_EQ(Seconds(At(2030, 2, 31)), Seconds(At(2030, 3, 3)));
    EXPECT_EQ(Seconds(At(2030, 1, 10, 8, 0, 1)) - Seconds(At(2030, 1, 10, 8, 0, 0)), 1);
}

TEST(LocalTime, YearsBefore1900AreDueAtOnce) {
    int64_t seconds = -1;
    // Any year before 1900, and the all-zero record, convert to 0 seconds, which makes such an
    // alarm due at once; a null output pointer makes the call fail instead.
    ASSERT_TRUE(LocalTimeToSeconds(At(1899, 12, 31), &seconds));
    EXPECT_EQ(seconds, 0);
    ASSERT_TRUE(LocalTimeToSeconds(ZplLocalTime{}, &seconds));
    EXPECT_EQ(seconds, 0);
    EXPECT_FALSE(LocalTimeToSeconds(At(2030, 1, 1), nullptr));
}

TEST(LocalTime, SecondsRoundTripToTheSameLocalTime) {
    // The third time is the last second of a leap day, where a wrong day count would show.
    for (const ZplLocalTime& time : {At(2030, 1, 10), At(2030, 7, 1, 12, 30, 15), At(2024, 2, 29, 23, 59, 59)}) {
        ZplLocalTime back{};
        ASSERT_TRUE(SecondsToLocalTime(Seconds(time), &back));
        EXPECT_EQ(Show(back), Show(time));
    }
    ZplLocalTime sunday{};
    // 6 January 2030 is a Sunday, and the weekday counts Sunday as 0.
    ASSERT_TRUE(SecondsToLocalTime(Seconds(At(2030, 1, 6, 12)), &sunday));
    EXPECT_EQ(sunday.weekday, 0);
}

TEST(LocalTime, SnoozeAddsFiveMinutesAcrossDayAndYear) {
    struct Case { ZplLocalTime from, to; };
    // 23:58 on 31 December plus five minutes crosses into 00:03 of the next year; 29 February 2013
    // is first counted as 1 March.
    const Case cases[] = {{At(2030, 1, 10, 8, 0), At(2030, 1, 10, 8, 5)},
                          {At(2030, 12, 31, 23, 58), At(2031, 1, 1, 0, 3)},
                          {At(2013, 2, 29, 8, 0), At(2013, 3, 1, 8, 5)}};
    for (const Case& c : cases) {
        ZplLocalTime remind = c.from;
        ASSERT_TRUE(SnoozeRemindTime(remind));
        EXPECT_EQ(Show(remind), Show(c.to));
    }
}

#if !defined(_WIN32)
// The system, not a fixed offset, decides on daylight saving time.
TEST(LocalTime, DaylightSavingTimeIsTheSystemsChoice) {
    // The value is copied because a later setenv may invalidate the pointer getenv returned.
    const char* previous = std::getenv("TZ");
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
    const int64_t winter_noon_utc = 1893672000;  // 2030-01-03 12:00 UTC
    const int64_t summer_noon_utc = 1909396800;  // 2030-07-04 12:00 UTC
    // The zone set above is one hour ahead of UTC in winter and two in summer, so local noon comes
    // that many seconds before noon UTC.
    EXPECT_EQ(Seconds(At(2030, 1, 3, 12)), winter_noon_utc - 3600);
    EXPECT_EQ(Seconds(At(2030, 7, 4, 12)), summer_noon_utc - 7200);
    // Five minutes after 01:58 would be 02:03, a time the clock skips that night, so the system
    // gives 03:03.
    ZplLocalTime remind = At(2030, 3, 31, 1, 58);  // clocks go from 02:00 to 03:00
    ASSERT_TRUE(SnoozeRemindTime(remind));
    EXPECT_EQ(Show(remind), Show(At(2030, 3, 31, 3, 3)));
    // TZ is put back as it was, or removed if it was unset, so later tests see the zone they
    // started with.
    if (previous != nullptr) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}
#endif

}  // namespace
}  // namespace horavox
