// The coder table, element and mark sizes, and text lengths and sizes per type.
#include <string>

#include "text_fixture.h"

namespace {

using namespace text_test;

// Widens unit by unit, so it is only right for ASCII names.
std::basic_string<ORVA_WCHAR> wide(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// One expected row of the coder table: the type index, the code FindCoderByType reports, the
// display name, and the element and mark sizes in bytes.
struct Coder {
    uint32_t type;
    int32_t code;
    const char* name;
    uint32_t element;
    uint32_t mark;
};

// Rows run in type order 0 to 9. Names are compared whole, so trailing spaces must match exactly.
// The Unicode types carry negative codes, and both OS default types carry code 0.
const Coder kCoders[] = {
    {0, 936, "ANSI/OEM-Simplified Chinese (PRC, Singapore) ", 1, 0},
    {1, 950, "ANSI/OEM-Traditional Chinese (Taiwan; Hong Kong SAR, PRC)", 1, 0},
    {2, 65000, "Unicode UTF-7 ", 1, 0},
    {3, 65001, "Unicode UTF-8", 1, 3},
    {4, 0, "OS Default", 1, 0},
    {5, 0, "OS Default", 1, 0},
    {6, -1, "Unicode UTF-16 Little Endian", 2, 2},
    {7, -2, "Unicode UTF-16 Big Endian", 2, 2},
    {8, -3, "Unicode UTF-32 Little Endian", 4, 4},
    {9, -4, "Unicode UTF-32 Big Endian", 4, 4},
};

TEST(CoderTable, EveryTypeHasItsCodeNameElementAndMarkSize) {
    for (const Coder& c : kCoders) {
        SCOPED_TRACE(c.type);
        const ORVA_TEXT_CODER* coder = ORVA_Text_FindCoderByType(c.type);
        ASSERT_NE(coder, nullptr);
        EXPECT_EQ(coder->Code, c.code);
        ASSERT_NE(coder->Name, nullptr);
        EXPECT_EQ(std::basic_string<ORVA_WCHAR>(coder->Name), wide(c.name));
        ASSERT_NE(coder->Text, nullptr);
        EXPECT_EQ(coder->Text[0], 0);
        EXPECT_EQ(ORVA_Text_GetElemSize(c.type), c.element);
        EXPECT_EQ(ORVA_Text_GetBOMSize(c.type), c.mark);
    }
}

// Type 10 is one past the table. Unknown types have no coder, yet element size falls back to 1 and
// mark size to 0.
TEST(CoderTable, TypesPastTheTableHaveNoEntry) {
    EXPECT_EQ(ORVA_Text_FindCoderByType(10), nullptr);
    EXPECT_EQ(ORVA_Text_FindCoderByType(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(ORVA_Text_GetElemSize(10), 1u);
    EXPECT_EQ(ORVA_Text_GetBOMSize(10), 0u);
}

// One type of each element size (1, 2 and 4 bytes); the same four zero bytes end a text of any of
// them.
TEST(CoderTable, TheTerminatorIsFourZeroBytesForEveryType) {
    for (uint32_t type : {0u, 6u, 9u}) {
        const unsigned char* zero = static_cast<const unsigned char*>(ORVA_Text_GetNullTerminate(type));
        ASSERT_NE(zero, nullptr);
        EXPECT_EQ(Bytes(zero, zero + 4), Bytes(4, 0));
    }
}

TEST(TextLength, CountsElementsBeforeTheTerminatorOfEachSize) {
    // "AB" in each element size; the UTF-16 and UTF-32 forms hold zero
    // bytes that are not terminators.
    const unsigned char ansi[] = {'A', 'B', 0};
    // As type 3 this is read byte by byte: "A" then a zero, so length 1 and size 2 with the
    // terminator, as the last case checks.
    const unsigned char utf16[] = {'A', 0, 'B', 0, 0, 0};
    // Laid out big-endian. Read as type 8 each element is still nonzero, so the length is 2 in
    // both byte orders.
    const unsigned char utf32[] = {0, 0, 0, 'A', 0, 0, 0, 'B', 0, 0, 0, 0};
    struct Case {
        const void* text;
        uint32_t type;
        uint32_t length;
        uint32_t size;
    };
    const Case cases[] = {
        {ansi, 0, 2, 3}, {ansi, 3, 2, 3}, {utf16, 6, 2, 6}, {utf16, 7, 2, 6}, {utf32, 9, 2, 12}, {utf32, 8, 2, 12},
        {utf16, 3, 1, 2},  // read byte by byte, "A" ends at the first zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(ORVA_Text_Length(c.text, c.type), c.length);
        EXPECT_EQ(ORVA_Text_Size(c.text, c.type), c.size);
    }
}

TEST(TextLength, NullTextAndUnknownTypesGiveZero) {
    const unsigned char text[] = {'A', 0, 0, 0};
    EXPECT_EQ(ORVA_Text_Length(nullptr, 6), 0u);
    EXPECT_EQ(ORVA_Text_Size(nullptr, 6), 0u);
    // Unlike GetElemSize, which falls back to 1, length and size give 0 for a type past the table.
    EXPECT_EQ(ORVA_Text_Length(text, 10), 0u);
    EXPECT_EQ(ORVA_Text_Size(text, 10), 0u);
    EXPECT_EQ(ORVA_Text_SizeToLength(8, 10), 0u);
    EXPECT_EQ(ORVA_Text_LengthToSize(8, 10), 0u);
}

TEST(TextLength, SizesAndLengthsConvertByElementSize) {
    struct Case {
        uint32_t type;
        uint32_t size;
        uint32_t length;
        uint32_t back;
    };
    // Sizes divide by the element size, rounding down, and lengths multiply back: type 7 takes 7
    // bytes to 3 units and 6 bytes, and type 8 takes 10 bytes to 2 points and 8 bytes.
    const Case cases[] = {
        {3, 7, 7, 7},   {6, 8, 4, 8},   {7, 7, 3, 6},  // an odd byte is no element
        {8, 10, 2, 8},  {9, 12, 3, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(ORVA_Text_SizeToLength(c.size, c.type), c.length);
        EXPECT_EQ(ORVA_Text_LengthToSize(c.length, c.type), c.back);
    }
    // A product of 2^32 or more gives 0: 0x40000000 times 4 and 0x80000000 times 2 both reach
    // 2^32, while 0x3FFFFFFF times 4 is 0xFFFFFFFC and still fits.
    EXPECT_EQ(ORVA_Text_LengthToSize(0x40000000u, 8), 0u) << "4 GiB does not fit a 32-bit size";
    EXPECT_EQ(ORVA_Text_LengthToSize(0x3FFFFFFFu, 8), 0xFFFFFFFCu);
    EXPECT_EQ(ORVA_Text_LengthToSize(0x80000000u, 6), 0u);
    EXPECT_EQ(ORVA_Text_LengthToSize(0xFFFFFFFFu, 0), 0xFFFFFFFFu);
}

}  // namespace
