// Text conversion, file paths with "\" and running a command line.
#include <gtest/gtest.h>

#include <string>

#include "system_io.h"
#include "test_folder.h"

namespace horavox {
namespace {

TEST(Text, Utf8RoundTripAndBadInput) {
    const HvString text = HV_TEXT("闹钟 é \U0001F514");
    EXPECT_EQ(Utf8FromText(text), "闹钟 é \xF0\x9F\x94\x94");
    EXPECT_EQ(TextFromUtf8(Utf8FromText(text)), text);
    const HvString lone{HvChar(0xD800), HvChar('a')};
    EXPECT_EQ(Utf8FromText(lone), "\xEF\xBF\xBD" "a");
    EXPECT_EQ(TextFromUtf8("\xC0\xAF" "b\xE9"), (HvString{0xFFFD, 'b', 0xFFFD}));
}

TEST(Text, BoundedBuffers) {
    HvChar buffer[4] = {'x', 'x', 'x', 'x'};
    CopyText(buffer, 4, HV_TEXT("abcdef"));
    EXPECT_EQ(TextOf(buffer, 4), HV_TEXT("abc"));
    EXPECT_TRUE(TextEquals(buffer, 4, HV_TEXT("abc")));
    EXPECT_FALSE(TextEquals(buffer, 4, HV_TEXT("abcd")));
    EXPECT_FALSE(TextEquals(buffer, 4, nullptr));
    HvChar full[3] = {'a', 'b', 'c'};  // no terminator inside the buffer
    EXPECT_TRUE(TextEquals(full, 3, HV_TEXT("abc")));
    EXPECT_FALSE(TextEquals(full, 3, HV_TEXT("abcd")));
    EXPECT_EQ(TextLength(full, 3), 3u);
    CopyText(buffer, 4, static_cast<const HvChar*>(nullptr));
    EXPECT_EQ(TextLength(buffer, 4), 0u);
}

TEST(SystemIo, BackslashSeparatesFolders) {
    TestFolder folder;
    const HvString with_backslash = folder.path() + HV_TEXT("\\x.bin");
    ASSERT_TRUE(WriteFileBytes(with_backslash, {1, 2, 3}));
    EXPECT_EQ(ReadFileBytes(folder.path() + HV_TEXT("/x.bin")), (std::vector<unsigned char>{1, 2, 3}));
}

TEST(SystemIo, RunCommandLineWaitsForTheInterpreter) {
    TestFolder folder;
    const HvString out = folder.File("out.txt");
#if defined(_WIN32)
    const HvString command = HV_TEXT("echo done> \"") + out + HV_TEXT("\"");
#else
    HvString native = out;
    for (HvChar& c : native) {
        if (c == '\\') c = '/';
    }
    const HvString command = HV_TEXT("echo done > '") + native + HV_TEXT("'");
#endif
    ASSERT_TRUE(RunCommandLine(command));
    const std::vector<unsigned char> written = ReadFileBytes(out);
    EXPECT_EQ(std::string(written.begin(), written.end()).substr(0, 4), "done");
}

}  // namespace
}  // namespace horavox
