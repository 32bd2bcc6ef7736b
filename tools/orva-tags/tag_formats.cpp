/*
 * Keeps the fixed table of the three tag formats and finds one by the name a user types. It also
 * turns UTF-8 text into UTF-16 through the engine's encoder and releases the engine's buffer
 * afterwards.
 */
#include "tag_formats.h"

namespace orva_tags {

const Format kFormats[3] = {
    {"id3v2", "ID3v2", ORVA_Tag_CreateID3V2},
    {"ape", "APE", ORVA_Tag_CreateAPE},
    {"id3v1", "ID3v1", ORVA_Tag_CreateID3V1},
};

const Format* find_format(const std::string& name) {
    for (const Format& format : kFormats) {
        // The match is exact and case-sensitive against the lowercase names, so "APE" finds
        // nothing.
        if (name == format.name) return &format;
    }
    return nullptr;
}

std::u16string to_utf16(const std::string& utf8) {
    uint32_t size = 0;
    void* text = ORVA_Text_EncodingEx(utf8.c_str(), ORVA_TEXT_UTF8, ORVA_TEXT_UTF16LE, &size);
    if (!text) return {};
    // Copies only up to the first zero char16_t, and does so before the engine's buffer is
    // released.
    std::u16string out(static_cast<const char16_t*>(text));
    ORVA_Text_Release(text);
    return out;
}

}  // namespace orva_tags
