// Marks written and erased when the allocator refuses to resize: the caller's
// block and its text survive. The allocator is installed for the whole
// process, so these tests have a process of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "orva.h"

namespace {

// The hooks read these on every call: refuse_resize makes only reallocate fail, refuse_all makes
// both allocating hooks fail, and release frees either way.
bool g_refuse_resize = false;
bool g_refuse_all = false;

void* ORVA_CALL allocate(size_t size) { return g_refuse_all ? nullptr : std::malloc(size); }
void* ORVA_CALL allocate_zeroed(size_t count, size_t size) { return g_refuse_all ? nullptr : std::calloc(count, size); }
void* ORVA_CALL reallocate(void* block, size_t size) { return g_refuse_resize ? nullptr : std::realloc(block, size); }
void ORVA_CALL release(void* block) { std::free(block); }

using Bytes = std::vector<unsigned char>;

class RefusingAllocatorTest : public ::testing::Test {
protected:
    // Installed once for the suite. SetAlloctor must report 1, or every test would run on the
    // default allocator.
    static void SetUpTestSuite() {
        ORVA_ALLOCATOR table{allocate, allocate_zeroed, reallocate, release};
        ASSERT_EQ(ORVA_Memory_SetAlloctor(&table), 1u);
    }
    // Cleared after each test, so a test that fails midway leaves no refusal switched on for the
    // next one.
    void TearDown() override { g_refuse_resize = g_refuse_all = false; }

    // Blocks are made before any refusal is switched on, so the missing null check is not reached.
    static void* block_of(const Bytes& bytes) {
        void* block = ORVA_Malloc(uint32_t(bytes.size()));
        std::memcpy(block, bytes.data(), bytes.size());
        return block;
    }
    static Bytes contents(void* block, uint32_t size) {
        return Bytes(static_cast<unsigned char*>(block), static_cast<unsigned char*>(block) + size);
    }
};

TEST_F(RefusingAllocatorTest, AMarkThatCannotGrowTheBlockLeavesItAsItWas) {
    const Bytes cases[] = {
        {0x41, 0x00, 0x42, 0x00},        // no mark yet
        {0xFE, 0xFF, 0x00, 0x41},        // a shorter mark to be replaced
    };
    // Both cases need the block to grow: a four-byte mark goes in front of no mark, or in place of
    // a two-byte one. WriteBOM returns null but leaves size and bytes as they were, so the caller
    // still owns the block and frees it.
    for (const Bytes& text : cases) {
        void* block = block_of(text);
        uint32_t size = uint32_t(text.size());
        g_refuse_resize = true;
        EXPECT_EQ(ORVA_Text_WriteBOM(block, &size, ORVA_TEXT_UTF32LE), nullptr);
        EXPECT_EQ(size, text.size());
        EXPECT_EQ(contents(block, size), text);
        ORVA_Free(block);
    }
}

TEST_F(RefusingAllocatorTest, AMarkTakenAwayKeepsTheLargerBlockWhenItCannotShrink) {
    void* block = block_of({0xFF, 0xFE, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00});
    uint32_t size = 8;
    g_refuse_resize = true;
    // Going from 8 bytes to 4 needs a shrink, which is refused. EraseBOM still moves the text down
    // and lowers the size, and returns the same, larger block.
    void* erased = ORVA_Text_EraseBOM(block, &size);
    ASSERT_EQ(erased, block);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(contents(erased, size), (Bytes{0x41, 0x00, 0x00, 0x00}));

    size = 4;
    // The resize refusal set above is still on. A three-byte mark swapped for a two-byte one also
    // shrinks, and that succeeds without a resize.
    void* replaced = ORVA_Text_WriteBOM(block_of({0xEF, 0xBB, 0xBF, 0x41}), &size, ORVA_TEXT_UTF16BE);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(contents(replaced, size), (Bytes{0xFE, 0xFF, 0x41}));
    ORVA_Free(replaced);
    ORVA_Free(erased);
}

TEST_F(RefusingAllocatorTest, ConversionsWithoutMemoryGiveNoResult) {
    const unsigned char text[] = {'A', 0};
    uint32_t size = 0;
    void* block = ORVA_Text_EncodingEx(text, ORVA_TEXT_UTF8, ORVA_TEXT_UTF16LE, &size);
    ASSERT_NE(block, nullptr) << "the allocator serves the converters";
    ORVA_Text_Release(block);

    // With every allocation refused, each converter returns null and sets the size to 0.
    g_refuse_all = true;
    for (uint32_t to : {ORVA_TEXT_UTF16LE, ORVA_TEXT_UTF32BE, ORVA_TEXT_CP936}) {
        size = 77;
        EXPECT_EQ(ORVA_Text_EncodingEx(text, ORVA_TEXT_UTF8, to, &size), nullptr);
        EXPECT_EQ(size, 0u);
    }
    // The static conversions still return their buffers, holding an empty text.
    EXPECT_EQ(ORVA_Text_ToUnicodeS(text, ORVA_TEXT_UTF8)[0], 0);
    EXPECT_EQ(ORVA_Text_ToSystemS(ORVA_Text_ToUnicodeS(text, ORVA_TEXT_UTF8), ORVA_TEXT_UTF8)[0], 0);
}

}  // namespace
