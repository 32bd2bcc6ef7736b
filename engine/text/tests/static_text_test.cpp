// The conversions into the shared static buffers: results, empty texts on
// bad input, and long texts cut after a whole character, always terminated.
#include <string>

#include "text_fixture.h"

namespace {

using namespace text_test;

using Wide = std::basic_string<ORVA_WCHAR>;

class StaticTextTest : public TextTest {};

TEST_F(StaticTextTest, ConvertIntoTheSharedBuffers) {
    const unsigned char utf8[] = {0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87, 0x00};
    const ORVA_WCHAR* unicode = ORVA_Text_ToUnicodeS(utf8, ORVA_TEXT_UTF8);
    ASSERT_NE(unicode, nullptr);
    EXPECT_EQ(Wide(unicode), (Wide{0x4E2D, 0x6587}));

    const char* gbk = ORVA_Text_ToSystemS(unicode, ORVA_TEXT_CP936);
    ASSERT_NE(gbk, nullptr);
    EXPECT_EQ(std::string(gbk), "\xD6\xD0\xCE\xC4");

    // A result may be handed straight back in.
    EXPECT_EQ(Wide(ORVA_Text_ToUnicodeS(unicode, ORVA_TEXT_UTF16LE)), (Wide{0x4E2D, 0x6587}));

    const char* utf32 = ORVA_Text_ToSystemS(unicode, ORVA_TEXT_UTF32BE);
    EXPECT_EQ(Bytes(utf32, utf32 + 12), (Bytes{0, 0, 0x4E, 0x2D, 0, 0, 0x65, 0x87, 0, 0, 0, 0}));
}

TEST_F(StaticTextTest, BadInputGivesTheBufferWithAnEmptyText) {
    const unsigned char text[] = {'A', 0, 0, 0};
    const ORVA_WCHAR* unicode = ORVA_Text_ToUnicodeS(text, ORVA_TEXT_UTF8);
    ASSERT_EQ(unicode[0], 'A');
    for (const ORVA_WCHAR* empty : {ORVA_Text_ToUnicodeS(nullptr, 3), ORVA_Text_ToUnicodeS(text, 10)}) {
        EXPECT_EQ(empty, unicode);
        EXPECT_EQ(empty[0], 0);
    }

    const ORVA_WCHAR wide[] = {'A', 0};
    const char* system = ORVA_Text_ToSystemS(wide, ORVA_TEXT_UTF8);
    ASSERT_EQ(system[0], 'A');
    for (const char* empty : {ORVA_Text_ToSystemS(nullptr, 3), ORVA_Text_ToSystemS(wide, 10)}) {
        EXPECT_EQ(empty, system);
        EXPECT_EQ(Bytes(empty, empty + 4), Bytes(4, 0)) << "empty in every element size";
    }
}

constexpr uint32_t kChars = ORVA_TEXT_STATIC_CHARS;
constexpr uint32_t kBytes = ORVA_TEXT_STATIC_BYTES;

TEST_F(StaticTextTest, ALongUnicodeResultIsCutAndTerminated) {
    const std::string letters(2 * kChars, 'A');
    const ORVA_WCHAR* unicode = ORVA_Text_ToUnicodeS(letters.c_str(), ORVA_TEXT_UTF8);
    EXPECT_EQ(Wide(unicode), Wide(kChars - 1, 'A'));

    // A pair that would end past the room is left out whole.
    std::string straddling(kChars - 2, 'A');
    straddling += "\xF0\x9F\x98\x80";
    unicode = ORVA_Text_ToUnicodeS(straddling.c_str(), ORVA_TEXT_UTF8);
    EXPECT_EQ(Wide(unicode), Wide(kChars - 2, 'A'));

    // One that fits stays.
    std::string fitting(kChars - 3, 'A');
    fitting += "\xF0\x9F\x98\x80";
    unicode = ORVA_Text_ToUnicodeS(fitting.c_str(), ORVA_TEXT_UTF8);
    EXPECT_EQ(Wide(unicode).size(), kChars - 1);
    EXPECT_EQ(unicode[kChars - 2], 0xDE00);
}

TEST_F(StaticTextTest, ALongSystemResultIsCutAfterItsLastWholeCharacter) {
    const Wide letters(2 * kChars, 'A');
    const Wide chinese(kChars, 0x4E2D);
    Wide straddling(kBytes / 2 - 2, 'A');
    straddling += Wide{0xD83D, 0xDE00};

    struct Case {
        const Wide* text;
        uint32_t type;
        uint32_t bytes;       // kept, before the terminator
        uint32_t terminator;  // zero bytes after them
    };
    const Case cases[] = {
        {&letters, ORVA_TEXT_UTF8, kBytes - 1, 1},
        {&letters, ORVA_TEXT_UTF16BE, kBytes - 2, 2},
        {&letters, ORVA_TEXT_UTF32LE, kBytes - 4, 4},
        {&chinese, ORVA_TEXT_UTF8, (kBytes - 1) / 3 * 3, 1},  // three bytes each, none split
        {&chinese, ORVA_TEXT_CP936, kBytes - 2, 2},           // two bytes each: the odd byte left is the terminator's
        {&chinese, ORVA_TEXT_UTF7, 0, 1},                     // checked below
        {&straddling, ORVA_TEXT_UTF16LE, kBytes - 4, 2},      // the pair does not fit and is left out whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const char* system = ORVA_Text_ToSystemS(c.text->c_str(), c.type);
        const uint32_t element = ORVA_Text_GetElemSize(c.type);
        const uint32_t bytes = ORVA_Text_Size(system, c.type) - element;
        if (c.type == ORVA_TEXT_UTF7) {
            // Base64 runs: whatever was kept converts back to whole characters.
            EXPECT_GT(bytes, kBytes - 16);
            EXPECT_LT(bytes, kBytes);
            const Wide back(ORVA_Text_ToUnicodeS(system, ORVA_TEXT_UTF7));
            EXPECT_GT(back.size(), kBytes / 4);
            EXPECT_EQ(back, Wide(back.size(), 0x4E2D));
            continue;
        }
        EXPECT_EQ(bytes, c.bytes);
        for (uint32_t i = 0; i < c.terminator; ++i) EXPECT_EQ(system[bytes + i], 0);
        if (c.text == &chinese && c.type == ORVA_TEXT_UTF8) {
            EXPECT_EQ(std::string(system, 3), "\xE4\xB8\xAD");
        }
    }
}

}  // namespace
