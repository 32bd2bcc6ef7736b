// Code pages through the platform's converter: Chinese text through 936, 950,
// UTF-7 and UTF-8 and back, and between two code pages.
#include <string>

#include "text_fixture.h"

namespace {

using namespace text_test;

// "中文" as UTF-16 LE, terminated.
const Bytes kChineseUtf16 = {0x2D, 0x4E, 0x87, 0x65, 0x00, 0x00};

class CodePageTest : public TextTest {
protected:
    Bytes convert(const Bytes& text, uint32_t from, uint32_t to) {
        uint32_t size = 0;
        void* block = ORVA_Text_EncodingEx(text.data(), from, to, &size);
        EXPECT_NE(block, nullptr);
        return take(block, size);
    }
};

TEST_F(CodePageTest, ChineseTextGoesThereAndBack) {
    struct Case {
        uint32_t type;
        Bytes bytes;  // terminator included
    };
    const Case cases[] = {
        {ORVA_TEXT_CP936, {0xD6, 0xD0, 0xCE, 0xC4, 0x00}},
        {ORVA_TEXT_CP950, {0xA4, 0xA4, 0xA4, 0xE5, 0x00}},
        {ORVA_TEXT_UTF8, {0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(convert(kChineseUtf16, ORVA_TEXT_UTF16LE, c.type), c.bytes);
        EXPECT_EQ(convert(c.bytes, c.type, ORVA_TEXT_UTF16LE), kChineseUtf16);
    }
}

TEST_F(CodePageTest, Utf7WritesBase64AndReadsItBack) {
    const Bytes utf7 = convert(kChineseUtf16, ORVA_TEXT_UTF16LE, ORVA_TEXT_UTF7);
    const std::string text(utf7.begin(), utf7.end());
    EXPECT_EQ(text.substr(0, 7), "+Ti1lhw") << text;
    EXPECT_EQ(convert(utf7, ORVA_TEXT_UTF7, ORVA_TEXT_UTF16LE), kChineseUtf16);

    // Direct characters around a base64 run.
    const Bytes mixed = {'A', 0x00, 0x2D, 0x4E, 'B', 0x00, 0x00, 0x00};
    EXPECT_EQ(convert(convert(mixed, ORVA_TEXT_UTF16LE, ORVA_TEXT_UTF7), ORVA_TEXT_UTF7, ORVA_TEXT_UTF16LE), mixed);
}

TEST_F(CodePageTest, OneCodePageToAnotherGoesThroughUtf16) {
    EXPECT_EQ(convert({0xD6, 0xD0, 0xCE, 0xC4, 0x00}, ORVA_TEXT_CP936, ORVA_TEXT_CP950),
              (Bytes{0xA4, 0xA4, 0xA4, 0xE5, 0x00}));
    EXPECT_EQ(convert({0xA4, 0xA4, 0xA4, 0xE5, 0x00}, ORVA_TEXT_CP950, ORVA_TEXT_UTF8),
              (Bytes{0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87, 0x00}));
    // The Chinese text in UTF-32, through 936.
    EXPECT_EQ(convert({0xD6, 0xD0, 0xCE, 0xC4, 0x00}, ORVA_TEXT_CP936, ORVA_TEXT_UTF32BE),
              (Bytes{0, 0, 0x4E, 0x2D, 0, 0, 0x65, 0x87, 0, 0, 0, 0}));
}

TEST_F(CodePageTest, TheSystemsOwnCodePageCarriesAscii) {
    const Bytes ascii = {'H', 'o', 'r', 'a', 'v', 'o', 'x', 0};
    const Bytes utf16 = {'H', 0, 'o', 0, 'r', 0, 'a', 0, 'v', 0, 'o', 0, 'x', 0, 0, 0};
    for (uint32_t type : {ORVA_TEXT_OS_DEFAULT, ORVA_TEXT_OS_DEFAULT2}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(convert(utf16, ORVA_TEXT_UTF16LE, type), ascii);
        EXPECT_EQ(convert(ascii, type, ORVA_TEXT_UTF16LE), utf16);
    }
}

TEST_F(CodePageTest, InvalidInputBecomesReplacementCharacters) {
    // A byte UTF-8 never uses, before a letter.
    EXPECT_EQ(convert({0xFF, 'A', 0x00}, ORVA_TEXT_UTF8, ORVA_TEXT_UTF16LE), (Bytes{0xFD, 0xFF, 'A', 0, 0, 0}));
    // A character 936 does not have still leaves a result, and the letter.
    const Bytes thai = convert({0x01, 0x0E, 'A', 0x00, 0x00, 0x00}, ORVA_TEXT_UTF16LE, ORVA_TEXT_CP936);
    ASSERT_GE(thai.size(), 3u);
    EXPECT_EQ(thai[thai.size() - 2], 'A');
    EXPECT_EQ(thai.back(), 0);
}

}  // namespace
