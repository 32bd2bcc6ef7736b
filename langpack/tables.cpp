/*
 * Holds the pack's constant data. The sound paths are in SoundIndex row order, the field names are
 * in field-code order, and the display name is reported by Init. Each sound entry begins with its
 * own backslash so it can be appended straight after the program folder.
 */
#include "tables.h"

#include "wide_text.h"

namespace lingpak {

// The row order must match the SoundIndex values; row 14, Sunday, points at the same file as row
// 17.
const ZPL_WCHAR* const kSoundEntries[kSoundCount] = {
    LINGPAK_TEXT("\\lingpak\\AM.wav"),
    LINGPAK_TEXT("\\lingpak\\PM.wav"),
    LINGPAK_TEXT("\\lingpak\\00.wav"),
    LINGPAK_TEXT("\\lingpak\\01.wav"),
    LINGPAK_TEXT("\\lingpak\\02.wav"),
    LINGPAK_TEXT("\\lingpak\\03.wav"),
    LINGPAK_TEXT("\\lingpak\\04.wav"),
    LINGPAK_TEXT("\\lingpak\\05.wav"),
    LINGPAK_TEXT("\\lingpak\\06.wav"),
    LINGPAK_TEXT("\\lingpak\\07.wav"),
    LINGPAK_TEXT("\\lingpak\\08.wav"),
    LINGPAK_TEXT("\\lingpak\\09.wav"),
    LINGPAK_TEXT("\\lingpak\\10.wav"),
    LINGPAK_TEXT("\\lingpak\\week.wav"),
    LINGPAK_TEXT("\\lingpak\\day.wav"),     // Sunday: the day-of-month word doubles as it
    LINGPAK_TEXT("\\lingpak\\year.wav"),
    LINGPAK_TEXT("\\lingpak\\month.wav"),
    LINGPAK_TEXT("\\lingpak\\day.wav"),
    LINGPAK_TEXT("\\lingpak\\second.wav"),
    LINGPAK_TEXT("\\lingpak\\hour.wav"),
    LINGPAK_TEXT("\\lingpak\\minute.wav"),
};

// Codes 7 to 9 have no field and get empty names; GetFlagName answers any code from 10 up with its
// own empty text.
const ZPL_WCHAR* const kFlagNames[kFlagNameCount] = {
    LINGPAK_TEXT("年份"),
    LINGPAK_TEXT("月份"),
    LINGPAK_TEXT("日"),
    LINGPAK_TEXT("时"),
    LINGPAK_TEXT("分"),
    LINGPAK_TEXT("秒"),
    LINGPAK_TEXT("星期"),
    LINGPAK_TEXT(""),
    LINGPAK_TEXT(""),
    LINGPAK_TEXT(""),
};

const ZPL_WCHAR kDisplayName[] = LINGPAK_TEXT("中文-普通话");

}  // namespace lingpak
