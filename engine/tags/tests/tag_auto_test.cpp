// Choosing tags by a read order, copying items between tags, saving them.
#include <string>
#include <vector>

#include "tags/tests/test_tag.h"

namespace tag_test {
namespace {

// Order bytes, lowest first.
constexpr uint32_t order(uint8_t a, uint8_t b = 0xFF, uint8_t c = 0xFF, uint8_t d = 0xFF) {
    // Unset bytes stay 0xFF, which ends the order. For example, order(1, 2, 0) is 0xFF000201.
    return uint32_t(a) | uint32_t(b) << 8 | uint32_t(c) << 16 | uint32_t(d) << 24;
}

// The union holds three test children in the order ape, id3v2, id3v1. In these tests the outcomes
// show order byte 0 picking the ID3v1 child, 1 the ID3v2 child and 2 the APE child.
class TagAutoTest : public TagTest {
protected:
    void SetUp() override {
        TagTest::SetUp();
        tag = ORVA_Tag_CreateUnion(instance);
        ASSERT_NE(tag, nullptr);
        ape = create_test_tag(instance, ORVA_TAG_APE, &ape_calls);
        id3v2 = create_test_tag(instance, ORVA_TAG_ID3V2, &id3v2_calls);
        id3v1 = create_test_tag(instance, ORVA_TAG_ID3V1, &id3v1_calls);
        // The adding order fixes the child indices the tests expect: ape at 0, id3v2 at 1, id3v1
        // at 2.
        for (ORVA_TAG* child : {ape, id3v2, id3v1}) ASSERT_EQ(ORVA_Tag_AddChild(tag, child), 1u);
        ASSERT_EQ(ORVA_Stream_Create(instance, ORVA_STREAM_MEMORY, &stream), 1u);
        ASSERT_EQ(ORVA_Stream_Open(stream, reinterpret_cast<const void*>(uintptr_t(64)), nullptr), 1u);
    }
    void TearDown() override {
        ORVA_CloseHandle(stream);
        ORVA_CloseHandle(tag);
        TagTest::TearDown();
    }

    static void put(ORVA_TAG* t, const char* name, const char* value) {
        ASSERT_EQ(ORVA_Tag_SetItemAsString(t, name, wide(value).c_str()), 1u);
    }

    Calls ape_calls, id3v2_calls, id3v1_calls;
    ORVA_TAG* tag = nullptr;
    ORVA_TAG* ape = nullptr;
    ORVA_TAG* id3v2 = nullptr;
    ORVA_TAG* id3v1 = nullptr;
    ORVA_STREAM* stream = nullptr;
};

// The first child in the wanted order that holds items wins. The reported index is its child
// position, not its rank in the order, and 0xFF means none was found.
TEST_F(TagAutoTest, ReadTagFollowsTheOrderAndSkipsEmptyChildren) {
    const uint32_t wanted = order(1, 2, 0, 0xFF);
    uint8_t index = 0;
    EXPECT_EQ(ORVA_Tag_AutoChooseReadTag(tag, wanted, &index), nullptr) << "no child holds items";
    EXPECT_EQ(index, 0xFF);

    put(id3v1, "T", "1");
    EXPECT_EQ(ORVA_Tag_AutoChooseReadTag(tag, wanted, &index), id3v1);
    EXPECT_EQ(index, 2);
    put(ape, "T", "2");
    EXPECT_EQ(ORVA_Tag_AutoChooseReadTag(tag, wanted, &index), ape);
    EXPECT_EQ(index, 0);
    put(id3v2, "T", "3");
    EXPECT_EQ(ORVA_Tag_AutoChooseReadTag(tag, wanted, &index), id3v2);
    EXPECT_EQ(index, 1);

    // The order ends at its first 0xFF.
    EXPECT_EQ(ORVA_Tag_AutoChooseReadTag(tag, order(0xFF, 1), &index), nullptr);
    EXPECT_EQ(index, 0xFF);
    // With all three children filled, order(0, 1) prefers the ID3v1 child.
    EXPECT_EQ(ORVA_Tag_AutoChooseReadTag(tag, order(0, 1), &index), id3v1);
}

// At first byte 5 matches nothing, so byte 2 picks APE. Once the Xiph child, added as index 3, has
// items, byte 5 picks it instead.
TEST_F(TagAutoTest, ReadOrderType5MeansAnyTypeAboveApe) {
    uint8_t index = 0;
    put(ape, "T", "1");
    EXPECT_EQ(ORVA_Tag_AutoChooseReadTag(tag, order(5, 2), &index), ape);
    Calls xiph_calls;
    ORVA_TAG* xiph = create_test_tag(instance, ORVA_TAG_XIPH, &xiph_calls);
    ASSERT_EQ(ORVA_Tag_AddChild(tag, xiph), 1u);
    put(xiph, "T", "2");
    EXPECT_EQ(ORVA_Tag_AutoChooseReadTag(tag, order(5, 2), &index), xiph);
    EXPECT_EQ(index, 3);
}

TEST_F(TagAutoTest, ReadTagOfASingleTagIsTheTagItself) {
    Calls calls;
    ORVA_TAG* single = create_test_tag(instance, ORVA_TAG_XIPH, &calls);
    uint8_t index = 7;
    // A tag that is not a union is returned as itself with index 0. Here that happens even though
    // it holds no items and its type is not in the order.
    EXPECT_EQ(ORVA_Tag_AutoChooseReadTag(single, order(0), &index), single);
    EXPECT_EQ(index, 0);
    ORVA_CloseHandle(single);

    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Tag_AutoChooseReadTag(nullptr, order(0), &index), nullptr);
    EXPECT_EQ(index, 0xFF);
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_INVALID_ARGUMENT));
    // A null index pointer is accepted; the call still fails here because the handle is a stream.
    EXPECT_EQ(ORVA_Tag_AutoChooseReadTag(reinterpret_cast<ORVA_TAG*>(stream), order(0), nullptr), nullptr);
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_WRONG_KIND));
}

TEST_F(TagAutoTest, WriteTagsAreTheWantedChildrenAndOthersMayBeCleared) {
    put(ape, "T", "1");
    put(id3v2, "T", "2");
    put(id3v1, "T", "3");
    ORVA_TAG* out[3] = {};
    // The answer counts the wanted children, 2 here. They are written in child order, and the
    // unused slot stays null.
    EXPECT_EQ(ORVA_Tag_AutoChooseWriteTag(tag, order(0, 2), out, 3, 0), 2u);
    EXPECT_EQ(out[0], ape) << "children order, not read order";
    EXPECT_EQ(out[1], id3v1);
    EXPECT_EQ(out[2], nullptr);

    ORVA_TAG* one[1] = {};
    EXPECT_EQ(ORVA_Tag_AutoChooseWriteTag(tag, order(0, 2), one, 1, 0), 2u) << "the count may exceed the room";
    EXPECT_EQ(one[0], ape);
    // With the clear flag set to 1, the unwanted id3v2 is emptied while the wanted ape keeps its
    // item.
    EXPECT_EQ(ORVA_Tag_AutoChooseWriteTag(tag, order(0, 2), nullptr, 0, 1), 2u);
    EXPECT_EQ(ORVA_Tag_GetItemNums(id3v2), 0u) << "the unwanted child was cleared";
    EXPECT_EQ(ORVA_Tag_GetItemNums(ape), 1u);
}

TEST_F(TagAutoTest, WriteTagOfASingleTag) {
    Calls calls;
    ORVA_TAG* single = create_test_tag(instance, ORVA_TAG_APE, &calls);
    put(single, "T", "1");
    ORVA_TAG* out[1] = {};
    EXPECT_EQ(ORVA_Tag_AutoChooseWriteTag(single, order(2), out, 1, 0), 1u);
    EXPECT_EQ(out[0], single);
    // A non-null out with a room of 0 answers 0, while a null out with the same room answers 1.
    EXPECT_EQ(ORVA_Tag_AutoChooseWriteTag(single, order(2), out, 0, 0), 0u);
    EXPECT_EQ(ORVA_Tag_AutoChooseWriteTag(single, order(2), nullptr, 0, 0), 1u);
    // The order stops at 0xFF, so the trailing 2 never matches APE. Without the clear flag the tag
    // keeps its item.
    EXPECT_EQ(ORVA_Tag_AutoChooseWriteTag(single, order(1, 0xFF, 2), out, 1, 0), 0u);
    EXPECT_EQ(ORVA_Tag_GetItemNums(single), 1u);
    // With the clear flag, a single tag that does not match the order is emptied.
    EXPECT_EQ(ORVA_Tag_AutoChooseWriteTag(single, order(1), out, 1, 1), 0u);
    EXPECT_EQ(ORVA_Tag_GetItemNums(single), 0u);
    ORVA_CloseHandle(single);
    EXPECT_EQ(ORVA_Tag_AutoChooseWriteTag(nullptr, order(1), out, 1, 1), ORVA_TAG_NO_ITEM);
}

// Duplicate takes the target first and the source second. It answers the number of items copied, 3
// here.
TEST_F(TagAutoTest, DuplicateCopiesEveryItemAsText) {
    put(ape, "ORVA_TITLE", "Song");
    put(ape, "ORVA_ARTIST", "Band");
    ASSERT_EQ(ORVA_Tag_SetItemAsInt(ape, "ORVA_TRACK", 12), 1u);
    put(id3v1, "Old", "x");
    EXPECT_EQ(ORVA_Tag_Duplicate(id3v1, ape), 3u);
    EXPECT_EQ(ORVA_Tag_GetItemNums(id3v1), 4u) << "Duplicate alone does not clear";
    EXPECT_EQ(read_text(id3v1, "ORVA_TITLE"), "Song");
    // The int item arrives in the copy as the text "12".
    EXPECT_EQ(read_text(id3v1, "ORVA_TRACK"), "12");
    EXPECT_EQ(ORVA_Tag_Duplicate(ape, ape), 3u);
    EXPECT_EQ(read_text(ape, "ORVA_ARTIST"), "Band");

    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Tag_Duplicate(tag, ape), 0u) << "a union takes no items";
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_NO_OPERATION));
    EXPECT_EQ(ORVA_Tag_Duplicate(ape, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_INVALID_ARGUMENT));
}

// The cut value still counts as one copied item.
TEST_F(TagAutoTest, DuplicateCutsLongValuesAtTheRoomAndKeepsThemTerminated) {
    const std::string long_value(5000, 'v');  // 10002 bytes as UTF-16
    put(ape, "Long", long_value.c_str());
    EXPECT_EQ(ORVA_Tag_Duplicate(id3v1, ape), 1u);
    EXPECT_EQ(ORVA_Tag_GetItemAsString(id3v1, "Long", nullptr, 0), 8192u + 2u) << "4096 characters and a terminator";
}

// AutoDuplicateTag skips null entries and the source itself, so 2 targets are filled. Each is
// emptied first, which is why id3v2's Stale item is gone.
TEST_F(TagAutoTest, AutoDuplicateClearsAndFillsEveryOtherTarget) {
    put(ape, "ORVA_TITLE", "Song");
    put(id3v2, "Stale", "x");
    ORVA_TAG* targets[] = {ape, id3v2, nullptr, id3v1};
    EXPECT_EQ(ORVA_Tag_AutoDuplicateTag(ape, targets, 4), 2u);
    EXPECT_EQ(ORVA_Tag_GetItemNums(id3v2), 1u);
    EXPECT_EQ(read_text(id3v2, "ORVA_TITLE"), "Song");
    EXPECT_EQ(read_text(id3v1, "ORVA_TITLE"), "Song");
    EXPECT_EQ(ORVA_Tag_GetItemNums(ape), 1u);

    ORVA_SetLastError(0);
    // A null array with a nonzero count is an invalid argument; with a count of 0 it just answers
    // 0.
    EXPECT_EQ(ORVA_Tag_AutoDuplicateTag(ape, nullptr, 2), 0u);
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_INVALID_ARGUMENT));
    EXPECT_EQ(ORVA_Tag_AutoDuplicateTag(ape, nullptr, 0), 0u);
}

TEST_F(TagAutoTest, AutoSaveSavesTagsWithItemsOrWhenForced) {
    put(ape, "T", "1");
    put(id3v1, "T", "1");
    // id3v1's save is set to fail. The answer counts successful saves only, yet the failing save
    // is still attempted.
    id3v1_calls.save_result = 0;
    EXPECT_EQ(ORVA_Tag_AutoSave(tag, stream, 0), 1u);
    EXPECT_EQ(ape_calls.saves, 1);
    EXPECT_EQ(id3v2_calls.saves, 0) << "an empty child is not saved unless forced";
    EXPECT_EQ(id3v1_calls.saves, 1);
    // When forced, the empty id3v2 is saved too: ape and id3v2 succeed while id3v1 fails, which
    // gives 2.
    EXPECT_EQ(ORVA_Tag_AutoSave(tag, stream, 1), 2u);
    EXPECT_EQ(id3v2_calls.saves, 1);

    Calls calls;
    ORVA_TAG* single = create_test_tag(instance, ORVA_TAG_APE, &calls);
    // A single empty tag is saved only when forced.
    EXPECT_EQ(ORVA_Tag_AutoSave(single, stream, 0), 0u);
    EXPECT_EQ(ORVA_Tag_AutoSave(single, stream, 1), 1u);
    // A null stream or a null tag answers ORVA_TAG_NO_ITEM instead of a count.
    EXPECT_EQ(ORVA_Tag_AutoSave(single, nullptr, 1), ORVA_TAG_NO_ITEM);
    EXPECT_EQ(ORVA_Tag_AutoSave(nullptr, stream, 1), ORVA_TAG_NO_ITEM);
    ORVA_CloseHandle(single);
}

}  // namespace
}  // namespace tag_test
