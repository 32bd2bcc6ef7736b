// Object lists over the modules of a factory.
#include <gtest/gtest.h>

#include "modules/tests/test_module.h"

using namespace test_module;

namespace {

// The three decoders differ only in their GUID's Data1 (1, 2 and 3) and in whether their main
// makes objects: g_silent's main_create returns null, which is what lets the list tests tell built
// entries from skipped modules.
TestModule g_first = make_module(ORVA_MODULE_DECODER, 0x1, "First", true);
TestModule g_silent = make_module(ORVA_MODULE_DECODER, 0x2, "Creates nothing", false);
TestModule g_third = make_module(ORVA_MODULE_DECODER, 0x3, "Third", true);

// Get-main entries for registration; each returns its module's main, which test_module's callbacks
// cast back to the whole TestModule.
ORVA_MODULE_MAIN* ORVA_CALL first() { return &g_first.main; }
ORVA_MODULE_MAIN* ORVA_CALL silent() { return &g_silent.main; }
ORVA_MODULE_MAIN* ORVA_CALL third() { return &g_third.main; }

class ObjectListTest : public ::testing::Test {
protected:
    // Registration runs in the order first, silent, third, and the factory lists newest first, so
    // the decoder factory holds third, silent, first; no list exists yet, so TearDown only closes
    // one if a test made it.
    void SetUp() override {
        ins = ORVA_Initialize(0);
        ASSERT_NE(ins, nullptr);
        for (ORVA_GETMAINPROC get_main : {first, silent, third}) ORVA_Ins_RegisterModule(ins, get_main, nullptr, nullptr);
        ORVA_Ins_GetFactory(ins, ORVA_MODULE_DECODER, &decoders);
    }
    void TearDown() override {
        if (list) ORVA_CloseHandle(list);
        ORVA_CloseHandle(ins);
    }
    // Returns the Data1 of the GUID of the module behind the list's entry at index, which is the
    // number given to make_module; a failed Get records a test failure and then queries a null
    // object.
    uint32_t module_guid_at(uint32_t index) {
        ORVA_HANDLE object = nullptr;
        EXPECT_EQ(ORVA_ObjectList_Get(list, index, &object), 1u);
        ORVA_GUID guid{};
        ORVA_Object_GetModuleGUID(object, &guid);
        return guid.Data1;
    }
    ORVA_INSTANCE* ins = nullptr;
    ORVA_FACTORY* decoders = nullptr;
    ORVA_OBJECTLIST* list = nullptr;
};

// Flag 0 asks for an object from every module of the factory, in factory order: third (3) gives
// one, silent gives none and is left out, first (1) gives one, so the count is 2. The list handle
// carries kind word 20.
TEST_F(ObjectListTest, BuildSkipsModulesThatCreateNothing) {
    ASSERT_EQ(ORVA_ObjectList_Build(ins, decoders, 0, &list), 1u);
    ASSERT_EQ(ORVA_ObjectList_Count(list), 2u);
    EXPECT_EQ(module_guid_at(0), 3u) << "factory order: newest first";
    EXPECT_EQ(module_guid_at(1), 1u);
    EXPECT_EQ(static_cast<ORVA_HANDLE_HEADER*>(static_cast<void*>(list))->Kind, 20u);

    ORVA_OBJECTLIST* active = nullptr;
    // With 1 in place of 0 the build still succeeds but yields no entries in this fixture, where
    // nothing was activated.
    ASSERT_EQ(ORVA_ObjectList_Build(ins, decoders, 1, &active), 1u);
    EXPECT_EQ(ORVA_ObjectList_Count(active), 0u);
    ORVA_CloseHandle(active);
}

TEST_F(ObjectListTest, AddDeleteLookupAndClear) {
    ASSERT_EQ(ORVA_ObjectList_Create(ins, ORVA_MODULE_DECODER, &list), 1u);
    ORVA_MODULE_RECORD* record = nullptr;
    const ORVA_GUID g1{0x1, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
    const ORVA_GUID g2{0x2, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
    ORVA_Ins_LookupModule(ins, &g1, &record);
    // Adding the same record twice gives two entries; Add refuses only when the module's main
    // returns no object, as g2's does.
    EXPECT_EQ(ORVA_ObjectList_Add(list, record), 1u);
    EXPECT_EQ(ORVA_ObjectList_Add(list, record), 1u);
    ORVA_Ins_LookupModule(ins, &g2, &record);
    EXPECT_EQ(ORVA_ObjectList_Add(list, record), 0u) << "the module creates nothing";
    EXPECT_EQ(ORVA_ObjectList_Count(list), 2u);

    ORVA_HANDLE found = nullptr;
    // Lookup answers 1 for a GUID with no entry and reports the miss through a null handle, so
    // callers must test the handle rather than the result.
    EXPECT_EQ(ORVA_ObjectList_Lookup(list, &g1, &found), 1u);
    EXPECT_NE(found, nullptr);
    EXPECT_EQ(ORVA_ObjectList_Lookup(list, &g2, &found), 1u);
    EXPECT_EQ(found, nullptr);

    // Del takes out one of g1's two entries (2 to 1), and fails for g2, which never got one.
    EXPECT_EQ(ORVA_ObjectList_Del(list, &g1), 1u);
    EXPECT_EQ(ORVA_ObjectList_Count(list), 1u);
    EXPECT_EQ(ORVA_ObjectList_Del(list, &g2), 0u);

    ORVA_HANDLE kept = nullptr;
    ORVA_ObjectList_Get(list, 0, &kept);
    // RemoveObject detaches without closing, so the same handle can be removed again (fails, it is
    // gone) and re-added; DeleteObject then both detaches and closes it.
    EXPECT_EQ(ORVA_ObjectList_RemoveObject(list, kept), 1u);
    EXPECT_EQ(ORVA_ObjectList_RemoveObject(list, kept), 0u);
    EXPECT_EQ(ORVA_ObjectList_AddObject(list, kept), 1u);
    EXPECT_EQ(ORVA_ObjectList_DeleteObject(list, kept), 1u);  // closes it
    EXPECT_EQ(ORVA_ObjectList_Count(list), 0u);

    ORVA_Ins_LookupModule(ins, &g1, &record);
    ORVA_ObjectList_Add(list, record);
    ORVA_ObjectList_Add(list, record);
    EXPECT_EQ(ORVA_ObjectList_Clear(list), 1u);
    EXPECT_EQ(ORVA_ObjectList_Count(list), 0u);
}

// An out-of-range type (4) and a null instance both fail without touching the last error; the
// later checks expect 1 for a null object and 27 for a handle that is not of the expected kind.
TEST_F(ObjectListTest, ArgumentChecks) {
    ORVA_OBJECTLIST* none = nullptr;
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_ObjectList_Create(ins, 4, &none), 0u);
    EXPECT_EQ(ORVA_ObjectList_Create(nullptr, 0, &none), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 0u);

    ASSERT_EQ(ORVA_ObjectList_Create(ins, ORVA_MODULE_DECODER, &list), 1u);
    EXPECT_EQ(ORVA_ObjectList_AddObject(list, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_ObjectList_AddObject(list, ins), 0u) << "an instance is no module object";
    EXPECT_EQ(ORVA_GetLastError(), 27u);
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_ObjectList_RemoveObject(reinterpret_cast<ORVA_OBJECTLIST*>(ins), ins), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 27u);
    ORVA_HANDLE out = nullptr;
    EXPECT_EQ(ORVA_ObjectList_Get(list, 0, &out), 0u);
    EXPECT_EQ(ORVA_ObjectList_Count(nullptr), 0u);
}

}  // namespace
