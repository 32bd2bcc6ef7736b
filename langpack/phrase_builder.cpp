/*
 * Builds the phrase for a time by walking the order's seven field slots in order. Each known field
 * appends its number reading and then its unit word to one fixed-size Phrase. The hour mode byte
 * is read once before the walk and applies to the hour field wherever it sits. Phrase capacity is
 * seven slots times the longest field, so any mix of seven codes fits.
 */
#include "phrase_builder.h"

#include "tables.h"

namespace lingpak {
namespace {

// Has no bound check: it relies on the per-slot limit kMaxFieldRecords holding for every field.
void append(Phrase& phrase, int32_t sound) {
    phrase.sounds[phrase.count++] = sound;
}

void append_number(Phrase& phrase, uint16_t n) {
    int32_t reading[kMaxNumberRecords];
    const int count = read_number(n, reading);
    for (int i = 0; i < count; ++i) {
        append(phrase, reading[i]);
    }
}

// 15 in 12-hour mode gives PM, three, hour. 0 gives AM, hour, because read_number(0) adds nothing.
void append_hour(Phrase& phrase, uint16_t hour, bool twelve_hour) {
    if (twelve_hour) {
        // Noon itself is still the before-noon word: 12:30 is "AM twelve".
        if (hour <= 12) {
            append(phrase, kSoundAm);
        } else {
            append(phrase, kSoundPm);
            hour = static_cast<uint16_t>(hour - 12);
        }
    }
    append_number(phrase, hour);
    append(phrase, kSoundHour);
}

void append_weekday(Phrase& phrase, uint16_t weekday) {
    // Callers pass Sunday as 7; the system's own 0 for Sunday is taken too.
    // Any other value is not a weekday and says nothing rather than a word
    // outside the sound table.
    if (weekday == 7 || weekday == 0) {
        append(phrase, kSoundWeek);
        append(phrase, kSoundSunday);
    } else if (weekday <= 6) {
        append(phrase, kSoundWeek);
        // Monday to Saturday reuse the digit rows, so weekday 3 reads week, three.
        append(phrase, digit_sound(weekday));
    }
}

}  // namespace

Phrase build_phrase(const uint8_t* order, const ZplLocalTime& time) {
    Phrase phrase;
    // Only a byte of 0 means 12-hour; 1, 2 or any other value reads the hour as 24-hour.
    const bool twelve_hour = order[kHourModeByte] == 0;
    // Slot 7, the terminator byte, is never read: after seven codes the loop simply ends.
    for (int slot = 0; slot < kOrderFieldSlots; ++slot) {
        switch (order[slot]) {
        case ZPL_FIELD_END:
            return phrase;
        case ZPL_FIELD_YEAR:
            append_number(phrase, time.year);
            append(phrase, kSoundYear);
            break;
        case ZPL_FIELD_MONTH:
            append_number(phrase, time.month);
            append(phrase, kSoundMonth);
            break;
        case ZPL_FIELD_DAY:
            append_number(phrase, time.day);
            append(phrase, kSoundDay);
            break;
        case ZPL_FIELD_HOUR:
            append_hour(phrase, time.hour, twelve_hour);
            break;
        case ZPL_FIELD_MINUTE:
            append_number(phrase, time.minute);
            append(phrase, kSoundMinute);
            break;
        case ZPL_FIELD_SECOND:
            append_number(phrase, time.second);
            append(phrase, kSoundSecond);
            break;
        case ZPL_FIELD_WEEKDAY:
            append_weekday(phrase, time.weekday);
            break;
        // An unknown code says nothing but still uses up its slot.
        default:
            break;
        }
    }
    return phrase;
}

}  // namespace lingpak
