// Text conversion, file paths with "\" and starting a command line.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "system_io.h"
#include "test_folder.h"

namespace horavox {
namespace {

TEST(Text, Utf8RoundTripAndBadInput) {
    // The bell lies outside the 16-bit range. In UTF-16 it is a surrogate pair, and in UTF-8 it
    // becomes four bytes: F0 9F 94 94.
    const HvString text = HV_TEXT("闹钟 é \U0001F514");
    EXPECT_EQ(Utf8FromText(text), "闹钟 é \xF0\x9F\x94\x94");
    EXPECT_EQ(TextFromUtf8(Utf8FromText(text)), text);
    // A high surrogate followed by 'a' is unpaired. It becomes U+FFFD as EF BF BD, and the 'a'
    // survives.
    const HvString lone{HvChar(0xD800), HvChar('a')};
    EXPECT_EQ(Utf8FromText(lone), "\xEF\xBF\xBD" "a");
    // The overlong pair C0 AF and the E9 cut short at the end each collapse into a single U+FFFD.
    EXPECT_EQ(TextFromUtf8("\xC0\xAF" "b\xE9"), (HvString{0xFFFD, 'b', 0xFFFD}));
}

TEST(Text, BoundedBuffers) {
    // A capacity of 4 holds three characters and the zero, so "abcdef" is cut to "abc".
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
    // A null source leaves the buffer empty rather than holding its old text.
    CopyText(buffer, 4, static_cast<const HvChar*>(nullptr));
    EXPECT_EQ(TextLength(buffer, 4), 0u);
}

TEST(SystemIo, BackslashSeparatesFolders) {
    TestFolder folder;
    // A path built with "\" and read back with "/" must reach the same file on every platform.
    const HvString with_backslash = folder.path() + HV_TEXT("\\x.bin");
    ASSERT_TRUE(WriteFileBytes(with_backslash, {1, 2, 3}));
    EXPECT_EQ(ReadFileBytes(folder.path() + HV_TEXT("/x.bin")), (std::vector<unsigned char>{1, 2, 3}));
}

// The command runs on after the call returns: a command that waits for a
// file the test makes only afterwards would hold the call up for ever if it
// were waited for.
TEST(SystemIo, StartCommandLineDoesNotWaitForTheCommand) {
    TestFolder folder;
    const HvString out = folder.File("out.txt");
#if defined(_WIN32)
    const HvString command = HV_TEXT("echo done> \"") + out + HV_TEXT("\"");
#else
    // The shell gets "/" paths, since it treats "\" inside quotes literally.
    HvString native_out = out;
    for (HvChar& c : native_out) {
        if (c == '\\') c = '/';
    }
    // The command waits for this ".go" file before writing. The output can therefore only appear
    // after the test has created it.
    const HvString go = native_out + HV_TEXT(".go");
    const HvString command = HV_TEXT("while [ ! -e '") + go + HV_TEXT("' ]; do sleep 0.05; done; echo done > '") +
                             native_out + HV_TEXT("'");
#endif
    ASSERT_TRUE(StartCommandLine(command));
#if !defined(_WIN32)
    // Reaching this line at all shows StartCommandLine returned while the command was still
    // waiting.
    EXPECT_TRUE(ReadFileBytes(out).empty()) << "the command cannot have finished yet";
    ASSERT_TRUE(WriteFileBytes(go, {1}));
#endif
    std::string written;
    // The output is polled every 50 ms up to 200 times, about 10 seconds in all, before giving up.
    for (int tries = 0; tries < 200 && written.substr(0, 4) != "done"; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::vector<unsigned char> bytes = ReadFileBytes(out);
        written.assign(bytes.begin(), bytes.end());
    }
    EXPECT_EQ(written.substr(0, 4), "done");
}

}  // namespace
}  // namespace horavox
