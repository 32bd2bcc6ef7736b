// Interval announcements: the side file that stores them, and the schedule
// that decides, against a clock the test drives, when the clock speaks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interval_schedule.h"
#include "interval_settings.h"
#include "test_folder.h"

namespace horavox {
namespace {

// Times are minutes after midnight: the default quiet range is 1320 (22:00) to 420 (07:00).
IntervalSettings Every(int minutes, bool quiet = false, int quiet_start = 22 * 60, int quiet_end = 7 * 60) {
    IntervalSettings settings;
    settings.interval_minutes = minutes;
    settings.quiet_enabled = quiet;
    settings.quiet_start_minute = quiet_start;
    settings.quiet_end_minute = quiet_end;
    return settings;
}

std::vector<unsigned char> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

TEST(IntervalSettingsFile, SavedSettingsLoadAgainAsTheDocumentedText) {
    TestFolder folder;
    // 23:30 is minute 1410 and 06:05 is minute 365. The expected text below shows them written as
    // zero-padded HH:MM.
    const IntervalSettings settings = Every(15, true, 23 * 60 + 30, 6 * 60 + 5);
    ASSERT_TRUE(SaveIntervalSettings(settings, folder.path()));
    EXPECT_EQ(LoadIntervalSettings(folder.path()), settings);
    const std::vector<unsigned char> bytes = ReadFileBytes(IntervalSettingsPath(folder.path()));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "# Horavox interval announcements\r\ninterval=15\r\nquiet=on\r\nquiet_start=23:30\r\nquiet_end=06:05\r\n");
}

// Hand-written files: comments, other line ends, keys of later versions and
// missing keys are fine; anything the format does not allow means "off".
TEST(IntervalSettingsFile, DamagedOrMissingFilesMeanOff) {
    struct Case {
        const char* text;
        bool readable;
        int interval;
    };
    // An unknown key, a missing final newline and an empty text are all readable. An interval of 7
    // does not divide 60, and 90 is over an hour. 24:00 is out of range, and 7:0 lacks two-digit
    // fields.
    const Case cases[] = {
        {"interval=30\nquiet=off\n", true, 30},
        {"# note\ninterval=5\nvolume_ramp=2\n", true, 5},
        {"interval=60", true, 60},
        {"", true, 0},
        {"interval=7\n", false, 0},     // does not divide the hour
        {"interval=90\n", false, 0},
        {"interval=-15\n", false, 0},
        {"interval=15\nquiet=yes\n", false, 0},
        {"interval=15\nquiet_start=24:00\n", false, 0},
        {"interval=15\nquiet_end=7:0\n", false, 0},
        {"interval 15\n", false, 0},
        {"interval=\n", false, 0},
        {"\x01\xff\xfe garbage", false, 0},
    };
    for (const Case& c : cases) {
        // Starts from Every(45) so the test can see that a failed parse leaves the output
        // unchanged.
        IntervalSettings parsed = Every(45);
        EXPECT_EQ(ParseIntervalSettings(c.text, &parsed), c.readable) << c.text;
        if (!c.readable) {
            EXPECT_EQ(parsed, Every(45)) << "a failed parse leaves the output alone: " << c.text;
        }
        TestFolder folder;
        ASSERT_TRUE(WriteFileBytes(IntervalSettingsPath(folder.path()), BytesOf(c.text)));
        // LoadIntervalSettings turns any unreadable file into interval 0, which means off.
        EXPECT_EQ(LoadIntervalSettings(folder.path()).interval_minutes, c.interval) << c.text;
    }
    TestFolder empty;
    // With no file at all, loading gives default-constructed settings.
    EXPECT_EQ(LoadIntervalSettings(empty.path()), IntervalSettings());
    TestFolder huge;
    // The 8204-byte file would parse: the '#' run forms one comment line after a valid interval.
    // It still loads as off, so the file's length alone causes the refusal.
    ASSERT_TRUE(WriteFileBytes(IntervalSettingsPath(huge.path()), BytesOf("interval=15\n" + std::string(8192, '#'))));
    EXPECT_EQ(LoadIntervalSettings(huge.path()).interval_minutes, 0);
}

TEST(IntervalSettingsFile, QuietRangesMayCrossMidnight) {
    struct Case {
        int start, end, minute;
        bool quiet;
    };
    // The start is inclusive and the end exclusive. When start is after end, the range wraps past
    // midnight: 22:00–07:00 covers minutes 1320–1439 and 0–419. Equal start and end cover nothing.
    const Case cases[] = {
        {22 * 60, 7 * 60, 22 * 60, true},      {22 * 60, 7 * 60, 23 * 60 + 59, true}, {22 * 60, 7 * 60, 0, true},
        {22 * 60, 7 * 60, 6 * 60 + 59, true},  {22 * 60, 7 * 60, 7 * 60, false},      {22 * 60, 7 * 60, 12 * 60, false},
        {12 * 60, 14 * 60, 12 * 60, true},     {12 * 60, 14 * 60, 14 * 60, false},    {12 * 60, 14 * 60, 11 * 60, false},
        {9 * 60, 9 * 60, 9 * 60, false},  // an empty range
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InQuietHours(Every(15, true, c.start, c.end), c.minute), c.quiet)
            << c.start << "-" << c.end << " at " << c.minute;
        // With the quiet switch off, no minute is ever quiet.
        EXPECT_FALSE(InQuietHours(Every(15, false, c.start, c.end), c.minute));
    }
}

// Fixes the date to December 2026. The WallClockSeconds test passes day 0 and then overwrites the
// year, month and day.
ZplLocalTime At(int day, int hour, int minute, int second) {
    ZplLocalTime time{};
    time.year = 2026;
    time.month = 12;
    time.day = uint16_t(day);
    time.hour = uint16_t(hour);
    time.minute = uint16_t(minute);
    time.second = uint16_t(second);
    return time;
}

struct Poll {
    ZplLocalTime time;
    bool speaks;
};

// Drives a schedule started at `start` through polls and reports the first
// poll that disagrees.
void ExpectPolls(const IntervalSettings& settings, const ZplLocalTime& start, const std::vector<Poll>& polls,
                 const char* what) {
    // Each call builds a new schedule, so no state leaks between cases. Polls must run in order
    // because ShouldSpeak remembers the boundary it last spoke.
    IntervalSchedule schedule;
    schedule.Start(settings, start);
    for (size_t i = 0; i < polls.size(); ++i) {
        const ZplLocalTime& t = polls[i].time;
        EXPECT_EQ(schedule.ShouldSpeak(t), polls[i].speaks)
            << what << ": poll " << i << " at " << t.day << " " << t.hour << ":" << t.minute << ":" << t.second;
    }
}

TEST(IntervalSchedule, SpeaksOncePerBoundary) {
    // The repeated poll at exactly 10:00:00 returns false, so each boundary speaks once.
    ExpectPolls(Every(15), At(14, 9, 59, 0),
                {{At(14, 9, 59, 59), false},
                 {At(14, 10, 0, 0), true},
                 {At(14, 10, 0, 0), false},
                 {At(14, 10, 0, 1), false},
                 {At(14, 10, 14, 59), false},
                 {At(14, 10, 15, 0), true},
                 {At(14, 10, 30, 0), true},
                 {At(14, 10, 45, 0), true},
                 {At(14, 11, 0, 0), true}},
                "every 15 minutes");
    // Starting at 10:00:00 does not speak 10:00, so the first announcement comes at 11:00.
    ExpectPolls(Every(60), At(14, 10, 0, 0),
                {{At(14, 10, 30, 0), false}, {At(14, 10, 59, 59), false}, {At(14, 11, 0, 0), true}},
                "hourly, started on a boundary");
    // The boundary at midnight belongs to day 15 and speaks like any other.
    ExpectPolls(Every(30), At(14, 23, 59, 30), {{At(15, 0, 0, 0), true}, {At(15, 0, 30, 0), true}},
                "across midnight");
    // An interval of 0 means off: nothing is spoken even on the hour.
    ExpectPolls(Every(0), At(14, 9, 0, 0), {{At(14, 10, 0, 0), false}}, "off");
}

// A poll that comes late still speaks within the boundary's first minute.
TEST(IntervalSchedule, LatePollsSpeakWithinTheMinute) {
    // 10:00:59 is still inside the boundary's first minute. At 10:01:00 that minute is over, so
    // 10:00 is dropped and the next announcement is 10:15.
    ExpectPolls(Every(15), At(14, 9, 50, 0), {{At(14, 10, 0, 59), true}}, "59 s late");
    ExpectPolls(Every(15), At(14, 9, 50, 0), {{At(14, 10, 1, 0), false}, {At(14, 10, 15, 0), true}}, "60 s late");
}

TEST(IntervalSchedule, QuietHoursSkipTheirBoundaries) {
    // Boundaries from 22:00 through 06:30 fall inside the quiet range and are skipped. 07:00
    // speaks because the end of the range is exclusive.
    ExpectPolls(Every(30, true, 22 * 60, 7 * 60), At(14, 21, 29, 0),
                {{At(14, 21, 30, 0), true},
                 {At(14, 22, 0, 0), false},
                 {At(14, 23, 30, 0), false},
                 {At(15, 0, 0, 0), false},
                 {At(15, 6, 30, 0), false},
                 {At(15, 7, 0, 0), true},
                 {At(15, 7, 30, 0), true}},
                "quiet from 22:00 to 07:00");
}

// Clock changes and sleep: no burst of missed boundaries, no repeat of the
// one just spoken, only the current boundary and only within its minute.
TEST(IntervalSchedule, ClockJumpsAndResumeSpeakOnlyTheCurrentBoundary) {
    // After the clock goes back ten seconds, 10:00 comes round again but stays silent, because the
    // schedule remembers it has already spoken that boundary.
    ExpectPolls(Every(15), At(14, 9, 59, 0),
                {{At(14, 10, 0, 0), true},
                 {At(14, 9, 59, 50), false},  // set back ten seconds
                 {At(14, 10, 0, 0), false},   // 10:00 again: already spoken
                 {At(14, 10, 15, 0), true}},
                "set back a little");
    // 9:00 was never spoken by this schedule and the poll falls in its first minute, so it speaks
    // once; 9:00:40 is a repeat.
    ExpectPolls(Every(15), At(14, 10, 0, 30),
                {{At(14, 9, 0, 20), true},  // set back an hour, into 9:00's first minute
                 {At(14, 9, 0, 40), false},
                 {At(14, 9, 15, 0), true}},
                "set back an hour");
    // Going from 10:05 to 13:07 catches up no missed boundary; the next one to speak is 13:15.
    ExpectPolls(Every(15), At(14, 10, 5, 0),
                {{At(14, 13, 7, 0), false},  // set forward: 10:15 .. 13:00 are not made up
                 {At(14, 13, 15, 0), true}},
                "set forward");
    ExpectPolls(Every(15), At(14, 10, 5, 0),
                {{At(14, 12, 5, 10), false},  // resumed after two hours
                 {At(14, 12, 15, 0), true}},
                "resumed between boundaries");
    // Resuming at 12:00:20 lands in 12:00's first minute, so it speaks. The poll at 12:00:40 is
    // the same boundary and stays silent.
    ExpectPolls(Every(15), At(14, 10, 5, 0),
                {{At(14, 12, 0, 20), true},  // resumed just after a boundary
                 {At(14, 12, 0, 40), false}},
                "resumed within a boundary's minute");
    // Starting at 10:00:20, inside 10:00's first minute, does not speak that boundary later in the
    // same minute.
    ExpectPolls(Every(60), At(14, 10, 0, 20), {{At(14, 10, 0, 40), false}}, "switched on within the minute");
}

TEST(IntervalSchedule, WallClockSecondsCountCalendarDays) {
    ZplLocalTime epoch{};
    epoch.year = 1970;
    epoch.month = 1;
    epoch.day = 1;
    // Midnight on 1970-01-01 counts as zero seconds.
    EXPECT_EQ(WallClockSeconds(epoch), 0);
    ZplLocalTime leap = At(0, 0, 0, 0);
    leap.year = 2024, leap.month = 3, leap.day = 1;
    ZplLocalTime before = At(0, 23, 59, 59);
    before.year = 2024, before.month = 2, before.day = 29;
    // 2024-02-29 23:59:59 is one second before 2024-03-01 00:00:00, so the leap day is counted as
    // a real day.
    EXPECT_EQ(WallClockSeconds(leap) - WallClockSeconds(before), 1);
    EXPECT_EQ(WallClockSeconds(At(15, 0, 0, 0)) - WallClockSeconds(At(14, 0, 0, 0)), 86400);
}

}  // namespace
}  // namespace horavox
