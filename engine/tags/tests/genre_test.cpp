// The genre table.
#include <gtest/gtest.h>

#include <string>

#include "orva.h"

namespace {

std::basic_string<ORVA_WCHAR> wide(const char* ascii) {
    std::basic_string<ORVA_WCHAR> text;
    // Widens each ASCII byte to one unit; only plain ASCII names are passed in.
    for (; *ascii; ++ascii) text.push_back(static_cast<ORVA_WCHAR>(*ascii));
    return text;
}

std::string narrow(const ORVA_WCHAR* text) {
    std::string out;
    // Keeps only the low byte of each unit, which is enough for the ASCII names in the table.
    for (; *text; ++text) out.push_back(static_cast<char>(*text));
    return out;
}

class GenreTest : public ::testing::Test {
protected:
    void SetUp() override { instance = ORVA_Initialize(0); }
    void TearDown() override { ORVA_CloseHandle(instance); }
    ORVA_INSTANCE* instance = nullptr;
};

TEST_F(GenreTest, NamesByIndexAndIndexByName) {
    struct Case {
        uint32_t index;
        const char* name;
    };
    // The samples include the first entry (0) and the last (147) of the 148 entries. Each is
    // checked both ways, by wide and by narrow strings.
    const Case cases[] = {{0, "Blues"}, {12, "Other"}, {79, "Hard Rock"}, {80, "Folk"}, {147, "Synthpop"}};
    EXPECT_EQ(ORVA_TagGenre_Size(), 148u);
    for (const Case& c : cases) {
        EXPECT_EQ(narrow(ORVA_TagGenre_GetW(c.index)), c.name);
        EXPECT_EQ(ORVA_TagGenre_IndexOfW(wide(c.name).c_str()), c.index) << c.name;
        EXPECT_EQ(ORVA_TagGenre_IndexOfA(c.name), c.index) << c.name;
        EXPECT_EQ(std::string(ORVA_TagGenre_GetA(c.index)), c.name);
    }
}

TEST_F(GenreTest, UnknownNamesAndIndexesAnswerOther) {
    // The answer for "no match" is 148, one past the last index. It is given for a name differing
    // only in case, for null, and for a trailing space.
    EXPECT_EQ(ORVA_TagGenre_IndexOfW(wide("synthpop").c_str()), 148u) << "names match case and all";
    EXPECT_EQ(ORVA_TagGenre_IndexOfW(nullptr), 148u);
    EXPECT_EQ(ORVA_TagGenre_IndexOfA(nullptr), 148u);
    EXPECT_EQ(ORVA_TagGenre_IndexOfA("Synthpop "), 148u);
    // Any index at or past 148, up to 0xFFFFFFFF, reads as "Other", the same text as index 12.
    EXPECT_EQ(narrow(ORVA_TagGenre_GetW(148)), "Other");
    EXPECT_EQ(narrow(ORVA_TagGenre_GetW(200)), "Other");
    EXPECT_EQ(narrow(ORVA_TagGenre_GetW(0xFFFFFFFFu)), "Other");
}

TEST_F(GenreTest, EveryNameIsPresentAndFindsItsOwnIndex) {
    for (uint32_t i = 0; i < ORVA_TagGenre_Size(); ++i) {
        ASSERT_NE(ORVA_TagGenre_GetW(i)[0], 0) << i;
        // If two entries shared a name, IndexOf would return the other index for one of them, so
        // this also shows that the names are distinct.
        EXPECT_EQ(ORVA_TagGenre_IndexOfW(ORVA_TagGenre_GetW(i)), i) << narrow(ORVA_TagGenre_GetW(i));
    }
}

TEST_F(GenreTest, ServiceTableHoldsTheGenreFunctions) {
    ASSERT_NE(instance, nullptr);
    // The instance's table points at the exported functions themselves, so a plug-in calling
    // through it gets the same answers.
    EXPECT_EQ(instance->TagGenre_Size, &ORVA_TagGenre_Size);
    EXPECT_EQ(instance->TagGenre_GetW, &ORVA_TagGenre_GetW);
    EXPECT_EQ(instance->TagGenre_GetA, &ORVA_TagGenre_GetA);
    EXPECT_EQ(instance->TagGenre_IndexOfW, &ORVA_TagGenre_IndexOfW);
    EXPECT_EQ(instance->TagGenre_IndexOfA, &ORVA_TagGenre_IndexOfA);
}

}  // namespace
