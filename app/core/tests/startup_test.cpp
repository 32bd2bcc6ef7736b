// The portable steps of the program's start: the command line, the program
// folder, and binding the language pack with its fall-back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "config_file.h"
#include "startup.h"
#include "program_folder.h"
#include "test_folder.h"


namespace horavox {
namespace {

// Only a list of exactly two arguments whose second is exactly "/tray" counts. The match is
// case-sensitive and untrimmed, so "/TRAY", "tray" and "/tray " all fail, as do a third argument
// and an empty list.
TEST(ProgramStart, OnlyAnExactSecondArgumentStartsInTheTray) {
    const struct {
        std::vector<HvString> arguments;
        bool tray;
    } cases[] = {
        {{HV_TEXT("horavox.exe"), HV_TEXT("/tray")}, true},
        {{HV_TEXT("horavox.exe")}, false},
        {{HV_TEXT("horavox.exe"), HV_TEXT("/TRAY")}, false},
        {{HV_TEXT("horavox.exe"), HV_TEXT("/tray"), HV_TEXT("x")}, false},
        {{HV_TEXT("horavox.exe"), HV_TEXT("tray")}, false},
        {{HV_TEXT("horavox.exe"), HV_TEXT("/tray ")}, false},
        {{}, false},
    };
    // The argument count is printed with a failure so the failing row can be told apart.
    for (const auto& c : cases) EXPECT_EQ(IsTrayStart(c.arguments), c.tray) << c.arguments.size() << " arguments";
}

// The path is cut at the last "\" or "/", whichever comes later. For "C:\\a/b\\c.exe" that is the
// final "\", leaving "C:\\a/b". A bare file name has no separator and yields the empty folder.
TEST(ProgramStart, FolderIsThePathCutAtItsLastSeparator) {
    const struct {
        const HvChar* path;
        const HvChar* folder;
    } cases[] = {
        {HV_TEXT("C:\\Program Files\\Horavox\\Horavox.exe"), HV_TEXT("C:\\Program Files\\Horavox")},
        {HV_TEXT("C:/tools/horavox/Horavox.exe"), HV_TEXT("C:/tools/horavox")},
        {HV_TEXT("C:\\a/b\\c.exe"), HV_TEXT("C:\\a/b")},
        {HV_TEXT("Horavox.exe"), HV_TEXT("")},
    };
    for (const auto& c : cases) EXPECT_EQ(FolderOfPath(c.path), c.folder);
}

class PackStartTest : public ::testing::Test {
protected:
    // The defaults for this folder come first. Then one in-use event titled "kept" is added, so a
    // fall-back can be seen to leave the alarm table alone.
    void SetUp() override {
        config = std::make_unique<ConfigRecord>();
        ResetConfig(*config, folder.path());
        config->event_count = 1;
        config->events[0].in_use = 1;
        CopyText(config->events[0].title, kTitleChars, HV_TEXT("kept"));
    }
    // The binding is released after every test, including the one where nothing bound.
    void TearDown() override { ReleaseLanguagePack(binding); }
    void SetPackPath(const HvString& path) { CopyText(config->pack_path, kPathChars, path); }

    // Each test gets its own fresh folder, prefixed "horavox-start", as the program folder and
    // settings folder.
    TestFolder folder{"horavox-start"};
    std::unique_ptr<ConfigRecord> config;
    LangPackBinding binding;
};

// A pack that loads is bound from the path in the settings unchanged.
TEST_F(PackStartTest, ThePackOfTheSettingsBindsAsItIs) {
    const HvString built = InTestProgramFolder("lingpak.dat");
    SetPackPath(built);
    EXPECT_EQ(BindPackWithFallback(*config, binding, folder.path()), PackStart::Bound);
    EXPECT_TRUE(TextEquals(binding.pack_path, kPathChars, built.c_str()));
    // Nothing was changed, so no settings file is written.
    EXPECT_FALSE(FileExists(folder.File("hvc.config")));
}

// A settings file naming a missing pack: the defaults replace the settings
// but not the alarm table, the program folder's own pack binds, and the
// settings are saved.
TEST_F(PackStartTest, AMissingPackFallsBackToTheDefaultPack) {
    // A copy of the pack is put into the test folder, so the default pack path of that folder
    // names a real file.
    ASSERT_TRUE(WriteFileBytes(folder.File("lingpak.dat"), ReadFileBytes(InTestProgramFolder("lingpak.dat"))));
    SetPackPath(folder.File("gone.dat"));
    // A non-default volume shows whether the defaults overwrite the settings. It must come back as
    // 1.0.
    config->volume = 0.25f;
    EXPECT_EQ(BindPackWithFallback(*config, binding, folder.path()), PackStart::BoundAfterDefaults);
    HvChar expected[kPathChars] = {};
    FormatDefaultPackPath(expected, folder.path());
    EXPECT_TRUE(TextEquals(config->pack_path, kPathChars, expected));
    EXPECT_TRUE(TextEquals(binding.pack_path, kPathChars, expected));
    EXPECT_EQ(config->volume, 1.0f);
    EXPECT_EQ(int32_t(config->event_count), 1);
    EXPECT_TRUE(TextEquals(config->events[0].title, kTitleChars, HV_TEXT("kept")));
    auto saved = std::make_unique<ConfigRecord>();
    // Reading the settings back from disk proves the default pack path was saved, not only set in
    // memory.
    ASSERT_EQ(LoadConfig(*saved, folder.path()), LoadResult::FromFile);
    EXPECT_TRUE(TextEquals(saved->pack_path, kPathChars, expected));
}

TEST_F(PackStartTest, NoUsablePackLeavesNothingSaved) {
    // No pack is copied here, so both the named pack and the folder's default pack are missing.
    SetPackPath(folder.File("gone.dat"));
    EXPECT_EQ(BindPackWithFallback(*config, binding, folder.path()), PackStart::Unusable);
    EXPECT_EQ(binding.live, 0);
    // When no pack binds, the defaults are not written out.
    EXPECT_FALSE(FileExists(folder.File("hvc.config")));
}

}  // namespace
}  // namespace horavox
