// Item records: ORVA_Tag_AllocField and ORVA_Tag_FreeField.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "orva.h"

namespace {

// One row per parameterised case: the name and the two sizes passed to ORVA_Tag_AllocField, and
// whether a record must come back; when made is false the call must return nullptr and set
// ORVA_ERROR_INVALID_ARGUMENT.
struct AllocCase {
    const char* what;
    std::string name;
    uint32_t record_size;
    uint32_t data_size;
    bool made;
};

// The memory layer is ready while an instance lives.
class AllocFieldTest : public ::testing::TestWithParam<AllocCase> {
protected:
    void SetUp() override { instance = ORVA_Initialize(0); }
    void TearDown() override { ORVA_CloseHandle(instance); }
    ORVA_INSTANCE* instance = nullptr;
};

TEST_P(AllocFieldTest, MakesOrRefuses) {
    const AllocCase& c = GetParam();
    // Clearing the last error first means the later check can only pass if this call set
    // INVALID_ARGUMENT itself.
    ORVA_SetLastError(0);
    ORVA_TAG_FIELD* field = ORVA_Tag_AllocField(c.name.c_str(), c.record_size, c.data_size);
    if (!c.made) {
        EXPECT_EQ(field, nullptr);
        EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_INVALID_ARGUMENT));
        return;
    }
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->RecordSize, c.record_size);
    EXPECT_EQ(std::string(field->Name), c.name);
    EXPECT_EQ(field->Size, c.data_size);
    ASSERT_NE(field->Data, nullptr);
    // Every data byte must start at zero; streaming i names the first bad offset when a check
    // fails.
    for (uint32_t i = 0; i < c.data_size; ++i) EXPECT_EQ(static_cast<unsigned char*>(field->Data)[i], 0) << i;
    // The format's extension behind the common part starts zeroed.
    const auto* record = reinterpret_cast<const unsigned char*>(field);
    // With record_size equal to kCommon this loop runs zero times; with kCommon + 4 it checks the
    // four extension bytes.
    for (uint32_t i = sizeof(ORVA_TAG_FIELD); i < c.record_size; ++i) EXPECT_EQ(record[i], 0) << i;
    ORVA_Tag_FreeField(field);
}

// The size of the common part, and the smallest record size the cases expect to be accepted.
const uint32_t kCommon = sizeof(ORVA_TAG_FIELD);

// The cases mark the limits: a name of 30 characters is accepted and one of 31 is refused, and an
// empty name is fine. A record size of 0, of one byte below the common part or of 0x10000 is
// refused, and so is a data size of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, AllocFieldTest,
    ::testing::Values(AllocCase{"thirty characters", std::string(30, 'n'), kCommon, 4, true},
                      AllocCase{"thirty-one characters", std::string(31, 'n'), kCommon, 4, false},
                      AllocCase{"empty name", "", kCommon, 1, true},
                      AllocCase{"extended record", "Title", kCommon + 4, 8, true},
                      AllocCase{"record size 0", "Title", 0, 8, false},
                      AllocCase{"data size 0", "Title", kCommon, 0, false},
                      AllocCase{"record smaller than the common part", "Title", kCommon - 1, 8, false},
                      AllocCase{"record size beyond 16 bits", "Title", 0x10000, 8, false}),
    [](const ::testing::TestParamInfo<AllocCase>& info) {
        std::string name = info.param.what;
        // Turns the description into a legal test name, e.g. "record size 0" becomes
        // "record_size_0"; the cast to unsigned char keeps isalnum defined for bytes above 127.
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(AllocFieldTest, NullNameFailsAndFreeFieldIgnoresNull) {
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Tag_AllocField(nullptr, sizeof(ORVA_TAG_FIELD), 4), nullptr);
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_INVALID_ARGUMENT));
    // Freeing a null record must simply return; the test passes if it does not crash.
    ORVA_Tag_FreeField(nullptr);
}

}  // namespace
