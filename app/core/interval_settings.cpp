/*
 * Reads and writes "hvc-interval.ini". ParseIntervalSettings fills a default-initialised copy and
 * copies it to the output only when every line is valid. FormatIntervalSettings writes all four
 * keys in forms the parser accepts, so parsing the formatted text reproduces the settings.
 * LoadIntervalSettings reads at most kLargestFile bytes and falls back to the defaults on any
 * failure. SaveIntervalSettings formats the settings and replaces the file through
 * WriteFileReplacing.
 */
#include "interval_settings.h"

#include <cstdio>
#include <sstream>

#include "atomic_file.h"
#include "system_io.h"

namespace horavox {

namespace {

// The file is a few lines; anything much larger is not ours.
constexpr long kLargestFile = 4096;

bool ParseNumber(const std::string& text, int low, int high, int* value) {
    // At most four digits keeps `number` at or below 9999, so it cannot overflow. Leading zeros
    // are allowed, so "0015" reads as 15.
    if (text.empty() || text.size() > 4) return false;
    int number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
    }
    if (number < low || number > high) return false;
    *value = number;
    return true;
}

bool ParseMinuteOfDay(const std::string& text, int* minute) {
    const size_t colon = text.find(':');
    // Exactly two characters must follow the colon. The hour may have one to four digits, so
    // "7:05" reads as minute 425.
    if (colon == std::string::npos || text.size() - colon != 3) return false;
    int hour = 0, minutes = 0;
    if (!ParseNumber(text.substr(0, colon), 0, 23, &hour) || !ParseNumber(text.substr(colon + 1), 0, 59, &minutes))
        return false;
    *minute = hour * 60 + minutes;
    return true;
}

std::string FormatMinuteOfDay(int minute) {
    char text[8] = {};
    // Always produces two-digit "hh:mm", which ParseMinuteOfDay reads back to the same minute for
    // values 0..1439.
    std::snprintf(text, sizeof text, "%02d:%02d", minute / 60 % 24, minute % 60);
    return text;
}

}  // namespace

bool IntervalSettings::operator==(const IntervalSettings& other) const {
    return interval_minutes == other.interval_minutes && quiet_enabled == other.quiet_enabled &&
           quiet_start_minute == other.quiet_start_minute && quiet_end_minute == other.quiet_end_minute;
}

HvString IntervalSettingsPath(const HvString& program_folder) {
    return program_folder + HV_TEXT("\\hvc-interval.ini");
}

bool IsAnnouncementInterval(int minutes) {
    // Accepts 0, 1, 2, 3, 4, 5, 6, 10, 12, 15, 20, 30 and 60. A value of 45 fails, because 60 % 45
    // is 15.
    return minutes == 0 || (minutes > 0 && minutes <= 60 && 60 % minutes == 0);
}

std::string FormatIntervalSettings(const IntervalSettings& settings) {
    return "# Horavox interval announcements\r\n"
           "interval=" + std::to_string(settings.interval_minutes) + "\r\n" +
           "quiet=" + (settings.quiet_enabled ? "on" : "off") + "\r\n" +
           "quiet_start=" + FormatMinuteOfDay(settings.quiet_start_minute) + "\r\n" +
           "quiet_end=" + FormatMinuteOfDay(settings.quiet_end_minute) + "\r\n";
}

bool ParseIntervalSettings(const std::string& text, IntervalSettings* settings) {
    IntervalSettings parsed;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Removes the carriage return of CRLF lines, such as those FormatIntervalSettings writes.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t equals = line.find('=');
        // A single line without '=' rejects the whole text, and the caller keeps its settings.
        if (equals == std::string::npos) return false;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "interval") {
            // A key that appears twice takes the value of its later line.
            if (!ParseNumber(value, 0, 60, &parsed.interval_minutes) ||
                !IsAnnouncementInterval(parsed.interval_minutes))
                return false;
        } else if (key == "quiet") {
            if (value != "on" && value != "off") return false;
            parsed.quiet_enabled = value == "on";
        } else if (key == "quiet_start") {
            if (!ParseMinuteOfDay(value, &parsed.quiet_start_minute)) return false;
        } else if (key == "quiet_end") {
            if (!ParseMinuteOfDay(value, &parsed.quiet_end_minute)) return false;
        }
        // Keys of later versions are left for them.
    }
    *settings = parsed;
    return true;
}

IntervalSettings LoadIntervalSettings(const HvString& program_folder) {
    IntervalSettings settings;
    std::FILE* file = OpenFile(IntervalSettingsPath(program_folder), "rb");
    if (!file) return settings;
    // The buffer is one byte larger than the limit, so a read that fills it reveals a larger file.
    // For example, reading 4097 bytes gives the defaults.
    std::string text(size_t(kLargestFile) + 1, '\0');
    const size_t length = std::fread(&text[0], 1, text.size(), file);
    std::fclose(file);
    if (length > size_t(kLargestFile)) return settings;
    text.resize(length);
    // On a parse failure, `settings` keeps its defaults, because the parser leaves its output
    // untouched.
    ParseIntervalSettings(text, &settings);
    return settings;
}

bool SaveIntervalSettings(const IntervalSettings& settings, const HvString& program_folder) {
    const std::string text = FormatIntervalSettings(settings);
    return WriteFileReplacing(IntervalSettingsPath(program_folder), text.data(), text.size());
}

}  // namespace horavox
