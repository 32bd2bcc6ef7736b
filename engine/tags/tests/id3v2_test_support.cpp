/*
 * Builds ID3v2 bytes by hand for the tests and turns item values into plain strings. frame24 and
 * frame23 put a ten-byte frame header in front of the data: ID, size, status byte, format byte.
 * They differ only in how the size is written, syncsafe or a plain 32-bit big-endian number.
 * tag_of puts a ten-byte tag header with a syncsafe body size in front of a body, and text and
 * join splice the pieces. values first asks the tag for the size in bytes, then fills a buffer of
 * UTF-16 units and narrows them.
 */
#include "tags/tests/id3v2_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace id3v2_test {

std::string values(ORVA_TAG* tag, const char* name) {
    const uint32_t size = ORVA_Tag_GetItemAsString(tag, name, nullptr, 0);
    if (size == ORVA_TAG_NO_ITEM || size == 0) return "<none>";
    // size counts bytes, so size / 2 units hold the value, plus one zeroed unit to spare.
    std::vector<ORVA_WCHAR> units(size / 2 + 1, 0);
    const uint32_t got = ORVA_Tag_GetItemAsString(tag, name, units.data(), size);
    std::string out;
    for (uint32_t i = 0; i < got / 2; ++i) {
        const uint32_t c = units[i];
        if (c == 0) {
            // A zero unit ends a value. It becomes '|' unless it is the last unit, so the final
            // terminator adds nothing, while an empty first value yields a leading '|'.
            if (i + 1 < got / 2) out += '|';
        } else if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else {
            // Units from 0x800 up take three bytes. Each unit is encoded by itself.
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

Bytes syncsafe(uint32_t value) {
    // Seven bits per byte, high byte first. Example: 300 gives 00 00 02 2C, since 300 = 2 * 128 +
    // 44.
    return {uint8_t(value >> 21 & 0x7F), uint8_t(value >> 14 & 0x7F), uint8_t(value >> 7 & 0x7F),
            uint8_t(value & 0x7F)};
}

Bytes frame24(const char* id, const Bytes& data, uint8_t status, uint8_t format) {
    Bytes out(id, id + 4);
    const Bytes size = syncsafe(uint32_t(data.size()));
    out.insert(out.end(), size.begin(), size.end());
    out.push_back(status);
    out.push_back(format);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes frame23(const char* id, const Bytes& data, uint8_t status, uint8_t format) {
    Bytes out(id, id + 4);
    const uint32_t n = uint32_t(data.size());
    // Version 2.3 sizes are plain big-endian, all eight bits used. Example: 300 gives 00 00 01 2C.
    for (const int shift : {24, 16, 8, 0}) out.push_back(uint8_t(n >> shift));
    out.push_back(status);
    out.push_back(format);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes tag_of(uint8_t major, uint8_t flags, const Bytes& body) {
    Bytes out = {'I', 'D', '3', major, 0, flags};
    const Bytes size = syncsafe(uint32_t(body.size()));
    out.insert(out.end(), size.begin(), size.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes text(const char* ascii) { return Bytes(ascii, ascii + std::strlen(ascii)); }

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

}  // namespace id3v2_test
