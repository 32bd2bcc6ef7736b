// Plug-in loading with real libraries from disk.
#include <gtest/gtest.h>

#include <fstream>

#include "modules/tests/folder_link.h"
#include "modules/tests/plugin_paths.h"
#include "prerequisite.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh instance, and load clears the last error first so every error check sees
// only the call just made.
class PluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        ins = ORVA_Initialize(0);
        ASSERT_NE(ins, nullptr);
    }
    void TearDown() override { ORVA_CloseHandle(ins); }

    uint32_t load(const char* file, ORVA_PLUGIN** out = nullptr) {
        ORVA_SetLastError(0);
        return ORVA_Ins_LoadPlugin(ins, plugin_path(file).c_str(), out);
    }
    uint32_t modules() {
        uint32_t count = 0;
        ORVA_Ins_GetModuleCount(ins, &count);
        return count;
    }
    uint32_t plugins() {
        uint32_t count = 0;
        ORVA_Ins_GetPlusCount(ins, &count);
        return count;
    }
    // Test plug-ins share one GUID pattern in which only Data1 varies; a null return means no
    // registered module has that GUID.
    ORVA_MODULE_RECORD* lookup(uint32_t data1) {
        const ORVA_GUID guid{data1, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
        ORVA_MODULE_RECORD* record = nullptr;
        ORVA_Ins_LookupModule(ins, &guid, &record);
        return record;
    }
    ORVA_INSTANCE* ins = nullptr;
};

// tp_multi gives a plug-in handle of kind 17 holding four modules and a GUID of its own; every
// module is registered, and each record points back at the plug-in that owns it.
TEST_F(PluginTest, LoadsEveryModuleAndItsOwnGuid) {
    ORVA_PLUGIN* plugin = nullptr;
    ASSERT_EQ(load("tp_multi.dll", &plugin), 1u) << "last error " << ORVA_GetLastError();
    EXPECT_EQ(plugin->Header.Kind, 17u);
    EXPECT_EQ(plugin->ModuleCount, 4u);
    EXPECT_EQ(plugin->Guid.Data1, 0xA1A1A1A1u);
    EXPECT_EQ(modules(), 4u);
    EXPECT_EQ(plugins(), 1u);
    ORVA_MODULE_RECORD* decoder = lookup(0xDEC0000A);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->Plugin, plugin);

    ORVA_MODULE_RECORD* second = nullptr;
    // GetModule counts within the plug-in, so index 1 is the decoder found by GUID; GetPlusInfo
    // accepts indices 0 to 3, and 4, equal to the module count, fails with error 1.
    EXPECT_EQ(ORVA_Ins_GetModule(ins, plugin, 1, &second), 1u);
    EXPECT_EQ(second, decoder);
    ORVA_MODULE_DESCRIPTOR info{};
    EXPECT_EQ(ORVA_Plus_GetPlusInfo(plugin, 3, &info), 1u);
    EXPECT_EQ(info.Type, 3u);
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Plus_GetPlusInfo(plugin, 4, &info), 0u) << "beyond the module count";
    EXPECT_EQ(ORVA_GetLastError(), 1u);

    // An object made through the engine by the plug-in's code, with the
    // plug-in's use of the instance's allocator.
    ORVA_HANDLE object = nullptr;
    // The plug-in's device module makes this object through the instance, and it carries the same
    // kind word as a device module registered by the host in the registry tests.
    const ORVA_GUID device{0xD0000001, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(ORVA_Ins_CreateObject(ins, &device, &object), 1u);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<ORVA_HANDLE_HEADER*>(object)->Kind, 0x10000006u);
    EXPECT_EQ(ORVA_CloseHandle(object), 1u);
}

// Every refused library returns 0 with an error of its own: 20, 19, 24 and, for a file that does
// not exist, 21. After each refusal no plug-in and no module remain.
TEST_F(PluginTest, RefusedLibraries) {
    const struct {
        const char* file;
        uint32_t error;
    } cases[] = {
        {"tp_noentry.dll", 20},
        {"tp_none.dll", 19},
        {"tp_badtype.dll", 24},
        {"no-such-plugin.dll", 21},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load(c.file), 0u) << c.file;
        EXPECT_EQ(ORVA_GetLastError(), c.error) << c.file;
        EXPECT_EQ(plugins(), 0u) << c.file;
        EXPECT_EQ(modules(), 0u) << c.file;
    }
    ORVA_SetLastError(0);
    // A null path is an argument error (1), not a load failure.
    EXPECT_EQ(ORVA_Ins_LoadPlugin(ins, nullptr, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
}

// tp_gap's entry answers indices 0 and 1 and then nothing, so counting stops at 2 and module 3 is
// never registered. tp_every answers at every index, so its count is capped at 100 and its one
// module is registered only once: two modules from tp_gap plus one gives 3.
TEST_F(PluginTest, ModuleCountStopsAtTheFirstGapAndAtOneHundred) {
    ORVA_PLUGIN* gap = nullptr;
    ASSERT_EQ(load("tp_gap.dll", &gap), 1u);
    EXPECT_EQ(gap->ModuleCount, 2u);
    EXPECT_EQ(lookup(0x6A900003), nullptr) << "module 3 is never seen";
    EXPECT_EQ(gap->Guid.Data1, 0x6A900000u) << "without its own GUID a plug-in takes module 0's";

    ORVA_PLUGIN* every = nullptr;
    ASSERT_EQ(load("tp_every.dll", &every), 1u);
    EXPECT_EQ(every->ModuleCount, 100u);
    EXPECT_EQ(modules(), 3u) << "the same module answers every index: registered once";
}

// The second load of the same file fails with 22 and leaves the first plug-in and its modules in
// place. Registering the plug-in's modules again adds none: registered, set to 9 beforehand, comes
// back 0, with error 22 and still four modules.
TEST_F(PluginTest, SameLibraryTwiceAndRegisteringAgain) {
    ORVA_PLUGIN* first = nullptr;
    ASSERT_EQ(load("tp_multi.dll", &first), 1u);
    EXPECT_EQ(load("tp_multi.dll"), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 22u);
    EXPECT_EQ(plugins(), 1u);
    EXPECT_NE(lookup(0xDEC0000A), nullptr) << "the first stays loaded and usable";

    ORVA_SetLastError(0);
    uint32_t registered = 9;
    EXPECT_EQ(ORVA_Ins_RegisterPluginModule(ins, first, &registered), 0u);
    EXPECT_EQ(registered, 0u);
    EXPECT_EQ(ORVA_GetLastError(), 22u);
    EXPECT_EQ(modules(), 4u);
}

// tp_dupe shares decoder A's GUID with tp_multi and brings one new module, so 4 + 1 = 5.
// Unregistering tp_dupe removes only the record it owns (1), and decoder A stays with tp_multi.
// Unloading tp_multi then takes its four, leaving none and an empty decoder factory (type 2),
// while tp_dupe stays in the plug-in list.
TEST_F(PluginTest, UnloadTakesOnlyItsOwnModules) {
    ORVA_PLUGIN* multi = nullptr;
    ORVA_PLUGIN* dupe = nullptr;
    ASSERT_EQ(load("tp_multi.dll", &multi), 1u);
    ASSERT_EQ(load("tp_dupe.dll", &dupe), 1u) << "one of its two modules is new";
    EXPECT_EQ(modules(), 5u);

    uint32_t unregistered = 9;
    EXPECT_EQ(ORVA_Ins_UnregisterPluginModule(ins, dupe, &unregistered), 1u);
    EXPECT_EQ(unregistered, 1u) << "decoder A belongs to the other plug-in";
    ASSERT_NE(lookup(0xDEC0000A), nullptr);
    EXPECT_EQ(lookup(0xDEC0000A)->Plugin, multi);

    EXPECT_EQ(ORVA_Ins_UnloadPlugin(ins, multi), 1u);
    EXPECT_EQ(modules(), 0u);
    uint32_t decoders = 9;
    ORVA_FACTORY* factory = nullptr;
    ORVA_Ins_GetFactory(ins, 2, &factory);
    ORVA_Factory_GetModuleCount(factory, &decoders);
    EXPECT_EQ(decoders, 0u);
    EXPECT_EQ(plugins(), 1u);

    ORVA_SetLastError(0);
    // A plug-in already unloaded is not found (23); a null instance is refused.
    EXPECT_EQ(ORVA_Ins_UnloadPlugin(ins, multi), 0u) << "no longer in the list";
    EXPECT_EQ(ORVA_GetLastError(), 23u);
    EXPECT_EQ(ORVA_Ins_UnloadPlugin(nullptr, dupe), 0u);
}

// Making an object of tp_fickle's module makes its entry answer 0 for every
// index: unloading must still find and close the module it registered,
// or the record would call into the released library.
TEST_F(PluginTest, UnloadClosesTheModulesOfAPluginThatNoLongerOffersThem) {
    // After one object of tp_fickle's module is made, its entry gives a null main at index 0, so
    // unloading cannot rely on asking the entry again. The record must still leave the DSP factory
    // and the module list, and a GUID search must come back empty; record is preset to a non-null
    // value so that the null proves it was written.
    ORVA_PLUGIN* plugin = nullptr;
    ASSERT_EQ(load("tp_fickle.dll", &plugin), 1u) << ORVA_GetLastError();
    ASSERT_EQ(modules(), 1u);
    const ORVA_GUID fickle{0xF1C7E000, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
    ORVA_HANDLE object = nullptr;
    ASSERT_EQ(ORVA_Ins_CreateObject(ins, &fickle, &object), 1u);
    ASSERT_NE(object, nullptr);
    ORVA_CloseHandle(object);
    ORVA_MODULE_MAIN* main = nullptr;
    ASSERT_EQ(ORVA_Plus_GetPlusMain(plugin, 0, &main), 1u);
    ASSERT_EQ(main, nullptr) << "the entry forgot its module";

    EXPECT_EQ(ORVA_Ins_UnloadPlugin(ins, plugin), 1u);
    EXPECT_EQ(modules(), 0u);
    ORVA_FACTORY* dsps = nullptr;
    ORVA_Ins_GetFactory(ins, ORVA_MODULE_DSP, &dsps);
    uint32_t count = 9;
    ORVA_Factory_GetModuleCount(dsps, &count);
    EXPECT_EQ(count, 0u);
    ORVA_MODULE_RECORD* record = reinterpret_cast<ORVA_MODULE_RECORD*>(1);
    ORVA_Factory_GetModuleByGUID(dsps, &fickle, &record);
    EXPECT_EQ(record, nullptr);
}

// A folder of copies of the test plug-ins under the names the directory
// loader must handle.
class PluginFolderTest : public PluginTest {
protected:
    // The folder name combines the random seed and the test name, so tests get separate folders,
    // and removing it first clears anything left behind. The names vary in case, one file sits in
    // Sub, and notes.txt is not a plug-in.
    void SetUp() override {
        PluginTest::SetUp();
        folder = fs::temp_directory_path() / ("orva-plugins-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "Sub");
        fs::copy_file(program_folder() / "tp_multi.dll", folder / "A.DLL");
        fs::copy_file(program_folder() / "tp_gap.dll", folder / "b.dll");
        fs::copy_file(program_folder() / "tp_every.dll", folder / "Sub" / "c.Dll");
        std::ofstream(folder / "notes.txt") << "not a plug-in";
    }
    void TearDown() override {
        PluginTest::TearDown();  // releases the libraries before their files go
        // The error_code overload keeps a failed removal from throwing during teardown.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
};

TEST_F(PluginFolderTest, LoadsEveryDllOfTheTree) {
    uint32_t files = 0;
    // A nonzero last error beforehand shows that success resets it to 0. files counts the four
    // files walked, notes.txt included, while only the three libraries become plug-ins.
    ORVA_SetLastError(5);
    EXPECT_EQ(ORVA_Ins_LoadPluginFromDir(ins, wide(folder).c_str(), &files), 1u);
    EXPECT_EQ(ORVA_GetLastError(), 0u);
    EXPECT_EQ(files, 4u);
    EXPECT_EQ(plugins(), 3u);
}

// Collects every path the walk reports; stop_after is how many paths to take before the callback
// asks to stop, and SIZE_MAX never stops it.
struct Visits {
    std::vector<WidePath> paths;
    size_t stop_after = SIZE_MAX;
};

// Returns 1 to go on while fewer than stop_after paths are kept. With stop_after 1 the first path
// makes the size 1, 1 < 1 is false, and 0 ends the walk.
uint32_t ORVA_CALLBACK record_path(void* user, const ORVA_WCHAR* path) {
    auto* visits = static_cast<Visits*>(user);
    visits->paths.emplace_back(path);
    return visits->paths.size() < visits->stop_after ? 1 : 0;
}

TEST_F(PluginFolderTest, WalkOrderLowerCaseAndStop) {
    Visits visits;
    uint32_t count = 0;
    // With 1 the walk goes into Sub and sees four files; with 0 it sees only the folder's own
    // three. When the callback stops the walk, count comes back 0, overwriting the previous value,
    // and one path has been seen.
    EXPECT_EQ(ORVA_LoopFile(ins, wide(folder).c_str(), 1, &visits, record_path, &count), 1u);
    EXPECT_EQ(count, 4u);
    ASSERT_EQ(visits.paths.size(), 4u);
    // The subfolder's file comes after every file of the folder. Windows
    // hands paths out in lower case; POSIX keeps the case that tells files
    // apart there.
    const WidePath last = visits.paths.back();
#if defined(_WIN32)
    const WidePath tail = L"sub\\c.dll";
    for (const WidePath& path : visits.paths)
        for (ORVA_WCHAR c : path) EXPECT_FALSE(c >= 'A' && c <= 'Z');
#else
    // On both systems the expected tail joins folder and file with a backslash.
    const WidePath tail = u"Sub\\c.Dll";
#endif
    ASSERT_GE(last.size(), tail.size());
    EXPECT_EQ(last.substr(last.size() - tail.size()), tail);

    Visits flat;
    EXPECT_EQ(ORVA_LoopFile(ins, wide(folder).c_str(), 0, &flat, record_path, &count), 1u);
    EXPECT_EQ(count, 3u);

    Visits stopping;
    stopping.stop_after = 1;
    EXPECT_EQ(ORVA_LoopFile(ins, wide(folder).c_str(), 1, &stopping, record_path, &count), 1u);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(stopping.paths.size(), 1u);
}

// A folder that links to itself (and, on Windows, a junction to its
// parent) is not walked into: the walk ends and counts each file once.
TEST_F(PluginFolderTest, LinkedFoldersAreNotFollowed) {
    // The link inside Sub points back at the whole folder. Both the walk and the plug-in load
    // still count each of the four files once.
    const fs::path link = folder / "Sub" / "loop";
    SKIP_WITHOUT_PREREQUISITE(make_folder_link(folder, link), "this system makes no folder links");
    Visits visits;
    uint32_t count = 0;
    EXPECT_EQ(ORVA_LoopFile(ins, wide(folder).c_str(), 1, &visits, record_path, &count), 1u);
    EXPECT_EQ(count, 4u);
    uint32_t files = 0;
    EXPECT_EQ(ORVA_Ins_LoadPluginFromDir(ins, wide(folder).c_str(), &files), 1u);
    EXPECT_EQ(files, 4u);
    ASSERT_TRUE(remove_folder_link(link)) << "the folder's removal would walk the loop";
}

// Folders nested deeper than any plug-in folder (a loop no link test sees
// ends there): files down to 64 folders below the start are found.
TEST_F(PluginFolderTest, TheWalkStopsAtSixtyFourFoldersDeep) {
    // Builds a chain of 66 folders named d, with a file only at depths 64 and 65. The walk finds
    // the one at 64 and not the one at 65, so the count is the folder's four files plus one.
    fs::path deep = folder;
    for (int depth = 1; depth <= 66; ++depth) {
        deep /= "d";
        fs::create_directory(deep);
        if (depth == 64 || depth == 65) std::ofstream(deep / "f.txt") << depth;
    }
    Visits visits;
    uint32_t count = 0;
    EXPECT_EQ(ORVA_LoopFile(ins, wide(folder).c_str(), 1, &visits, record_path, &count), 1u);
    EXPECT_EQ(count, 4u + 1u) << "the file 64 folders down, not the one 65 down";
}

}  // namespace
