// A host's own allocator: installed before the first start, it serves every
// engine allocation and stays for the life of the process.
#include <gtest/gtest.h>

#include <cstdlib>

#include "orva.h"

namespace {

int g_allocations = 0;

void* ORVA_CALL counting_allocate(size_t size) {
    ++g_allocations;
    return std::malloc(size);
}
void* ORVA_CALL forward_calloc(size_t count, size_t size) { return std::calloc(count, size); }
void* ORVA_CALL forward_realloc(void* block, size_t size) { return std::realloc(block, size); }
void ORVA_CALL forward_free(void* block) { std::free(block); }

TEST(CustomAllocator, InstalledBeforeTheFirstStartAndKeptForTheProcess) {
    // A table whose realloc entry is null is refused with 0, and so is a null table; neither
    // refusal uses up the single installation, so the full table below is still accepted.
    ORVA_ALLOCATOR incomplete{counting_allocate, forward_calloc, nullptr, forward_free};
    EXPECT_EQ(ORVA_Memory_SetAlloctor(&incomplete), 0u);
    EXPECT_EQ(ORVA_Memory_SetAlloctor(nullptr), 0u);

    ORVA_ALLOCATOR table{counting_allocate, forward_calloc, forward_realloc, forward_free};
    // The first full table is accepted with 1. Offering the same table again returns 0, and the
    // installed entries can then be read back through ORVA_Memory_GetAlloctor.
    ASSERT_EQ(ORVA_Memory_SetAlloctor(&table), 1u);
    EXPECT_EQ(ORVA_Memory_SetAlloctor(&table), 0u) << "only one allocator per process";
    EXPECT_EQ(ORVA_Memory_GetAlloctor()->Allocate, &counting_allocate);

    ORVA_INSTANCE* ins = ORVA_Initialize(0);
    ASSERT_NE(ins, nullptr);
    // Only counting_allocate touches the counter, so a count of exactly 1 after ORVA_Initialize
    // shows the other three entries were not used for the record.
    EXPECT_EQ(g_allocations, 1) << "the instance record comes from the custom allocate entry";

    // Both values start at 7 so that reading 0 proves GetStatus wrote them. With the host's
    // allocator installed, the status reports 0 bytes in use and a peak of 0.
    uint32_t in_use = 7, peak = 7;
    EXPECT_EQ(ORVA_Memory_GetStatus(&in_use, &peak), 1u);
    EXPECT_EQ(in_use, 0u);
    EXPECT_EQ(peak, 0u);
    ORVA_CloseHandle(ins);

    // After the only instance is closed, ORVA_Malloc still goes through counting_allocate, which
    // raises the count to 2.
    void* block = ORVA_Malloc(16);
    EXPECT_NE(block, nullptr) << "the custom allocator outlives the last instance";
    EXPECT_EQ(g_allocations, 2);
    ORVA_Free(block);
}

}  // namespace
