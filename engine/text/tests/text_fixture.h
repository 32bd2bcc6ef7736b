// What the text tests share: an engine instance for the memory layer, texts
// as byte lists, and a reference encoder of code points per family.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "orva.h"

namespace text_test {

using Bytes = std::vector<unsigned char>;

// Each test gets a fresh instance from ORVA_Initialize(0), closed again after the test; a null
// instance fails SetUp fatally, so the test body does not run.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        instance = ORVA_Initialize(0);
        ASSERT_NE(instance, nullptr);
    }
    void TearDown() override { ORVA_CloseHandle(instance); }

    ORVA_INSTANCE* instance = nullptr;
};

// The bytes of a converted block, then the block released.
inline Bytes take(void* block, uint32_t size) {
    Bytes bytes;
    // A null block yields an empty list, so a refused conversion reads as an empty text; the block
    // is released in both cases.
    if (block) bytes.assign(static_cast<unsigned char*>(block), static_cast<unsigned char*>(block) + size);
    ORVA_Text_Release(block);
    return bytes;
}

// Writes the low 16 bits of unit, high byte first when big: 0x20AC gives 20 AC big-endian and AC
// 20 otherwise.
inline void put16(Bytes* out, uint32_t unit, bool big) {
    out->push_back(static_cast<unsigned char>(big ? unit >> 8 : unit));
    out->push_back(static_cast<unsigned char>(big ? unit : unit >> 8));
}

inline void put32(Bytes* out, uint32_t value, bool big) {
    // Byte i takes bits from 8*i for little-endian and from 8*(3-i) for big-endian, so 0x1F600
    // gives 00 F6 01 00 and 00 01 F6 00.
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<unsigned char>(value >> (8 * (big ? 3 - i : i))));
}

// Valid code points in the coder types 3 (UTF-8) and 6..9, no terminator.
inline Bytes encode(const std::vector<uint32_t>& points, uint32_t type) {
    Bytes out;
    for (uint32_t c : points) {
        switch (type) {
        case ORVA_TEXT_UTF8:
            if (c < 0x80) {
                out.push_back(static_cast<unsigned char>(c));
            } else if (c < 0x800) {
                // Two bytes for U+0080..U+07FF: U+00E9 gives C3 A9.
                out.insert(out.end(), {static_cast<unsigned char>(0xC0 | c >> 6), static_cast<unsigned char>(0x80 | (c & 0x3F))});
            } else if (c < 0x10000) {
                out.insert(out.end(), {static_cast<unsigned char>(0xE0 | c >> 12),
                                       static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F)),
                                       static_cast<unsigned char>(0x80 | (c & 0x3F))});
            } else {
                // Four bytes from U+10000 up: U+1F600 gives F0 9F 98 80.
                out.insert(out.end(), {static_cast<unsigned char>(0xF0 | c >> 18),
                                       static_cast<unsigned char>(0x80 | (c >> 12 & 0x3F)),
                                       static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F)),
                                       static_cast<unsigned char>(0x80 | (c & 0x3F))});
            }
            break;
        case ORVA_TEXT_UTF16LE:
        case ORVA_TEXT_UTF16BE: {
            const bool big = type == ORVA_TEXT_UTF16BE;
            if (c < 0x10000) {
                put16(&out, c, big);
            } else {
                // U+1F600 minus 0x10000 is 0xF600; its top ten bits 0x3D give D83D, and its low
                // ten bits 0x200 give DE00.
                put16(&out, 0xD800 | (c - 0x10000) >> 10, big);
                put16(&out, 0xDC00 | (c & 0x3FF), big);
            }
            break;
        }
        // Any type not named above is written as four-byte UTF-32, big-endian only for
        // ORVA_TEXT_UTF32BE.
        default:
            put32(&out, c, type == ORVA_TEXT_UTF32BE);
            break;
        }
    }
    return out;
}

// Appends `element` zero bytes, so the element size 1, 2 or 4 gives a terminator of that width;
// the text is taken by value, leaving the caller's copy as it was.
inline Bytes with_terminator(Bytes text, uint32_t element) {
    text.insert(text.end(), element, 0);
    return text;
}

}  // namespace text_test
