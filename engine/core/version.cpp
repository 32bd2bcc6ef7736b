#include "core/last_error.h"

#include <cstring>

ORVA_EXPORT(uint32_t) ORVA_GetVersion(uint32_t* out) {
    if (!out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = ORVA_VERSION;
    return 1;
}

// Copies at most `chars` characters counting the terminator; a text that does
// not fit is cut, and the terminator is written only where room is left.
ORVA_EXPORT(uint32_t) ORVA_GetVersionStringW(ORVA_WCHAR* buffer, uint32_t chars) {
    if (!buffer || chars == 0) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    static const char text[] = ORVA_VERSION_STRING;
    for (uint32_t i = 0; i < chars && i < sizeof text; ++i) buffer[i] = static_cast<ORVA_WCHAR>(text[i]);
    return 1;
}

// Copies n = min(size, 8) bytes of the text with its terminator, then a zero byte at buffer[n]:
// the caller's buffer must hold n + 1 bytes.
ORVA_EXPORT(uint32_t) ORVA_GetVersionStringA(char* buffer, uint32_t size) {
    if (!buffer || size == 0) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    static const char text[] = ORVA_VERSION_STRING;
    const uint32_t n = size < sizeof text ? size : static_cast<uint32_t>(sizeof text);
    std::memcpy(buffer, text, n);  // n never exceeds the text with its terminator
    buffer[n] = '\0';
    return 1;
}
