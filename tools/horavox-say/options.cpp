/*
 * Parses the command line of horavox-say into Options in one left-to-right pass, where an option
 * with a value consumes the next argument and a repeated option overwrites the earlier one. The
 * first bad argument stops parsing with a message in *error. ParseTime and ParseOrder check their
 * value, and ParseNumber bounds each number.
 */
#include "options.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace horavox_say {

namespace {

// A name's position here is the code ParseOrder stores, so "minute" is stored as 4.
const char* const kFieldNames[] = {"year", "month", "day", "hour", "minute", "second", "weekday"};
constexpr int kMaxFields = 7;

bool ParseNumber(const std::string& text, int low, int high, int* value) {
    // Four digits at most keeps atoi from overflowing; the digit test rejects signs and spaces,
    // while "007" gives 7.
    if (text.empty() || text.size() > 4) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    *value = std::atoi(text.c_str());
    return *value >= low && *value <= high;
}

// "15:07:09" or "15:07".
bool ParseTime(const std::string& text, Options* options) {
    std::istringstream parts(text);
    std::string hour, minute, second = "0";
    // Hour and minute are both required: "15" fails because the second getline finds nothing.
    if (!std::getline(parts, hour, ':') || !std::getline(parts, minute, ':')) return false;
    // With "15:07" the stream is at its end, so second stays "0"; "15:07:" fails because nothing
    // follows the last colon.
    if (!parts.eof() && !std::getline(parts, second, ':')) return false;
    // A fourth part, as in "1:2:3:4", leaves text unread and is rejected.
    if (!parts.eof()) return false;
    return ParseNumber(hour, 0, 23, &options->hour) && ParseNumber(minute, 0, 59, &options->minute) &&
           ParseNumber(second, 0, 59, &options->second);
}

// A comma-separated list of field names, at most seven.
bool ParseOrder(const std::string& text, SpeakOrder* order) {
    std::istringstream names(text);
    std::string name;
    int count = 0;
    uint8_t fields[kMaxFields];
    // 0xFF marks unused slots, as in the default order of Options.
    std::memset(fields, 0xFF, sizeof fields);
    while (std::getline(names, name, ',')) {
        if (count == kMaxFields) return false;
        int code = -1;
        for (int i = 0; i < kMaxFields; ++i) {
            // Matching is exact and case-sensitive, and repeats are kept: "hour,hour" yields two
            // hour entries.
            if (name == kFieldNames[i]) code = i;
        }
        if (code < 0) return false;
        fields[count++] = static_cast<uint8_t>(code);
    }
    if (count == 0) return false;
    // Only the fields are copied, and only after every name parsed, so a rejected list leaves the
    // order as it was.
    std::memcpy(order->fields, fields, sizeof fields);
    return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An option that needs a value but comes last, such as a lone "--time", falls through to
        // the unknown-argument error.
        const bool has_value = i + 1 < argc;
        if (argument == "--help" || argument == "-h") {
            options->help = true;
        } else if (argument == "--12h" || argument == "--24h") {
            const bool twelve = argument == "--12h";
            options->order.hour_mode = twelve ? 0 : 1;
            options->order.twelve_hour = twelve ? 1 : 0;
        } else if (argument == "--time" && has_value) {
            if (!ParseTime(argv[++i], options)) {
                *error = std::string("not a time of day (HH:MM:SS): ") + argv[i];
                return false;
            }
            options->time_given = true;
        } else if (argument == "--order" && has_value) {
            if (!ParseOrder(argv[++i], &options->order)) {
                *error = std::string("not a speak order (up to seven of year,month,day,hour,minute,second,weekday): ") +
                         argv[i];
                return false;
            }
        } else if (argument == "--volume" && has_value) {
            char* end = nullptr;
            const double volume = std::strtod(argv[++i], &end);
            // Rejects empty text, trailing characters such as "0.5x", and out-of-range values such
            // as "1.5"; the negated range test also rejects NaN.
            if (end == argv[i] || *end != 0 || !(volume >= 0.0 && volume <= 1.0)) {
                *error = std::string("not a volume from 0 to 1: ") + argv[i];
                return false;
            }
            options->volume = static_cast<float>(volume);
        } else if (argument == "--out" && has_value) {
            options->out_path = argv[++i];
            // An empty name would mean the sound card, so "--out ''" is refused.
            if (options->out_path.empty()) {
                *error = "--out needs a file name";
                return false;
            }
        } else {
            *error = "unknown or incomplete argument: " + argument;
            return false;
        }
    }
    return true;
}

const char* Usage() {
    return "usage: horavox-say [--time HH:MM:SS] [--order FIELDS] [--12h | --24h] [--volume V] [--out FILE.wav]\n"
           "Speaks the current time (or the given one) in Mandarin through the sound card,\n"
           "or writes the announcement into a WAV file with --out.\n"
           "  --time HH:MM:SS  the time of day to say instead of the clock's\n"
           "  --order FIELDS   what to say, in order: up to seven of\n"
           "                   year,month,day,hour,minute,second,weekday (default hour,minute,second)\n"
           "  --12h, --24h     hour mode (default 24-hour)\n"
           "  --volume V       engine volume from 0 to 1 (default 1)\n"
           "  --out FILE.wav   write 16-bit mono 22050 Hz audio to FILE.wav; no sound card needed\n"
           "Exit codes: 0 spoken, 1 something missing or failed, 2 bad arguments, 3 no sound card.\n";
}

}  // namespace horavox_say
