// What the built pack says about itself: info, field names, sound paths.
#include "pack_library.h"
#include "wide_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

using lingpak_test::built_pack;
using WideString = std::basic_string<ZPL_WCHAR>;

// The same path buffer size as the pack's sound-path buffer, 260 characters including the
// terminator.
constexpr size_t kPathChars = 260;

class InterfaceTest : public ::testing::Test {
protected:
    // Every test stops here if the pack did not load or lacks any of its five exports.
    void SetUp() override { ASSERT_TRUE(built_pack().complete()) << "cannot load " << LINGPAK_FILE_NAME; }
    const lingpak_test::PackExports& pack() const { return built_pack().exports(); }

    // A null result becomes the visible text "<null>", so a comparison fails rather than building
    // a string from null.
    WideString sound_path(const WideString& base, int32_t index) const {
        const ZPL_WCHAR* path = pack().get_sound_path(base.c_str(), index);
        return path == nullptr ? WideString(LINGPAK_TEXT("<null>")) : WideString(path);
    }
};

TEST_F(InterfaceTest, InitDescribesThePack) {
    LangPackInfo info;
    // The 0x5A fill proves Init itself zeroes the unused name characters, rather than the test
    // finding zeros already there.
    std::memset(&info, 0x5A, sizeof(info));
    pack().init(&info);
    EXPECT_EQ(info.code_page, 936);
    EXPECT_EQ(info.interface_version, 1011);
    const WideString name(info.display_name);
    EXPECT_TRUE(name == LINGPAK_TEXT("中文-普通话"));
    for (size_t i = name.size(); i < ZPL_DISPLAY_NAME_CHARS; ++i) {
        EXPECT_EQ(info.display_name[i], 0) << "character " << i;
    }
    // A null info must be refused and must not be written.
    pack().init(nullptr);
}

TEST_F(InterfaceTest, NamesEveryFieldCode) {
    const ZPL_WCHAR* const expected[] = {
        LINGPAK_TEXT("年份"), LINGPAK_TEXT("月份"), LINGPAK_TEXT("日"),   LINGPAK_TEXT("时"), LINGPAK_TEXT("分"),
        LINGPAK_TEXT("秒"),   LINGPAK_TEXT("星期"), LINGPAK_TEXT(""),     LINGPAK_TEXT(""),   LINGPAK_TEXT(""),
    };
    for (uint32_t code = 0; code < 10; ++code) {
        const ZPL_WCHAR* name = pack().get_flag_name(code);
        ASSERT_NE(name, nullptr) << "code " << code;
        EXPECT_TRUE(WideString(name) == expected[code]) << "code " << code;
    }
    // Codes outside the table, up to the largest u32, still get a non-null empty string.
    for (uint32_t code : {10u, 0xFFu, 0xFFFFFFFFu}) {
        const ZPL_WCHAR* name = pack().get_flag_name(code);
        ASSERT_NE(name, nullptr) << "code " << code;
        EXPECT_EQ(name[0], 0) << "code " << code;
    }
}

TEST_F(InterfaceTest, SoundPathIsBaseBackslashAndEntry) {
    const WideString base = LINGPAK_TEXT("C:\\Program Files\\Horavox");
    // The entry already begins with a backslash, so the path holds two in a row: base, backslash,
    // backslash, lingpak, backslash, 10.wav.
    EXPECT_TRUE(sound_path(base, 12) == base + LINGPAK_TEXT("\\") + LINGPAK_TEXT("\\lingpak\\10.wav"));

    const ZPL_WCHAR* const entries[] = {
        LINGPAK_TEXT("AM"),   LINGPAK_TEXT("PM"),    LINGPAK_TEXT("00"),    LINGPAK_TEXT("01"),   LINGPAK_TEXT("02"),
        LINGPAK_TEXT("03"),   LINGPAK_TEXT("04"),    LINGPAK_TEXT("05"),    LINGPAK_TEXT("06"),   LINGPAK_TEXT("07"),
        LINGPAK_TEXT("08"),   LINGPAK_TEXT("09"),    LINGPAK_TEXT("10"),    LINGPAK_TEXT("week"), LINGPAK_TEXT("day"),
        LINGPAK_TEXT("year"), LINGPAK_TEXT("month"), LINGPAK_TEXT("day"),   LINGPAK_TEXT("second"),
        LINGPAK_TEXT("hour"), LINGPAK_TEXT("minute"),
    };
    for (int32_t index = 0; index < 21; ++index) {
        const WideString expected = base + LINGPAK_TEXT("\\\\lingpak\\") + entries[index] + LINGPAK_TEXT(".wav");
        EXPECT_TRUE(sound_path(base, index) == expected) << "index " << index;
    }
    // An empty base still gets the separator, so the result starts with two backslashes.
    EXPECT_TRUE(sound_path(WideString(), 0) == LINGPAK_TEXT("\\\\lingpak\\AM.wav"));
}

TEST_F(InterfaceTest, SoundPathOutsideTheTableOrBufferIsEmpty) {
    const WideString base = LINGPAK_TEXT("C:\\Horavox");
    for (int32_t index : {-1, 21, 22, INT_MAX, INT_MIN}) {
        EXPECT_TRUE(sound_path(base, index).empty()) << "index " << index;
    }
    // A null base still returns the buffer, holding an empty string rather than null.
    EXPECT_EQ(pack().get_sound_path(nullptr, 0)[0], 0);

    // The longest entry, "\lingpak\second.wav", is 19 characters: with the
    // separator and the terminator a base of 239 characters fills the buffer.
    const WideString fits(kPathChars - 21, 'a');
    // A base of 239 characters, plus 1 separator, plus the 19-character entry, plus the
    // terminator, is exactly 260.
    EXPECT_EQ(sound_path(fits, 18).size(), kPathChars - 1);
    const WideString too_long(kPathChars - 20, 'a');
    // A base of 240 needs 261 characters, so the whole path is refused rather than cut short.
    EXPECT_TRUE(sound_path(too_long, 18).empty());
    EXPECT_EQ(sound_path(too_long, 0).size(), kPathChars - 20 + 1 + 15);   // a short entry still fits
    // The base length is counted only up to 260, and 260 + 1 + 15 + 1 is over the limit, so the
    // result is empty.
    EXPECT_TRUE(sound_path(WideString(5000, 'a'), 0).empty());

    // A failed call leaves no stale path behind, and the next good call works.
    EXPECT_FALSE(sound_path(base, 0).empty());
    // The buffer is cleared before any check, so this failure does not return the previous call's
    // path.
    EXPECT_TRUE(sound_path(base, 99).empty());
    EXPECT_TRUE(sound_path(base, 1) == base + LINGPAK_TEXT("\\\\lingpak\\PM.wav"));
}

}  // namespace
