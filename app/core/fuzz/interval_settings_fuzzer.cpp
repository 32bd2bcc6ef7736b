// Whatever text "hvc-interval.ini" holds: parsing never reads past it, and
// whatever it accepts is written back as a text that reads as the same
// settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "interval_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace horavox;
    IntervalSettings parsed;
    if (!ParseIntervalSettings(std::string(reinterpret_cast<const char*>(data), size), &parsed)) return 0;
    IntervalSettings again;
    if (!ParseIntervalSettings(FormatIntervalSettings(parsed), &again) || !(again == parsed)) std::abort();
    return 0;
}
