/*
 * Fills the clip limit tables at compile time, one entry per valid-bit count. Entries below each
 * table's range stay zero.
 */
#include "samples/clip_table.h"

namespace orva::samples {

namespace {

template <typename Word>
constexpr ClipLimits<Word> signed_limits(unsigned n) {
    // Working in 64 bits keeps half << 1 from overflowing at n = 32, where (half << 1) - 1 is
    // 0xFFFFFFFF.
    const uint64_t half = uint64_t(1) << (n - 1);
    // For n = 8: min_magnitude 0x80, zero 0, max 0x7F, mask 0xFF.
    return {Word(half), 0, Word(half - 1), Word((half << 1) - 1)};
}

template <typename Word>
constexpr ClipLimits<Word> unsigned_limits(unsigned n) {
    const uint64_t half = uint64_t(1) << (n - 1);
    // For n = 8: min_magnitude 0, zero 0x80, max 0xFF, mask 0xFF; the midpoint stands for silence.
    return {0, Word(half), Word((half << 1) - 1), Word((half << 1) - 1)};
}

}  // namespace

#define S8(n) signed_limits<uint8_t>(n)
#define U8(n) unsigned_limits<uint8_t>(n)
#define S16(n) signed_limits<uint16_t>(n)
#define S32(n) signed_limits<uint32_t>(n)

const ClipLimits<uint8_t> kSigned8[9] = {{}, S8(1), S8(2), S8(3), S8(4), S8(5), S8(6), S8(7), S8(8)};
const ClipLimits<uint8_t> kUnsigned8[9] = {{}, U8(1), U8(2), U8(3), U8(4), U8(5), U8(6), U8(7), U8(8)};
const ClipLimits<uint16_t> kSigned16[17] = {{}, {}, {}, {}, {}, {}, {}, {}, {},
                                            S16(9), S16(10), S16(11), S16(12), S16(13), S16(14), S16(15), S16(16)};
const ClipLimits<uint32_t> kSigned32[33] = {
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    S32(17), S32(18), S32(19), S32(20), S32(21), S32(22), S32(23), S32(24),
    S32(25), S32(26), S32(27), S32(28), S32(29), S32(30), S32(31), S32(32)};

#undef S8
#undef U8
#undef S16
#undef S32

}  // namespace orva::samples
