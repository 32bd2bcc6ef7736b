// Binding a language pack by path: the built pack binds with its
// information, anything else leaves the binding as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>


#include "lingpak_binding.h"
#include "program_folder.h"

namespace horavox {
namespace {

namespace fs = std::filesystem;

TEST(LangPackBinding, BindsTheBuiltPackWithItsInformationAndReleasesIt) {
    LangPackBinding binding;
    const HvString path = InTestProgramFolder("lingpak.dat");
    ASSERT_TRUE(BindLanguagePack(binding, path));
    EXPECT_EQ(binding.live, 1);
    EXPECT_NE(binding.module, nullptr);
    EXPECT_TRUE(TextEquals(binding.pack_path, kPathChars, path.c_str()));
    EXPECT_EQ(binding.info.code_page, 936);
    EXPECT_EQ(binding.info.interface_version, 1011);
    ASSERT_NE(binding.get_sound_path, nullptr);
    EXPECT_EQ(TextOf(binding.get_sound_path(HV_TEXT("C:"), 12)), HvString(HV_TEXT("C:\\\\lingpak\\10.wav")));
    ASSERT_NE(binding.get_flag_name, nullptr);
    EXPECT_EQ(TextOf(binding.get_flag_name(10)), HvString());

    // A live binding is not bound again.
    LangPackBinding before = binding;
    EXPECT_FALSE(BindLanguagePack(binding, InTestProgramFolder("lingpak.dat")));
    EXPECT_EQ(binding.module, before.module);

    ReleaseLanguagePack(binding);
    EXPECT_EQ(binding.live, 0);
    EXPECT_EQ(binding.module, nullptr);
    ReleaseLanguagePack(binding);  // not live: nothing happens
}

TEST(LangPackBinding, ModulesThatAreNoPackLeaveTheBindingUnbound) {
    // A missing file, an empty path, and a library without the five exports.
    for (const HvString& path : {InTestProgramFolder("no-such-pack.dat"), HvString(), InTestProgramFolder("pcmfeed.dll")}) {
        LangPackBinding binding;
        EXPECT_FALSE(BindLanguagePack(binding, path)) << Utf8FromText(path);
        EXPECT_EQ(binding.live, 0);
        EXPECT_EQ(binding.module, nullptr);
        EXPECT_EQ(binding.parse, nullptr);
        EXPECT_EQ(binding.pack_path[0], 0);
    }
}

}  // namespace
}  // namespace horavox
