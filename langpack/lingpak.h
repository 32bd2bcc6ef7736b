/*
 * The language-pack interface: the records a pack and the program share and
 * the five exports the program binds by name. Any module that exports these
 * five functions is a voice template. Plain C (C99 and C++17).
 */
#ifndef LINGPAK_H
#define LINGPAK_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#  define ZPL_CALL __cdecl
#  if defined(LINGPAK_BUILDING)
#    define ZPL_API __declspec(dllexport)
#  else
#    define ZPL_API
#  endif
typedef wchar_t ZPL_WCHAR;
#else
#  define ZPL_CALL
#  define ZPL_API __attribute__((visibility("default")))
#  if defined(__cplusplus)
typedef char16_t ZPL_WCHAR;
#  else
typedef uint16_t ZPL_WCHAR;
#  endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Field codes of a speak order. */
enum {
    ZPL_FIELD_YEAR = 0,
    ZPL_FIELD_MONTH = 1,
    ZPL_FIELD_DAY = 2,
    ZPL_FIELD_HOUR = 3,
    ZPL_FIELD_MINUTE = 4,
    ZPL_FIELD_SECOND = 5,
    ZPL_FIELD_WEEKDAY = 6,
    ZPL_FIELD_END = 0xFF
};

/* 10 bytes, stored in the settings file. */
typedef struct SpeakOrder {
    uint8_t fields[7];      /* field codes in speaking order; the first 0xFF ends the list */
    uint8_t terminator;     /* always 0xFF */
    uint8_t hour_mode;      /* 0: 12-hour (AM/PM word, hours above 12 read minus 12); else 24-hour */
    uint8_t twelve_hour;    /* mirror of the 12-hour choice: 1 when hour_mode is 0 */
} SpeakOrder;

/* The system's local-time record: eight u16. Weekday is 1..6 for Monday to
 * Saturday and 7 for Sunday. */
typedef struct ZplLocalTime {
    uint16_t year;
    uint16_t month;
    uint16_t weekday;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t milliseconds;
} ZplLocalTime;

/* One word of a phrase: 24 bytes, the doubles at bytes 8 and 16 as 32-bit
 * Windows aligns them. The alignment is spelled out: 32-bit x86 Linux aligns
 * doubles to 4 bytes and would give a 20-byte record. */
typedef struct SoundSegment {
    int32_t sound_index;    /* row of the pack's sound table */
    __attribute__((aligned(8))) double start; /* fraction of the sound's duration; -1.0: from the beginning */
    double end;             /* fraction of the sound's duration; -1.0: to the end */
} SoundSegment;

#define ZPL_DISPLAY_NAME_CHARS 64

typedef struct LangPackInfo {
    int32_t code_page;
    ZPL_WCHAR display_name[ZPL_DISPLAY_NAME_CHARS];
    int32_t interface_version;
} LangPackInfo;

#if defined(__cplusplus)
static_assert(sizeof(SpeakOrder) == 10, "SpeakOrder is 10 bytes");
static_assert(sizeof(ZplLocalTime) == 16, "local time is eight u16");
static_assert(sizeof(SoundSegment) == 24 && offsetof(SoundSegment, start) == 8, "SoundSegment is 24 bytes");
static_assert(sizeof(LangPackInfo) == 4 + 2 * ZPL_DISPLAY_NAME_CHARS + 4, "LangPackInfo layout");
#endif

/* The five exports, and the types the program binds them by. */
typedef int32_t (ZPL_CALL* ZPL_HV_InitProc)(LangPackInfo* info);
typedef int32_t (ZPL_CALL* ZPL_HV_ParseProc)(const uint8_t* order, const ZplLocalTime* time, SoundSegment** segments, int32_t* count);
typedef void (ZPL_CALL* ZPL_HV_ReleaseProc)(SoundSegment* segments);
typedef const ZPL_WCHAR* (ZPL_CALL* ZPL_HV_GetFlagNameProc)(uint32_t code);
typedef const ZPL_WCHAR* (ZPL_CALL* ZPL_HV_GetSoundPathProc)(const ZPL_WCHAR* base, int32_t index);

ZPL_API int32_t ZPL_CALL ZPL_HV_Init(LangPackInfo* info);
ZPL_API int32_t ZPL_CALL ZPL_HV_Parse(const uint8_t* order, const ZplLocalTime* time, SoundSegment** segments, int32_t* count);
ZPL_API void ZPL_CALL ZPL_HV_Release(SoundSegment* segments);
ZPL_API const ZPL_WCHAR* ZPL_CALL ZPL_HV_GetFlagName(uint32_t code);
ZPL_API const ZPL_WCHAR* ZPL_CALL ZPL_HV_GetSoundPath(const ZPL_WCHAR* base, int32_t index);

#ifdef __cplusplus
}
#endif

#endif /* LINGPAK_H */
