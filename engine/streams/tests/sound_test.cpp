// Sound description records: creation, extension, accessors and their
// capacity and terminator rules.
#include <gtest/gtest.h>

#include "orva.h"

namespace {

using Text = std::basic_string<ORVA_WCHAR>;

// Widens each char on its own, so it fits plain ASCII only.
Text text(const char* ascii) {
    Text out;
    for (; *ascii; ++ascii) out += ORVA_WCHAR(*ascii);
    return out;
}

// Cycles a to z, so every prefix is known and cut lengths can be compared by substr.
Text letters(size_t count) {
    Text out;
    for (size_t i = 0; i < count; ++i) out += ORVA_WCHAR('a' + i % 26);
    return out;
}

class SoundTest : public ::testing::Test {
protected:
    // Each test starts from a sound with no extension.
    void SetUp() override {
        ins = ORVA_Initialize(0);
        ASSERT_NE(ins, nullptr);
        ASSERT_EQ(ORVA_Sound_Create(ins, 0, &sound), 1u);
    }
    void TearDown() override {
        ORVA_CloseHandle(sound);
        ORVA_CloseHandle(ins);
    }
    ORVA_INSTANCE* ins = nullptr;
    ORVA_SOUND* sound = nullptr;
};

TEST_F(SoundTest, CreateZeroesTheRecordAndSizesTheExtension) {
    EXPECT_EQ(sound->Header.Kind, ORVA_KIND_SOUND);
    EXPECT_EQ(sound->Header.Owner, ins);
    EXPECT_EQ(sound->Title[0], 0);
    const ORVA_HANDLE main_tag = sound->MainTag;  // a packed field: read by value
    EXPECT_EQ(main_tag, nullptr);
    uint32_t size = 0;
    ASSERT_EQ(ORVA_Sound_GetSize(sound, &size), 1u);
    // Without an extension, the record size is exactly sizeof(ORVA_SOUND).
    EXPECT_EQ(size, sizeof(ORVA_SOUND));

    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Sound_GetExtend(sound, nullptr, nullptr), 0u) << "no extension";
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_NOT_FOUND));

    ORVA_SOUND* extended = nullptr;
    // A 16-byte extension is asked for through the instance's service slot.
    ASSERT_EQ(ins->Sound_Create(ins, 16, &extended), 1u) << "service slot 40";
    uint16_t extension = 0;
    void* data = nullptr;
    ASSERT_EQ(ins->Sound_GetExtend(extended, &extension, &data), 1u) << "service slot 41";
    EXPECT_EQ(extension, 16u);
    // The extension lies directly behind the record.
    EXPECT_EQ(data, reinterpret_cast<unsigned char*>(extended) + sizeof(ORVA_SOUND));
    static_cast<unsigned char*>(data)[15] = 0xAB;  // the whole extension is there
    ORVA_CloseHandle(extended);

    ORVA_SOUND* too_big = nullptr;
    EXPECT_EQ(ORVA_Sound_Create(ins, 0xFFFF, &too_big), 0u) << "total size would overflow its 16-bit word";
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_INVALID_ARGUMENT));
    // A null instance is refused.
    EXPECT_EQ(ORVA_Sound_Create(nullptr, 0, &too_big), 0u);
    EXPECT_EQ(ORVA_Sound_GetExtend(nullptr, nullptr, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_INVALID_ARGUMENT));
}

TEST_F(SoundTest, TextsKeepTheirCapacityAndTerminator) {
    const Text long_title = letters(40);
    ASSERT_EQ(ORVA_Sound_SetTitle(sound, long_title.c_str(), 40), 1u);
    ORVA_WCHAR buffer[64];
    ASSERT_EQ(ORVA_Sound_GetTitle(sound, buffer, 64), 1u);
    // Worked case: 40 letters go in, but the 32-character title keeps 31 plus the terminator.
    EXPECT_EQ(Text(buffer), long_title.substr(0, 31));
    // A 10-character buffer receives 9 characters and a terminator.
    ASSERT_EQ(ORVA_Sound_GetTitle(sound, buffer, 10), 1u);
    EXPECT_EQ(Text(buffer), long_title.substr(0, 9));

    // A count shorter than the text cuts it; a generous count stops at the
    // text's own terminator and leaves nothing of the old text behind.
    const Text hello = text("hello");
    // The count includes the terminator, so 3 keeps "he".
    ASSERT_EQ(ORVA_Sound_SetGenre(sound, hello.c_str(), 3), 1u);
    ORVA_Sound_GetGenre(sound, buffer, 64);
    EXPECT_EQ(Text(buffer), text("he"));
    ASSERT_EQ(ORVA_Sound_SetTitle(sound, hello.c_str(), 0xFFFFFFFFu), 1u);
    ORVA_Sound_GetTitle(sound, buffer, 64);
    EXPECT_EQ(Text(buffer), hello);
    // Title[6] held 'g' from the 40 letters. Reading 0 there shows that the rest of the field was
    // cleared past the terminator at index 5.
    EXPECT_EQ(sound->Title[6], 0);

    struct Field {
        uint32_t (*set)(ORVA_SOUND*, const ORVA_WCHAR*, uint32_t);
        uint32_t (*get)(ORVA_SOUND*, ORVA_WCHAR*, uint32_t);
        size_t capacity;
    };
    // Each text field with its capacity, terminator included. 300 letters are cut to capacity
    // minus one.
    const Field fields[] = {
        {ORVA_Sound_SetFileType, ORVA_Sound_GetFileType, 8}, {ORVA_Sound_SetEncoding, ORVA_Sound_GetEncoding, 16},
        {ORVA_Sound_SetPath, ORVA_Sound_GetPath, 260},       {ORVA_Sound_SetTitle, ORVA_Sound_GetTitle, 32},
        {ORVA_Sound_SetArtist, ORVA_Sound_GetArtist, 32},    {ORVA_Sound_SetAlbum, ORVA_Sound_GetAlbum, 32},
        {ORVA_Sound_SetComment, ORVA_Sound_GetComment, 128}, {ORVA_Sound_SetGenre, ORVA_Sound_GetGenre, 16},
    };
    const Text full = letters(300);
    for (const Field& f : fields) {
        ORVA_WCHAR out[300];
        ASSERT_EQ(f.set(sound, full.c_str(), 300), 1u);
        ASSERT_EQ(f.get(sound, out, 300), 1u);
        EXPECT_EQ(Text(out), full.substr(0, f.capacity - 1)) << "capacity " << f.capacity;
        ORVA_SetLastError(0);
        // A null text, a zero set count and a zero get count are all refused. The last error is
        // read after the three calls.
        EXPECT_EQ(f.set(sound, nullptr, 4), 0u);
        EXPECT_EQ(f.set(sound, full.c_str(), 0), 0u);
        EXPECT_EQ(f.get(sound, out, 0), 0u);
        EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_INVALID_ARGUMENT));
    }
}

TEST_F(SoundTest, NumbersAndRecordsRoundTrip) {
    // The channel mode and rate must come back unchanged.
    const ORVA_CINFO cinfo{ORVA_SFMT_S16, 0x02000003u, 44100.0f};
    ORVA_Sound_SetChannelInfo(sound, &cinfo);
    ORVA_CINFO cinfo_out{};
    ORVA_Sound_GetChannelInfo(sound, &cinfo_out);
    EXPECT_EQ(cinfo_out.rate, 44100.0f);
    EXPECT_EQ(cinfo_out.mode, 0x02000003u);

    // Each end of the range keeps its own unit.
    const ORVA_TIME range[2] = {{ORVA_TIME_SECONDS, 0, 1.5}, {ORVA_TIME_FRAMES, 0, 96000.0}};
    ORVA_Sound_SetRange(sound, range);
    ORVA_TIME range_out[2]{};
    ORVA_Sound_GetRange(sound, range_out);
    EXPECT_EQ(range_out[1].unit, ORVA_TIME_FRAMES);
    EXPECT_EQ(range_out[1].value, 96000.0);

    ORVA_Sound_SetQuality(sound, 0.75f);
    ORVA_Sound_SetYear(sound, 2026);
    ORVA_Sound_SetTagIndex(sound, 3);
    float quality = 0;
    uint32_t year = 0;
    uint8_t index = 0;
    ORVA_Sound_GetQuality(sound, &quality);
    ORVA_Sound_GetYear(sound, &year);
    ORVA_Sound_GetTagIndex(sound, &index);
    EXPECT_EQ(quality, 0.75f);
    EXPECT_EQ(year, 2026u);
    EXPECT_EQ(index, 3u);
    ORVA_INSTANCE* owner = nullptr;
    ASSERT_EQ(ORVA_Sound_GetInstance(sound, &owner), 1u);
    EXPECT_EQ(owner, ins);

    EXPECT_EQ(ORVA_Sound_GetYear(sound, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_INVALID_ARGUMENT));
    // Accessors check the header kind, so an instance handle fails with ORVA_ERROR_WRONG_KIND.
    EXPECT_EQ(ORVA_Sound_GetYear(reinterpret_cast<ORVA_SOUND*>(ins), &year), 0u) << "an instance is no sound";
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_WRONG_KIND));
    EXPECT_EQ(ORVA_Sound_SetYear(nullptr, 1), 0u);
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_INVALID_ARGUMENT));
}

TEST_F(SoundTest, ReadOnlyAndTags) {
    // Read-only adds the ORVA_KIND_KEPT bit to Kind. Turning it off removes that bit again.
    ASSERT_EQ(ORVA_Sound_ReadOnly(sound, 1), 1u);
    EXPECT_EQ(sound->Header.Kind, ORVA_KIND_SOUND | ORVA_KIND_KEPT);
    ASSERT_EQ(ORVA_Sound_ReadOnly(sound, 0), 1u);
    EXPECT_EQ(sound->Header.Kind, ORVA_KIND_SOUND);

    // Without a main tag, there is nothing to select from.
    EXPECT_EQ(ORVA_Sound_SetSelTag(sound, 1), 0u) << "no main tag";
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_NO_OPERATION));
    EXPECT_EQ(ORVA_Sound_SetMainTag(sound, ins), 0u) << "an instance is no tag";
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_WRONG_KIND));
    // A null main tag is accepted. GetMainTag then writes null over the preset ins.
    EXPECT_EQ(ORVA_Sound_SetMainTag(sound, nullptr), 1u);
    ORVA_HANDLE tag = ins;
    ASSERT_EQ(ORVA_Sound_GetMainTag(sound, &tag), 1u);
    EXPECT_EQ(tag, nullptr);
}

}  // namespace
