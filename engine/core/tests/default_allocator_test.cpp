// The default allocator's pool: statistics, refusal of impossible sizes, and
// safety when several threads allocate at once.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "core/default_allocator.h"

namespace da = orva::default_allocator;

namespace {

class PoolTest : public ::testing::Test {
protected:
    // bind makes this pool the one that the free functions allocate, allocate_zeroed, reallocate
    // and release work on; statistics takes the pool explicitly.
    void SetUp() override {
        pool = da::create_pool();
        ASSERT_NE(pool, nullptr);
        da::bind(pool);
    }
    void TearDown() override { da::destroy_pool(pool); }
    // A nullptr peak output is passed, so only the bytes in use are read.
    uint32_t in_use() {
        uint32_t value = 0;
        da::statistics(pool, &value, nullptr);
        return value;
    }
    da::Pool* pool = nullptr;
};

TEST_F(PoolTest, ImpossibleSizesAreRefusedAndTheOldBlockStays) {
    // SIZE_MAX cannot be served, and SIZE_MAX / 2 × 4 does not fit in size_t; both return null.
    EXPECT_EQ(da::allocate(SIZE_MAX), nullptr);
    EXPECT_EQ(da::allocate_zeroed(SIZE_MAX / 2, 4), nullptr);
    auto* block = static_cast<unsigned char*>(da::allocate(8));
    ASSERT_NE(block, nullptr);
    std::memset(block, 7, 8);
    // A failed reallocate returns null but leaves the old block and its bytes in place: byte 7
    // still holds 7 and 8 bytes stay counted in use.
    EXPECT_EQ(da::reallocate(block, SIZE_MAX), nullptr);
    EXPECT_EQ(block[7], 7);
    EXPECT_EQ(in_use(), 8u);
    da::release(block);
    EXPECT_EQ(in_use(), 0u);
}

TEST_F(PoolTest, ReallocateOfNullAllocates) {
    // A null block makes reallocate act as allocate. Bytes in use follow the requested size, 24
    // and then 10 after shrinking.
    void* block = da::reallocate(nullptr, 24);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(in_use(), 24u);
    block = da::reallocate(block, 10);
    EXPECT_EQ(in_use(), 10u);
    da::release(block);
}

TEST_F(PoolTest, ThreadsAllocateAndFreeAtOnce) {
    // Each worker runs 200 rounds of 50 blocks sized 16 to 65 bytes and releases all of them every
    // round. Both threads share the bound pool, so in-use returns to 0 only if no count is lost.
    auto worker = [] {
        std::vector<void*> blocks;
        for (int round = 0; round < 200; ++round) {
            for (int i = 0; i < 50; ++i) blocks.push_back(da::allocate(16 + i));
            for (void* b : blocks) da::release(b);
            blocks.clear();
        }
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    EXPECT_EQ(in_use(), 0u);
}

TEST(PoolFallback, WithoutAPoolTheEntriesStillWork) {
    // With no pool bound, allocate and release still serve and return blocks.
    da::bind(nullptr);
    void* block = da::allocate(32);
    EXPECT_NE(block, nullptr);
    da::release(block);
}

}  // namespace
