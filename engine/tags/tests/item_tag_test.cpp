// The shared item storage, through a tag kind built on it and the exports.
#include <cstring>
#include <string>
#include <vector>

#include "tags/tests/test_tag.h"

namespace tag_test {
namespace {

// Each test gets a new tag of the APE type from create_test_tag. The address of the member calls
// is handed to create_test_tag, so calls lives exactly as long as the tag it serves.
class ItemTagTest : public TagTest {
protected:
    void SetUp() override {
        TagTest::SetUp();
        tag = create_test_tag(instance, ORVA_TAG_APE, &calls);
        ASSERT_NE(tag, nullptr);
    }
    void TearDown() override {
        // Teardown runs in the reverse order of SetUp, so the tag is closed before anything the
        // base fixture releases.
        ORVA_CloseHandle(tag);
        TagTest::TearDown();
    }

    // Answers true only when the export returns exactly 1. Any other value counts as a refusal,
    // which lets tests ASSERT on it.
    bool set(const char* name, const char* value) {
        return ORVA_Tag_SetItemAsString(tag, name, wide(value).c_str()) == 1;
    }

    // The tests compare this list as the tag's item order, index 0 first.
    std::vector<std::string> names() { return item_names(tag); }

    Calls calls;
    ORVA_TAG* tag = nullptr;
};

// The second value is longer than the first and the third is shorter. This checks that a
// replacement can both grow and shrink the stored record while the item count stays 1.
TEST_F(ItemTagTest, SettingANameTwiceKeepsOneItemWithTheSecondValue) {
    ASSERT_TRUE(set("ORVA_TITLE", "first"));
    ASSERT_TRUE(set("ORVA_TITLE", "a longer second"));
    EXPECT_EQ(ORVA_Tag_GetItemNums(tag), 1u);
    EXPECT_EQ(read_text(tag, "ORVA_TITLE"), "a longer second");
    ASSERT_TRUE(set("ORVA_TITLE", "3rd"));
    EXPECT_EQ(read_text(tag, "ORVA_TITLE"), "3rd");
    // Stored as UTF-8 with its terminator.
    ORVA_TAG_FIELD* field = ORVA_Tag_GetItem(tag, "ORVA_TITLE");
    ASSERT_NE(field, nullptr);
    // "3rd" is three bytes, so a Size of 4 shows that Size counts the terminator under the default
    // UTF-8 coder type.
    ASSERT_EQ(field->Size, 4u);
    EXPECT_EQ(std::memcmp(field->Data, "3rd", 4), 0);
}

// Each new name is inserted at index 0, so A then B reads B, A. Replacing an existing item,
// whether as text or as an int, leaves every position where it was.
TEST_F(ItemTagTest, NewItemsGoToTheTopAndResettingKeepsTheOrder) {
    ASSERT_TRUE(set("A", "1"));
    ASSERT_TRUE(set("B", "2"));
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "A"}));
    ASSERT_TRUE(set("C", "3"));
    EXPECT_EQ(names(), (std::vector<std::string>{"C", "B", "A"}));
    ASSERT_TRUE(set("A", "changed"));
    ASSERT_EQ(ORVA_Tag_SetItemAsInt(tag, "B", 9), 1u);
    EXPECT_EQ(names(), (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(ItemTagTest, TextReadsMeasureInTheWantedCoderType) {
    ASSERT_TRUE(set("ORVA_TITLE", "0123456789"));
    // A null buffer asks for the size: ten UTF-16 units and a terminator.
    EXPECT_EQ(ORVA_Tag_GetItemAsString(tag, "ORVA_TITLE", nullptr, 0), 22u);

    unsigned char small[8];
    std::memset(small, 0xAA, sizeof small);
    // A room of 4 bytes holds exactly the UTF-16 units '0' and '1'. The answer is the 4 bytes
    // written, and the 0xAA bytes past the room stay untouched.
    EXPECT_EQ(ORVA_Tag_GetItemAsString(tag, "ORVA_TITLE", small, 4), 4u);
    const unsigned char cut[8] = {'0', 0, '1', 0, 0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(std::memcmp(small, cut, sizeof cut), 0) << "a cut copy has no terminator and stops at the room";

    ASSERT_TRUE(set("AB", "AB"));
    unsigned char wide32[16];
    std::memset(wide32, 0xAA, sizeof wide32);
    // The last argument selects UTF-32LE output. "AB" plus its terminator is 3 units of 4 bytes
    // each, which gives 12.
    EXPECT_EQ(ORVA_Tag_GetItemAsStringEx(tag, "AB", wide32, sizeof wide32, ORVA_TEXT_UTF8, ORVA_TEXT_UTF32LE), 12u);
    const unsigned char ab32[12] = {'A', 0, 0, 0, 'B', 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(wide32, ab32, sizeof ab32), 0);
    // Measured as UTF-8, "AB" is 2 bytes plus a 1-byte terminator, which gives 3.
    EXPECT_EQ(ORVA_Tag_GetItemAsStringEx(tag, "AB", nullptr, 0, ORVA_TEXT_UTF8, ORVA_TEXT_UTF8), 3u);
    // An unknown coder type value is answered with the same ORVA_TAG_NO_ITEM as a missing item.
    EXPECT_EQ(ORVA_Tag_GetItemAsStringEx(tag, "AB", nullptr, 0, ORVA_TEXT_UTF8, 10), ORVA_TAG_NO_ITEM);
}

TEST_F(ItemTagTest, StoredCoderTypeFollowsTheTagDefault) {
    EXPECT_EQ(ORVA_Tag_GetDefaultCoderType(tag), uint32_t(ORVA_TEXT_UTF8));
    // The setter answers the previous default, UTF-8. Text set after this call is stored as
    // UTF-16BE.
    EXPECT_EQ(ORVA_Tag_SetDefaultCoderType(tag, ORVA_TEXT_UTF16BE), uint32_t(ORVA_TEXT_UTF8));
    ASSERT_TRUE(set("T", "Hi"));
    ORVA_TAG_FIELD* field = ORVA_Tag_GetItem(tag, "T");
    ASSERT_NE(field, nullptr);
    const unsigned char be[6] = {0, 'H', 0, 'i', 0, 0};
    ASSERT_EQ(field->Size, sizeof be);
    // "Hi" as UTF-16BE is 0 'H' 0 'i' plus a two-byte terminator, which is 6 bytes. read_text
    // still yields "Hi", so reads convert from whatever type was stored.
    EXPECT_EQ(std::memcmp(field->Data, be, sizeof be), 0);
    EXPECT_EQ(read_text(tag, "T"), "Hi");
}

TEST_F(ItemTagTest, IntegersAreDecimalTextAndBinaryIsRaw) {
    ASSERT_EQ(ORVA_Tag_SetItemAsInt(tag, "ORVA_TRACK", 7), 1u);
    EXPECT_EQ(read_text(tag, "ORVA_TRACK"), "7");
    int32_t value = 0;
    EXPECT_EQ(ORVA_Tag_GetItemAsInt(tag, "ORVA_TRACK", &value), 1u);
    EXPECT_EQ(value, 7);
    // The unsigned maximum is stored as its unsigned decimal text. Read back into an int32_t it
    // comes out as -1.
    ASSERT_EQ(ORVA_Tag_SetItemAsInt(tag, "ORVA_TRACK", 4294967295u), 1u);
    EXPECT_EQ(read_text(tag, "ORVA_TRACK"), "4294967295");
    EXPECT_EQ(ORVA_Tag_GetItemAsInt(tag, "ORVA_TRACK", &value), 1u);
    EXPECT_EQ(value, -1);

    const unsigned char raw[3] = {1, 0, 2};
    ASSERT_EQ(ORVA_Tag_SetItemAsBinary(tag, "Cover", raw, sizeof raw), 1u);
    // A null buffer asks for the size, here the 3 raw bytes.
    EXPECT_EQ(ORVA_Tag_GetItemAsBinary(tag, "Cover", nullptr, 0), 3u);
    unsigned char out[3] = {};
    // A room of 2 copies only 2 bytes and answers 2, so out[2] keeps its zero.
    EXPECT_EQ(ORVA_Tag_GetItemAsBinary(tag, "Cover", out, 2), 2u);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);
    // A zero-length binary value is refused.
    EXPECT_EQ(ORVA_Tag_SetItemAsBinary(tag, "Empty", raw, 0), 0u);
}

// Missing items, a null name, and deletion or lookup by an index that does not exist all answer
// ORVA_TAG_NO_ITEM, 0 or null. None of them touch the last error, which was reset to 0 first.
TEST_F(ItemTagTest, MissingItemsAnswerWithoutLastError) {
    ORVA_SetLastError(0);
    int32_t value = 5;
    EXPECT_EQ(ORVA_Tag_GetItemAsString(tag, "none", nullptr, 0), ORVA_TAG_NO_ITEM);
    EXPECT_EQ(ORVA_Tag_GetItemAsStringEx(tag, "none", nullptr, 0, 3, 6), ORVA_TAG_NO_ITEM);
    EXPECT_EQ(ORVA_Tag_GetItemAsBinary(tag, "none", nullptr, 0), ORVA_TAG_NO_ITEM);
    EXPECT_EQ(ORVA_Tag_GetItemAsInt(tag, "none", &value), 0u);
    EXPECT_EQ(ORVA_Tag_GetItem(tag, "none"), nullptr);
    EXPECT_EQ(ORVA_Tag_GetItemAsString(tag, nullptr, nullptr, 0), ORVA_TAG_NO_ITEM);
    EXPECT_EQ(ORVA_Tag_DelItemByName(tag, "none"), 0u);
    EXPECT_EQ(ORVA_Tag_DelItemByIndex(tag, 0), 0u);
    char name[8];
    EXPECT_EQ(ORVA_Tag_GetItemNameByIndex(tag, 0, name, sizeof name), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 0u);
}

// Each refused set must leave the tag empty and unmodified. A 31-character name, a null name, null
// text and the unknown coder type 42 are all refused this way.
TEST_F(ItemTagTest, SettersRefuseUnusableNamesAndTexts) {
    const std::string long_name(31, 'x');
    EXPECT_EQ(ORVA_Tag_SetItemAsString(tag, long_name.c_str(), wide("v").c_str()), 0u);
    EXPECT_EQ(ORVA_Tag_SetItemAsString(tag, nullptr, wide("v").c_str()), 0u);
    EXPECT_EQ(ORVA_Tag_SetItemAsString(tag, "T", nullptr), 0u);
    EXPECT_EQ(ORVA_Tag_SetItemAsStringEx(tag, "T", "v", 42, ORVA_TEXT_UTF8), 0u);
    EXPECT_EQ(ORVA_Tag_GetItemNums(tag), 0u);
    EXPECT_EQ(ORVA_Tag_IsModified(tag), 0u);
}

TEST_F(ItemTagTest, DeletingByIndexAndName) {
    ASSERT_TRUE(set("A", "1"));
    ASSERT_TRUE(set("B", "2"));
    ASSERT_TRUE(set("C", "3"));
    // In the order C, B, A, index 1 is B.
    EXPECT_EQ(ORVA_Tag_DelItemByIndex(tag, 1), 1u);  // B
    EXPECT_EQ(names(), (std::vector<std::string>{"C", "A"}));
    EXPECT_EQ(ORVA_Tag_DelItemByName(tag, "A"), 1u);
    EXPECT_EQ(names(), (std::vector<std::string>{"C"}));
    // After the deletions only C is left, so index 1 is out of range and the export answers 0.
    EXPECT_EQ(ORVA_Tag_DelItemByIndex(tag, 1), 0u);
    EXPECT_EQ(ORVA_Tag_Clear(tag), 1u);
    EXPECT_EQ(ORVA_Tag_GetItemNums(tag), 0u);
}

TEST_F(ItemTagTest, SetItemTakesTheRecordInPlaceOrAtTheTop) {
    ASSERT_TRUE(set("A", "1"));
    ASSERT_TRUE(set("B", "2"));
    // The record gets 2 data bytes, which the memcpy of "x" and its terminator fills.
    ORVA_TAG_FIELD* field = ORVA_Tag_AllocField("ignored", sizeof(ORVA_TAG_FIELD), 2);
    ASSERT_NE(field, nullptr);
    std::memcpy(field->Data, "x", 2);
    // The tag takes the record itself: GetItem returns the same pointer, and A keeps its position.
    ASSERT_EQ(ORVA_Tag_SetItem(tag, "A", field), 1u);  // the old A is freed
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(ORVA_Tag_GetItem(tag, "A"), field);
    EXPECT_EQ(read_text(tag, "A"), "x");
    // Its own name, and the same record again.
    ASSERT_EQ(ORVA_Tag_SetItem(tag, field->Name, field), 1u);
    // The count stays 2, so the record now carries the name "A" given to SetItem rather than
    // "ignored". Handing in the record it already holds replaces nothing new.
    EXPECT_EQ(ORVA_Tag_GetItemNums(tag), 2u);

    ORVA_TAG_FIELD* fresh = ORVA_Tag_AllocField("Z", sizeof(ORVA_TAG_FIELD), 2);
    ASSERT_NE(fresh, nullptr);
    // A record under an unused name goes to index 0, like any new item.
    ASSERT_EQ(ORVA_Tag_SetItem(tag, "New", fresh), 1u);
    EXPECT_EQ(names(), (std::vector<std::string>{"New", "B", "A"}));

    ORVA_TAG_FIELD* refused = ORVA_Tag_AllocField("Q", sizeof(ORVA_TAG_FIELD), 2);
    // A 31-character name is refused here as it is for the string setter.
    EXPECT_EQ(ORVA_Tag_SetItem(tag, std::string(31, 'q').c_str(), refused), 0u);
    EXPECT_EQ(ORVA_Tag_SetItem(tag, "Q", nullptr), 0u);
    ORVA_Tag_FreeField(refused);  // a refused record stays the caller's
}

TEST_F(ItemTagTest, FlagsFollowChangesLoadsAndErases) {
    // A freshly made tag reports created, unmodified and not loaded.
    EXPECT_EQ(ORVA_Tag_IsCreate(tag), 1u);
    EXPECT_EQ(ORVA_Tag_IsModified(tag), 0u);
    EXPECT_EQ(ORVA_Tag_IsLoaded(tag), 0u);
    ASSERT_TRUE(set("A", "1"));
    EXPECT_EQ(ORVA_Tag_IsModified(tag), 1u);
    // SetModify answers 1 and clears the flag. Deleting an item sets it again.
    EXPECT_EQ(ORVA_Tag_SetModify(tag, 0), 1u);
    EXPECT_EQ(ORVA_Tag_IsModified(tag), 0u);
    EXPECT_EQ(ORVA_Tag_DelItemByName(tag, "A"), 1u);
    EXPECT_EQ(ORVA_Tag_IsModified(tag), 1u);
}

}  // namespace
}  // namespace tag_test
