// The memory layer with its default allocator, through the exports.
#include <gtest/gtest.h>

#include <cstring>

#include "orva.h"

namespace {

constexpr uint32_t kS16 = 0x02101000;  // 2 bytes per sample
constexpr uint32_t kS32 = 0x04202000;  // 4 bytes per sample

class MemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ins = ORVA_Initialize(0);
        ASSERT_NE(ins, nullptr);
    }
    void TearDown() override { ORVA_CloseHandle(ins); }
    ORVA_INSTANCE* ins = nullptr;
};

TEST(MemoryLayer, NotReadyWithoutAnInstance) {
    // No instance is alive between tests: the layer is torn down.
    EXPECT_EQ(ORVA_Malloc(16), nullptr);
    EXPECT_EQ(ORVA_Calloc(2, 8), nullptr);
    EXPECT_EQ(ORVA_Realloc(nullptr, 8), nullptr);
    EXPECT_EQ(ORVA_Sample_Alloc(kS16, 10), nullptr);
    ORVA_Free(reinterpret_cast<void*>(0x1234));  // ignored: nothing to free into
    const ORVA_ALLOCATOR* table = ORVA_Memory_GetAlloctor();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Allocate, nullptr);
    uint32_t in_use = 1, peak = 1;
    EXPECT_EQ(ORVA_Memory_GetStatus(&in_use, &peak), 1u);
    EXPECT_EQ(in_use, 0u);
    EXPECT_EQ(peak, 0u);
}

TEST_F(MemoryTest, AllocateZeroReallocateFree) {
    auto* block = static_cast<unsigned char*>(ORVA_Malloc(16));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xAB, 16);
    block = static_cast<unsigned char*>(ORVA_Realloc(block, 4096));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 16; ++i) ASSERT_EQ(block[i], 0xAB) << "realloc keeps the contents";
    ORVA_Free(block);

    auto* zeroed = static_cast<unsigned char*>(ORVA_Calloc(100, 3));
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(zeroed[i], 0);
    ORVA_Free(zeroed);

    ORVA_Free(nullptr);
}

TEST_F(MemoryTest, SampleSizedBlocksCountSamplesNotFrames) {
    auto* samples = static_cast<unsigned char*>(ORVA_Sample_Alloc(kS16, 10));
    ASSERT_NE(samples, nullptr);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(samples[i], 0);
    uint32_t in_use_before = 0;
    ORVA_Memory_GetStatus(&in_use_before, nullptr);
    samples = static_cast<unsigned char*>(ORVA_Sample_Realloc(samples, kS32, 10));
    ASSERT_NE(samples, nullptr);
    uint32_t in_use_after = 0;
    ORVA_Memory_GetStatus(&in_use_after, nullptr);
    EXPECT_EQ(in_use_after - in_use_before, 20u) << "S32 x 10 is 40 bytes, 20 more than S16 x 10";
    ORVA_Sample_Free(samples);

    // Bits 24..28 zero: a request for 0 bytes, which still yields a block.
    void* empty = ORVA_Sample_Alloc(0x00101000, 10);
    EXPECT_NE(empty, nullptr);
    ORVA_Free(empty);
}

TEST_F(MemoryTest, StatusCountsBytesInUseAndPeak) {
    EXPECT_EQ(ORVA_Memory_GetStatus(nullptr, nullptr), 1u);
    uint32_t base = 0, peak0 = 0;
    ORVA_Memory_GetStatus(&base, &peak0);
    void* block = ORVA_Malloc(100000);
    uint32_t in_use = 0, peak = 0;
    ORVA_Memory_GetStatus(&in_use, &peak);
    EXPECT_EQ(in_use - base, 100000u);
    EXPECT_GE(peak, in_use);
    ORVA_Free(block);
    uint32_t after = 0, peak_after = 0;
    ORVA_Memory_GetStatus(&after, &peak_after);
    EXPECT_EQ(after, base);
    EXPECT_EQ(peak_after, peak) << "the peak stays";
}

TEST_F(MemoryTest, CustomAllocatorIsRefusedOnceTheLayerIsReady) {
    ORVA_ALLOCATOR table = *ORVA_Memory_GetAlloctor();
    EXPECT_NE(table.Allocate, nullptr);
    EXPECT_EQ(ORVA_Memory_SetAlloctor(&table), 0u);
    EXPECT_EQ(ORVA_Memory_SetAlloctor(nullptr), 0u);
}

using MemoryDeathTest = MemoryTest;

TEST_F(MemoryDeathTest, BlockFreedTwiceInARowStopsTheProcess) {
    // The threadsafe style starts the test program again, which a program
    // run by an emulator (HORAVOX_TEST_LAUNCHER) cannot do itself; there the
    // child is forked instead.
    GTEST_FLAG_SET(death_test_style, sizeof(HORAVOX_TEST_LAUNCHER) > 1 ? "fast" : "threadsafe");
    EXPECT_DEATH(
        {
            void* block = ORVA_Malloc(32);
            ORVA_Free(block);
            ORVA_Free(block);
        },
        "Attempt to free already freed memory block \\w+ - aborting!");
}

TEST_F(MemoryTest, AddressReusedAfterAFreeIsNotADoubleFree) {
    // The C library hands freed addresses out again; freeing the new block
    // is legitimate even though it has the last freed address.
    for (int i = 0; i < 1000; ++i) {
        void* block = ORVA_Malloc(48);
        ASSERT_NE(block, nullptr);
        ORVA_Free(block);
    }
}

}  // namespace
