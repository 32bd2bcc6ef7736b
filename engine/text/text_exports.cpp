// The converting exports, lengths and sizes per coder type, and releasing
// converted texts.
#include "text/text.h"

using namespace orva::text;

namespace {

// Bytes per element of a type, found through its coder code and family; the type must have passed
// valid_type first.
uint32_t element_of_type(uint32_t type) { return element_size(family_of(code_of(type))); }

// Converts `length` elements between two valid types.
void* convert_types(const void* text, uint32_t length, bool terminated, uint32_t from, uint32_t to, uint32_t* size) {
    return convert(text, length, terminated, code_of(from), code_of(to), size);
}

// Guard of the converting exports: it clears *sizeOut first, so every refusal leaves 0 there, then
// requires a non-null text and two valid types.
bool usable(const void* text, uint32_t from, uint32_t to, uint32_t* size) {
    if (size) *size = 0;
    return text && valid_type(from) && valid_type(to);
}

}  // namespace

ORVA_EXPORT(void*) ORVA_Text_EncodingEx(const void* text, uint32_t fromType, uint32_t toType, uint32_t* sizeOut) {
    if (!usable(text, fromType, toType, sizeOut)) return nullptr;
    const uint32_t element = element_of_type(fromType);
    bool terminated = false;
    // The search is capped at longest_text, so the length plus its terminator still fits a 32-bit
    // byte size; a text with no terminator within the cap is refused.
    const uint32_t length = count_elements(text, element, longest_text(element), &terminated);
    if (!terminated) return nullptr;
    // The length excludes the terminator; passing true makes *sizeOut count one terminator of the
    // target as well.
    return convert_types(text, length, true, fromType, toType, sizeOut);
}

ORVA_EXPORT(void*) ORVA_Text_Encoding(const void* text, uint32_t fromType, uint32_t toType) {
    return ORVA_Text_EncodingEx(text, fromType, toType, nullptr);
}

// Whole elements only: an odd byte at the end of a UTF-16 text is left out.
ORVA_EXPORT(void*) ORVA_Text_Encoding3(const void* text, uint32_t size, uint32_t fromType, uint32_t toType,
                                       uint32_t* sizeOut) {
    if (!usable(text, fromType, toType, sizeOut)) return nullptr;
    // size is in bytes, and dividing by the source element drops any remainder: 7 bytes of UTF-16
    // are 3 elements. Passing false keeps the terminator out of *sizeOut.
    return convert_types(text, size / element_of_type(fromType), false, fromType, toType, sizeOut);
}

// The data need not be terminated: the text ends at its first terminator or
// where the data ends, whichever comes first, and the result is terminated
// either way.
ORVA_EXPORT(void*) ORVA_Text_EncodingUseBOM(const void* data, uint32_t size, uint32_t defaultType, uint32_t toType,
                                            uint32_t* sizeOut) {
    // The source type is whatever ORVA_Text_CheckBOM returns for the data; usable then checks it
    // like a passed type.
    const uint32_t fromType = ORVA_Text_CheckBOM(data, size, defaultType);
    if (!usable(data, fromType, toType, sizeOut)) return nullptr;
    const uint32_t element = element_of_type(fromType);
    bool terminated = false;
    // terminated is not checked: with no zero element in the data, length is size / element, so 10
    // bytes of UTF-32 give 2 elements.
    const uint32_t length = count_elements(data, element, size / element, &terminated);
    return convert_types(data, length, true, fromType, toType, sizeOut);
}

// Frees a block from any converting export with ORVA_Free, the memory layer the converter
// allocates from.
ORVA_EXPORT(void) ORVA_Text_Release(void* block) { ORVA_Free(block); }

ORVA_EXPORT(uint32_t) ORVA_Text_Length(const void* text, uint32_t type) {
    if (!text || !valid_type(type)) return 0;
    const uint32_t element = element_of_type(type);
    bool terminated = false;
    const uint32_t length = count_elements(text, element, longest_text(element), &terminated);
    // 0 both for an empty text and for a text with no terminator within the cap.
    return terminated ? length : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Text_Size(const void* text, uint32_t type) {
    if (!text || !valid_type(type)) return 0;
    const uint32_t element = element_of_type(type);
    bool terminated = false;
    const uint32_t length = count_elements(text, element, longest_text(element), &terminated);
    // The size counts the terminator: an empty UTF-16 text is 2 bytes, while a missing terminator
    // gives 0.
    return terminated ? (length + 1) * element : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Text_SizeToLength(uint32_t size, uint32_t type) {
    // Whole elements only: 5 bytes of UTF-16 are 2 elements.
    return valid_type(type) ? size / element_of_type(type) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Text_LengthToSize(uint32_t length, uint32_t type) {
    if (!valid_type(type)) return 0;
    // Multiplied in 64 bits, so a size past 32 bits gives 0 instead of wrapping: 0x40000000 UTF-32
    // elements would need 2^32 bytes.
    const uint64_t size = uint64_t(length) * element_of_type(type);
    return size <= UINT32_MAX ? static_cast<uint32_t>(size) : 0;
}

ORVA_EXPORT(const void*) ORVA_Text_GetNullTerminate(uint32_t) {
    // Four zero bytes end a text of any family, since no element is wider than four bytes.
    static const unsigned char kTerminator[4] = {0, 0, 0, 0};
    return kTerminator;
}
