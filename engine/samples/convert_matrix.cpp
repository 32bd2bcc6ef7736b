// The converter matrix, the selection of a routine for a pair of formats and
// the conversion exports.
#include "samples/convert.h"
#include "samples/convert_avx2.h"
#include "samples/convert_general.h"

namespace orva::samples {

int sample_class(ORVA_SFMT sfmt) {
    const unsigned bits = ORVA_SFMT_BITS(sfmt);
    int result;
    if (sfmt & ORVA_SFMT_FLOAT) {
        result = kClassFloat;
    } else if (sfmt & ORVA_SFMT_PACKED) {
        if (bits > 24) return kNoClass;
        result = (sfmt & ORVA_SFMT_BIG_ENDIAN) ? kClassPackedBE : kClassPackedLE;
    } else if (sfmt & ORVA_SFMT_UNSIGNED) {
        result = kClassUnsigned8;
    } else {
        result = bits <= 8 ? kClassSigned8 : bits <= 16 ? kClassSigned16 : bits <= 24 ? kClassSigned24 : kClassSigned32;
    }
    // 8 valid bits in a 2-byte container, or 20 in an unpacked 3-byte one,
    // would be read and written with the class's sample size.
    if (ORVA_SFMT_BYTES(sfmt) != class_width(result)) return kNoClass;
    return result;
}

unsigned class_width(int sample_class) { return width_of(sample_class); }

namespace {

using general::convert;

// Columns 6 and 7 share the writer of a 4-byte word, rows 6 and 7 the reader.
#define ORVA_GENERAL_ROW(From)                                                                     \
    convert<From, kClassSigned8>, convert<From, kClassSigned16>, convert<From, kClassSigned24>,  \
        convert<From, kClassSigned24>, convert<From, kClassUnsigned8>, convert<From, kClassFloat>, \
        convert<From, kClassPackedLE>, convert<From, kClassPackedBE>

}  // namespace

const ORVA_CVTPROC kConverterMatrix[kMatrixSize][kMatrixSize] = {
    // 0: identity copies
    {nullptr, nullptr, nullptr, nullptr, copy_1_byte, copy_2_bytes, copy_4_bytes, copy_4_bytes, copy_1_byte,
     copy_4_bytes, copy_3_bytes, copy_3_bytes},
    {},  // 1..3: not source classes
    {},
    {},
    // 4: signed, 1 byte
    {nullptr, signed_to_unsigned, nullptr, nullptr, ORVA_GENERAL_ROW(kClassSigned8)},
    // 5: signed, 2 bytes
    {nullptr, nullptr, nullptr, nullptr, ORVA_GENERAL_ROW(kClassSigned16)},
    // 6: signed, 17..24 bits in 4 bytes
    {nullptr, nullptr, word_to_packed_le, word_to_packed_be, ORVA_GENERAL_ROW(kClassSigned24)},
    // 7: signed, 25..32 bits in 4 bytes
    {nullptr, nullptr, nullptr, nullptr, ORVA_GENERAL_ROW(kClassSigned24)},
    // 8: unsigned, 1 byte
    {nullptr, unsigned_to_signed, nullptr, nullptr, ORVA_GENERAL_ROW(kClassUnsigned8)},
    // 9: float
    {nullptr, nullptr, nullptr, nullptr, convert<kClassFloat, kClassSigned8>, convert<kClassFloat, kClassSigned16>,
     convert<kClassFloat, kClassSigned24>, convert<kClassFloat, kClassSigned24>,
     convert<kClassFloat, kClassUnsigned8>, copy_4_bytes, convert<kClassFloat, kClassPackedLE>,
     convert<kClassFloat, kClassPackedBE>},
    // 10: packed, low byte first
    {nullptr, packed_le_to_word, nullptr, reverse_packed, ORVA_GENERAL_ROW(kClassPackedLE)},
    // 11: packed, high byte first
    {nullptr, packed_be_to_word, nullptr, reverse_packed, ORVA_GENERAL_ROW(kClassPackedBE)},
};

#undef ORVA_GENERAL_ROW

namespace {

template <int From, int To>
constexpr ORVA_CVTPROC kSsse3 = general::convert<From, To, true>;

// Row of a packed source, or one cell of a column of a packed destination.
#define ORVA_SSSE3_FROM_PACKED(From)                                                                        \
    {nullptr, nullptr, nullptr, nullptr, kSsse3<From, kClassSigned8>, kSsse3<From, kClassSigned16>,         \
     kSsse3<From, kClassSigned24>, kSsse3<From, kClassSigned24>, kSsse3<From, kClassUnsigned8>,             \
     kSsse3<From, kClassFloat>, kSsse3<From, kClassPackedLE>, kSsse3<From, kClassPackedBE>}
#define ORVA_SSSE3_TO_PACKED(From)                                                                          \
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,              \
     kSsse3<From, kClassPackedLE>, kSsse3<From, kClassPackedBE>}

}  // namespace

const ORVA_CVTPROC kPackedConverterMatrixSsse3[kMatrixSize][kMatrixSize] = {
    {}, {}, {}, {},
    ORVA_SSSE3_TO_PACKED(kClassSigned8),
    ORVA_SSSE3_TO_PACKED(kClassSigned16),
    ORVA_SSSE3_TO_PACKED(kClassSigned24),
    ORVA_SSSE3_TO_PACKED(kClassSigned24),
    ORVA_SSSE3_TO_PACKED(kClassUnsigned8),
    ORVA_SSSE3_TO_PACKED(kClassFloat),
    ORVA_SSSE3_FROM_PACKED(kClassPackedLE),
    ORVA_SSSE3_FROM_PACKED(kClassPackedBE),
};

#undef ORVA_SSSE3_FROM_PACKED
#undef ORVA_SSSE3_TO_PACKED

namespace {

// The bits of a format word that any operation examines: bits 1..7 never
// are, bit 0 only with the packed bit. Two words that differ elsewhere only
// describe the same format.
ORVA_SFMT examined_bits(ORVA_SFMT sfmt) {
    const ORVA_SFMT unexamined = (sfmt & ORVA_SFMT_PACKED) ? 0xFEu : 0xFFu;
    return sfmt & ~unexamined;
}

// The column for two formats of equal valid bits and an integer source.
int same_bits_column(ORVA_SFMT src, ORVA_SFMT dst, int dst_class) {
    if (dst & ORVA_SFMT_FLOAT) return kClassFloat;
    if (src & ORVA_SFMT_PACKED) {
        if (dst & ORVA_SFMT_UNSIGNED) return kSameBitsPackedLE;
        if (dst & ORVA_SFMT_PACKED) return kSameBitsPackedBE;
        // The byte assembly writes 4-byte words; a packed source of 16 or
        // fewer bits meets a 1- or 2-byte destination in the general column.
        return dst_class == kClassSigned24 ? kSameBits : dst_class;
    }
    if (dst & ORVA_SFMT_PACKED) return (dst & ORVA_SFMT_BIG_ENDIAN) ? kSameBitsPackedBE : kSameBitsPackedLE;
    return kSameBits;
}

}  // namespace

VectorLevel processor_vector_level() {
    if (avx2::available()) return VectorLevel::kAvx2;
    if (ssse3::available()) return VectorLevel::kSsse3;
    return VectorLevel::kBaseline;
}

ORVA_CVTPROC select_converter(ORVA_SFMT src, ORVA_SFMT dst, VectorLevel level) {
    if (!ORVA_Sample_IsValidSFmt(src) || !ORVA_Sample_IsValidSFmt(dst)) return nullptr;
    const int row = sample_class(src);
    const int dst_class = sample_class(dst);
    if (row == kNoClass || dst_class == kNoClass) return nullptr;
    if (examined_bits(src) == examined_bits(dst)) return kConverterMatrix[0][row];

    const bool same_bits = ORVA_SFMT_BITS(src) == ORVA_SFMT_BITS(dst);
    const int column = (same_bits && row != kClassFloat) ? same_bits_column(src, dst, dst_class) : dst_class;
    if (column == kNoClass) return nullptr;
    if (level >= VectorLevel::kAvx2 && kConverterMatrixAvx2[row][column]) return kConverterMatrixAvx2[row][column];
    if (level >= VectorLevel::kSsse3 && kPackedConverterMatrixSsse3[row][column])
        return kPackedConverterMatrixSsse3[row][column];
    return kConverterMatrix[row][column];
}

}  // namespace orva::samples

using namespace orva::samples;

ORVA_EXPORT(ORVA_CVTPROC) ORVA_Cvt_ASCSelectProc(ORVA_SFMT src, ORVA_SFMT dst) {
    static const VectorLevel level = processor_vector_level();
    return select_converter(src, dst, level);
}

ORVA_EXPORT(uint32_t) ORVA_Cvt_ASCAnyToAny2(ORVA_SFMT src_fmt, const void* src, ORVA_SFMT dst_fmt, void* dst,
                                            uint32_t count, ORVA_CVTPROC proc) {
    if (!src || !dst || count == 0) return 0;
    if (!proc) proc = ORVA_Cvt_ASCSelectProc(src_fmt, dst_fmt);
    if (!proc) return 0;
    proc(src, src_fmt >> 16, dst, dst_fmt >> 16, count);
    return 1;
}
