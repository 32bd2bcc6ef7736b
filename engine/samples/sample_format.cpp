// The validity rule of the sample format word and silence.
#include <cstdint>
#include <cstring>

#include "orva.h"

namespace {

// Silence is zero bytes for every format, unsigned ones included.
const unsigned char kZeroBlock[8] = {};

}  // namespace

ORVA_EXPORT(uint32_t) ORVA_Sample_IsValidSFmt(ORVA_SFMT sfmt) {
    const uint32_t bits = ORVA_SFMT_BITS(sfmt);
    const uint32_t container = ORVA_SFMT_CONTAINER(sfmt);
    const bool is_unsigned = (sfmt & ORVA_SFMT_UNSIGNED) != 0;
    const bool is_packed = (sfmt & ORVA_SFMT_PACKED) != 0;
    const bool is_float = (sfmt & ORVA_SFMT_FLOAT) != 0;

    if (bits == 0 || container == 0 || bits > container || bits > 32 || container > 32) return 0;
    if (is_unsigned && (container > 8 || bits > 8)) return 0;
    if (ORVA_SFMT_BYTES(sfmt) != container / 8) return 0;
    if (is_float && (is_unsigned || is_packed || bits != 32 || container != 32)) return 0;
    if (is_packed && is_unsigned) return 0;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Sample_GetZero(ORVA_SFMT sfmt, const void** zero) {
    if (!zero) return 0;
    *zero = kZeroBlock;
    return 1;
}

// The bytes field can claim up to 31 bytes per sample, more than the zero
// block holds, so silence is written by clearing rather than by copying the
// block sample by sample.
ORVA_EXPORT(uint32_t) ORVA_Sample_Zero(ORVA_SFMT sfmt, void* buffer, int32_t count) {
    if (count <= 0) return 1;
    if (!buffer) return 0;
    const uint64_t bytes = uint64_t(ORVA_SFMT_BYTES(sfmt)) * uint64_t(count);
    if (bytes > SIZE_MAX) return 0;
    std::memset(buffer, 0, size_t(bytes));
    return 1;
}
