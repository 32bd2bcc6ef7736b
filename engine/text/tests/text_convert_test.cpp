// The conversion table between the families, surrogates, sizes in and out,
// and refusals.
#include <cstring>
#include <string>

#include "text_fixture.h"

namespace {

using namespace text_test;

// A Latin letter, a Chinese character and a character beyond the BMP.
const std::vector<uint32_t> kPoints = {0x41, 0x4E2D, 0x1F600};

// One type of each family, UTF-8 standing for the code pages.
const uint32_t kFamilies[] = {ORVA_TEXT_UTF16LE, ORVA_TEXT_UTF16BE, ORVA_TEXT_UTF32LE, ORVA_TEXT_UTF32BE,
                              ORVA_TEXT_UTF8};

class ConvertTest : public TextTest {};

TEST_F(ConvertTest, EveryFamilyPairConvertsBmpAndSupplementaryCharacters) {
    for (uint32_t from : kFamilies) {
        for (uint32_t to : kFamilies) {
            SCOPED_TRACE("from " + std::to_string(from) + " to " + std::to_string(to));
            const uint32_t to_element = ORVA_Text_GetElemSize(to);
            const Bytes source = encode(kPoints, from);
            const Bytes expected = encode(kPoints, to);

            // Up to the terminator: the size counts the result's terminator.
            const Bytes terminated = with_terminator(source, 4);
            uint32_t size = 0;
            void* block = ORVA_Text_EncodingEx(terminated.data(), from, to, &size);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(size, expected.size() + to_element);
            EXPECT_EQ(take(block, size), with_terminator(expected, to_element));

            // A size in bytes: no terminator needed nor counted, yet one follows.
            block = ORVA_Text_Encoding3(source.data(), uint32_t(source.size()), from, to, &size);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(size, expected.size());
            EXPECT_EQ(ORVA_Text_Length(block, to), expected.size() / to_element);
            EXPECT_EQ(take(block, size), expected);

            block = ORVA_Text_Encoding(terminated.data(), from, to);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(ORVA_Text_Size(block, to), expected.size() + to_element);
            ORVA_Text_Release(block);
        }
    }
}

TEST_F(ConvertTest, KnownResults) {
    struct Case {
        Bytes source;
        uint32_t from;
        uint32_t to;
        Bytes result;  // terminator included
    };
    const Case cases[] = {
        {{0x41, 0x00, 0x00, 0x00}, 6, 7, {0x00, 0x41, 0x00, 0x00}},
        {{0x3D, 0xD8, 0x00, 0xDE, 0x00, 0x00}, 6, 8, {0x00, 0xF6, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
        // lone surrogates have no UTF-32 form
        {{0x3D, 0xD8, 0x41, 0x00, 0x00, 0x00}, 6, 8, {0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {{0x00, 0xDE, 0x3D, 0xD8, 0x00, 0x00}, 6, 9, {0x00, 0x00, 0x00, 0x00}},
        {{0xD8, 0x3D, 0x00, 0x41, 0x00, 0x00}, 7, 9, {0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0x00}},
        // beyond UTF-16's reach: a middle dot
        {{0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00}, 8, 6, {0xB7, 0x00, 0x00, 0x00}},
        {{0x00, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 9, 3, {0xC2, 0xB7, 0x00}},
        // within one family nothing is checked: UTF-32 is copied or swapped as it is
        {{0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00}, 8, 9, {0x00, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {{0x00, 0xD8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 8, 8, {0x00, 0xD8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        // a lone surrogate keeps its unit between the UTF-16 byte orders
        {{0x3D, 0xD8, 0x00, 0x00}, 6, 7, {0xD8, 0x3D, 0x00, 0x00}},
        // a surrogate code point in UTF-32 becomes one unit
        {{0x00, 0xDC, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 8, 6, {0x00, 0xDC, 0x00, 0x00}},
        // an empty text is its terminator
        {{0x00, 0x00, 0x00, 0x00}, 8, 3, {0x00}},
        {{0x00}, 3, 9, {0x00, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.source) + " from " + std::to_string(c.from) + " to " +
                     std::to_string(c.to));
        uint32_t size = 0;
        void* block = ORVA_Text_EncodingEx(c.source.data(), c.from, c.to, &size);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(size, c.result.size());
        EXPECT_EQ(take(block, size), c.result);
    }
}

TEST_F(ConvertTest, Encoding3TakesWholeElementsOfTheSizeOnly) {
    // Seven bytes of UTF-16: three units, the odd byte left unread.
    const unsigned char utf16[] = {0x41, 0x00, 0x42, 0x00, 0x43, 0x00, 0x44};
    uint32_t size = 0;
    void* block = ORVA_Text_Encoding3(utf16, 7, 6, 3, &size);
    EXPECT_EQ(take(block, size), (Bytes{'A', 'B', 'C'}));

    // Eleven bytes of UTF-32: two code points.
    const unsigned char utf32[] = {0x41, 0, 0, 0, 0x42, 0, 0, 0, 0x43, 0, 0};
    block = ORVA_Text_Encoding3(utf32, 11, 8, 6, &size);
    EXPECT_EQ(take(block, size), (Bytes{0x41, 0, 0x42, 0}));

    // A terminator inside the size is converted like any element.
    const unsigned char inner[] = {'A', 0, 'B'};
    block = ORVA_Text_Encoding3(inner, 3, 3, 6, &size);
    EXPECT_EQ(take(block, size), (Bytes{0x41, 0, 0, 0, 0x42, 0}));

    // Less than one element: an empty, terminated result.
    block = ORVA_Text_Encoding3(utf32, 3, 9, 6, &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(ORVA_Text_Length(block, 6), 0u);
    ORVA_Text_Release(block);
}

TEST_F(ConvertTest, EncodingUseBOMTakesTheTypeFromTheMarkAndConvertsItToo) {
    struct Case {
        Bytes data;
        uint32_t default_type;
        uint32_t to;
        Bytes result;  // terminator included
    };
    const Case cases[] = {
        // the mark is a character like any other: U+FEFF in the target
        {{0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00}, 3, 3, {0xEF, 0xBB, 0xBF, 0x41, 0x00}},
        {{0xFE, 0xFF, 0x00, 0x41, 0x00, 0x00}, 6, 6, {0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00}},
        {{0x00, 0x00, 0xFE, 0xFF, 0x00, 0x00, 0x00, 0x41}, 3, 7, {0xFE, 0xFF, 0x00, 0x41, 0x00, 0x00}},
        {{0xEF, 0xBB, 0xBF, 0x41, 0x00}, 6, 6, {0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00}},
        // no mark: the default type
        {{0x41, 0x00, 0x42, 0x00}, 6, 3, {0x41, 0x42, 0x00}},
        {{0x41, 0x42}, 3, 6, {0x41, 0x00, 0x42, 0x00, 0x00, 0x00}},
        // the text ends at its terminator within the data...
        {{0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00, 0x42, 0x00}, 3, 3, {0xEF, 0xBB, 0xBF, 0x41, 0x00}},
        // ...or where the data ends, the odd byte left out
        {{0xFF, 0xFE, 0x41, 0x00, 0x42}, 3, 6, {0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.data));
        // Copied into a block of exactly its size, so a read past it shows.
        Bytes exact(c.data);
        uint32_t size = 0;
        void* block = ORVA_Text_EncodingUseBOM(exact.data(), uint32_t(exact.size()), c.default_type, c.to, &size);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(size, c.result.size());
        EXPECT_EQ(take(block, size), c.result);
    }
}

TEST_F(ConvertTest, NullTextsAndUnknownTypesGiveNoResult) {
    const unsigned char text[] = {0x41, 0, 0, 0};
    uint32_t size = 77;
    EXPECT_EQ(ORVA_Text_Encoding(nullptr, 6, 3), nullptr);
    EXPECT_EQ(ORVA_Text_EncodingEx(nullptr, 6, 3, &size), nullptr);
    EXPECT_EQ(size, 0u);
    for (uint32_t bad : {10u, 0xFFFFFFFFu}) {
        size = 77;
        EXPECT_EQ(ORVA_Text_Encoding(text, bad, 3), nullptr);
        EXPECT_EQ(ORVA_Text_Encoding(text, 3, bad), nullptr);
        EXPECT_EQ(ORVA_Text_EncodingEx(text, bad, 6, &size), nullptr);
        EXPECT_EQ(ORVA_Text_Encoding3(text, 4, 6, bad, &size), nullptr);
        EXPECT_EQ(ORVA_Text_EncodingUseBOM(text, 4, bad, 6, &size), nullptr);
        EXPECT_EQ(size, 0u);
    }
    EXPECT_EQ(ORVA_Text_Encoding3(nullptr, 4, 6, 3, &size), nullptr);
    EXPECT_EQ(ORVA_Text_EncodingUseBOM(nullptr, 4, 6, 3, &size), nullptr);
    ORVA_Text_Release(nullptr);
}

TEST_F(ConvertTest, SizesBeyondAThirtyTwoBitResultAreRefusedBeforeReading) {
    // 2^32 - 1 bytes of UTF-8 could need twice that as UTF-16 and four times
    // as UTF-32; the one byte behind the pointer must be all that is read.
    const unsigned char one[] = {0x41};
    struct Case {
        uint32_t size;
        uint32_t from;
        uint32_t to;
    };
    const Case cases[] = {
        {0xFFFFFFFFu, 3, 8}, {0xFFFFFFFFu, 0, 6}, {0xFFFFFFFCu, 8, 6}, {0xFFFFFFFEu, 6, 3}, {0xFFFFFFFEu, 7, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        uint32_t size = 77;
        EXPECT_EQ(ORVA_Text_Encoding3(one, c.size, c.from, c.to, &size), nullptr);
        EXPECT_EQ(size, 0u);
    }
}

TEST_F(ConvertTest, PluginsReachTheConverterThroughTheServiceTable) {
    EXPECT_EQ(instance->Text_ToUnicodeS, &ORVA_Text_ToUnicodeS);
    EXPECT_EQ(instance->Text_ToSystemS, &ORVA_Text_ToSystemS);
    EXPECT_EQ(instance->Text_CheckBOM, &ORVA_Text_CheckBOM);
    EXPECT_EQ(instance->Text_WriteBOM, &ORVA_Text_WriteBOM);
    EXPECT_EQ(instance->Text_PutBOM, &ORVA_Text_PutBOM);
    EXPECT_EQ(instance->Text_EraseBOM, &ORVA_Text_EraseBOM);
    EXPECT_EQ(instance->Text_EncodingUseBOM, &ORVA_Text_EncodingUseBOM);
    EXPECT_EQ(instance->Text_GetBOMSize, &ORVA_Text_GetBOMSize);
    EXPECT_EQ(instance->Text_FindCoderByType, &ORVA_Text_FindCoderByType);
    EXPECT_EQ(instance->Text_Encoding, &ORVA_Text_Encoding);
    EXPECT_EQ(instance->Text_EncodingEx, &ORVA_Text_EncodingEx);
    EXPECT_EQ(instance->Text_Encoding3, &ORVA_Text_Encoding3);
    EXPECT_EQ(instance->Text_Length, &ORVA_Text_Length);
    EXPECT_EQ(instance->Text_Size, &ORVA_Text_Size);
    EXPECT_EQ(instance->Text_SizeToLength, &ORVA_Text_SizeToLength);
    EXPECT_EQ(instance->Text_LengthToSize, &ORVA_Text_LengthToSize);
    EXPECT_EQ(instance->Text_Release, &ORVA_Text_Release);

    const unsigned char utf8[] = {'A', 0};
    uint32_t size = 0;
    void* block = instance->Text_EncodingEx(utf8, ORVA_TEXT_UTF8, ORVA_TEXT_UTF16BE, &size);
    EXPECT_EQ(Bytes(static_cast<unsigned char*>(block), static_cast<unsigned char*>(block) + size),
              (Bytes{0, 'A', 0, 0}));
    instance->Text_Release(block);
}

}  // namespace
