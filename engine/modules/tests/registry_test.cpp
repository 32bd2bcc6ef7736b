// The module registry with modules the host registers itself: registration
// rules, factories and their active lists, module objects and accessors.
#include <gtest/gtest.h>

#include "modules/tests/test_module.h"

using namespace test_module;

namespace {

// Decoder C's main makes no objects. The device's name is longer than make_module copies. The twin
// shares decoder A's whole GUID under the encoder type, and type 5 lies outside the accepted types
// 0 to 3.
TestModule g_decoder_a = make_module(ORVA_MODULE_DECODER, 0xA, "Decoder A", true);
TestModule g_decoder_b = make_module(ORVA_MODULE_DECODER, 0xB, "Decoder B", true);
TestModule g_decoder_c = make_module(ORVA_MODULE_DECODER, 0xC, "Decoder C", false);
TestModule g_device = make_module(ORVA_MODULE_DEVICE, 0xD, "A device with a name longer than sixteen", true);
TestModule g_twin_of_a = make_module(ORVA_MODULE_ENCODER, 0xA, "Twin of A", true);
TestModule g_type_5 = make_module(5, 0x5, "Type five", true);

ORVA_MODULE_MAIN* ORVA_CALL decoder_a() { return &g_decoder_a.main; }
ORVA_MODULE_MAIN* ORVA_CALL decoder_b() { return &g_decoder_b.main; }
ORVA_MODULE_MAIN* ORVA_CALL decoder_c() { return &g_decoder_c.main; }
ORVA_MODULE_MAIN* ORVA_CALL device() { return &g_device.main; }
ORVA_MODULE_MAIN* ORVA_CALL twin_of_a() { return &g_twin_of_a.main; }
ORVA_MODULE_MAIN* ORVA_CALL type_5() { return &g_type_5.main; }
// A get-main that yields no main at all, for the refusal case.
ORVA_MODULE_MAIN* ORVA_CALL no_main() { return nullptr; }

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ins = ORVA_Initialize(0);
        ASSERT_NE(ins, nullptr);
    }
    void TearDown() override { ORVA_CloseHandle(ins); }

    // Registration answers 1 even when it refuses, so a null record, not the result, shows that a
    // module was turned away.
    ORVA_MODULE_RECORD* add(ORVA_GETMAINPROC get_main) {
        ORVA_MODULE_RECORD* record = nullptr;
        EXPECT_EQ(ORVA_Ins_RegisterModule(ins, get_main, nullptr, &record), 1u);
        return record;
    }
    ORVA_FACTORY* factory(uint32_t type) {
        ORVA_FACTORY* f = nullptr;
        EXPECT_EQ(ORVA_Ins_GetFactory(ins, type, &f), 1u);
        return f;
    }
    static ORVA_GUID guid(const TestModule& m) { return m.descriptor.Guid; }

    ORVA_INSTANCE* ins = nullptr;
};

// A record has kind 18, points at its module's main and has no plug-in when the host registers it.
// The instance keeps registration order (A at 0), the decoder factory lists newest first (B at 0),
// and the device factory (0) stays empty.
TEST_F(RegistryTest, RegistrationOrderInTheModuleListAndTheFactory) {
    ORVA_MODULE_RECORD* a = add(decoder_a);
    ORVA_MODULE_RECORD* b = add(decoder_b);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->Header.Kind, 18u);
    EXPECT_EQ(a->Main, &g_decoder_a.main);
    EXPECT_EQ(a->Plugin, nullptr);

    ORVA_MODULE_RECORD* record = nullptr;
    ORVA_Ins_GetModuleByIndex(ins, 0, &record);
    EXPECT_EQ(record, a) << "the module list keeps registration order";
    ORVA_Factory_GetModuleByIndex(factory(2), 0, &record);
    EXPECT_EQ(record, b) << "a factory lists the newest first";
    uint32_t count = 0;
    ORVA_Ins_GetModuleCount(ins, &count);
    EXPECT_EQ(count, 2u);
    ORVA_Factory_GetModuleCount(factory(0), &count);
    EXPECT_EQ(count, 0u);
}

// Each refusal still returns 1 but overwrites the preset non-null record with null, sets its own
// error (22, 24 or 1) and leaves one module registered. The twin never reaches the encoder factory
// (3). A null instance also returns 1, with error 1.
TEST_F(RegistryTest, RefusedRegistrationsLeaveTheRegistryUnchanged) {
    add(decoder_a);
    const struct {
        const char* name;
        ORVA_GETMAINPROC get_main;
        uint32_t error;
    } refusals[] = {
        {"same GUID as a registered module", twin_of_a, 22},
        {"type outside 0..3", type_5, 24},
        {"get-main without a main", no_main, 1},
    };
    for (const auto& r : refusals) {
        ORVA_SetLastError(0);
        ORVA_MODULE_RECORD* record = reinterpret_cast<ORVA_MODULE_RECORD*>(1);
        EXPECT_EQ(ORVA_Ins_RegisterModule(ins, r.get_main, nullptr, &record), 1u) << r.name;
        EXPECT_EQ(record, nullptr) << r.name;
        EXPECT_EQ(ORVA_GetLastError(), r.error) << r.name;
        uint32_t count = 0;
        ORVA_Ins_GetModuleCount(ins, &count);
        EXPECT_EQ(count, 1u) << r.name;
    }
    uint32_t encoders = 9;
    ORVA_Factory_GetModuleCount(factory(3), &encoders);
    EXPECT_EQ(encoders, 0u);

    ORVA_SetLastError(0);
    ORVA_GUID reported{};
    EXPECT_EQ(ORVA_Ins_RegisterModule(nullptr, decoder_b, &reported, nullptr), 1u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
}

// The reported GUID is the descriptor's own. Lookup compares every byte, so a change in the last
// byte finds nothing; that miss still returns 1, while a null GUID fails with error 1.
TEST_F(RegistryTest, GuidIsReportedAndLookedUp) {
    ORVA_GUID reported{};
    ORVA_MODULE_RECORD* record = nullptr;
    ORVA_Ins_RegisterModule(ins, device, &reported, &record);
    EXPECT_EQ(reported.Data1, 0xDu);
    ORVA_MODULE_RECORD* found = nullptr;
    const ORVA_GUID wanted = guid(g_device);
    EXPECT_EQ(ORVA_Ins_LookupModule(ins, &wanted, &found), 1u);
    EXPECT_EQ(found, record);
    ORVA_GUID other = wanted;
    other.Data4[7] ^= 1;  // the last byte decides too
    EXPECT_EQ(ORVA_Ins_LookupModule(ins, &other, &found), 1u);
    EXPECT_EQ(found, nullptr);
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Ins_LookupModule(ins, nullptr, &found), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
}

// 0xFFFFFFFF as the index selects by GUID; two activations of A give two active entries.
// Unregistering removes A from the instance list, from the factory and from both active entries; a
// second attempt fails with 23, and a null GUID fails without setting an error.
TEST_F(RegistryTest, UnregisterRemovesFromEveryList) {
    add(decoder_a);
    add(decoder_b);
    ORVA_MODULE_RECORD* out = nullptr;
    const ORVA_GUID a = guid(g_decoder_a);
    ASSERT_EQ(ORVA_Factory_Active(factory(2), &a, 0xFFFFFFFF, &out), 1u);
    ASSERT_EQ(ORVA_Factory_Active(factory(2), &a, 0xFFFFFFFF, &out), 1u);  // active twice

    EXPECT_EQ(ORVA_Ins_UnregisterModule(ins, &a), 1u);
    uint32_t count = 9;
    ORVA_Ins_GetModuleCount(ins, &count);
    EXPECT_EQ(count, 1u);
    ORVA_Factory_GetModuleCount(factory(2), &count);
    EXPECT_EQ(count, 1u);
    ORVA_Factory_GetActiveModuleCount(factory(2), &count);
    EXPECT_EQ(count, 0u) << "no active entry may outlive its record";

    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Ins_UnregisterModule(ins, &a), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 23u);
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Ins_UnregisterModule(ins, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 0u);
}

// A module whose descriptor tells another type after registration, or
// nothing at all, is still taken out of the factory it was listed in when
// its record closes.
const ORVA_MODULE_DESCRIPTOR* ORVA_CALLBACK no_info(ORVA_MODULE_MAIN*) { return nullptr; }

// Each pass registers and activates C, then changes the global module so it reports another type
// or no descriptor, and closes the record. The original is restored before the checks so that the
// next pass registers the unchanged module, and the factory, its active list and the instance list
// must all end up empty.
TEST_F(RegistryTest, ClosingARecordEmptiesEveryFactoryWhateverItsModuleTellsNow) {
    const struct {
        const char* name;
        void (*change)(TestModule&);
    } changes[] = {
        {"reports another type", [](TestModule& m) { m.descriptor.Type = ORVA_MODULE_ENCODER; }},
        {"reports nothing", [](TestModule& m) { m.main.GetInfo = no_info; }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        const TestModule original = g_decoder_c;
        ORVA_MODULE_RECORD* record = add(decoder_c);
        ASSERT_NE(record, nullptr);
        const ORVA_GUID c = guid(g_decoder_c);
        ORVA_MODULE_RECORD* out = nullptr;
        ASSERT_EQ(ORVA_Factory_Active(factory(2), &c, 0xFFFFFFFF, &out), 1u);

        change.change(g_decoder_c);
        EXPECT_EQ(ORVA_CloseHandle(record), 1u);
        g_decoder_c = original;

        uint32_t count = 9;
        ORVA_Factory_GetModuleCount(factory(2), &count);
        EXPECT_EQ(count, 0u);
        ORVA_Factory_GetActiveModuleCount(factory(2), &count);
        EXPECT_EQ(count, 0u);
        ORVA_Factory_GetModuleByGUID(factory(2), &c, &out);
        EXPECT_EQ(out, nullptr);
        ORVA_Ins_GetModuleCount(ins, &count);
        EXPECT_EQ(count, 0u);
    }
}

// ActiveList activates the two known GUIDs and skips the unknown one. A null GUID selects by index
// in newest-first order: C, B, A, so index 1 is B. GetActiveList writes up to the given count,
// newest activation first: B, then C, then A.
TEST_F(RegistryTest, ActivationByGuidOrIndex) {
    add(decoder_a);
    add(decoder_b);
    add(decoder_c);
    ORVA_FACTORY* decoders = factory(2);
    const ORVA_GUID a = guid(g_decoder_a), b = guid(g_decoder_b), c = guid(g_decoder_c);
    const ORVA_GUID unknown{0x99, 0, 0, {}};

    const ORVA_GUID list[] = {a, unknown, c};
    uint32_t activated = 0;
    EXPECT_EQ(ORVA_Factory_ActiveList(decoders, list, 3, &activated), 1u);
    EXPECT_EQ(activated, 2u);

    ORVA_MODULE_RECORD* out = nullptr;
    EXPECT_EQ(ORVA_Factory_Active(decoders, nullptr, 1, &out), 1u);  // index 1 of newest-first: B
    EXPECT_EQ(out->Main, &g_decoder_b.main);
    EXPECT_EQ(ORVA_Factory_Active(decoders, &unknown, 0xFFFFFFFF, &out), 0u);

    ORVA_GUID written[3] = {};
    uint32_t n = 0;
    EXPECT_EQ(ORVA_Factory_GetActiveList(decoders, written, 1, &n), 1u);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(written[0].Data1, b.Data1) << "the most recent activation comes first";
    EXPECT_EQ(ORVA_Factory_GetActiveList(decoders, written, 3, &n), 1u);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(written[1].Data1, c.Data1);
    EXPECT_EQ(written[2].Data1, a.Data1);

    uint32_t active = 9;
    // IsActive with a null GUID and index 5, past the three modules, reports 0 but succeeds; a
    // null GUID with 0xFFFFFFFF, which leaves no index to use, fails with 1, and so does an empty
    // list. An unknown GUID in GetModuleByGUID returns 0 without setting an error.
    EXPECT_EQ(ORVA_Factory_IsActive(decoders, &a, 0xFFFFFFFF, &active), 1u);
    EXPECT_EQ(active, 1u);
    EXPECT_EQ(ORVA_Factory_IsActive(decoders, &unknown, 0xFFFFFFFF, &active), 1u);
    EXPECT_EQ(active, 0u);
    EXPECT_EQ(ORVA_Factory_IsActive(decoders, nullptr, 5, &active), 1u);
    EXPECT_EQ(active, 0u);

    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Factory_IsActive(decoders, nullptr, 0xFFFFFFFF, &active), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Factory_ActiveList(decoders, list, 0, &activated), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Factory_GetModuleByGUID(decoders, &unknown, &out), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 0u);
}

// main_create stamps 0x12345678 into each object it makes, yet a device object reads 0x10000006
// and a decoder object 0x10000001, whether it is made through the instance or through the record.
// A module that makes nothing gives 1 and a null object; an unknown GUID gives 0 with no error;
// both create entries of the instance point at one function.
TEST_F(RegistryTest, ObjectsCarryTheKindWordOfTheirModuleType) {
    add(device);
    add(decoder_a);
    add(decoder_c);
    const ORVA_GUID d = guid(g_device), a = guid(g_decoder_a), c = guid(g_decoder_c);
    ORVA_HANDLE object = nullptr;
    EXPECT_EQ(ORVA_Ins_CreateObject(ins, &d, &object), 1u);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<ORVA_HANDLE_HEADER*>(object)->Kind, 0x10000006u) << "stamped over the module's own word";
    ORVA_CloseHandle(object);

    ORVA_MODULE_RECORD* record = nullptr;
    ORVA_Ins_LookupModule(ins, &a, &record);
    EXPECT_EQ(ORVA_Module_CreateModuleObject(record, &object), 1u);
    EXPECT_EQ(static_cast<ORVA_HANDLE_HEADER*>(object)->Kind, 0x10000001u);
    ORVA_CloseHandle(object);

    EXPECT_EQ(ORVA_Ins_CreateObject(ins, &c, &object), 1u) << "a module that creates nothing still answers 1";
    EXPECT_EQ(object, nullptr);
    const ORVA_GUID unknown{0x77, 0, 0, {}};
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Ins_CreateObject(ins, &unknown, &object), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 0u);
    EXPECT_EQ(ins->Ins_CreateObject, ins->Ins_CreateObject2);
}

TEST_F(RegistryTest, ObjectAccessorsReadTheDescriptorThroughTheHeader) {
    add(device);
    const ORVA_GUID d = guid(g_device);
    ORVA_HANDLE object = nullptr;
    ORVA_Ins_CreateObject(ins, &d, &object);
    ASSERT_NE(object, nullptr);

    // The length is taken in bytes: 16 bytes hold 8 characters with no terminator, and the
    // sentinel '#' at index 8 shows that nothing beyond them is written.
    ORVA_WCHAR name[16];
    for (auto& ch : name) ch = u'#';
    EXPECT_EQ(ORVA_Object_GetModuleName(object, name, 16), 1u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(name[i], ORVA_WCHAR("A device"[i])) << i;
    EXPECT_EQ(name[8], ORVA_WCHAR(u'#')) << "16 bytes hold 8 characters, no terminator";

    uint32_t value = 0;
    // Version 0x0100 and type 0 come from make_module. Window id 7 is the only id that answers 1.
    // The object's ShowWindow multiplies (2*3*4 = 24) while the main's adds (2+3+4 = 9), which
    // shows which callback answered.
    EXPECT_EQ(ORVA_Object_GetModuleType(object, &value), 1u);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(ORVA_Object_GetModuleVersion(object, &value), 1u);
    EXPECT_EQ(value, 0x0100u);
    EXPECT_EQ(ORVA_Object_HasWindow(object, 7, &value), 1u);
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(ORVA_Object_ShowWindow(object, 2, 3, 4), 24u);
    ORVA_MODULE_DESCRIPTOR descriptor{};
    EXPECT_EQ(ORVA_Object_GetModuleInfo(object, &descriptor), 1u);
    EXPECT_EQ(descriptor.Guid.Data1, 0xDu);

    ORVA_MODULE_MAIN* main = &g_device.main;
    EXPECT_EQ(ORVA_PlusObject_ShowWindow(main, 2, 3, 4), 9u);
    EXPECT_EQ(ORVA_PlusObject_GetModuleType(main, &value), 1u);
    EXPECT_EQ(ORVA_PlusObject_GetModuleType(nullptr, &value), 0u);

    // Validation: module objects only.
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Object_GetModuleType(ins, &value), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 27u);
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Object_GetModuleType(nullptr, &value), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Object_GetModuleName(object, name, 0), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ORVA_CloseHandle(object);
}

// Factory types run from 0 to 3; 4 fails with error 1, and each factory records its own type.
TEST_F(RegistryTest, FactoryIndexIsChecked) {
    ORVA_FACTORY* f = nullptr;
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Ins_GetFactory(ins, 4, &f), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    EXPECT_EQ(factory(3)->Type, 3u);
}

}  // namespace
