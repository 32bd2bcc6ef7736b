/*
 * Converts between the engine's UTF-16 strings and the UTF-8 byte strings the POSIX calls take.
 * native_path is strict: it joins surrogate pairs, refuses any lone surrogate and turns each
 * backslash into a slash. utf16_from_native is lenient: each malformed sequence becomes U+FFFD, so
 * a listing never stops on a bad name.
 */
#include "platform/posix/native_path.h"

namespace orva::platform {

namespace {

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void append_utf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += char16_t(c);
    } else {
        c -= 0x10000;
        out += char16_t(0xD800 | (c >> 10));
        out += char16_t(0xDC00 | (c & 0x3FF));
    }
}

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

bool native_path(const ORVA_WCHAR* path, std::string* out) {
    out->clear();
    if (!path) return false;
    for (const ORVA_WCHAR* p = path; *p; ++p) {
        char32_t c = uint16_t(*p);
        // A high surrogate must be followed by a low one. At the terminator p[1] is 0 and fails
        // the check, so the read never passes the end. For example, D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF) {
            const char32_t low = uint16_t(p[1]);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            ++p;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
        // The backslash check is made on the decoded code point, so only U+005C becomes a
        // separator.
        append_utf8(*out, c == u'\\' ? u'/' : c);
    }
    return !out->empty();
}

std::u16string utf16_from_native(const char* name) {
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(name);
    while (*p) {
        const unsigned char lead = *p;
        // extra is the number of continuation bytes: 110xxxxx takes 1, 1110xxxx takes 2 and
        // 11110xxx takes 3. A stray continuation byte, or any byte from 0xF8 up, gives -1.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            append_utf16(out, kReplacement);
            ++p;
            continue;
        }
        // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three and 0x07
        // for four.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        int i = 1;
        for (; i <= extra; ++i) {
            // The terminator is not a continuation byte, so a sequence cut short by the end of the
            // string stops here.
            if ((p[i] & 0xC0) != 0x80) break;
            c = (c << 6) | (p[i] & 0x3F);
        }
        // A truncated sequence, a value above U+10FFFF or an encoded surrogate each give one
        // U+FFFD. p advances only past the bytes already read, so the byte that broke the sequence
        // is examined again as a new lead.
        if (i <= extra || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            append_utf16(out, kReplacement);
            p += i;
            continue;
        }
        append_utf16(out, c);
        p += extra + 1;
    }
    return out;
}

}  // namespace orva::platform
