// The conversion table between the five encoding families. Texts of one
// family are copied, UTF-32 of the other byte order is swapped, and every
// other pair goes through UTF-16 in the host's byte order: decoded from the
// source family, then encoded into the target family.
#include <cstring>

#include "platform/platform.h"
#include "text/text.h"

namespace orva::text {

namespace {

static_assert(sizeof(ORVA_WCHAR) == 2, "UTF-16 code units");

// A block of the memory layer with four zero bytes after the bytes asked
// for, freed unless handed on.
class Block {
public:
    Block() = default;
    ~Block() { ORVA_Free(data_); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    bool allocate(uint64_t bytes) {
        if (bytes > UINT32_MAX - 4) return false;
        data_ = static_cast<unsigned char*>(ORVA_Calloc(1, static_cast<uint32_t>(bytes) + 4));
        return data_ != nullptr;
    }
    unsigned char* data() const { return data_; }
    ORVA_WCHAR* units() const { return reinterpret_cast<ORVA_WCHAR*>(data_); }
    void* release() {
        void* data = data_;
        data_ = nullptr;
        return data;
    }

private:
    unsigned char* data_ = nullptr;
};

// Sources come from callers and may sit at any address, so their elements
// are read byte by byte.
uint32_t load16(const unsigned char* p, bool big) {
    return big ? uint32_t(p[0]) << 8 | p[1] : uint32_t(p[1]) << 8 | p[0];
}

uint32_t load32(const unsigned char* p, bool big) {
    return big ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
               : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

void store16(unsigned char* p, uint32_t value, bool big) {
    p[big ? 0 : 1] = static_cast<unsigned char>(value >> 8);
    p[big ? 1 : 0] = static_cast<unsigned char>(value);
}

void store32(unsigned char* p, uint32_t value, bool big) {
    for (int i = 0; i < 4; ++i) p[big ? 3 - i : i] = static_cast<unsigned char>(value >> (8 * i));
}

bool is_high(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool is_big(Family family) { return family == Family::kUtf16Be || family == Family::kUtf32Be; }
bool is_utf32(Family family) { return family == Family::kUtf32Le || family == Family::kUtf32Be; }

// Code points beyond UTF-16's reach become a middle dot.
constexpr uint32_t kUnencodable = 0x00B7;

// Source text -> UTF-16 units in *utf16, their number in *count.
bool decode(const unsigned char* src, uint32_t length, Family from, int32_t from_code, Block* utf16,
            uint32_t* count) {
    if (from == Family::kCodePage) {
        const char* text = reinterpret_cast<const char*>(src);
        const uint32_t page = static_cast<uint32_t>(from_code);
        // The platform takes no empty text; an empty text converts to nothing.
        const uint32_t needed = length ? platform::code_page_to_utf16(page, text, length, nullptr, 0) : 0;
        if (length && !needed) return false;
        if (!utf16->allocate(uint64_t(needed) * 2)) return false;
        *count = length ? platform::code_page_to_utf16(page, text, length, utf16->units(), needed) : 0;
        return !length || *count;
    }
    const bool big = is_big(from);
    if (!is_utf32(from)) {
        if (!utf16->allocate(uint64_t(length) * 2)) return false;
        for (uint32_t i = 0; i < length; ++i) utf16->units()[i] = static_cast<ORVA_WCHAR>(load16(src + 2 * i, big));
        *count = length;
        return true;
    }
    uint64_t units = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t c = load32(src + 4 * i, big);
        units += c >= 0x10000 && c <= 0x10FFFF ? 2 : 1;
    }
    if (!utf16->allocate(units * 2)) return false;
    ORVA_WCHAR* out = utf16->units();
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t c = load32(src + 4 * i, big);
        if (c < 0x10000) {
            *out++ = static_cast<ORVA_WCHAR>(c);
        } else if (c <= 0x10FFFF) {
            *out++ = static_cast<ORVA_WCHAR>(0xD800 | (c - 0x10000) >> 10);
            *out++ = static_cast<ORVA_WCHAR>(0xDC00 | (c & 0x3FF));
        } else {
            *out++ = static_cast<ORVA_WCHAR>(kUnencodable);
        }
    }
    *count = static_cast<uint32_t>(units);
    return true;
}

// UTF-16 units -> target text in *result, its bytes in *bytes. A surrogate
// that is not part of a pair has no UTF-32 form and is dropped.
bool encode(const ORVA_WCHAR* units, uint32_t count, Family to, int32_t to_code, Block* result, uint32_t* bytes) {
    if (to == Family::kCodePage) {
        const uint32_t page = static_cast<uint32_t>(to_code);
        const uint32_t needed = count ? platform::utf16_to_code_page(page, units, count, nullptr, 0) : 0;
        if (count && !needed) return false;
        if (!result->allocate(needed)) return false;
        char* out = reinterpret_cast<char*>(result->data());
        *bytes = count ? platform::utf16_to_code_page(page, units, count, out, needed) : 0;
        return !count || *bytes;
    }
    const bool big = is_big(to);
    if (!is_utf32(to)) {
        if (!result->allocate(uint64_t(count) * 2)) return false;
        for (uint32_t i = 0; i < count; ++i) store16(result->data() + 2 * i, units[i], big);
        *bytes = count * 2;
        return true;
    }
    // At most one code point per unit.
    if (!result->allocate(uint64_t(count) * 4)) return false;
    uint32_t points = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t unit = units[i];
        uint32_t c = unit;
        if (is_high(unit) && i + 1 < count && is_low(units[i + 1])) {
            c = 0x10000 + ((unit & 0x3FF) << 10 | (units[i + 1] & 0x3FFu));
            ++i;
        } else if (is_high(unit) || is_low(unit)) {
            continue;
        }
        store32(result->data() + 4 * points++, c, big);
    }
    *bytes = points * 4;
    return true;
}

// Same family: copy; UTF-32 of the other byte order: swap each element.
bool copy_or_swap(const unsigned char* src, uint32_t length, Family from, Family to, Block* result, uint32_t* bytes) {
    const uint32_t element = element_size(from);
    const uint64_t size = uint64_t(length) * element;
    if (!result->allocate(size)) return false;
    if (from == to) {
        if (size) std::memcpy(result->data(), src, static_cast<size_t>(size));
    } else {
        for (uint32_t i = 0; i < length; ++i) store32(result->data() + 4 * i, load32(src + 4 * i, is_big(from)), is_big(to));
    }
    *bytes = static_cast<uint32_t>(size);
    return true;
}

}  // namespace

uint32_t count_elements(const void* text, uint32_t element_bytes, uint32_t limit, bool* terminated) {
    const unsigned char* p = static_cast<const unsigned char*>(text);
    for (uint32_t n = 0; n < limit; ++n, p += element_bytes) {
        bool zero = true;
        for (uint32_t b = 0; b < element_bytes; ++b) zero = zero && p[b] == 0;
        if (zero) {
            *terminated = true;
            return n;
        }
    }
    *terminated = false;
    return limit;
}

void* convert(const void* text, uint32_t length, bool terminated, int32_t from_code, int32_t to_code, uint32_t* size) {
    if (size) *size = 0;
    const unsigned char* src = static_cast<const unsigned char*>(text);
    const Family from = family_of(from_code);
    const Family to = family_of(to_code);
    Block result;
    uint32_t bytes = 0;
    if (from != Family::kCodePage && (from == to || (is_utf32(from) && is_utf32(to)))) {
        if (!copy_or_swap(src, length, from, to, &result, &bytes)) return nullptr;
    } else {
        // Refused before a byte is read: a length whose UTF-16 form, or
        // whose UTF-32 result, could outgrow a 32-bit size.
        const uint64_t most_units = is_utf32(from) ? uint64_t(length) * 2 : length;
        if (most_units * (is_utf32(to) ? 4 : 2) > UINT32_MAX - 4) return nullptr;
        Block utf16;
        uint32_t count = 0;
        if (!decode(src, length, from, from_code, &utf16, &count)) return nullptr;
        if (!encode(utf16.units(), count, to, to_code, &result, &bytes)) return nullptr;
    }
    // The four zero bytes after the result hold any terminator.
    if (size) *size = bytes + (terminated ? element_size(to) : 0);
    return result.release();
}

}  // namespace orva::text
