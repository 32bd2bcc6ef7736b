// The coder table: ten coder types with their codes and display names, and
// the element size of each encoding family.
#include <cstddef>

#include "text/text.h"

#if defined(_WIN32)
#  define WIDE(text) L##text
#else
#  define WIDE(text) u##text
#endif

namespace {

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(ORVA_TEXT_CODER) == 12, "a coder entry is three words");
static_assert(offsetof(ORVA_TEXT_CODER, Name) == 4 && offsetof(ORVA_TEXT_CODER, Text) == 8, "code, name, text");
#endif

// Some display names end with a space; they are shown as they are.
const ORVA_TEXT_CODER kCoders[ORVA_TEXT_CODER_TYPES] = {
    {936, WIDE("ANSI/OEM-Simplified Chinese (PRC, Singapore) "), WIDE("")},
    {950, WIDE("ANSI/OEM-Traditional Chinese (Taiwan; Hong Kong SAR, PRC)"), WIDE("")},
    {65000, WIDE("Unicode UTF-7 "), WIDE("")},
    {65001, WIDE("Unicode UTF-8"), WIDE("")},
    {0, WIDE("OS Default"), WIDE("")},
    {0, WIDE("OS Default"), WIDE("")},
    {-1, WIDE("Unicode UTF-16 Little Endian"), WIDE("")},
    {-2, WIDE("Unicode UTF-16 Big Endian"), WIDE("")},
    {-3, WIDE("Unicode UTF-32 Little Endian"), WIDE("")},
    {-4, WIDE("Unicode UTF-32 Big Endian"), WIDE("")},
};

}  // namespace

namespace orva::text {

int32_t code_of(uint32_t type) { return kCoders[type].Code; }

Family family_of(int32_t code) {
    return code < 0 && code >= -4 ? static_cast<Family>(-code - 1) : Family::kCodePage;
}

uint32_t element_size(Family family) {
    switch (family) {
    case Family::kUtf16Le:
    case Family::kUtf16Be: return 2;
    case Family::kUtf32Le:
    case Family::kUtf32Be: return 4;
    default: return 1;
    }
}

}  // namespace orva::text

ORVA_EXPORT(const ORVA_TEXT_CODER*) ORVA_Text_FindCoderByType(uint32_t type) {
    return orva::text::valid_type(type) ? &kCoders[type] : nullptr;
}

ORVA_EXPORT(uint32_t) ORVA_Text_GetElemSize(uint32_t type) {
    using namespace orva::text;
    return valid_type(type) ? element_size(family_of(code_of(type))) : 1;
}
