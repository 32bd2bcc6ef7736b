// The phrases the built pack says for a time and a speak order.
#include "pack_library.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using lingpak_test::built_pack;

// Rows of the pack's sound table.
constexpr int32_t AM = 0, PM = 1, TEN = 12, WEEK = 13, SUNDAY = 14, YEAR = 15, MONTH = 16, DAY = 17, SECOND = 18,
                  HOUR = 19, MINUTE = 20;
// Digit d is sound row d + 2, matching kSoundDigitZero in the pack's tables.
constexpr int32_t D(int digit) { return digit + 2; }

constexpr uint8_t kYear = 0, kMonth = 1, kDay = 2, kHour = 3, kMinute = 4, kSecond = 5, kWeekday = 6, kEnd = 0xFF;
constexpr uint8_t kTwelveHour = 0, kTwentyFourHour = 1;

// Every slot starts as the end mark, so a list with fewer than seven fields ends itself. Callers
// pass at most seven fields.
SpeakOrder make_order(std::initializer_list<uint8_t> fields, uint8_t hour_mode) {
    SpeakOrder order;
    for (uint8_t& field : order.fields) {
        field = kEnd;
    }
    int slot = 0;
    for (uint8_t field : fields) {
        order.fields[slot++] = field;
    }
    order.terminator = kEnd;
    order.hour_mode = hour_mode;
    // Kept in step with hour_mode as the settings file stores it; the pack reads only hour_mode.
    order.twelve_hour = hour_mode == kTwelveHour ? 1 : 0;
    return order;
}

// Fixes the date at 2011-08-10, weekday 3, so each case changes only what it tests.
ZplLocalTime make_time(uint16_t hour, uint16_t minute, uint16_t second) {
    ZplLocalTime time{};
    time.year = 2011;
    time.month = 8;
    time.weekday = 3;
    time.day = 10;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    return time;
}

// Speaks the time and returns the sound indexes; every record must leave
// start and end at "whole sound".
std::vector<int32_t> speak(const SpeakOrder& order, const ZplLocalTime& time) {
    const auto& pack = built_pack().exports();
    SoundSegment* segments = nullptr;
    // Starting at -1 shows whether parse actually wrote the count.
    int32_t count = -1;
    const int32_t result = pack.parse(reinterpret_cast<const uint8_t*>(&order), &time, &segments, &count);
    EXPECT_EQ(result, 1);
    EXPECT_NE(segments, nullptr);
    std::vector<int32_t> sounds;
    // The null check keeps the loop from reading records when parse handed back no array.
    for (int32_t i = 0; i < count && segments != nullptr; ++i) {
        EXPECT_EQ(segments[i].start, -1.0) << "record " << i;
        EXPECT_EQ(segments[i].end, -1.0) << "record " << i;
        sounds.push_back(segments[i].sound_index);
    }
    // Every array parse returns goes back through the pack's own release.
    pack.release(segments);
    return sounds;
}

class PhraseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(built_pack().complete()) << "cannot load " << LINGPAK_FILE_NAME; }
};

struct PhraseCase {
    const char* name;
    SpeakOrder order;
    ZplLocalTime time;
    std::vector<int32_t> expected;
};

ZplLocalTime sunday_2011_08_07() {
    ZplLocalTime time = make_time(9, 0, 0);
    time.year = 2011;
    time.month = 8;
    time.day = 7;
    time.weekday = 7;
    return time;
}

ZplLocalTime weekday(uint16_t day) {
    ZplLocalTime time = make_time(9, 0, 0);
    time.weekday = day;
    return time;
}

TEST_F(PhraseTest, SpeaksEachTimeInItsOrder) {
    const SpeakOrder hms24 = make_order({kHour, kMinute, kSecond}, kTwentyFourHour);
    const SpeakOrder hms12 = make_order({kHour, kMinute, kSecond}, kTwelveHour);
    const SpeakOrder hm12 = make_order({kHour, kMinute}, kTwelveHour);
    const SpeakOrder h12 = make_order({kHour}, kTwelveHour);
    const SpeakOrder h24 = make_order({kHour}, kTwentyFourHour);
    const SpeakOrder w = make_order({kWeekday}, kTwentyFourHour);
    SpeakOrder seven_codes = make_order({kMinute, kMinute, kMinute, kMinute, kMinute, kMinute, kMinute}, kTwentyFourHour);
    // All seven slots are filled, and byte 7 is set to the hour code: if it were read, an hour
    // would be spoken too.
    seven_codes.terminator = kHour;   // never read: seven codes need no end mark

    // Two traced cases: at 12:30 in 12-hour mode, the hour is not above 12, so it is AM, then 12
    // as ten, two, then 30 as three, ten (ones zero dropped below 60). At 0:05 the hour zero reads
    // as nothing, giving AM, hour, five, minute.
    const std::vector<PhraseCase> cases = {
        {"24h 15:07:09", hms24, make_time(15, 7, 9), {TEN, D(5), HOUR, D(7), MINUTE, D(9), SECOND}},
        {"12h 15:07:09", hms12, make_time(15, 7, 9), {PM, D(3), HOUR, D(7), MINUTE, D(9), SECOND}},
        {"12h 12:30 noon is AM", hm12, make_time(12, 30, 0), {AM, TEN, D(2), HOUR, D(3), TEN, MINUTE}},
        {"12h 0:05", hm12, make_time(0, 5, 0), {AM, HOUR, D(5), MINUTE}},
        {"12h 13:00", h12, make_time(13, 0, 0), {PM, D(1), HOUR}},
        {"12h 23:00", h12, make_time(23, 0, 0), {PM, TEN, D(1), HOUR}},
        {"24h 0:00", h24, make_time(0, 0, 0), {HOUR}},
        {"24h hour mode 2 is 24h too", make_order({kHour}, 2), make_time(13, 0, 0), {TEN, D(3), HOUR}},
        {"24h 15:00:00 keeps the units", hms24, make_time(15, 0, 0), {TEN, D(5), HOUR, MINUTE, SECOND}},
        {"date on Sunday 2011-08-07", make_order({kYear, kMonth, kDay, kWeekday}, kTwentyFourHour), sunday_2011_08_07(),
         {D(2), D(0), D(1), D(1), YEAR, D(8), MONTH, D(7), DAY, WEEK, SUNDAY}},
        {"Monday", w, weekday(1), {WEEK, D(1)}},
        {"Wednesday", w, weekday(3), {WEEK, D(3)}},
        {"Saturday", w, weekday(6), {WEEK, D(6)}},
        {"system Sunday 0", w, weekday(0), {WEEK, SUNDAY}},
        {"weekday 8 is no weekday", w, weekday(8), {}},
        {"weekday 65535 is no weekday", w, weekday(0xFFFF), {}},
        {"empty order 24h", make_order({}, kTwentyFourHour), make_time(15, 7, 9), {}},
        {"empty order 12h", make_order({}, kTwelveHour), make_time(15, 7, 9), {}},
        {"duplicated codes", make_order({kMinute, kHour, kMinute}, kTwentyFourHour), make_time(8, 7, 0),
         {D(7), MINUTE, D(8), HOUR, D(7), MINUTE}},
        {"unknown codes skipped", make_order({7, kHour, 0x80, kMinute, 0xFE}, kTwentyFourHour), make_time(8, 7, 0),
         {D(8), HOUR, D(7), MINUTE}},
        {"first end mark stops", make_order({kHour, kEnd, kMinute, kSecond}, kTwentyFourHour), make_time(8, 7, 9),
         {D(8), HOUR}},
        {"seven codes, byte 7 unread", seven_codes, make_time(8, 7, 9),
         {D(7), MINUTE, D(7), MINUTE, D(7), MINUTE, D(7), MINUTE, D(7), MINUTE, D(7), MINUTE, D(7), MINUTE}},
    };
    for (const PhraseCase& c : cases) {
        EXPECT_EQ(speak(c.order, c.time), c.expected) << c.name;
    }
}

// The year field is used because its value goes to read_number unchanged, with no 12-hour shift.
TEST_F(PhraseTest, ReadsNumbers) {
    struct Reading {
        uint16_t n;
        std::vector<int32_t> sounds;
    };
    const std::vector<Reading> readings = {
        {0, {}},
        {7, {D(7)}},
        {10, {TEN}},
        {11, {TEN, D(1)}},
        {15, {TEN, D(5)}},
        {20, {D(2), TEN}},
        {21, {D(2), TEN, D(1)}},
        {40, {D(4), TEN}},
        {59, {D(5), TEN, D(9)}},
        {60, {D(6), TEN, D(0)}},
        {70, {D(7), TEN, D(0)}},
        {99, {D(9), TEN, D(9)}},
        {100, {D(1), D(0), D(0)}},
        {105, {D(1), D(0), D(5)}},
        {2011, {D(2), D(0), D(1), D(1)}},
        {9999, {D(9), D(9), D(9), D(9)}},
        // Beyond any real year: read digit by digit, never outside the table.
        {10000, {D(1), D(0), D(0), D(0), D(0)}},
        {65535, {D(6), D(5), D(5), D(3), D(5)}},
    };
    const SpeakOrder year_only = make_order({kYear}, kTwentyFourHour);
    for (const Reading& r : readings) {
        ZplLocalTime time = make_time(9, 0, 0);
        time.year = r.n;
        std::vector<int32_t> expected = r.sounds;
        // Every reading is followed by the year unit word, even the empty reading of 0.
        expected.push_back(YEAR);
        EXPECT_EQ(speak(year_only, time), expected) << "n = " << r.n;
    }
}

TEST_F(PhraseTest, BrokenClockGivesTheLongestPhraseWithinTheTable) {
    ZplLocalTime time;
    // Every field is set to the u16 maximum, to reach the longest readings the pack can produce.
    time.year = time.month = time.day = time.hour = time.minute = time.second = time.milliseconds = 0xFFFF;
    time.weekday = 7;
    const SpeakOrder all = make_order({kYear, kMonth, kDay, kHour, kMinute, kSecond, kWeekday}, kTwelveHour);
    const std::vector<int32_t> sounds = speak(all, time);
    // Five digits and a unit for each of five fields, the hour with its PM
    // word (65535 - 12), then the weekday's two words.
    ASSERT_EQ(sounds.size(), 5u * 6 + 7 + 2);
    // Three fields of six records come first, so the hour spans records 18 to 24: PM, then 65535 -
    // 12 = 65523 read as 6, 5, 5, 2, 3, then the hour word.
    EXPECT_EQ(std::vector<int32_t>(sounds.begin() + 18, sounds.begin() + 25),
              (std::vector<int32_t>{PM, D(6), D(5), D(5), D(2), D(3), HOUR}));
    // No record may point outside the 21-row sound table.
    for (int32_t sound : sounds) {
        EXPECT_GE(sound, 0);
        EXPECT_LE(sound, 20);
    }
}

TEST_F(PhraseTest, NullArgumentsFailWithoutAnArray) {
    const auto& pack = built_pack().exports();
    const SpeakOrder order = make_order({kHour}, kTwentyFourHour);
    const auto* order_bytes = reinterpret_cast<const uint8_t*>(&order);
    const ZplLocalTime time = make_time(8, 0, 0);
    // A non-null marker shows that parse clears the caller's pointer on failure.
    SoundSegment marker{};
    SoundSegment* segments = &marker;
    int32_t count = 99;

    EXPECT_EQ(pack.parse(nullptr, &time, &segments, &count), 0);
    EXPECT_EQ(segments, nullptr);
    EXPECT_EQ(count, 0);

    segments = &marker;
    EXPECT_EQ(pack.parse(order_bytes, nullptr, &segments, &count), 0);
    EXPECT_EQ(segments, nullptr);

    // With segments null, the count is still reset to 0 before the call fails.
    EXPECT_EQ(pack.parse(order_bytes, &time, nullptr, &count), 0);
    segments = &marker;
    EXPECT_EQ(pack.parse(order_bytes, &time, &segments, nullptr), 0);
    EXPECT_EQ(segments, nullptr);

    // Releasing null must be harmless, since the pack frees the pointer with free().
    pack.release(nullptr);
}

}  // namespace
