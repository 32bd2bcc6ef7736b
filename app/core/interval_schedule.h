// When the clock speaks on its own: on each boundary of the interval (every
// hour, half hour, quarter hour ... of the local wall clock), once per
// boundary, never inside the quiet hours. The caller polls it a few times a
// second with the local time; the schedule only decides.
//
// A boundary is spoken when the clock is at most a minute past it and it is
// not the boundary spoken last. So a poll that comes late (a busy thread)
// still speaks, a resume from sleep or a clock set forward speaks only the
// current boundary and only within its first minute (no burst of missed
// ones), and a clock set back a little does not repeat what was just said.
#pragma once

#include <cstdint>

#include "interval_settings.h"
#include "lingpak.h"

namespace horavox {

// Seconds of a local wall-clock time counted from 1 January 1970 as if the
// clock never changed (no time zone, no daylight saving): equal wall times
// give equal numbers.
int64_t WallClockSeconds(const ZplLocalTime& time);

// Whether a minute of the day lies in the quiet range [start, end), which
// may cross midnight; a range whose start equals its end is empty.
bool InQuietHours(const IntervalSettings& settings, int minute_of_day);

class IntervalSchedule {
public:
    // A schedule that has spoken nothing; `now` is taken as already spoken,
    // so switching it on in the middle of a boundary's minute stays quiet.
    void Start(const IntervalSettings& settings, const ZplLocalTime& now);

    // Whether to speak now; true once per boundary.
    bool ShouldSpeak(const ZplLocalTime& now);

    bool enabled() const { return settings_.interval_minutes != 0; }

private:
    int64_t period_seconds() const { return int64_t(settings_.interval_minutes) * 60; }

    IntervalSettings settings_;
    int64_t last_boundary_ = -1;  // wall-clock seconds of the boundary spoken or skipped last
};

}  // namespace horavox
