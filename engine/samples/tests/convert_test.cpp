// Sample converters: every pair of a corpus of formats against the reference
// model, bit for bit, out of place, in place and partly overlapping; the matrix reached by
// selection; the conversion exports and their refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "convert_reference.h"
#include "orva.h"
#include "samples/convert.h"

namespace {

using convert_reference::Operation;

struct Format {
    const char* name;
    uint32_t sfmt;
};

// Each class with the valid bits in use and with fewer bits than its
// container, plus words the selection must treat specially.
const Format kFormats[] = {
    {"S8", ORVA_SFMT_S8},          {"S6", 0x01060800},          {"U8", ORVA_SFMT_U8},
    {"U5", 0x81050800},            {"S16", ORVA_SFMT_S16},      {"S12", 0x020C1000},
    {"S24", ORVA_SFMT_S24},        {"S20in32", 0x04142000},     {"S32", ORVA_SFMT_S32},
    {"S28", 0x041C2000},           {"F32", ORVA_SFMT_F32},      {"F32be", 0x24202001},
    {"P24LE", ORVA_SFMT_P24LE},    {"P24BE", ORVA_SFMT_P24BE},  {"P20LE", 0x43141800},
    {"P20BE", 0x43141801},         {"P16LE", 0x43101800},       {"P8BE", 0x43081801},
    {"S8flag", 0x01080842},        // bits 1..7 are not part of the format
    {"S16in32", 0x04102000},       // container wider than the class's: refused
    {"S8in16", 0x02081000},        // likewise
    {"P28", 0x441C2000},           // packed beyond 24 bits: no class
};

constexpr size_t kRandomCount = 1 << 15;

void append(std::vector<unsigned char>& bytes, const void* sample, size_t width) {
    const unsigned char* p = static_cast<const unsigned char*>(sample);
    bytes.insert(bytes.end(), p, p + width);
}

// Source samples: every pattern of 1- and 2-byte samples; for wider ones
// the extremes, patterns near them, and random words; for float the values
// where rounding and saturation decide, ties, non-numbers and random bits.
std::vector<unsigned char> make_inputs(uint32_t sfmt) {
    const size_t width = convert_reference::sample_width(sfmt);
    std::vector<unsigned char> bytes;
    if (width <= 2) {
        for (uint32_t v = 0; v < (1u << (8 * width)); ++v) append(bytes, &v, width);
        return bytes;
    }
    std::mt19937 random(sfmt);
    if (sfmt & ORVA_SFMT_FLOAT) {
        const float inf = std::numeric_limits<float>::infinity();
        std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.0f, 2.5f, -2.5f, 0.5f, -0.5f, 1e-5f, -1e-5f,
                                     1e-30f, -1e-30f, 1e-45f, -1e-45f, inf, -inf,
                                     std::numeric_limits<float>::quiet_NaN(),
                                     -std::numeric_limits<float>::quiet_NaN(),
                                     std::nextafter(1.0f, 0.0f), std::nextafter(-1.0f, 0.0f),
                                     std::nextafter(1.0f, 2.0f), std::nextafter(-1.0f, -2.0f), 3e38f, -3e38f};
        // Ties and near-ties of the rounding at 2^-31 and of the flooring
        // at 16- and 24-bit resolution.
        for (int k = -40; k <= 40; ++k) {
            for (int exponent : {32, 31, 16, 15, 24, 23}) {
                values.push_back(std::ldexp(float(k) + 0.5f, -exponent));
                values.push_back(std::ldexp(float(k), -exponent));
            }
        }
        for (float v : values) append(bytes, &v, 4);
        std::uniform_real_distribution<float> near_range(-1.25f, 1.25f);
        for (size_t i = 0; i < kRandomCount; ++i) {
            float v;
            if (i % 2 == 0) {
                v = near_range(random);
            } else {
                const uint32_t bits = uint32_t(random());
                std::memcpy(&v, &bits, 4);
            }
            append(bytes, &v, 4);
        }
        return bytes;
    }
    const uint32_t extremes[] = {0x00000000, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x00800000, 0x007FFFFF,
                                 0x00FFFFFF, 0xFF800000, 0x00000001, 0x00080000, 0x000FFFFF, 0x00FEDCBA};
    for (uint32_t v : extremes) append(bytes, &v, width);
    for (size_t i = 0; i < kRandomCount; ++i) {
        const uint32_t v = uint32_t(random());
        append(bytes, &v, width);
    }
    return bytes;
}

std::string bytes_hex(const unsigned char* p, size_t n) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        text += kDigits[p[i] >> 4];
        text += kDigits[p[i] & 15];
        text += ' ';
    }
    return text;
}

// Compares count samples; names the first sample that differs.
void expect_samples(const unsigned char* input, size_t in_width, const unsigned char* expected,
                    const unsigned char* actual, size_t out_width, size_t count, const char* how) {
    if (std::memcmp(expected, actual, count * out_width) == 0) return;
    for (size_t i = 0; i < count; ++i) {
        if (std::memcmp(expected + i * out_width, actual + i * out_width, out_width) != 0) {
            ADD_FAILURE() << how << ": sample " << i << " of " << count << ", input "
                          << bytes_hex(input + i * in_width, in_width) << "expected "
                          << bytes_hex(expected + i * out_width, out_width) << "got "
                          << bytes_hex(actual + i * out_width, out_width);
            return;
        }
    }
}

using orva::samples::VectorLevel;

const char* level_name(VectorLevel level) {
    return level == VectorLevel::kAvx2 ? "AVX2" : level == VectorLevel::kSsse3 ? "SSSE3" : "baseline";
}

struct Routine {
    ORVA_CVTPROC proc;
    VectorLevel level;  // the lowest level that selects it
};

// Every routine the selection can give for a pair at the levels this
// processor runs.
std::vector<Routine> selectable_routines(uint32_t src, uint32_t dst) {
    std::vector<Routine> routines;
    const VectorLevel highest = orva::samples::processor_vector_level();
    for (VectorLevel level : {VectorLevel::kBaseline, VectorLevel::kSsse3, VectorLevel::kAvx2}) {
        if (level > highest) break;
        const ORVA_CVTPROC proc = orva::samples::select_converter(src, dst, level);
        if (routines.empty() || routines.back().proc != proc) routines.push_back({proc, level});
    }
    return routines;
}

// One routine against the expected samples: out of place, short runs, in
// place and partly overlapping.
void check_routine(ORVA_CVTPROC proc, uint32_t src_sfmt, uint32_t dst_sfmt, const std::vector<unsigned char>& input,
                   const std::vector<unsigned char>& expected, size_t count) {
    const size_t in_width = convert_reference::sample_width(src_sfmt);
    const size_t out_width = convert_reference::sample_width(dst_sfmt);
    // Out of place, at odd addresses, with guard bytes behind the destination.
    const size_t kGuard = 16;
    std::vector<unsigned char> source(input.size() + 1);
    std::memcpy(&source[1], input.data(), input.size());
    std::vector<unsigned char> output(count * out_width + 3 + kGuard, 0xA5);
    proc(&source[1], src_sfmt >> 16, &output[3], dst_sfmt >> 16, uint32_t(count));
    expect_samples(input.data(), in_width, expected.data(), &output[3], out_width, count, "out of place");
    for (size_t i = 0; i < kGuard; ++i) ASSERT_EQ(output[3 + count * out_width + i], 0xA5) << "written past the end";
    ASSERT_EQ(std::memcmp(&source[1], input.data(), input.size()), 0) << "source changed";

    // Short runs end inside the vector loops and inside the first block.
    for (size_t short_count : {1, 2, 3, 5, 15, 17, 33, 513}) {
        if (short_count > count) break;
        std::vector<unsigned char> small(short_count * out_width + kGuard, 0xA5);
        proc(&source[1], src_sfmt >> 16, small.data(), dst_sfmt >> 16, uint32_t(short_count));
        expect_samples(input.data(), in_width, expected.data(), small.data(), out_width, short_count, "short run");
        for (size_t i = 0; i < kGuard; ++i) ASSERT_EQ(small[short_count * out_width + i], 0xA5) << "written past the end";
    }

    // In place: the destination at the source address, wider or narrower.
    std::vector<unsigned char> buffer(count * std::max(in_width, out_width));
    std::memcpy(buffer.data(), input.data(), input.size());
    proc(buffer.data(), src_sfmt >> 16, buffer.data(), dst_sfmt >> 16, uint32_t(count));
    expect_samples(input.data(), in_width, expected.data(), buffer.data(), out_width, count, "in place");

    // Partly overlapping, the destination below or above the source by
    // a few bytes up to nearly the whole run (three blocks of samples).
    const size_t run = std::min<size_t>(count, 1500);
    const size_t margin = run * 4 + 8;
    std::vector<unsigned char> shared(2 * margin + run * 4);
    const long long in_bytes = (long long)(run * in_width), out_bytes = (long long)(run * out_width);
    for (long long delta : {1LL, 2LL, 3LL, 5LL, 8LL, 13LL, 64LL, 1001LL, in_bytes / 2, in_bytes - 1, out_bytes - 1}) {
        for (long long signed_delta : {-delta, delta}) {
            unsigned char* from = &shared[margin];
            unsigned char* to = from + signed_delta;
            std::memcpy(from, input.data(), run * in_width);
            proc(from, src_sfmt >> 16, to, dst_sfmt >> 16, uint32_t(run));
            const std::string how = "destination " + std::to_string(signed_delta) + " bytes from the source";
            expect_samples(input.data(), in_width, expected.data(), to, out_width, run, how.c_str());
        }
    }
}

class ConvertFromFormat : public testing::TestWithParam<Format> {};

TEST_P(ConvertFromFormat, EveryDestinationMatchesTheReference) {
    const Format src = GetParam();
    const size_t in_width = convert_reference::sample_width(src.sfmt);
    const std::vector<unsigned char> input = in_width ? make_inputs(src.sfmt) : std::vector<unsigned char>();
    const size_t count = in_width ? input.size() / in_width : 0;

    for (const Format& dst : kFormats) {
        SCOPED_TRACE(std::string(src.name) + " -> " + dst.name);
        const Operation operation = convert_reference::expected_operation(src.sfmt, dst.sfmt);
        const ORVA_CVTPROC proc = ORVA_Cvt_ASCSelectProc(src.sfmt, dst.sfmt);
        if (operation == Operation::kNone) {
            EXPECT_EQ(proc, nullptr);
            continue;
        }
        ASSERT_NE(proc, nullptr);
        const size_t out_width = convert_reference::sample_width(dst.sfmt);

        std::vector<unsigned char> expected(count * out_width);
        for (size_t i = 0; i < count; ++i) {
            convert_reference::convert_sample(operation, src.sfmt, &input[i * in_width], dst.sfmt,
                                              &expected[i * out_width]);
        }
        for (const Routine& routine : selectable_routines(src.sfmt, dst.sfmt)) {
            SCOPED_TRACE(level_name(routine.level));
            check_routine(routine.proc, src.sfmt, dst.sfmt, input, expected, count);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, ConvertFromFormat, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

// Every routine of the matrix is reached by some pair of the corpus, so the
// sweep above has run each of them against the reference.
TEST(ConvertSelection, TheCorpusReachesEveryRoutineOfTheMatrix) {
    std::set<ORVA_CVTPROC> selected;
    for (const Format& src : kFormats) {
        for (const Format& dst : kFormats) {
            for (VectorLevel level : {VectorLevel::kBaseline, VectorLevel::kSsse3, VectorLevel::kAvx2})
                selected.insert(orva::samples::select_converter(src.sfmt, dst.sfmt, level));
        }
    }
    for (int row = 0; row < orva::samples::kMatrixSize; ++row) {
        for (int column = 0; column < orva::samples::kMatrixSize; ++column) {
            for (const auto* matrix : {&orva::samples::kConverterMatrix, &orva::samples::kPackedConverterMatrixSsse3,
                                       &orva::samples::kConverterMatrixAvx2}) {
                const ORVA_CVTPROC cell = (*matrix)[row][column];
                if (cell) {
                    EXPECT_TRUE(selected.count(cell)) << "cell " << row << ", " << column;
                }
            }
        }
    }
}

// The export gives the routines of the highest level the processor runs.
TEST(ConvertSelection, TheExportChoosesByTheProcessor) {
    const VectorLevel level = orva::samples::processor_vector_level();
    std::printf("  vector level of this processor: %s\n", level_name(level));
    for (const Format& src : kFormats)
        for (const Format& dst : kFormats)
            EXPECT_EQ(ORVA_Cvt_ASCSelectProc(src.sfmt, dst.sfmt), orva::samples::select_converter(src.sfmt, dst.sfmt, level))
                << src.name << " -> " << dst.name;
}

TEST(ConvertSelection, NamedPairs) {
    const auto baseline = [](uint32_t src, uint32_t dst) {
        return orva::samples::select_converter(src, dst, VectorLevel::kBaseline);
    };
    using orva::samples::kConverterMatrix;
    EXPECT_EQ(baseline(ORVA_SFMT_F32, ORVA_SFMT_F32), kConverterMatrix[0][9]);
    EXPECT_EQ(baseline(ORVA_SFMT_S8, ORVA_SFMT_U8), kConverterMatrix[4][1]);
    EXPECT_EQ(baseline(ORVA_SFMT_U8, ORVA_SFMT_S8), kConverterMatrix[8][1]);
    EXPECT_EQ(baseline(ORVA_SFMT_S24, ORVA_SFMT_P24LE), kConverterMatrix[6][2]);
    EXPECT_EQ(baseline(ORVA_SFMT_S24, ORVA_SFMT_P24BE), kConverterMatrix[6][3]);
    EXPECT_EQ(baseline(ORVA_SFMT_P24LE, ORVA_SFMT_S24), kConverterMatrix[10][1]);
    EXPECT_EQ(baseline(ORVA_SFMT_P24BE, ORVA_SFMT_S24), kConverterMatrix[11][1]);
    EXPECT_EQ(baseline(ORVA_SFMT_P24BE, ORVA_SFMT_P24LE), kConverterMatrix[11][3]);
    EXPECT_EQ(baseline(ORVA_SFMT_S16, ORVA_SFMT_F32), kConverterMatrix[5][9]);
    EXPECT_EQ(baseline(ORVA_SFMT_F32, ORVA_SFMT_S16), kConverterMatrix[9][5]);
    EXPECT_EQ(baseline(ORVA_SFMT_F32, ORVA_SFMT_S32), kConverterMatrix[9][7]);

    // No cell, no class, or not a valid format.
    EXPECT_EQ(ORVA_Cvt_ASCSelectProc(ORVA_SFMT_S16, 0x04102000), nullptr);
    EXPECT_EQ(ORVA_Cvt_ASCSelectProc(ORVA_SFMT_P24LE, 0x81180800), nullptr);
    EXPECT_EQ(ORVA_Cvt_ASCSelectProc(ORVA_SFMT_F64, ORVA_SFMT_F32), nullptr);
    EXPECT_EQ(ORVA_Cvt_ASCSelectProc(ORVA_SFMT_F32, ORVA_SFMT_F64), nullptr);
    EXPECT_EQ(ORVA_Cvt_ASCSelectProc(0, 0), nullptr);
}

// A packed source of 16 bits meets a 2-byte destination of the same bits:
// the 4-byte word routine would write twice the destination's size.
TEST(ConvertSelection, PackedToNarrowSameBitsUsesTheGeneralConverter) {
    EXPECT_EQ(orva::samples::select_converter(0x43101800, ORVA_SFMT_S16, VectorLevel::kBaseline), orva::samples::kConverterMatrix[10][5]);
    EXPECT_EQ(orva::samples::select_converter(0x43081801, ORVA_SFMT_S8, VectorLevel::kBaseline), orva::samples::kConverterMatrix[11][4]);
}

// Words that differ only in bits no operation examines are one format.
TEST(ConvertSelection, UnexaminedBitsDoNotMakeAnotherFormat) {
    EXPECT_EQ(ORVA_Cvt_ASCSelectProc(ORVA_SFMT_S8, 0x01080842), orva::samples::kConverterMatrix[0][4]);
    EXPECT_EQ(ORVA_Cvt_ASCSelectProc(ORVA_SFMT_U8, 0x810808FE), orva::samples::kConverterMatrix[0][8]);
    EXPECT_EQ(ORVA_Cvt_ASCSelectProc(ORVA_SFMT_S16, 0x02101001), orva::samples::kConverterMatrix[0][5]);
}

template <typename Out, typename In>
std::vector<Out> convert_values(uint32_t src_fmt, const std::vector<In>& in, uint32_t dst_fmt) {
    std::vector<Out> out(in.size());
    EXPECT_EQ(ORVA_Cvt_ASCAnyToAny2(src_fmt, in.data(), dst_fmt, out.data(), uint32_t(in.size()), nullptr), 1u);
    return out;
}

TEST(ConvertValues, IntegerAndFloatEdges) {
    EXPECT_EQ(convert_values<float>(ORVA_SFMT_S16, std::vector<int16_t>{-32768, 16384, 32767}, ORVA_SFMT_F32),
              (std::vector<float>{-1.0f, 0.5f, 32767.0f / 32768.0f}));
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(convert_values<int16_t>(ORVA_SFMT_F32,
                                      std::vector<float>{1.0f, -1.0f, 2.5f, 0.5f, -0.00001f, 0.00001f, nan, inf, -inf},
                                      ORVA_SFMT_S16),
              (std::vector<int16_t>{32767, -32768, 32767, 16384, -1, 0, -32768, 32767, -32768}));
    EXPECT_EQ(convert_values<int8_t>(ORVA_SFMT_S16, std::vector<int16_t>{32767, -128, -257}, ORVA_SFMT_S8),
              (std::vector<int8_t>{127, -1, -2}));
    EXPECT_EQ(convert_values<int16_t>(ORVA_SFMT_U8, std::vector<uint8_t>{0, 128, 255}, ORVA_SFMT_S16),
              (std::vector<int16_t>{-32768, 0, 32512}));
    EXPECT_EQ(convert_values<uint8_t>(ORVA_SFMT_S8, std::vector<int8_t>{-128, 0, 127}, ORVA_SFMT_U8),
              (std::vector<uint8_t>{0, 128, 255}));
    // Float rounds once at 32 bits (ties to even), then floors to the destination.
    EXPECT_EQ(convert_values<int32_t>(ORVA_SFMT_F32, std::vector<float>{0x1p-32f, 0x3p-32f, -0x1p-32f, -0x3p-32f},
                                      ORVA_SFMT_S32),
              (std::vector<int32_t>{0, 2, 0, -2}));
}

TEST(ConvertValues, PackedByteOrders) {
    const uint32_t word = 0x00FEDCBA;
    unsigned char packed[3];
    ASSERT_EQ(ORVA_Cvt_ASCAnyToAny2(ORVA_SFMT_S24, &word, ORVA_SFMT_P24LE, packed, 1, nullptr), 1u);
    EXPECT_EQ(bytes_hex(packed, 3), "BA DC FE ");
    const unsigned char big_endian[6] = {1, 2, 3, 4, 5, 6};
    unsigned char little_endian[6];
    ASSERT_EQ(ORVA_Cvt_ASCAnyToAny2(ORVA_SFMT_P24BE, big_endian, ORVA_SFMT_P24LE, little_endian, 2, nullptr), 1u);
    EXPECT_EQ(bytes_hex(little_endian, 6), "03 02 01 06 05 04 ");
}

// Writers store a sample masked to its bits (12-bit -1 is 0x0FFF); readers
// take the low bits as a two's complement number.
TEST(ConvertValues, NarrowContainersReadTheirBitsAsSigned) {
    EXPECT_EQ(convert_values<int16_t>(0x020C1000, std::vector<uint16_t>{0x0FFF, 0x0800, 0x07FF}, ORVA_SFMT_S16),
              (std::vector<int16_t>{-16, -32768, 32752}));
    EXPECT_EQ(convert_values<int8_t>(0x81050800, std::vector<uint8_t>{0x00, 0x10, 0x1F}, ORVA_SFMT_S8),
              (std::vector<int8_t>{-128, 0, 120}));
}

TEST(ConvertValues, InPlaceEqualsOutOfPlace) {
    std::vector<int16_t> samples(100);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(i * 655 - 32768);
    const std::vector<float> expected = convert_values<float>(ORVA_SFMT_S16, samples, ORVA_SFMT_F32);

    unsigned char buffer[400];
    std::memcpy(buffer, samples.data(), 200);
    ASSERT_EQ(ORVA_Cvt_ASCAnyToAny2(ORVA_SFMT_S16, buffer, ORVA_SFMT_F32, buffer, 100, nullptr), 1u);
    EXPECT_EQ(std::memcmp(buffer, expected.data(), 400), 0);

    // And back, narrowing inside the same buffer.
    ASSERT_EQ(ORVA_Cvt_ASCAnyToAny2(ORVA_SFMT_F32, buffer, ORVA_SFMT_S16, buffer, 100, nullptr), 1u);
    EXPECT_EQ(std::memcmp(buffer, samples.data(), 200), 0);
}

TEST(ConvertAnyToAny, RefusalsTouchNothing) {
    int16_t in[4] = {1, 2, 3, 4};
    float out[4] = {7, 7, 7, 7};
    EXPECT_EQ(ORVA_Cvt_ASCAnyToAny2(ORVA_SFMT_S16, in, ORVA_SFMT_F32, out, 0, nullptr), 0u);
    EXPECT_EQ(ORVA_Cvt_ASCAnyToAny2(ORVA_SFMT_S16, nullptr, ORVA_SFMT_F32, out, 4, nullptr), 0u);
    EXPECT_EQ(ORVA_Cvt_ASCAnyToAny2(ORVA_SFMT_S16, in, ORVA_SFMT_F32, nullptr, 4, nullptr), 0u);
    EXPECT_EQ(ORVA_Cvt_ASCAnyToAny2(ORVA_SFMT_S16, in, 0x04102000, out, 4, nullptr), 0u);
    for (float v : out) EXPECT_EQ(v, 7.0f);
}

TEST(ConvertAnyToAny, AGivenRoutineIsUsedWithoutLookingAtTheFormats) {
    const int16_t in[2] = {16384, -16384};
    float out[2] = {};
    const ORVA_CVTPROC s16_to_f32 = ORVA_Cvt_ASCSelectProc(ORVA_SFMT_S16, ORVA_SFMT_F32);
    // Nonsense format words: only their valid bits reach the routine.
    ASSERT_EQ(ORVA_Cvt_ASCAnyToAny2(0x00100000, in, 0x00200000, out, 2, s16_to_f32), 1u);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], -0.5f);
}

// Plug-ins call routines directly. Only the low byte of a bits argument is
// read, and 0 or more bits than the class holds mean all of them; null
// pointers are ignored and leave the other buffer as it was.
TEST(ConvertRoutines, AbsurdArgumentsGiveTheDocumentedResults) {
    const ORVA_CVTPROC proc = ORVA_Cvt_ASCSelectProc(ORVA_SFMT_S16, ORVA_SFMT_F32);
    const int16_t in[3] = {1, -1, 32767};
    const float expected[3] = {1.0f / 32768, -1.0f / 32768, 32767.0f / 32768};
    const struct {
        uint32_t src_bits, dst_bits;
    } absurd[] = {{0, 0xFF}, {200, 0}, {0x1010, 0x7720}, {0xFFFFFFFF, 0xFFFFFFFF}};
    for (const auto& bits : absurd) {
        float out[3] = {};
        proc(in, bits.src_bits, out, bits.dst_bits, 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], expected[i]) << bits.src_bits << " / " << bits.dst_bits;
    }
    float untouched[3] = {7, 7, 7};
    proc(nullptr, 16, untouched, 32, 3);
    for (float v : untouched) EXPECT_EQ(v, 7.0f);
    int16_t source[3] = {1, 2, 3};
    proc(source, 16, nullptr, 32, 3);
    EXPECT_EQ(source[2], 3);

    // Every routine of the matrix: absurd bits give what the class's full
    // bit count gives. Valid bits a class holds, by class (rows 1..3 are
    // empty; columns 1..3 keep the source's bits).
    const unsigned kFullBits[orva::samples::kMatrixSize] = {0, 0, 0, 0, 8, 16, 32, 32, 8, 32, 24, 24};
    unsigned char input[16];
    for (unsigned i = 0; i < sizeof input; ++i) input[i] = uint8_t(i * 37 + 11);
    for (int row = 0; row < orva::samples::kMatrixSize; ++row) {
        for (int column = 0; column < orva::samples::kMatrixSize; ++column) {
            const ORVA_CVTPROC cell = orva::samples::kConverterMatrix[row][column];
            if (!cell) continue;
            SCOPED_TRACE(testing::Message() << "cell " << row << ", " << column);
            const unsigned src_full = kFullBits[row];
            const unsigned dst_full = column <= 3 ? src_full : kFullBits[column];
            unsigned char reference[16] = {};
            cell(input, src_full, reference, dst_full, 4);
            for (uint32_t bits : {0u, 0xFFu, 0x100u}) {
                unsigned char out[16] = {};
                cell(input, bits, out, bits, 4);
                EXPECT_EQ(std::memcmp(out, reference, sizeof out), 0) << "bits argument " << bits;
            }
        }
    }
}

TEST(ConvertServices, SlotsHoldTheExports) {
    ORVA_INSTANCE* ins = ORVA_Initialize(0);
    ASSERT_NE(ins, nullptr);
    EXPECT_EQ(ins->Cvt_ASCSelectProc, &ORVA_Cvt_ASCSelectProc);
    EXPECT_EQ(ins->Cvt_ASCAnyToAny2, &ORVA_Cvt_ASCAnyToAny2);
    ORVA_CloseHandle(ins);
}

}  // namespace
