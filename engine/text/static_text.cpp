// ORVA_Text_ToUnicodeS and ORVA_Text_ToSystemS: conversions into two static
// buffers shared by every caller and every thread, overwritten by the next
// call. A result that does not fit is cut after its last whole character
// that does, and the buffer always ends in a terminator within its room.
#include <cstring>

#include "text/text.h"

using namespace orva::text;

namespace {

ORVA_WCHAR g_unicode[ORVA_TEXT_STATIC_CHARS];
alignas(4) char g_system[ORVA_TEXT_STATIC_BYTES];

bool is_high(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The size in bytes of the first `units` units converted to `to_code`, or
// UINT32_MAX when they cannot be converted.
uint32_t converted_size(const ORVA_WCHAR* text, uint32_t units, int32_t to_code) {
    uint32_t size = 0;
    void* block = convert(text, units, false, -1, to_code, &size);
    if (!block) return UINT32_MAX;
    ORVA_Free(block);
    return size;
}

// The longest prefix of whole characters whose conversion fits `room`
// bytes. Only prefixes up to `room` units are tried, since every character
// takes at least a byte (a dropped lone surrogate takes none, and is then
// merely cut early); among them a binary search keeps `fits` a prefix known
// to fit.
uint32_t fitting_prefix(const ORVA_WCHAR* text, uint32_t units, int32_t to_code, uint32_t room) {
    uint32_t fits = 0;
    uint32_t too_long = (units < room ? units : room) + 1;
    while (too_long - fits > 1) {
        const uint32_t middle = fits + (too_long - fits) / 2;
        if (converted_size(text, middle, to_code) <= room) fits = middle;
        else too_long = middle;
    }
    if (fits > 0 && fits < units && is_high(text[fits - 1]) && is_low(text[fits])) --fits;
    return fits;
}

}  // namespace

ORVA_EXPORT(ORVA_WCHAR*) ORVA_Text_ToUnicodeS(const void* text, uint32_t fromType) {
    // The text may be this very buffer, so it is written only once the
    // conversion is done.
    uint32_t size = 0;
    void* block = ORVA_Text_EncodingEx(text, fromType, ORVA_TEXT_UTF16LE, &size);
    uint32_t units = block ? size / 2 - 1 : 0;
    if (units >= ORVA_TEXT_STATIC_CHARS) {
        const ORVA_WCHAR* converted = static_cast<const ORVA_WCHAR*>(block);
        units = ORVA_TEXT_STATIC_CHARS - 1;
        if (is_high(converted[units - 1]) && is_low(converted[units])) --units;
    }
    if (units) std::memcpy(g_unicode, block, units * sizeof(ORVA_WCHAR));
    g_unicode[units] = 0;
    ORVA_Free(block);
    return g_unicode;
}

ORVA_EXPORT(char*) ORVA_Text_ToSystemS(const ORVA_WCHAR* text, uint32_t toType) {
    uint32_t size = 0;
    void* block = ORVA_Text_EncodingEx(text, ORVA_TEXT_UTF16LE, toType, &size);
    const uint32_t terminator = block ? ORVA_Text_GetElemSize(toType) : 0;
    uint32_t bytes = block ? size - terminator : 0;
    if (block && size > ORVA_TEXT_STATIC_BYTES) {
        ORVA_Free(block);
        const uint32_t room = ORVA_TEXT_STATIC_BYTES - terminator;
        const uint32_t units = ORVA_Text_Length(text, ORVA_TEXT_UTF16LE);
        const uint32_t prefix = fitting_prefix(text, units, code_of(toType), room);
        block = convert(text, prefix, false, -1, code_of(toType), &bytes);
        // A prefix shortened to keep a pair whole was never measured; should
        // it not fit after all, the text is left empty, never written past
        // the room.
        if (block && bytes > room) bytes = 0;
    }
    if (bytes) std::memcpy(g_system, block, bytes);
    std::memset(g_system + bytes, 0, 4 <= ORVA_TEXT_STATIC_BYTES - bytes ? 4 : ORVA_TEXT_STATIC_BYTES - bytes);
    ORVA_Free(block);
    return g_system;
}
