// What every tag export checks before it calls the tag's operation.
#include <functional>
#include <string>
#include <vector>

#include "tags/tests/test_tag.h"

namespace tag_test {
namespace {

// Close callback for the hand-built tag in the first test. The two answer functions stand in for a
// tag's SetItemAsInt operation.
void ORVA_CALLBACK close_nothing(ORVA_HANDLE) {}
uint32_t ORVA_CALLBACK answer_seven(ORVA_TAG*, const char*, uint32_t) { return 7; }
uint32_t ORVA_CALLBACK answer_minus_one(ORVA_TAG*, const char*, uint32_t) { return 0xFFFFFFFFu; }

// Pairs an export's name, used in failure messages, with a call that reports whether the export
// gave its failure value, 0 or null.
struct Export {
    const char* name;
    std::function<bool(ORVA_TAG*)> fails;  // true when the call answered failure
};

// The buffers are static because the lambdas capture nothing, yet output arguments need storage
// that outlives each call.
std::vector<Export> every_export() {
    static char name[8];
    static int32_t value;
    static uint32_t type;
    static const ORVA_WCHAR text[] = {'v', 0};
    return {
        {"GetType", [](ORVA_TAG* t) { return ORVA_Tag_GetType(t, &type) == 0; }},
        {"GetItemAsString", [](ORVA_TAG* t) { return ORVA_Tag_GetItemAsString(t, "A", nullptr, 0) == 0; }},
        {"GetItemAsStringEx", [](ORVA_TAG* t) { return ORVA_Tag_GetItemAsStringEx(t, "A", nullptr, 0, 3, 6) == 0; }},
        {"GetItemAsInt", [](ORVA_TAG* t) { return ORVA_Tag_GetItemAsInt(t, "A", &value) == 0; }},
        {"GetItemAsBinary", [](ORVA_TAG* t) { return ORVA_Tag_GetItemAsBinary(t, "A", nullptr, 0) == 0; }},
        {"SetItemAsString", [](ORVA_TAG* t) { return ORVA_Tag_SetItemAsString(t, "A", text) == 0; }},
        {"SetItemAsStringEx", [](ORVA_TAG* t) { return ORVA_Tag_SetItemAsStringEx(t, "A", "v", 3, 3) == 0; }},
        {"SetItemAsInt", [](ORVA_TAG* t) { return ORVA_Tag_SetItemAsInt(t, "A", 1) == 0; }},
        {"SetItemAsBinary", [](ORVA_TAG* t) { return ORVA_Tag_SetItemAsBinary(t, "A", "v", 1) == 0; }},
        {"DelItemByIndex", [](ORVA_TAG* t) { return ORVA_Tag_DelItemByIndex(t, 0) == 0; }},
        {"DelItemByName", [](ORVA_TAG* t) { return ORVA_Tag_DelItemByName(t, "A") == 0; }},
        {"GetItemNums", [](ORVA_TAG* t) { return ORVA_Tag_GetItemNums(t) == 0; }},
        {"GetItemNameByIndex", [](ORVA_TAG* t) { return ORVA_Tag_GetItemNameByIndex(t, 0, name, sizeof name) == 0; }},
        {"Clear", [](ORVA_TAG* t) { return ORVA_Tag_Clear(t) == 0; }},
        {"GetHeader", [](ORVA_TAG* t) { return ORVA_Tag_GetHeader(t) == nullptr; }},
        {"GetItem", [](ORVA_TAG* t) { return ORVA_Tag_GetItem(t, "A") == nullptr; }},
        {"SetItem", [](ORVA_TAG* t) { return ORVA_Tag_SetItem(t, "A", nullptr) == 0; }},
        {"GetChildNums", [](ORVA_TAG* t) { return ORVA_Tag_GetChildNums(t) == 0; }},
        {"GetChild", [](ORVA_TAG* t) { return ORVA_Tag_GetChild(t, 0) == nullptr; }},
        {"DelChild", [](ORVA_TAG* t) { return ORVA_Tag_DelChild(t, 0) == 0; }},
        {"GetDefaultCoderType", [](ORVA_TAG* t) { return ORVA_Tag_GetDefaultCoderType(t) == 0; }},
        {"SetDefaultCoderType", [](ORVA_TAG* t) { return ORVA_Tag_SetDefaultCoderType(t, 3) == 0; }},
        {"IsModified", [](ORVA_TAG* t) { return ORVA_Tag_IsModified(t) == 0; }},
        {"SetModify", [](ORVA_TAG* t) { return ORVA_Tag_SetModify(t, 1) == 0; }},
        {"IsCreate", [](ORVA_TAG* t) { return ORVA_Tag_IsCreate(t) == 0; }},
        {"IsLoaded", [](ORVA_TAG* t) { return ORVA_Tag_IsLoaded(t) == 0; }},
        {"Duplicate as target", [](ORVA_TAG* t) { return ORVA_Tag_Duplicate(t, t) == 0; }},
        {"AutoDuplicateTag", [](ORVA_TAG* t) { return ORVA_Tag_AutoDuplicateTag(t, nullptr, 0) == 0; }},
    };
}

// The memory stream serves as a handle of the wrong kind, and the APE test tag serves as a valid
// tag.
class TagExportsTest : public TagTest {
protected:
    void SetUp() override {
        TagTest::SetUp();
        ASSERT_EQ(ORVA_Stream_Create(instance, ORVA_STREAM_MEMORY, &stream), 1u);
        tag = create_test_tag(instance, ORVA_TAG_APE, &calls);
        ASSERT_NE(tag, nullptr);
    }
    void TearDown() override {
        ORVA_CloseHandle(tag);
        ORVA_CloseHandle(stream);
        TagTest::TearDown();
    }

    Calls calls;
    ORVA_STREAM* stream = nullptr;
    ORVA_TAG* tag = nullptr;
};

TEST_F(TagExportsTest, EveryExportRefusesMissingDeadAndForeignHandles) {
    // Zero-initialized apart from Close and Kind. The export must reject it with INVALID_ARGUMENT
    // even though Kind says tag, so Kind alone does not pass the check.
    ORVA_TAG ownerless = {};
    ownerless.Header.Close = close_nothing;
    ownerless.Header.Kind = ORVA_KIND_TAG;
    struct Handle {
        const char* what;
        ORVA_TAG* tag;
        uint32_t error;
    };
    const Handle handles[] = {
        {"null", nullptr, ORVA_ERROR_INVALID_ARGUMENT},
        {"no owner", &ownerless, ORVA_ERROR_INVALID_ARGUMENT},
        {"a stream", reinterpret_cast<ORVA_TAG*>(stream), ORVA_ERROR_WRONG_KIND},
    };
    for (const Export& e : every_export()) {
        for (const Handle& h : handles) {
            // The last error is reset before each pair, so a leftover error from an earlier call
            // cannot satisfy the check.
            ORVA_SetLastError(0);
            EXPECT_TRUE(e.fails(h.tag)) << e.name << " with " << h.what;
            EXPECT_EQ(ORVA_GetLastError(), h.error) << e.name << " with " << h.what;
        }
    }
}

// Stream arguments, child arguments, null out pointers, zero-size name buffers and a null instance
// are each rejected with a specific error. Every call is mapped so that failure reads as 0;
// AutoSave's ORVA_TAG_NO_ITEM is translated to 0 for this.
TEST_F(TagExportsTest, StreamsAndChildrenAreCheckedLikeTags) {
    struct Case {
        const char* what;
        std::function<uint32_t()> call;
        uint32_t error;
    };
    ORVA_STREAM* none = nullptr;
    ORVA_STREAM* foreign = reinterpret_cast<ORVA_STREAM*>(tag);
    ORVA_TAG* union_tag = ORVA_Tag_CreateUnion(instance);
    ASSERT_NE(union_tag, nullptr);
    const Case cases[] = {
        {"Load without stream", [&] { return ORVA_Tag_Load(tag, none); }, ORVA_ERROR_INVALID_ARGUMENT},
        {"Load of a tag", [&] { return ORVA_Tag_Load(tag, foreign); }, ORVA_ERROR_WRONG_KIND},
        {"Save without stream", [&] { return ORVA_Tag_Save(tag, none); }, ORVA_ERROR_INVALID_ARGUMENT},
        {"Save of a tag", [&] { return ORVA_Tag_Save(tag, foreign); }, ORVA_ERROR_WRONG_KIND},
        {"Erase without stream", [&] { return ORVA_Tag_Erase(tag, none, 0, nullptr, nullptr); }, ORVA_ERROR_INVALID_ARGUMENT},
        {"Erase of a tag", [&] { return ORVA_Tag_Erase(tag, foreign, 0, nullptr, nullptr); }, ORVA_ERROR_WRONG_KIND},
        {"AddChild of nothing", [&] { return ORVA_Tag_AddChild(union_tag, nullptr); }, ORVA_ERROR_INVALID_ARGUMENT},
        {"AddChild of a stream", [&] { return ORVA_Tag_AddChild(union_tag, reinterpret_cast<ORVA_TAG*>(stream)); },
         ORVA_ERROR_WRONG_KIND},
        {"GetType without out", [&] { return ORVA_Tag_GetType(tag, nullptr); }, ORVA_ERROR_INVALID_ARGUMENT},
        {"GetItemAsInt without out", [&] { return ORVA_Tag_GetItemAsInt(tag, "A", nullptr); }, ORVA_ERROR_INVALID_ARGUMENT},
        {"name into no buffer", [&] { return ORVA_Tag_GetItemNameByIndex(tag, 0, nullptr, 8); }, ORVA_ERROR_INVALID_ARGUMENT},
        {"name into 0 bytes", [&] { char b[1]; return ORVA_Tag_GetItemNameByIndex(tag, 0, b, 0); }, ORVA_ERROR_INVALID_ARGUMENT},
        {"union without instance", [&] { return ORVA_Tag_CreateUnion(nullptr) ? 1u : 0u; }, ORVA_ERROR_INVALID_ARGUMENT},
        {"Duplicate from a stream", [&] { return ORVA_Tag_Duplicate(tag, reinterpret_cast<ORVA_TAG*>(stream)); },
         ORVA_ERROR_WRONG_KIND},
        {"AutoSave to a tag", [&] { return ORVA_Tag_AutoSave(tag, foreign, 1) == ORVA_TAG_NO_ITEM ? 0u : 1u; },
         ORVA_ERROR_WRONG_KIND},
    };
    for (const Case& c : cases) {
        ORVA_SetLastError(0);
        EXPECT_EQ(c.call(), 0u) << c.what;
        EXPECT_EQ(ORVA_GetLastError(), c.error) << c.what;
    }
    ORVA_CloseHandle(union_tag);
}

TEST_F(TagExportsTest, ItemNamesAreCutToTheBufferAndTerminated) {
    ASSERT_EQ(ORVA_Tag_SetItemAsInt(tag, "ORVA_COMMENT", 1), 1u);
    char name[6];
    // A 6-byte buffer gets "ORVA_", which is 5 characters plus the terminator. The export still
    // answers 1 for a cut name.
    EXPECT_EQ(ORVA_Tag_GetItemNameByIndex(tag, 0, name, sizeof name), 1u);
    EXPECT_EQ(std::string(name), "ORVA_");
    char one[1] = {'x'};
    // A 1-byte buffer holds only the terminator, which overwrites the 'x'.
    EXPECT_EQ(ORVA_Tag_GetItemNameByIndex(tag, 0, one, 1), 1u);
    EXPECT_EQ(one[0], '\0');
}

TEST_F(TagExportsTest, SettersAnswerOneOnlyForAPositiveResult) {
    // The tag's operation pointer is replaced directly, so this tests only how the export maps the
    // result.
    tag->SetItemAsInt = answer_seven;
    EXPECT_EQ(ORVA_Tag_SetItemAsInt(tag, "A", 1), 1u);
    tag->SetItemAsInt = answer_minus_one;
    // 0xFFFFFFFF does not count as positive, so the export judges the result as a signed value,
    // -1.
    EXPECT_EQ(ORVA_Tag_SetItemAsInt(tag, "A", 1), 0u);
}

TEST_F(TagExportsTest, ServiceTableHoldsTheTagFunctions) {
    // The instance's service table entries must point at the very same exported functions.
    EXPECT_EQ(instance->Tag_CreateUnion, &ORVA_Tag_CreateUnion);
    EXPECT_EQ(instance->Tag_Duplicate, &ORVA_Tag_Duplicate);
    EXPECT_EQ(instance->Tag_AutoChooseWriteTag, &ORVA_Tag_AutoChooseWriteTag);
    EXPECT_EQ(instance->Tag_AutoDuplicateTag, &ORVA_Tag_AutoDuplicateTag);
    EXPECT_EQ(instance->Tag_AutoSave, &ORVA_Tag_AutoSave);
    EXPECT_EQ(instance->Tag_AutoChooseReadTag, &ORVA_Tag_AutoChooseReadTag);
    EXPECT_EQ(instance->Tag_AllocField, &ORVA_Tag_AllocField);
    EXPECT_EQ(instance->Tag_FreeField, &ORVA_Tag_FreeField);
}

}  // namespace
}  // namespace tag_test
