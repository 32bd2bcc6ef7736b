// Interval announcements: how often the clock speaks on its own and the
// quiet hours in which it stays silent. They live in a side file beside
// "hvc.config" so that file keeps its exact size and layout.
//
// The side file "hvc-interval.ini" is UTF-8 text, one "key=value" per line,
// written whole and atomically:
//   interval=15          minutes between announcements; 0 is off. The window
//                        offers 15, 30 and 60; any divisor of 60 is accepted.
//   quiet=on             "on" or "off": stay silent in the quiet range
//   quiet_start=22:00    first minute of the quiet range (hh:mm, 24-hour)
//   quiet_end=07:00      first minute after it; the range may cross midnight
// Lines starting with "#" and unknown keys are ignored. A missing file, or one
// with a line or value that cannot be read, means the defaults (off): nothing
// else depends on it.
#pragma once

#include <string>

#include "text.h"

namespace horavox {

struct IntervalSettings {
    int interval_minutes = 0;           // 0: no interval announcements
    bool quiet_enabled = false;
    int quiet_start_minute = 22 * 60;   // minute of the day, 0..1439
    int quiet_end_minute = 7 * 60;      // minute of the day, 0..1439

    bool operator==(const IntervalSettings& other) const;
};

// "<folder>\hvc-interval.ini".
HvString IntervalSettingsPath(const HvString& program_folder);

// Whether `minutes` is a period the clock can keep: 0 (off) or a divisor of
// 60, so that every announcement falls on the same minutes of every hour.
bool IsAnnouncementInterval(int minutes);

// The file's text for these settings, and back; parsing fails (false, the
// output untouched) on anything the format does not allow.
std::string FormatIntervalSettings(const IntervalSettings& settings);
bool ParseIntervalSettings(const std::string& text, IntervalSettings* settings);

// The stored settings; the defaults when the file is missing or damaged.
IntervalSettings LoadIntervalSettings(const HvString& program_folder);

// Replaces the side file; false (the old file kept) when it cannot be written.
bool SaveIntervalSettings(const IntervalSettings& settings, const HvString& program_folder);

}  // namespace horavox
