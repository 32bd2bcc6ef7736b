// Byte-order marks: recognised, put, written in front of a text block and
// erased from it, with the block moved and its size adjusted.
#include <cstring>

#include "text_fixture.h"

namespace {

using namespace text_test;

// CheckBOM hands back its third argument when it finds no mark, so this type doubles as the "no
// mark" answer in the table below.
constexpr uint32_t kNone = ORVA_TEXT_OS_DEFAULT2;  // "no mark" for the mark functions

TEST(CheckBOM, TellsTheTypeOfTheLeadingMark) {
    struct Case {
        Bytes data;
        uint32_t type;
    };
    // Both UTF-32 LE and UTF-16 LE marks start with FF FE, so the four-byte mark must be checked
    // first and only when four bytes are there: the three-byte case shows the short data falling
    // back to the two-byte mark. Two bytes of a three-byte mark, or no mark at all, give the
    // default.
    const Case cases[] = {
        {{0xFF, 0xFE, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00}, 8},
        {{0x00, 0x00, 0xFE, 0xFF, 0x00, 0x00, 0x00, 0x41}, 9},
        {{0xFF, 0xFE, 0x41, 0x00}, 6},
        {{0xFE, 0xFF, 0x00, 0x41}, 7},
        {{0xEF, 0xBB, 0xBF, 0x41}, 3},
        {{0xEF, 0xBB, 0xBF}, 3},
        {{0xFF, 0xFE}, 6},
        {{0xFE, 0xFF, 0x41}, 7},
        {{0xFF, 0xFE, 0x00}, 6},  // too short for the UTF-32 mark
        {{0xEF, 0xBB}, kNone},
        {{0x41, 0x42}, kNone},
        {{0xFF}, kNone},
        {{0x41, 0x42, 0x43, 0x44}, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.data));
        EXPECT_EQ(ORVA_Text_CheckBOM(c.data.data(), uint32_t(c.data.size()), kNone), c.type);
    }
    // With no data the default comes back whatever the size says; with a zero size it comes back
    // even though the bytes hold a mark.
    EXPECT_EQ(ORVA_Text_CheckBOM(nullptr, 4, 2), 2u);
    const unsigned char mark[] = {0xFF, 0xFE};
    EXPECT_EQ(ORVA_Text_CheckBOM(mark, 0, 0), 0u) << "the size, not the bytes, bounds the look";
}

TEST(PutBOM, WritesTheMarkWhenItFits) {
    struct Case {
        uint32_t type;
        Bytes mark;
    };
    const Case cases[] = {
        {3, {0xEF, 0xBB, 0xBF}}, {6, {0xFF, 0xFE}}, {7, {0xFE, 0xFF}},
        {8, {0xFF, 0xFE, 0x00, 0x00}}, {9, {0x00, 0x00, 0xFE, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The 0xEE filler makes any byte written past the mark, or into a buffer the call refused,
        // show up.
        Bytes buffer(6, 0xEE);
        EXPECT_EQ(ORVA_Text_PutBOM(buffer.data(), uint32_t(c.mark.size()), c.type), c.mark.size());
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + c.mark.size()), c.mark);
        EXPECT_EQ(buffer[c.mark.size()], 0xEE);

        Bytes small(6, 0xEE);
        // One byte short of the mark: nothing is written and 0 is returned, never a partial mark.
        EXPECT_EQ(ORVA_Text_PutBOM(small.data(), uint32_t(c.mark.size() - 1), c.type), 0u);
        EXPECT_EQ(small, Bytes(6, 0xEE));
    }
    Bytes buffer(4, 0xEE);
    // Types 0, 1, 2, 4 and 5 have a mark size of 0 in the coder table and 10 is past it, so every
    // one of them writes nothing and returns 0.
    for (uint32_t type : {0u, 1u, 2u, 4u, 5u, 10u}) EXPECT_EQ(ORVA_Text_PutBOM(buffer.data(), 4, type), 0u);
    EXPECT_EQ(buffer, Bytes(4, 0xEE));
    EXPECT_EQ(ORVA_Text_PutBOM(nullptr, 4, 6), 0u);
}

class BlockTest : public TextTest {
protected:
    // A block of the memory layer, as the converters return.
    void* block_of(const Bytes& bytes) {
        // The block comes from ORVA_Malloc because WriteBOM and EraseBOM may resize it and return
        // a different pointer, as they would with a converter's result.
        void* block = ORVA_Malloc(uint32_t(bytes.size()));
        EXPECT_NE(block, nullptr);
        if (block) std::memcpy(block, bytes.data(), bytes.size());
        return block;
    }
};

TEST_F(BlockTest, WriteBOMPutsTheMarkInFrontWithoutConvertingTheText) {
    struct Case {
        Bytes text;
        uint32_t type;
        Bytes result;
    };
    // Each row gives the text, the target type and the whole block expected. The text is never
    // converted: only the leading mark is added, swapped for the target's, dropped, or left as it
    // is.
    const Case cases[] = {
        {{0x41, 0x00, 0x42, 0x00}, 7, {0xFE, 0xFF, 0x41, 0x00, 0x42, 0x00}},
        {{0x41, 0x42}, 3, {0xEF, 0xBB, 0xBF, 0x41, 0x42}},
        {{0x41, 0x00, 0x00, 0x00}, 8, {0xFF, 0xFE, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00}},
        {{}, 9, {0x00, 0x00, 0xFE, 0xFF}},
        // another mark is replaced, shorter or longer
        {{0xFF, 0xFE, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00}, 6, {0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00}},
        {{0xFE, 0xFF, 0x00, 0x41}, 3, {0xEF, 0xBB, 0xBF, 0x00, 0x41}},
        {{0xEF, 0xBB, 0xBF, 0x41}, 9, {0x00, 0x00, 0xFE, 0xFF, 0x41}},
        // a type without a mark takes the present one away
        {{0xEF, 0xBB, 0xBF, 0x41}, 0, {0x41}},
        {{0xFF, 0xFE}, 4, {}},
        // nothing to do
        {{0xFF, 0xFE, 0x41, 0x00}, 6, {0xFF, 0xFE, 0x41, 0x00}},
        {{0x41, 0x42}, 5, {0x41, 0x42}},
        {{0xFF, 0xFE, 0x41, 0x00}, 10, {0xFF, 0xFE, 0x41, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text) + " to type " + std::to_string(c.type));
        uint32_t size = uint32_t(c.text.size());
        // The empty case still passes a one-byte block while its size stays 0, so the result must
        // follow the size, not the allocation.
        void* block = ORVA_Text_WriteBOM(block_of(c.text.empty() ? Bytes{0} : c.text), &size, c.type);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(size, c.result.size());
        EXPECT_EQ(take(block, size), c.result);
    }
}

TEST_F(BlockTest, EraseBOMTakesTheMarkAwayAndShrinksTheSize) {
    struct Case {
        Bytes text;
        Bytes result;
    };
    // Every mark, whatever its length, is taken off and the bytes after it move to the front. A
    // block that is only a mark ends with size 0, and a block with no mark comes back unchanged.
    const Case cases[] = {
        {{0xEF, 0xBB, 0xBF, 0x41, 0x42}, {0x41, 0x42}},
        {{0xFF, 0xFE, 0x41, 0x00}, {0x41, 0x00}},
        {{0xFE, 0xFF, 0x00, 0x41}, {0x00, 0x41}},
        {{0xFF, 0xFE, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00}, {0x41, 0x00, 0x00, 0x00}},
        {{0x00, 0x00, 0xFE, 0xFF}, {}},
        {{0xEF, 0xBB, 0xBF}, {}},
        {{0x41, 0x42, 0x43}, {0x41, 0x42, 0x43}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        uint32_t size = uint32_t(c.text.size());
        void* block = ORVA_Text_EraseBOM(block_of(c.text), &size);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(size, c.result.size());
        EXPECT_EQ(take(block, size), c.result);
    }
}

// A null block gives null and leaves the size alone; a null size gives the block back untouched.
TEST_F(BlockTest, MissingBlockOrSizeChangesNothing) {
    uint32_t size = 4;
    EXPECT_EQ(ORVA_Text_WriteBOM(nullptr, &size, 6), nullptr);
    EXPECT_EQ(ORVA_Text_EraseBOM(nullptr, &size), nullptr);
    EXPECT_EQ(size, 4u);

    void* block = block_of({0xFF, 0xFE, 0x41, 0x00});
    EXPECT_EQ(ORVA_Text_WriteBOM(block, nullptr, 3), block);
    EXPECT_EQ(ORVA_Text_EraseBOM(block, nullptr), block);
    EXPECT_EQ(take(block, 4), (Bytes{0xFF, 0xFE, 0x41, 0x00}));
}

}  // namespace
