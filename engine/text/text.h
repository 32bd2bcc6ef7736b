// The text converter's inner parts, shared by its exports.
#pragma once

#include <cstdint>

#include "orva.h"

namespace orva::text {

// Encoding families, the row and column of the conversion table. A negative
// coder code c is family -c - 1; every code page is kCodePage.
enum class Family : uint32_t { kUtf16Le = 0, kUtf16Be = 1, kUtf32Le = 2, kUtf32Be = 3, kCodePage = 4 };

inline bool valid_type(uint32_t type) { return type < ORVA_TEXT_CODER_TYPES; }

// The coder code of a valid type: a code page, or -1..-4.
int32_t code_of(uint32_t type);

Family family_of(int32_t code);

// Bytes per element: 2 for the UTF-16 families, 4 for UTF-32, 1 for code pages.
uint32_t element_size(Family family);

// Counts the elements before the first all-zero element, looking at no more
// than `limit` elements; *terminated tells whether it found one.
uint32_t count_elements(const void* text, uint32_t element_bytes, uint32_t limit, bool* terminated);

// The most elements of a text whose size in bytes, terminator included,
// still fits 32 bits.
inline uint32_t longest_text(uint32_t element_bytes) { return UINT32_MAX / element_bytes - 1; }

// Converts `length` elements of `text` from one coder code to another into a
// new block of the memory layer, followed by four zero bytes. *size (when
// given) gets the result's bytes, plus the target's terminator when
// `terminated` says the source was taken up to its own. 0 when the memory
// layer or the platform refuses, or the result would not fit 32 bits.
void* convert(const void* text, uint32_t length, bool terminated, int32_t from_code, int32_t to_code, uint32_t* size);

}  // namespace orva::text
