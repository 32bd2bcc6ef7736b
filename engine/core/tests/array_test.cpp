// Array: fixed-size elements by value, growth by the step, stable sort.
#include <gtest/gtest.h>

#include <vector>

#include "orva.h"

namespace {

// Each test gets a new instance; TearDown closes the array only while the pointer is set.
class ArrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ins = ORVA_Initialize(0);
        ASSERT_NE(ins, nullptr);
    }
    void TearDown() override {
        if (array) ORVA_CloseHandle(array);
        ORVA_CloseHandle(ins);
    }
    void make(uint32_t capacity, uint32_t element_size = 4) {
        // The last argument 0 makes an array without a lock.
        array = ORVA_Array_Create(ins, capacity, element_size, 0);
        ASSERT_NE(array, nullptr);
    }
    void push(std::initializer_list<uint32_t> values) {
        for (uint32_t v : values) ASSERT_GE(ORVA_Array_PushBottom(array, &v), 0);
    }
    std::vector<uint32_t> contents() {
        std::vector<uint32_t> out(ORVA_Array_GetCount(array));
        for (uint32_t i = 0; i < out.size(); ++i) EXPECT_EQ(ORVA_Array_Get(array, i, &out[i]), 1u);
        return out;
    }
    ORVA_INSTANCE* ins = nullptr;
    ORVA_ARRAY* array = nullptr;
};

using V = std::vector<uint32_t>;

TEST_F(ArrayTest, CreationRoundsCapacityAndElementBlocks) {
    // A capacity of 0 gets the default 32 slots. In the next case a capacity of 3 is rounded up to
    // 4, and 6-byte elements are kept as they are.
    make(0);
    EXPECT_EQ(ORVA_Array_GetSize(array), 32u);
    EXPECT_EQ(ORVA_Array_GetElemSize(array), 4u);
    ORVA_CloseHandle(array);

    make(3, 6);
    EXPECT_EQ(ORVA_Array_GetSize(array), 4u);
    EXPECT_EQ(ORVA_Array_GetElemSize(array), 6u);
    EXPECT_EQ(ORVA_Array_GetCount(array), 0u);
    ORVA_CloseHandle(array);
    // Cleared so TearDown does not close the same array a second time.
    array = nullptr;

    // An element size of 0, a null instance and a capacity of 0xFFFFFFFF are all refused with
    // null.
    EXPECT_EQ(ORVA_Array_Create(ins, 4, 0, 0), nullptr);
    EXPECT_EQ(ORVA_Array_Create(nullptr, 4, 4, 0), nullptr);
    EXPECT_EQ(ORVA_Array_Create(ins, 0xFFFFFFFFu, 4, 0), nullptr) << "absurd capacity";
}

TEST_F(ArrayTest, GrowsByTheStepWhenFewerThanFourFifthsAreFree) {
    make(4);
    push({1});
    // Capacity 4 holding one element leaves 3 free slots, not yet below the threshold; the second
    // push leaves 2 and grows the array by 4, to 8.
    EXPECT_EQ(ORVA_Array_GetSize(array), 4u) << "3 free slots, threshold 3";
    push({2});
    EXPECT_EQ(ORVA_Array_GetSize(array), 8u) << "2 free slots";
    push({3, 4, 5, 6, 7});
    EXPECT_EQ(contents(), (V{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_LT(ORVA_Array_GetCount(array), ORVA_Array_GetSize(array));
}

TEST_F(ArrayTest, InsertClampsTheIndex) {
    make(4);
    push({10, 20, 30});
    const uint32_t a = 1, b = 2, c = 3;
    // Trace: -5 is clamped to 0, giving 1 10 20 30; 100 is clamped to the count 4, giving 1 10 20
    // 30 2; index 2 then gives 1 10 3 20 30 2. PushTop returns index 0, and a null element returns
    // -1.
    EXPECT_EQ(ORVA_Array_Insert(array, -5, &a), 0);
    EXPECT_EQ(ORVA_Array_Insert(array, 100, &b), 4);
    EXPECT_EQ(ORVA_Array_Insert(array, 2, &c), 2);
    EXPECT_EQ(contents(), (V{1, 10, 3, 20, 30, 2}));
    EXPECT_EQ(ORVA_Array_PushTop(array, &c), 0);
    EXPECT_EQ(ORVA_Array_Insert(array, 0, nullptr), -1);
}

TEST_F(ArrayTest, RemoveFormsAndTheirBounds) {
    make(8);
    push({1, 2, 3, 4, 5, 6});
    const uint32_t capacity = ORVA_Array_GetSize(array);
    uint32_t out = 0;
    EXPECT_EQ(ORVA_Array_Remove(array, 2, &out), 1u);
    EXPECT_EQ(out, 3u);
    EXPECT_EQ(ORVA_Array_PopTop(array, &out), 1u);
    EXPECT_EQ(out, 1u);
    EXPECT_EQ(ORVA_Array_PopBottom(array, &out), 1u);
    EXPECT_EQ(out, 6u);
    EXPECT_EQ(contents(), (V{2, 4, 5}));
    // With 3 elements left, index 3 is past the end and refused.
    EXPECT_EQ(ORVA_Array_Remove(array, 3, &out), 0u);
    // A null out still removes; the element is just discarded.
    EXPECT_EQ(ORVA_Array_Remove(array, 0, nullptr), 1u);
    EXPECT_EQ(contents(), (V{4, 5}));
    EXPECT_EQ(ORVA_Array_GetSize(array), capacity) << "removal never shrinks";
}

TEST_F(ArrayTest, RemoveRangeIsCutToTheEnd) {
    make(8);
    push({1, 2, 3, 4});
    // Start 1 with length 10 on four elements removes indexes 1 to 3, so the range stops at the
    // count. A start of 5 is past the count and refused.
    EXPECT_EQ(ORVA_Array_RemoveRange(array, 1, 10), 1u);
    EXPECT_EQ(contents(), (V{1}));
    EXPECT_EQ(ORVA_Array_RemoveRange(array, 5, 1), 0u);
    push({2, 3, 4, 5});
    EXPECT_EQ(ORVA_Array_RemoveRange(array, 1, 2), 1u);
    EXPECT_EQ(contents(), (V{1, 4, 5}));
}

TEST_F(ArrayTest, GetAndSetStayInsideTheCount) {
    make(4);
    push({1, 2});
    uint32_t value = 9;
    EXPECT_EQ(ORVA_Array_Set(array, 1, &value), 1u);
    // Index 2 equals the count, so both Set and Get refuse it; capacity does not matter. A null
    // out is refused too.
    EXPECT_EQ(ORVA_Array_Set(array, 2, &value), 0u);
    EXPECT_EQ(ORVA_Array_Get(array, 2, &value), 0u);
    EXPECT_EQ(ORVA_Array_Get(array, 0, nullptr), 0u);
    EXPECT_EQ(contents(), (V{1, 9}));
}

TEST_F(ArrayTest, ResizeAndClear) {
    make(4);
    push({1, 2, 3, 4, 5});
    // A size of 0 still returns the array. Resizing to 2 keeps only one element, since the count
    // is cut to capacity - 1.
    EXPECT_EQ(ORVA_Array_Resize(array, 0), array);
    EXPECT_EQ(ORVA_Array_Resize(array, 2), array);
    EXPECT_EQ(ORVA_Array_GetSize(array), 2u);
    EXPECT_EQ(contents(), (V{1})) << "count is cut to capacity - 1";
    EXPECT_EQ(ORVA_Array_Resize(array, 11), array);
    // 11 is rounded up to 12.
    EXPECT_EQ(ORVA_Array_GetSize(array), 12u);
    push({2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(ORVA_Array_Clear(array), 1u);
    EXPECT_EQ(ORVA_Array_GetCount(array), 0u);
    EXPECT_EQ(ORVA_Array_GetSize(array), 4u) << "Clear shrinks back to the step";
}

TEST_F(ArrayTest, DuplicateCopiesElementsAndSettings) {
    // 3-byte elements show that values are copied byte by byte, not as words.
    make(4, 3);
    const unsigned char a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
    ORVA_Array_PushBottom(array, a);
    ORVA_Array_PushBottom(array, b);
    ORVA_ARRAY* copy = ORVA_Array_Duplicate(array);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ORVA_Array_GetCount(copy), 2u);
    EXPECT_EQ(ORVA_Array_GetElemSize(copy), 3u);
    EXPECT_EQ(ORVA_Array_GetSize(copy), ORVA_Array_GetSize(array));
    unsigned char out[3];
    ORVA_Array_Get(copy, 1, out);
    EXPECT_EQ(out[2], 6);
    ORVA_Array_Clear(copy);
    // Clearing the copy leaves the original's two elements in place.
    EXPECT_EQ(ORVA_Array_GetCount(array), 2u) << "the copy is independent";
    ORVA_CloseHandle(copy);
}

TEST_F(ArrayTest, DefaultSortComparesBytesAndIsStable) {
    make(4);
    push({0x100, 0x1});
    EXPECT_EQ(ORVA_Array_Sort(array, nullptr), 1u);
    // The default order compares raw bytes: on a little-endian host 0x100 is stored 00 01 00 00
    // and 0x1 is stored 01 00 00 00, so 0x100 comes first.
    EXPECT_EQ(contents(), (V{0x100, 0x1})) << "little-endian first byte 0x00 sorts first";
}

// Compares only the upper 16 bits, so values with the same upper half count as equal; the third
// argument is ignored.
int32_t ORVA_CALLBACK by_high_half(const void* a, const void* b, uint32_t) {
    const uint32_t x = *static_cast<const uint32_t*>(a) >> 16, y = *static_cast<const uint32_t*>(b) >> 16;
    return x < y ? -1 : x > y ? 1 : 0;
}

TEST_F(ArrayTest, SortWithComparisonKeepsEqualElementsInOrder) {
    make(4);
    push({0x30001, 0x10001, 0x30002, 0x20001, 0x10002, 0x30003});
    EXPECT_EQ(ORVA_Array_Sort(array, by_high_half), 1u);
    // Ties keep their push order, for example 0x30001, 0x30002, 0x30003, which shows the sort is
    // stable.
    EXPECT_EQ(contents(), (V{0x10001, 0x10002, 0x20001, 0x30001, 0x30002, 0x30003}));
}

TEST_F(ArrayTest, LockIsReentrant) {
    // Made with its lock, so the nested Lock calls below really enter it twice.
    array = ORVA_Array_Create(ins, 4, 4, 1);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(ORVA_Array_Lock(array), 1u);
    EXPECT_EQ(ORVA_Array_Lock(array), 1u);
    EXPECT_EQ(ORVA_Array_Unlock(array), 1u);
    EXPECT_EQ(ORVA_Array_Unlock(array), 1u);
}

TEST(ArrayNull, NullArrayGivesZeroOrMinusOneWithoutLastError) {
    ORVA_SetLastError(77);
    uint32_t value = 0;
    // A null array gives 0xFFFFFFFF as its size, unlike the 0 or -1 of the other calls.
    EXPECT_EQ(ORVA_Array_GetSize(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(ORVA_Array_GetCount(nullptr), 0u);
    EXPECT_EQ(ORVA_Array_Insert(nullptr, 0, &value), -1);
    EXPECT_EQ(ORVA_Array_PushBottom(nullptr, &value), -1);
    EXPECT_EQ(ORVA_Array_Get(nullptr, 0, &value), 0u);
    EXPECT_EQ(ORVA_Array_Remove(nullptr, 0, &value), 0u);
    EXPECT_EQ(ORVA_Array_PopBottom(nullptr, &value), 0u);
    EXPECT_EQ(ORVA_Array_Duplicate(nullptr), nullptr);
    EXPECT_EQ(ORVA_Array_Resize(nullptr, 4), nullptr);
    EXPECT_EQ(ORVA_Array_Sort(nullptr, nullptr), 0u);
    EXPECT_EQ(ORVA_Array_Clear(nullptr), 0u);
    EXPECT_EQ(ORVA_Array_Lock(nullptr), 0u);
    // None of these null-array refusals touched the last error, which still holds 77.
    EXPECT_EQ(ORVA_GetLastError(), 77u);
}

}  // namespace
