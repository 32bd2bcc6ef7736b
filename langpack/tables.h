// The pack's constant tables: rows of the sound table, the field names and
// what the pack says about itself.
#ifndef LINGPAK_TABLES_H
#define LINGPAK_TABLES_H

#include "lingpak.h"

#include <cstdint>

namespace lingpak {

// Rows of the sound table (see kSoundEntries).
enum SoundIndex : int32_t {
    kSoundAm = 0,
    kSoundPm = 1,
    kSoundDigitZero = 2,   // digit d is row kSoundDigitZero + d
    kSoundTen = 12,
    kSoundWeek = 13,
    kSoundSunday = 14,
    kSoundYear = 15,
    kSoundMonth = 16,
    kSoundDay = 17,
    kSoundSecond = 18,
    kSoundHour = 19,
    kSoundMinute = 20,
};

constexpr int32_t kSoundCount = 21;
constexpr uint32_t kFlagNameCount = 10;

constexpr int32_t kCodePage = 936;
constexpr int32_t kInterfaceVersion = 1011;

// Each entry starts with a backslash: it is appended to the program folder.
extern const ZPL_WCHAR* const kSoundEntries[kSoundCount];

// Indexed by field code; codes without a field have an empty name.
extern const ZPL_WCHAR* const kFlagNames[kFlagNameCount];

extern const ZPL_WCHAR kDisplayName[];

inline int32_t digit_sound(unsigned digit) { return kSoundDigitZero + static_cast<int32_t>(digit); }

}  // namespace lingpak

#endif
