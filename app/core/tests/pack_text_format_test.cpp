// Filling the pack's texts: the fields the program's texts use, and a
// damaged or hostile text that asks for other values than it is given.
#include <gtest/gtest.h>

#include "pack_text_format.h"

namespace horavox {
namespace {

using V = PackTextValue;

std::string Utf8(const HvString& text) { return Utf8FromText(text); }

TEST(PackTextFormat, FillsTheProgramsFields) {
    EXPECT_EQ(Utf8(FormatPackText(TextFromUtf8("%04u年%02u月%02u日 %02u点%02u分"),
                                  {V::Number(2026), V::Number(3), V::Number(9), V::Number(8), V::Number(0)})),
              "2026年03月09日 08点00分");
    EXPECT_EQ(Utf8(FormatPackText(TextFromUtf8("最大支持%u个事件"), {V::Number(1024)})), "最大支持1024个事件");
    const HvString title = TextFromUtf8("早起");
    EXPECT_EQ(Utf8(FormatPackText(TextFromUtf8("标题： %s\r\n描述： %s"), {V::Text(title.c_str()), V::Text(nullptr)})),
              "标题： 早起\r\n描述： ");
}

TEST(PackTextFormat, OtherFieldsStayAsWritten) {
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"%s%s%s%n", "%s%s%s%n"},        // texts asked, a number given: nothing is read
        {"%u %u %u", "7 %u %u"},         // more fields than values
        {"100%% %u", "100% 7"},
        {"%5u|%-5u|%05u", "    7|%-5u|%05u"},
        {"%99u", "%99u"},                // wider than a field may be
        {"%x %.3u %u", "%x %.3u 7"},
        {"end %", "end %"},
        {"%0", "%0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(FormatPackText(TextFromUtf8(c.format), {V::Number(7)})), c.expected) << c.format;
    EXPECT_EQ(Utf8(FormatPackText(TextFromUtf8("[%-4s][%4s]"), {V::Text(HV_TEXT("ab")), V::Text(HV_TEXT("cd"))})),
              "[ab  ][  cd]");
}

}  // namespace
}  // namespace horavox
