/*
 * These functions handle zero-terminated UTF-16 text in fixed-size buffers and convert between
 * UTF-16 and UTF-8. Every buffer function stops at the given capacity, so text that fills its
 * buffer without a zero is still read safely. The two converters go through a 32-bit code point.
 * They use AppendUtf8 and AppendUtf16 for encoding and turn every malformed unit or sequence into
 * U+FFFD instead of failing.
 */
#include "text.h"

namespace horavox {

// The scan stops at the first zero or at capacity, whichever comes first. A full buffer with no
// zero returns capacity.
size_t TextLength(const HvChar* text, size_t capacity) {
    if (text == nullptr) return 0;
    size_t length = 0;
    while (length < capacity && text[length] != 0) ++length;
    return length;
}

void CopyText(HvChar* buffer, size_t capacity, const HvChar* source) {
    if (buffer == nullptr || capacity == 0) return;
    // The copy is measured against capacity - 1, so the terminator always fits. For capacity 4,
    // "abcdef" yields "abc" followed by a zero.
    const size_t length = TextLength(source, capacity - 1);
    for (size_t i = 0; i < length; ++i) buffer[i] = source[i];
    buffer[length] = 0;
}

void CopyText(HvChar* buffer, size_t capacity, const HvString& source) {
    CopyText(buffer, capacity, source.c_str());
}

// Characters are compared side by side up to and including the first zero, so a shared prefix with
// different lengths is unequal.
bool TextEquals(const HvChar* buffer, size_t capacity, const HvChar* text) {
    if (buffer == nullptr || text == nullptr) return false;
    for (size_t i = 0; i < capacity; ++i) {
        if (buffer[i] != text[i]) return false;
        if (buffer[i] == 0) return true;
    }
    // The buffer is full without a zero: equal only when the text ends here.
    return text[capacity] == 0;
}

// A null buffer gives the empty string.
HvString TextOf(const HvChar* buffer, size_t capacity) {
    if (buffer == nullptr) return HvString();
    return HvString(buffer, TextLength(buffer, capacity));
}

HvString TextOf(const HvChar* text) {
    return text == nullptr ? HvString() : HvString(text);
}

// Only 'A'..'Z' are shifted, so letters outside ASCII keep their case.
void LowercaseAscii(HvChar* text, size_t length) {
    if (text == nullptr) return;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<HvChar>(text[i] - 'A' + 'a');
    }
}

namespace {

const char32_t kReplacement = 0xFFFD;

// One to four bytes are chosen by range. For U+1F514 the result is F0, 80|0x1F, 80|0x14, 80|0x14,
// which is F0 9F 94 94.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Code points at or above U+10000 are split into a surrogate pair. For example, 0x1F514 - 0x10000
// = 0xF514 gives 0xD83D followed by 0xDD14.
void AppendUtf16(HvString& out, char32_t code) {
    if (code < 0x10000) {
        out += static_cast<HvChar>(code);
    } else {
        code -= 0x10000;
        out += static_cast<HvChar>(0xD800 + (code >> 10));
        out += static_cast<HvChar>(0xDC00 + (code & 0x3FF));
    }
}

}  // namespace

std::string Utf8FromText(const HvString& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Each unit is read as unsigned 16-bit, so the comparisons work whatever the signedness of
        // HvChar.
        const char32_t unit = static_cast<uint16_t>(text[i]);
        // A high surrogate joins with a following low surrogate into one code point, and both
        // units are used up.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
            const char32_t low = static_cast<uint16_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // Any surrogate left unpaired, high or low, is written as U+FFFD.
        AppendUtf8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? kReplacement : unit);
    }
    return out;
}

HvString TextFromUtf8(const std::string& text) {
    HvString out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        // The lead byte sets how many continuation bytes follow and the smallest code point that
        // length may encode, which is how overlong forms are caught.
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, code = lead & 0x07, minimum = 0x10000;
        } else {
            AppendUtf16(out, kReplacement);
            ++i;
            continue;
        }
        size_t taken = 1;
        bool valid = true;
        for (; taken <= extra; ++taken) {
            // A missing or non-continuation byte ends the sequence early. That byte is then read
            // again as a fresh lead.
            if (i + taken >= text.size() || (static_cast<unsigned char>(text[i + taken]) & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
        }
        // Overlong forms, values above U+10FFFF and encoded surrogates are all rejected. For
        // example, C0 AF decodes to 0x2F, which is below the 0x80 minimum, so it becomes one
        // U+FFFD and both bytes are used up.
        if (!valid || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            AppendUtf16(out, kReplacement);
            i += taken;
            continue;
        }
        AppendUtf16(out, code);
        i += taken;
    }
    return out;
}

}  // namespace horavox
