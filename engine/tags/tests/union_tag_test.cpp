// The union tag: children, reads through them, load, save, erase, clear and
// the flags.
#include <functional>
#include <string>

#include "tags/tests/test_tag.h"

namespace tag_test {
namespace {

// A union holding three test tags in the order APE, ID3v2, ID3v1, plus a memory stream the tests
// seek inside.
class UnionTagTest : public TagTest {
protected:
    void SetUp() override {
        TagTest::SetUp();
        tag = ORVA_Tag_CreateUnion(instance);
        ASSERT_NE(tag, nullptr);
        // The Calls records are fixture members, so they live as long as the tags, as
        // create_test_tag requires.
        ape = create_test_tag(instance, ORVA_TAG_APE, &ape_calls);
        id3v2 = create_test_tag(instance, ORVA_TAG_ID3V2, &id3v2_calls);
        id3v1 = create_test_tag(instance, ORVA_TAG_ID3V1, &id3v1_calls);
        ASSERT_EQ(ORVA_Tag_AddChild(tag, ape), 1u);
        ASSERT_EQ(ORVA_Tag_AddChild(tag, id3v2), 1u);
        ASSERT_EQ(ORVA_Tag_AddChild(tag, id3v1), 1u);
        ASSERT_EQ(ORVA_Stream_Create(instance, ORVA_STREAM_MEMORY, &stream), 1u);
        // The open parameter gives 64 bytes, so the seeks to 10, 7 and 12 below land inside the
        // stream.
        ASSERT_EQ(ORVA_Stream_Open(stream, reinterpret_cast<const void*>(uintptr_t(64)), nullptr), 1u);
    }
    void TearDown() override {
        ORVA_CloseHandle(stream);
        // The children are not in handles, so the union closing them means nothing is closed
        // twice. Both are closed before TagTest closes the instance.
        ORVA_CloseHandle(tag);  // closes the children too
        TagTest::TearDown();
    }

    uint64_t position() {
        uint64_t at = 0;
        EXPECT_EQ(ORVA_Stream_Tell64(stream, &at), 1u);
        return at;
    }

    Calls ape_calls, id3v2_calls, id3v1_calls;
    ORVA_TAG* tag = nullptr;
    ORVA_TAG* ape = nullptr;
    ORVA_TAG* id3v2 = nullptr;
    ORVA_TAG* id3v1 = nullptr;
    ORVA_STREAM* stream = nullptr;
};

TEST_F(UnionTagTest, ChildrenKeepTheirOrderAndOneOfEachType) {
    // Starts at 9 rather than the expected value, so a GetType that wrote nothing would show.
    uint32_t type = 9;
    EXPECT_EQ(ORVA_Tag_GetType(tag, &type), 1u);
    EXPECT_EQ(type, uint32_t(ORVA_TAG_UNION));
    EXPECT_EQ(ORVA_Tag_GetChildNums(tag), 3u);
    EXPECT_EQ(ORVA_Tag_GetChild(tag, 0), ape);
    EXPECT_EQ(ORVA_Tag_GetChild(tag, 1), id3v2);
    EXPECT_EQ(ORVA_Tag_GetChild(tag, 2), id3v1);
    // An index one past the last child gives null.
    EXPECT_EQ(ORVA_Tag_GetChild(tag, 3), nullptr);

    Calls second_calls;
    ORVA_TAG* second_ape = create_test_tag(instance, ORVA_TAG_APE, &second_calls);
    // Cleared first, so the expected error can only come from this call.
    ORVA_SetLastError(0);
    // A second tag of a type already present is refused, and the count stays 3.
    EXPECT_EQ(ORVA_Tag_AddChild(tag, second_ape), 0u);
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_DUPLICATE));
    EXPECT_EQ(ORVA_Tag_GetChildNums(tag), 3u);

    // A child without GetType is refused too.
    second_ape->GetType = nullptr;
    EXPECT_EQ(ORVA_Tag_AddChild(tag, second_ape), 0u);
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_NO_OPERATION));
    // second_ape never joined, so it is closed here rather than by the union.
    ORVA_CloseHandle(second_ape);
}

TEST_F(UnionTagTest, AUnionNeverHoldsItselfEvenThroughAnother) {
    // A union refuses to hold itself directly.
    EXPECT_EQ(ORVA_Tag_AddChild(tag, tag), 0u);
    ORVA_TAG* inner = ORVA_Tag_CreateUnion(instance);
    ORVA_TAG* outer = ORVA_Tag_CreateUnion(instance);
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(ORVA_Tag_AddChild(outer, inner), 1u);
    ORVA_SetLastError(0);
    // Adding outer to inner would make inner contain itself through outer; this is refused as a
    // duplicate, and inner stays empty.
    EXPECT_EQ(ORVA_Tag_AddChild(inner, outer), 0u);
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_DUPLICATE));
    EXPECT_EQ(ORVA_Tag_GetChildNums(inner), 0u);
    // inner is not kept because closing outer closes it.
    ORVA_CloseHandle(outer);  // closes inner
}

TEST_F(UnionTagTest, ReadsGoToTheFirstChildThatAnswers) {
    ASSERT_EQ(ORVA_Tag_SetItemAsString(id3v1, "ORVA_TITLE", wide("from id3v1").c_str()), 1u);
    // Only id3v1 has the title so far, so the read falls through APE and ID3v2 to it.
    EXPECT_EQ(read_text(tag, "ORVA_TITLE"), "from id3v1");
    ASSERT_EQ(ORVA_Tag_SetItemAsString(id3v2, "ORVA_TITLE", wide("from id3v2").c_str()), 1u);
    // Once id3v2, which comes earlier, has the title, it answers first.
    EXPECT_EQ(read_text(tag, "ORVA_TITLE"), "from id3v2");
    // GetItem returns the child's own item, not a copy held by the union.
    EXPECT_EQ(ORVA_Tag_GetItem(tag, "ORVA_TITLE"), ORVA_Tag_GetItem(id3v2, "ORVA_TITLE"));

    ASSERT_EQ(ORVA_Tag_SetItemAsInt(id3v1, "ORVA_TRACK", 4), 1u);
    int32_t track = 0;
    EXPECT_EQ(ORVA_Tag_GetItemAsInt(tag, "ORVA_TRACK", &track), 1u);
    EXPECT_EQ(track, 4);
    // A null buffer asks only for the size, taken here from id3v1's track.
    EXPECT_EQ(ORVA_Tag_GetItemAsStringEx(tag, "ORVA_TRACK", nullptr, 0, ORVA_TEXT_UTF8, ORVA_TEXT_UTF8), 2u);

    const unsigned char raw[2] = {9, 9};
    ASSERT_EQ(ORVA_Tag_SetItemAsBinary(ape, "Cover", raw, 2), 1u);
    EXPECT_EQ(ORVA_Tag_GetItemAsBinary(tag, "Cover", nullptr, 0), 2u);

    // A name no child has gives the same results as a single tag: NO_ITEM for string and binary, 0
    // for int, and null for GetItem.
    EXPECT_EQ(ORVA_Tag_GetItemAsString(tag, "none", nullptr, 0), ORVA_TAG_NO_ITEM);
    EXPECT_EQ(ORVA_Tag_GetItemAsBinary(tag, "none", nullptr, 0), ORVA_TAG_NO_ITEM);
    EXPECT_EQ(ORVA_Tag_GetItemAsInt(tag, "none", &track), 0u);
    EXPECT_EQ(ORVA_Tag_GetItem(tag, "none"), nullptr);
}

TEST_F(UnionTagTest, LoadAndSaveRewindForEveryChildAndAlwaysSucceed) {
    ASSERT_EQ(ORVA_Stream_Seek64(stream, 10, ORVA_SEEK_BEGIN), 1u);
    id3v2_calls.load_result = 0;
    // Load returns 1 although id3v2's load failed.
    EXPECT_EQ(ORVA_Tag_Load(tag, stream), 1u);
    for (Calls* c : {&ape_calls, &id3v2_calls, &id3v1_calls}) {
        ASSERT_EQ(c->loads, 1);
        // Each child moves the stream 3 bytes, yet each saw 0, so the union rewinds before every
        // child and not only the first.
        EXPECT_EQ(c->positions.at(0), 0u);
    }
    EXPECT_EQ(position(), 0u);
    EXPECT_EQ(ORVA_Tag_IsLoaded(tag), 1u);

    // All three saves fail and Save still returns 1. Position index 1 is the save, because index 0
    // came from the load.
    ape_calls.save_result = id3v2_calls.save_result = id3v1_calls.save_result = 0;
    ASSERT_EQ(ORVA_Stream_Seek64(stream, 7, ORVA_SEEK_BEGIN), 1u);
    EXPECT_EQ(ORVA_Tag_Save(tag, stream), 1u);
    for (Calls* c : {&ape_calls, &id3v2_calls, &id3v1_calls}) {
        ASSERT_EQ(c->saves, 1);
        EXPECT_EQ(c->positions.at(1), 0u);
    }
    EXPECT_EQ(position(), 0u);
}

TEST_F(UnionTagTest, EraseCountsTheFoundTagsAndReturnsToThePosition) {
    id3v2_calls.erase_result = 0;
    ASSERT_EQ(ORVA_Stream_Seek64(stream, 12, ORVA_SEEK_BEGIN), 1u);
    uint64_t at = 99, length = 99;
    // The result 2 counts the children whose erase succeeded, with ape and id3v1 succeeding and
    // id3v2 failing.
    EXPECT_EQ(ORVA_Tag_Erase(tag, stream, 1, &at, &length), 2u);
    // Each child seeks to 0, yet the stream is back at 12 afterwards.
    EXPECT_EQ(position(), 12u);
    EXPECT_EQ(ape_calls.erases, 1);
    EXPECT_EQ(id3v1_calls.erases, 1);
    EXPECT_EQ(at, 99u) << "the children's outputs are not passed on";
    EXPECT_EQ(length, 99u);
}

TEST_F(UnionTagTest, ClearAndFlagsReachEveryChild) {
    ASSERT_EQ(ORVA_Tag_SetItemAsString(ape, "A", wide("1").c_str()), 1u);
    ASSERT_EQ(ORVA_Tag_SetItemAsString(id3v1, "B", wide("2").c_str()), 1u);
    // The union reads modified when a child is modified.
    EXPECT_EQ(ORVA_Tag_IsModified(tag), 1u);
    // Clearing the flag on the union reaches the children, as ape shows.
    EXPECT_EQ(ORVA_Tag_SetModify(tag, 0), 1u);
    EXPECT_EQ(ORVA_Tag_IsModified(ape), 0u);
    EXPECT_EQ(ORVA_Tag_IsModified(tag), 0u);
    // No child was ever loaded, so the union reports not loaded.
    EXPECT_EQ(ORVA_Tag_IsLoaded(tag), 0u);
    EXPECT_EQ(ORVA_Tag_IsCreate(tag), 1u);
    EXPECT_EQ(ORVA_Tag_Clear(tag), 1u);
    EXPECT_EQ(ORVA_Tag_GetItemNums(ape), 0u);
    EXPECT_EQ(ORVA_Tag_GetItemNums(id3v1), 0u);
}

TEST_F(UnionTagTest, DelChildClosesTheChildOfThatType) {
    // The child is found by its type. id3v1 then moves down to index 1.
    EXPECT_EQ(ORVA_Tag_DelChild(tag, ORVA_TAG_ID3V2), 1u);
    EXPECT_EQ(ORVA_Tag_GetChildNums(tag), 2u);
    EXPECT_EQ(ORVA_Tag_GetChild(tag, 1), id3v1);
    // A type that was already deleted, or was never present, gives 0.
    EXPECT_EQ(ORVA_Tag_DelChild(tag, ORVA_TAG_ID3V2), 0u);
    EXPECT_EQ(ORVA_Tag_DelChild(tag, ORVA_TAG_XIPH), 0u);
}

TEST_F(UnionTagTest, WordsAUnionLacksFailWith25) {
    char name[8];
    // Item-level words have no meaning on a union, so each fails with ORVA_ERROR_NO_OPERATION. The
    // last case checks the reverse: a format tag lacks the child words.
    const std::function<bool()> calls[] = {
        [&] { return ORVA_Tag_SetItemAsString(tag, "A", wide("1").c_str()) == 0; },
        [&] { return ORVA_Tag_SetItemAsStringEx(tag, "A", "1", 3, 3) == 0; },
        [&] { return ORVA_Tag_SetItemAsInt(tag, "A", 1) == 0; },
        [&] { return ORVA_Tag_SetItemAsBinary(tag, "A", "1", 1) == 0; },
        [&] { return ORVA_Tag_DelItemByIndex(tag, 0) == 0; },
        [&] { return ORVA_Tag_DelItemByName(tag, "A") == 0; },
        [&] { return ORVA_Tag_GetItemNums(tag) == 0; },
        [&] { return ORVA_Tag_GetItemNameByIndex(tag, 0, name, sizeof name) == 0; },
        [&] { return ORVA_Tag_GetHeader(tag) == nullptr; },
        [&] { return ORVA_Tag_SetItem(tag, "A", nullptr) == 0; },
        [&] { return ORVA_Tag_GetDefaultCoderType(tag) == 0; },
        [&] { return ORVA_Tag_SetDefaultCoderType(tag, 3) == 0; },
        [&] { return ORVA_Tag_GetChildNums(ape) == 0; },  // a format tag has no children words
    };
    // The error is reset before each call, so every case's error is its own.
    for (size_t i = 0; i < sizeof calls / sizeof calls[0]; ++i) {
        ORVA_SetLastError(0);
        EXPECT_TRUE(calls[i]()) << "case " << i;
        EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_NO_OPERATION)) << "case " << i;
    }
}

}  // namespace
}  // namespace tag_test

namespace tag_test {
namespace {

// No preset children; each test makes its unions through CreateUnionInter.
class UnionOfFormatsTest : public TagTest {};

TEST_F(UnionOfFormatsTest, CreateUnionInterMakesTheChildrenInReadOrder) {
    // Each flags value is paired with the child types expected in read order, as the table shows;
    // 0x00 gives an empty union.
    const struct {
        uint8_t flags;
        std::vector<uint32_t> types;
    } cases[] = {
        {0x07, {ORVA_TAG_APE, ORVA_TAG_ID3V2, ORVA_TAG_ID3V1}},
        {0x03, {ORVA_TAG_ID3V2, ORVA_TAG_ID3V1}},
        {0x04, {ORVA_TAG_APE}},
        {0x00, {}},
    };
    for (const auto& c : cases) {
        ORVA_TAG* tag = keep(ORVA_Tag_CreateUnionInter(instance, c.flags));
        ASSERT_NE(tag, nullptr);
        std::vector<uint32_t> types;
        for (uint32_t i = 0; i < ORVA_Tag_GetChildNums(tag); ++i) {
            // 99 stays if GetType writes nothing, which would fail the comparison.
            uint32_t type = 99;
            ORVA_Tag_GetType(ORVA_Tag_GetChild(tag, i), &type);
            types.push_back(type);
        }
        EXPECT_EQ(types, c.types) << int(c.flags);
    }
    ORVA_TAG* full = keep(ORVA_Tag_CreateUnionInter(instance, 0x07));
    ORVA_TAG* second_ape = ORVA_Tag_CreateAPE(instance);
    // The union made from flags also refuses a second APE.
    EXPECT_EQ(ORVA_Tag_AddChild(full, second_ape), 0u);
    ORVA_CloseHandle(second_ape);
    EXPECT_EQ(ORVA_Tag_CreateUnionInter(nullptr, 0x07), nullptr);
}

// The three file formats saved through one union and read back by another:
// ID3v2 at the front, APE and ID3v1 at the end, the audio in between.
TEST_F(UnionOfFormatsTest, AllFormatsOfAFileLoadAndTheReadOrderPicksOne) {
    const Bytes audio = bytes_of("the audio between the tags");
    ORVA_STREAM* s = stream(audio);
    ORVA_TAG* writer = keep(ORVA_Tag_CreateUnionInter(instance, 0x07));
    // Each child gets its own title, so a read shows which child answered.
    const char* titles[] = {"ape title", "id3v2 title", "id3v1 title"};
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_EQ(ORVA_Tag_SetItemAsString(ORVA_Tag_GetChild(writer, i), "ORVA_TITLE", wide(titles[i]).c_str()), 1u);
    }
    ASSERT_EQ(ORVA_Tag_Save(writer, s), 1u);

    ORVA_TAG* reader = keep(ORVA_Tag_CreateUnionInter(instance, 0x07));
    // The reader loads all three from the one stream.
    ASSERT_EQ(ORVA_Tag_Load(reader, s), 1u);
    // Every child gets its own title back, so the three saves did not overwrite each other.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(read_text(ORVA_Tag_GetChild(reader, i), "ORVA_TITLE"), titles[i]);
    uint8_t index = 0;
    // With this argument the choice falls on ID3v2, child 1, and the same index is written out.
    EXPECT_EQ(ORVA_Tag_AutoChooseReadTag(reader, 0xFF000201u, &index), ORVA_Tag_GetChild(reader, 1));
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(read_text(reader, "ORVA_TITLE"), "ape title");  // union reads ask the children in order

    // Every tag cut out again: only the audio is left.
    EXPECT_EQ(ORVA_Tag_Erase(reader, s, 1, nullptr, nullptr), 3u);
    // Erase returned 3, one per child, and the remaining bytes are exactly the audio the stream
    // started with.
    EXPECT_EQ(contents_of(s), audio);
}

}  // namespace
}  // namespace tag_test
