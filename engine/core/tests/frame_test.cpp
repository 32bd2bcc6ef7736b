// The library frame: instance record, service table, last error, version.
#include <gtest/gtest.h>

#include <cstring>

#include "orva.h"

namespace {

TEST(LastError, SetReturnsPreviousCodeAndGetReadsIt) {
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_GetVersion(nullptr), 0u);
    // ORVA_GetVersion with a null pointer sets the last error to 1.
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    // The return value is the previous code, 1, not the new 5.
    EXPECT_EQ(ORVA_SetLastError(5), 1u);
    EXPECT_EQ(ORVA_GetLastError(), 5u);
}

TEST(Version, NumberAndNullPointer) {
    uint32_t version = 0;
    EXPECT_EQ(ORVA_GetVersion(&version), 1u);
    EXPECT_EQ(version, 0x03070100u);
}

TEST(Version, NarrowStringIsCutAndTerminatedAfterTheCopy) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    // With n = 4, the four characters "3.7." are copied and a zero is written at index 4. Index 5
    // is untouched, so the buffer must have room for n + 1 bytes.
    EXPECT_EQ(ORVA_GetVersionStringA(buffer, 4), 1u);
    EXPECT_EQ(std::memcmp(buffer, "3.7.\0", 5), 0);
    EXPECT_EQ(buffer[5], 'x');

    char wide[128];
    std::memset(wide, 'x', sizeof wide);
    // Even with room for 100, only the 7 characters and two zero bytes are written.
    EXPECT_EQ(ORVA_GetVersionStringA(wide, 100), 1u);
    EXPECT_STREQ(wide, "3.7.1.0");
    EXPECT_EQ(wide[7], '\0');
    EXPECT_EQ(wide[8], '\0');
    EXPECT_EQ(wide[9], 'x');  // only n + 1 = 9 bytes are written

    ORVA_SetLastError(0);
    // A length of 0 and a null buffer are both refused with error 1.
    EXPECT_EQ(ORVA_GetVersionStringA(buffer, 0), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_GetVersionStringA(nullptr, 8), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
}

TEST(Version, WideStringWritesTheTerminatorOnlyWhenItFits) {
    ORVA_WCHAR buffer[10];
    for (auto& c : buffer) c = u'x';
    // With n = 3, exactly three units are written and no terminator is added, so buffer[3] keeps
    // its 'x'.
    EXPECT_EQ(ORVA_GetVersionStringW(buffer, 3), 1u);
    EXPECT_EQ(buffer[0], u'3');
    EXPECT_EQ(buffer[1], u'.');
    EXPECT_EQ(buffer[2], u'7');
    EXPECT_EQ(buffer[3], u'x');

    // With room for 10 units, the 7 characters plus one terminator are written. That is 8 units,
    // so buffer[8] is untouched.
    EXPECT_EQ(ORVA_GetVersionStringW(buffer, 10), 1u);
    const char16_t expected[] = u"3.7.1.0";
    for (int i = 0; i < 8; ++i) EXPECT_EQ(buffer[i], ORVA_WCHAR(expected[i])) << i;
    EXPECT_EQ(buffer[8], u'x');

    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_GetVersionStringW(buffer, 0), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
}

class InstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ins = ORVA_Initialize(0);
        ASSERT_NE(ins, nullptr);
    }
    // Each test's instance must close with 1. A failed close is reported by TearDown itself.
    void TearDown() override { EXPECT_EQ(ORVA_CloseHandle(ins), 1u); }
    ORVA_INSTANCE* ins = nullptr;
};

TEST_F(InstanceTest, HeaderDefaultsAndEmptyRegistry) {
    EXPECT_NE(ins->Header.Close, nullptr);
    // A fresh instance record has kind 15 and names itself as its owner.
    EXPECT_EQ(ins->Header.Kind, 15u);
    EXPECT_EQ(ins->Header.Owner, ins);
    EXPECT_EQ(ins->Reserved, 0u);
    EXPECT_EQ(ins->DefaultTimeUnit, 4u);
    EXPECT_EQ(ins->TimeDataNull, 0.0);

    ASSERT_NE(ins->ModuleList, nullptr);
    ASSERT_NE(ins->PluginList, nullptr);
    EXPECT_EQ(ORVA_LinkList_GetCount(ins->ModuleList), 0u);
    EXPECT_EQ(ORVA_LinkList_GetCount(ins->PluginList), 0u);
    // The four factory entries carry their own index as Type, and each starts with two empty
    // lists.
    for (uint32_t type = 0; type < 4; ++type) {
        EXPECT_EQ(ins->Factories[type].Type, type);
        ASSERT_NE(ins->Factories[type].Modules, nullptr);
        ASSERT_NE(ins->Factories[type].Active, nullptr);
        EXPECT_EQ(ORVA_LinkList_GetCount(ins->Factories[type].Modules), 0u);
        EXPECT_EQ(ORVA_LinkList_GetCount(ins->Factories[type].Active), 0u);
    }
}

TEST_F(InstanceTest, ReservedArgumentIsStored) {
    // The value given to ORVA_Initialize is kept in Reserved as it is.
    ORVA_INSTANCE* other = ORVA_Initialize(0xCAFEu);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->Reserved, 0xCAFEu);
    ORVA_CloseHandle(other);
}

TEST_F(InstanceTest, ServiceSlotsHoldTheExports) {
    EXPECT_EQ(ins->Malloc, &ORVA_Malloc);
    EXPECT_EQ(ins->Calloc, &ORVA_Calloc);
    EXPECT_EQ(ins->Realloc, &ORVA_Realloc);
    EXPECT_EQ(ins->Free, &ORVA_Free);
    EXPECT_EQ(ins->Sample_Alloc, &ORVA_Sample_Alloc);
    EXPECT_EQ(ins->Sample_Realloc, &ORVA_Sample_Realloc);
    // Sample blocks are released by the same ORVA_Free as ordinary blocks.
    EXPECT_EQ(ins->Sample_Free, &ORVA_Free);
    EXPECT_EQ(ins->CloseHandle, &ORVA_CloseHandle);
    EXPECT_EQ(ins->GetLastError, &ORVA_GetLastError);
    EXPECT_EQ(ins->SetLastError, &ORVA_SetLastError);
    EXPECT_EQ(ins->Ins_GetDefaultTimeUnit, &ORVA_Ins_GetDefaultTimeUnit);
    EXPECT_EQ(ins->Array_Create, &ORVA_Array_Create);
    EXPECT_EQ(ins->Array_Unlock, &ORVA_Array_Unlock);
    EXPECT_EQ(ins->LinkList_Create, &ORVA_LinkList_Create);
    EXPECT_EQ(ins->LinkList_GetTop, &ORVA_LinkList_GetTop);
    EXPECT_EQ(ins->LinkList_Unlock, &ORVA_LinkList_Unlock);
    EXPECT_EQ(ins->Ins_GetDefaultTagReadFlag, &ORVA_Ins_GetDefaultTagReadFlag);
    EXPECT_EQ(ins->Ins_SetDefaultTagReadFlag, &ORVA_Ins_SetDefaultTagReadFlag);
    EXPECT_EQ(ins->GetVersion, &ORVA_GetVersion);
    EXPECT_EQ(ins->GetVersionStringW, &ORVA_GetVersionStringW);
    EXPECT_EQ(ins->GetVersionStringA, &ORVA_GetVersionStringA);
    EXPECT_EQ(ins->Sound_Create, &ORVA_Sound_Create);
    EXPECT_EQ(ins->Sound_GetExtend, &ORVA_Sound_GetExtend);
    EXPECT_EQ(ins->Tag_CreateAPE, &ORVA_Tag_CreateAPE);
    EXPECT_EQ(ins->Tag_CreateID3V1, &ORVA_Tag_CreateID3V1);
    EXPECT_EQ(ins->Tag_CreateID3V2, &ORVA_Tag_CreateID3V2);
    EXPECT_EQ(ins->Tag_CreateXiph, &ORVA_Tag_CreateXiph);
    EXPECT_EQ(ins->Tag_CreateUnionInter, &ORVA_Tag_CreateUnionInter);
    // No service slot is left empty (words 37..39 hold data; the f64 of
    // words 37..38 takes 8 bytes on every target).
    const auto* bytes = reinterpret_cast<const unsigned char*>(ins);
    // Words 3 to 203 are scanned. Below 37 a word is one pointer wide. Above 39 the offset is 37
    // pointers plus 8 bytes plus (n - 39) pointers; for slot 40 that is 296 + 8 + 8 = 312 bytes
    // with 8-byte pointers, or 148 + 8 + 4 = 160 bytes with 4-byte pointers.
    for (size_t n = 3; n <= 203; ++n) {
        if (n >= 37 && n <= 39) continue;
        const size_t offset = n < 37 ? n * sizeof(void*) : 37 * sizeof(void*) + sizeof(double) + (n - 39) * sizeof(void*);
        void* slot = nullptr;
        // memcpy reads the slot from a byte offset without needing an aligned pointer load.
        std::memcpy(&slot, bytes + offset, sizeof slot);
        EXPECT_NE(slot, nullptr) << "slot " << n;
    }
}

TEST_F(InstanceTest, PluginReachesServicesThroughTheTable) {
    // What a separately built plug-in does: only the instance pointer.
    void* block = ins->Calloc(4, 8);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(block)[31], 0);
    ORVA_ARRAY* array = ins->Array_Create(ins, 0, 4, 0);
    ASSERT_NE(array, nullptr);
    const uint32_t value = 7;
    // The table's push returns 0 for the first value pushed into the new array.
    EXPECT_EQ(ins->Array_PushBottom(array, &value), 0);
    EXPECT_EQ(ins->CloseHandle(array), 1u);
    ins->Free(block);
}

TEST_F(InstanceTest, DefaultTimeUnit) {
    EXPECT_EQ(ORVA_Ins_GetDefaultTimeUnit(ins), 4u);
    // A unit of 0 is refused: the call returns 0 and the unit stays 4. Accepted calls return the
    // previous unit.
    EXPECT_EQ(ORVA_Ins_SetDefaultTimeUnit(ins, 0), 0u);
    EXPECT_EQ(ORVA_Ins_GetDefaultTimeUnit(ins), 4u);
    EXPECT_EQ(ORVA_Ins_SetDefaultTimeUnit(ins, 3), 4u);
    EXPECT_EQ(ORVA_Ins_GetDefaultTimeUnit(ins), 3u);
    EXPECT_EQ(ORVA_Ins_SetDefaultTimeUnit(ins, 99), 3u);  // not range-checked
    EXPECT_EQ(ORVA_Ins_GetDefaultTimeUnit(nullptr), 0u);
    // A null instance makes both calls return 0.
    EXPECT_EQ(ORVA_Ins_SetDefaultTimeUnit(nullptr, 3), 0u);
}

TEST_F(InstanceTest, DefaultTagReadFlags) {
    // Starting from all ones shows that the 0 read back was written by the call.
    uint32_t flags = 0xFFFFFFFFu;
    EXPECT_EQ(ORVA_Ins_GetDefaultTagReadFlag(ins, &flags), 1u);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(ORVA_Ins_SetDefaultTagReadFlag(ins, 0x15), 1u);
    EXPECT_EQ(ORVA_Ins_GetDefaultTagReadFlag(ins, &flags), 1u);
    EXPECT_EQ(flags, 0x15u);

    ORVA_SetLastError(0);
    // A null output or a null instance is refused with error 1.
    EXPECT_EQ(ORVA_Ins_GetDefaultTagReadFlag(ins, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Ins_SetDefaultTagReadFlag(nullptr, 1), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
}

TEST(Instances, AreIndependentAndShareTheMemoryLayer) {
    ORVA_INSTANCE* first = ORVA_Initialize(0);
    ORVA_INSTANCE* second = ORVA_Initialize(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Each instance gets its own registry lists.
    EXPECT_NE(first->ModuleList, second->ModuleList);

    EXPECT_EQ(ORVA_CloseHandle(first), 1u);
    void* block = ORVA_Malloc(16);
    EXPECT_NE(block, nullptr) << "closing one instance keeps the layer ready for the other";
    ORVA_Free(block);

    EXPECT_EQ(ORVA_CloseHandle(second), 1u);
    // The memory layer stays up while any instance remains. After the last close, ORVA_Malloc
    // returns null.
    EXPECT_EQ(ORVA_Malloc(16), nullptr) << "closing the last instance tears the layer down";
}

// A record that stands for any engine object: the close function counts.
struct CountingObject {
    // The header comes first, so a pointer to the whole record can be passed as a handle.
    ORVA_HANDLE_HEADER header;
    // Points at a counter owned by the test; every close call adds one to it.
    int* closes;
};

// The handle is cast back to the record, which works because the header is its first member.
void ORVA_CALLBACK count_close(ORVA_HANDLE handle) { ++*static_cast<CountingObject*>(handle)->closes; }

TEST(CloseHandle, CallsTheObjectsCloseAndRefusesNullOrUnclosable) {
    // The last error is preset to 42 so the test can see whether CloseHandle changes it.
    ORVA_SetLastError(42);
    EXPECT_EQ(ORVA_CloseHandle(nullptr), 0u);
    // A null handle returns 0 and leaves the last error at 42.
    EXPECT_EQ(ORVA_GetLastError(), 42u);

    int closes = 0;
    // A record with no close function is refused, and nothing is called.
    CountingObject object{{nullptr, 99, nullptr}, &closes};
    EXPECT_EQ(ORVA_CloseHandle(&object), 0u);
    EXPECT_EQ(closes, 0);

    object.header.Close = count_close;
    EXPECT_EQ(ORVA_CloseHandle(&object), 1u);  // neither kind nor owner is checked
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(ORVA_GetLastError(), 42u);
}

TEST(CloseHandle, InstanceCloseClosesRecordsLeftInItsRegistry) {
    ORVA_INSTANCE* ins = ORVA_Initialize(0);
    ASSERT_NE(ins, nullptr);
    int closes = 0;
    // Records placed in the instance's plugin and module lists are each closed once when the
    // instance closes, which brings the count to 2.
    CountingObject plugin{{count_close, ORVA_KIND_PLUGIN, ins}, &closes};
    CountingObject module{{count_close, ORVA_KIND_MODULE, ins}, &closes};
    ORVA_LinkList_PushBottom(ins->PluginList, reinterpret_cast<uintptr_t>(&plugin));
    ORVA_LinkList_PushBottom(ins->ModuleList, reinterpret_cast<uintptr_t>(&module));
    EXPECT_EQ(ORVA_CloseHandle(ins), 1u);
    EXPECT_EQ(closes, 2);
}

}  // namespace
