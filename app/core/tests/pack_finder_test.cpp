// Finding the voice templates: every file below the program folder that binds
// as a language pack, breadth-first, with lowercased paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>


#include "config_record.h"
#include "pack_finder.h"
#include "system_io.h"
#include "program_folder.h"
#include "test_folder.h"

namespace horavox {
namespace {

namespace fs = std::filesystem;

// Every copy of the built pack the finder reports must carry this display name.
const HvChar kBuiltPackName[] = HV_TEXT("中文-普通话");

// The built pack is read once and shared; each test that writes it first asserts it is not empty,
// so a missing file fails at that assert rather than later.
const std::vector<unsigned char>& BuiltPack() {
    static const std::vector<unsigned char> bytes = ReadFileBytes(InTestProgramFolder("lingpak.dat"));
    return bytes;
}

// The finder reports lowercased paths, so the expected paths are lowercased the same way.
HvString Lowercased(HvString path) {
    LowercasePath(&path[0], path.size());
    return path;
}

std::vector<HvString> PathsOf(const std::vector<FoundPack>& packs) {
    std::vector<HvString> paths;
    for (const FoundPack& pack : packs) paths.push_back(pack.path);
    return paths;
}

TEST(PackFinder, FindsEveryPackTopFolderFirst) {
    ASSERT_FALSE(BuiltPack().empty());
    TestFolder root;
    // "Voice" lists before "lingpak.dat", yet the top folder's files come first.
    const HvString voice = root.Subfolder("Voice");
    const HvString empty = root.Subfolder("Empty");
    // x.bin begins with the bytes of an executable header and still is no pack, so the finder has
    // to bind each file rather than judge it by name or first bytes.
    ASSERT_TRUE(WriteFileBytes(root.File("lingpak.dat"), BuiltPack()));
    ASSERT_TRUE(WriteFileBytes(root.File("x.bin"), {'M', 'Z', 0, 1, 2, 3}));
    ASSERT_TRUE(WriteFileBytes(voice + HV_TEXT("\\lingpak.dat"), BuiltPack()));
    ASSERT_TRUE(WriteFileBytes(voice + HV_TEXT("\\out.txt"), {'h', 'i'}));

    const std::vector<FoundPack> packs = FindLanguagePacks(root.path());
    // The top folder's pack comes first even though "Voice" is listed before it, which shows files
    // are taken before subfolders are walked.
    EXPECT_EQ(PathsOf(packs), (std::vector<HvString>{Lowercased(root.File("lingpak.dat")),
                                                     Lowercased(voice + HV_TEXT("\\lingpak.dat"))}));
    for (const FoundPack& pack : packs) EXPECT_EQ(pack.display_name, kBuiltPackName);
    ASSERT_EQ(packs.size(), 2u);
    // The subfolder name appears lowercased inside the second path.
    EXPECT_NE(packs[1].path.find(HV_TEXT("\\voice\\")), HvString::npos);
}

TEST(PackFinder, FoldersWithoutPacksGiveNothing) {
    TestFolder root;
    EXPECT_TRUE(FindLanguagePacks(root.path()).empty());
    // An empty file and a text file are both passed over.
    ASSERT_TRUE(WriteFileBytes(root.File("x.bin"), {}));
    ASSERT_TRUE(WriteFileBytes(root.File("out.txt"), {'n', 'o'}));
    EXPECT_TRUE(FindLanguagePacks(root.path()).empty());
    // A missing folder and an empty path give an empty list rather than an error.
    EXPECT_TRUE(FindLanguagePacks(root.File("no-such-folder")).empty());
    EXPECT_TRUE(FindLanguagePacks(HvString()).empty());
}

TEST(PackFinder, PacksWhosePathTheSettingsCannotHoldAreLeftOut) {
    ASSERT_FALSE(BuiltPack().empty());
    TestFolder root;
    // Folder names that make "<root>\<name>\lingpak.dat" 259 and 260
    // characters long: the settings hold 259 and a zero.
    const size_t fixed = root.path().size() + 1 + std::string("\\lingpak.dat").size();
    // This leaves room for a folder name of at least two characters.
    ASSERT_LT(fixed + 1, kPathChars - 1);
    const HvString fits = root.Subfolder(std::string(kPathChars - 1 - fixed, 'a').c_str());
    const HvString too_long = root.Subfolder(std::string(kPathChars - fixed, 'b').c_str());
    ASSERT_TRUE(WriteFileBytes(fits + HV_TEXT("\\lingpak.dat"), BuiltPack()));
    // Writing the longer path may fail where paths are limited in length; that pack must be left
    // out either way, so the result is only printed on failure.
    const bool long_written = WriteFileBytes(too_long + HV_TEXT("\\lingpak.dat"), BuiltPack());

    const std::vector<FoundPack> packs = FindLanguagePacks(root.path());
    ASSERT_EQ(packs.size(), 1u) << long_written;
    // The kept path is exactly as long as the settings can hold with its zero.
    EXPECT_EQ(packs[0].path.size(), kPathChars - 1);
    EXPECT_EQ(packs[0].path, Lowercased(fits + HV_TEXT("\\lingpak.dat")));
}

TEST(ListFolder, ListsEntriesWithoutTheDotEntries) {
    TestFolder root;
    root.Subfolder("Voice");
    ASSERT_TRUE(WriteFileBytes(root.File("x.bin"), {1}));
    ASSERT_TRUE(WriteFileBytes(root.File("lingpak.dat"), {2}));

    std::vector<FolderEntry> entries = ListFolder(root.path());
#if defined(_WIN32)
    // Only the Windows build sorts here; the expected order is by code unit, where uppercase "V"
    // comes before lowercase letters.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
#endif
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, HV_TEXT("Voice"));
    EXPECT_TRUE(entries[0].is_folder);
    EXPECT_EQ(entries[1].name, HV_TEXT("lingpak.dat"));
    EXPECT_FALSE(entries[1].is_folder);
    EXPECT_EQ(entries[2].name, HV_TEXT("x.bin"));
    EXPECT_FALSE(entries[2].is_folder);

    // A missing folder, a plain file and an empty path all give nothing.
    EXPECT_TRUE(ListFolder(root.File("no-such-folder")).empty());
    EXPECT_TRUE(ListFolder(root.File("x.bin")).empty());
    EXPECT_TRUE(ListFolder(HvString()).empty());
}

#if !defined(_WIN32)
// Turns the stored backslashes into slashes for the POSIX link call.
HvString NativeText(const HvString& path) {
    HvString native = path;
    for (HvChar& c : native) {
        if (c == '\\') c = '/';
    }
    return native;
}

TEST(PackFinder, ALinkBackToAParentFolderIsNotWalked) {
    ASSERT_FALSE(BuiltPack().empty());
    TestFolder root;
    const HvString voice = root.Subfolder("Voice");
    ASSERT_TRUE(WriteFileBytes(root.File("lingpak.dat"), BuiltPack()));
    // The link inside Voice points back at the root, so following it would walk the tree again
    // without end.
    ASSERT_EQ(::symlink(Utf8FromText(NativeText(root.path())).c_str(),
                        Utf8FromText(NativeText(voice + HV_TEXT("\\loop"))).c_str()),
              0);

    const std::vector<FoundPack> packs = FindLanguagePacks(root.path());
    // Only the top pack is found, once, so the link was not followed.
    EXPECT_EQ(PathsOf(packs), (std::vector<HvString>{Lowercased(root.File("lingpak.dat"))}));
    // The listing itself leaves the link out.
    for (const FolderEntry& entry : ListFolder(voice)) EXPECT_NE(entry.name, HV_TEXT("loop"));
}
#endif

}  // namespace
}  // namespace horavox
