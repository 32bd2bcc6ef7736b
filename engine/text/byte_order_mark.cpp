// Byte-order marks: recognising, writing, replacing and erasing them.
#include <cstring>
#include <initializer_list>

#include "text/text.h"

namespace {

struct Mark {
    unsigned char bytes[4];
    uint32_t length;
};

// By coder type; types without a mark have length 0.
Mark mark_of(uint32_t type) {
    switch (type) {
    case ORVA_TEXT_UTF8: return {{0xEF, 0xBB, 0xBF, 0}, 3};
    case ORVA_TEXT_UTF16LE: return {{0xFF, 0xFE, 0, 0}, 2};
    case ORVA_TEXT_UTF16BE: return {{0xFE, 0xFF, 0, 0}, 2};
    case ORVA_TEXT_UTF32LE: return {{0xFF, 0xFE, 0x00, 0x00}, 4};
    case ORVA_TEXT_UTF32BE: return {{0x00, 0x00, 0xFE, 0xFF}, 4};
    default: return {{0, 0, 0, 0}, 0};
    }
}

bool starts_with(const unsigned char* data, uint32_t size, uint32_t type) {
    const Mark mark = mark_of(type);
    return size >= mark.length && std::memcmp(data, mark.bytes, mark.length) == 0;
}

// A block never shrinks to nothing: a reallocation to 0 bytes may free it.
// A shrink the allocator refuses leaves the larger block, which still holds
// the whole text.
unsigned char* shrink(unsigned char* block, uint32_t size) {
    void* smaller = ORVA_Realloc(block, size ? size : 1);
    return smaller ? static_cast<unsigned char*>(smaller) : block;
}

}  // namespace

ORVA_EXPORT(uint32_t) ORVA_Text_GetBOMSize(uint32_t type) { return mark_of(type).length; }

// UTF-32 LE is tried before UTF-16 LE, whose mark is its prefix; a short
// text takes the UTF-8 mark only when it is nothing else.
ORVA_EXPORT(uint32_t) ORVA_Text_CheckBOM(const void* data, uint32_t size, uint32_t defaultType) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    if (!p || size < 2) return defaultType;
    if (size < 4) {
        if (starts_with(p, size, ORVA_TEXT_UTF16LE)) return ORVA_TEXT_UTF16LE;
        if (starts_with(p, size, ORVA_TEXT_UTF16BE)) return ORVA_TEXT_UTF16BE;
        if (size == 3 && starts_with(p, size, ORVA_TEXT_UTF8)) return ORVA_TEXT_UTF8;
        return defaultType;
    }
    for (uint32_t type : {ORVA_TEXT_UTF32LE, ORVA_TEXT_UTF32BE, ORVA_TEXT_UTF16LE, ORVA_TEXT_UTF16BE, ORVA_TEXT_UTF8})
        if (starts_with(p, size, type)) return type;
    return defaultType;
}

ORVA_EXPORT(uint32_t) ORVA_Text_PutBOM(void* buffer, uint32_t room, uint32_t type) {
    const Mark mark = mark_of(type);
    if (!buffer || mark.length == 0 || room < mark.length) return 0;
    std::memcpy(buffer, mark.bytes, mark.length);
    return mark.length;
}

// Replaces a present mark by the wanted one in a single move. A block that
// has to grow grows before anything is moved, so a refused growth leaves
// the block and its text as they were.
ORVA_EXPORT(void*) ORVA_Text_WriteBOM(void* block, uint32_t* size, uint32_t type) {
    if (!block || !size || !orva::text::valid_type(type)) return block;
    unsigned char* p = static_cast<unsigned char*>(block);
    const uint32_t present = ORVA_Text_CheckBOM(p, *size, ORVA_TEXT_OS_DEFAULT2);
    if (present == type) return block;
    const Mark old_mark = mark_of(present);
    const Mark new_mark = mark_of(type);
    if (old_mark.length == 0 && new_mark.length == 0) return block;
    const uint32_t text = *size - old_mark.length;
    const uint64_t new_size = uint64_t(text) + new_mark.length;
    if (new_size > UINT32_MAX) return nullptr;
    if (new_mark.length > old_mark.length) {
        p = static_cast<unsigned char*>(ORVA_Realloc(p, static_cast<uint32_t>(new_size)));
        if (!p) return nullptr;
    }
    std::memmove(p + new_mark.length, p + old_mark.length, text);
    std::memcpy(p, new_mark.bytes, new_mark.length);
    if (new_mark.length < old_mark.length) p = shrink(p, static_cast<uint32_t>(new_size));
    *size = static_cast<uint32_t>(new_size);
    return p;
}

ORVA_EXPORT(void*) ORVA_Text_EraseBOM(void* block, uint32_t* size) {
    if (!block || !size) return block;
    unsigned char* p = static_cast<unsigned char*>(block);
    const Mark mark = mark_of(ORVA_Text_CheckBOM(p, *size, ORVA_TEXT_OS_DEFAULT2));
    if (mark.length == 0) return block;
    const uint32_t text = *size - mark.length;
    std::memmove(p, p + mark.length, text);
    *size = text;
    return shrink(p, text);
}
