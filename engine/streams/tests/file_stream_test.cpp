// File streams over the real file API: modes, sharing, positions, paths,
// and positions beyond 4 GiB.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "orva.h"
#include "streams/tests/temp_folder.h"

namespace {

// Each case gets a fresh instance from ORVA_Initialize and file streams from ORVA_Stream_Create,
// all recorded in `made` so TearDown releases every record before the instance, whether or not a
// test already closed it. Files live in a TempFolder: write_file seeds their contents through
// std::ofstream, outside the engine, and open() passes the full wide path to the engine with the
// mode. length and tell go through the 64-bit exports and start from a nonzero value, so a call
// that writes nothing cannot pass as 0.
class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        ins = ORVA_Initialize(0);
        ASSERT_NE(ins, nullptr);
    }
    void TearDown() override {
        // ORVA_Stream_Close only calls the record's Close and keeps the record, so every record,
        // closed or not, is released here.
        for (ORVA_STREAM* s : made) ORVA_CloseHandle(s);
        ORVA_CloseHandle(ins);
    }

    ORVA_STREAM* make() {
        ORVA_STREAM* s = nullptr;
        EXPECT_EQ(ORVA_Stream_Create(ins, ORVA_STREAM_FILE, &s), 1u);
        made.push_back(s);
        return s;
    }

    // Opens a new file stream on `name` in the folder; 0 when the open fails.
    ORVA_STREAM* open(const char* name, const char* mode) {
        ORVA_STREAM* s = make();
        const WideString path = wide(folder.path() / name);
        // On a failed open the stream still sits in `made` and is released in TearDown.
        return ORVA_Stream_Open(s, path.c_str(), wide(mode).c_str()) ? s : nullptr;
    }

    void write_file(const char* name, size_t bytes) {
        std::ofstream(folder.path() / name, std::ios::binary) << std::string(bytes, 'x');
    }

    uint64_t length(ORVA_STREAM* s) {
        uint64_t n = 0xDEAD;
        EXPECT_EQ(ORVA_Stream_Length64(s, &n), 1u);
        return n;
    }
    uint64_t tell(ORVA_STREAM* s) {
        uint64_t n = 0xDEAD;
        EXPECT_EQ(ORVA_Stream_Tell64(s, &n), 1u);
        return n;
    }

    TempFolder folder;
    ORVA_INSTANCE* ins = nullptr;
    std::vector<ORVA_STREAM*> made;
};

TEST_F(FileStreamTest, ModesOpenCreateAndEmptyAsSpecified) {
    write_file("hundred.bin", 100);
    // Each of these modes opens the existing 100-byte file without emptying it, at position 0.
    for (const char* mode : {"a", "ab", "rw", "rwb", "r", "rb"}) {
        ORVA_STREAM* s = open("hundred.bin", mode);
        ASSERT_NE(s, nullptr) << mode;
        EXPECT_EQ(tell(s), 0u) << mode;  // append modes start at 0 too
        EXPECT_EQ(length(s), 100u) << mode;
        ORVA_Stream_Close(s);
    }

    // "wb" empties the file: length drops from 100 to 0.
    ORVA_STREAM* w = open("hundred.bin", "wb");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(length(w), 0u);  // emptied
    ORVA_Stream_Close(w);

    // Read modes never create a missing file.
    EXPECT_EQ(open("missing.bin", "rb"), nullptr);
    EXPECT_EQ(open("missing.bin", "r"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing.bin"));
    // Mode strings are matched exactly: upper case, a "+" suffix, an empty string and unknown
    // letters are all refused.
    for (const char* mode : {"RB", "rb+", "", "x", "w+"}) EXPECT_EQ(open("hundred.bin", mode), nullptr) << mode;

    // "a" creates a missing file, empty.
    ORVA_STREAM* created = open("created.bin", "a");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(length(created), 0u);
    ORVA_Stream_Close(created);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "created.bin"));
}

TEST_F(FileStreamTest, AFailedOpenLeavesTheStreamClosedAndUsable) {
    write_file("data.bin", 10);
    ORVA_STREAM* s = open("data.bin", "rb");
    ASSERT_NE(s, nullptr);
    const WideString missing = wide(folder.path() / "missing.bin");
    EXPECT_EQ(ORVA_Stream_Open(s, missing.c_str(), wide("rb").c_str()), 0u);
    // Preset to a non-null value so a null result shows that ToHandle wrote it.
    void* handle = reinterpret_cast<void*>(1);
    ORVA_Stream_ToHandle(s, &handle);
    EXPECT_EQ(handle, nullptr);
    ORVA_WCHAR path[8] = {'x', 'x'};
    // The failed open left the stream closed: the stored path is all zero, the position reads as 0
    // and no handle is returned.
    EXPECT_EQ(ORVA_Stream_Path(s, path, 8), 1u);
    EXPECT_EQ(path[0], 0);
    uint32_t high = 9, low = 9;
    EXPECT_EQ(ORVA_Stream_Tell(s, &high, &low), 1u);
    EXPECT_EQ(low, 0u);
    EXPECT_EQ(high, 0u);
    // On a closed stream a seek fails, while a read succeeds with 0 bytes read.
    EXPECT_EQ(ORVA_Stream_Seek64(s, 0, ORVA_SEEK_BEGIN), 0u);
    char byte;
    uint32_t read = 7;
    EXPECT_EQ(ORVA_Stream_Read(s, &byte, 1, &read), 1u);
    EXPECT_EQ(read, 0u);
    const WideString data = wide(folder.path() / "data.bin");
    EXPECT_EQ(ORVA_Stream_Open(s, data.c_str(), wide("rb").c_str()), 1u);
    EXPECT_EQ(length(s), 10u);
    // A null path or a null mode is refused even though the same stream reopened a moment ago.
    EXPECT_EQ(ORVA_Stream_Open(s, nullptr, wide("rb").c_str()), 0u);
    EXPECT_EQ(ORVA_Stream_Open(s, data.c_str(), nullptr), 0u);
}

TEST_F(FileStreamTest, WriteReadSeekAndTruncate) {
    ORVA_STREAM* s = open("rw.bin", "rwb");
    ASSERT_NE(s, nullptr);
    const char text[] = "0123456789";
    uint32_t written = 0;
    ASSERT_EQ(ORVA_Stream_Write(s, text, 10, &written), 1u);
    EXPECT_EQ(written, 10u);
    EXPECT_EQ(tell(s), 10u);

    // Trace from position 10 after the write: BEGIN+3 gives 3, CURRENT+2 gives 5, END-4 gives
    // 10-4=6, then CURRENT-7 would be -1 and is refused with 6 kept; origin 0x100 is clamped by
    // origin_byte to 0xFF and stays invalid.
    const struct {
        int64_t offset;
        uint32_t origin;
        uint32_t result;
        uint64_t position;
    } seeks[] = {
        {3, ORVA_SEEK_BEGIN, 1, 3},   {2, ORVA_SEEK_CURRENT, 1, 5},  {-4, ORVA_SEEK_END, 1, 6},
        {-7, ORVA_SEEK_CURRENT, 0, 6},  // before the start: refused, position kept
        {0, 3, 0, 6},                   // unknown origin
        {0, 0x100, 0, 6},               // does not wrap onto origin 0
        {1000, ORVA_SEEK_BEGIN, 1, 1000},  // far past the end is a valid position
    };
    for (const auto& c : seeks) {
        EXPECT_EQ(ORVA_Stream_Seek64(s, c.offset, c.origin), c.result) << c.offset << " " << c.origin;
        EXPECT_EQ(tell(s), c.position) << c.offset << " " << c.origin;
    }
    char buffer[16] = {};
    uint32_t read = 99;
    EXPECT_EQ(ORVA_Stream_Read(s, buffer, 4, &read), 1u);
    // Reading at 1000 returns no bytes and does not extend the 10-byte file.
    EXPECT_EQ(read, 0u);  // nothing past the end
    EXPECT_EQ(length(s), 10u);

    // With a null high pointer the seek uses the low word alone: position 2, so 8 of the 16
    // requested bytes remain.
    ASSERT_EQ(ORVA_Stream_Seek(s, 2, nullptr, ORVA_SEEK_BEGIN), 1u);
    EXPECT_EQ(ORVA_Stream_Read(s, buffer, 16, &read), 1u);
    EXPECT_EQ(read, 8u);
    EXPECT_EQ(std::string(buffer, 8), "23456789");

    int32_t high = 0;
    // The file is cut from 10 bytes to 4 while the position is 10 after the read.
    EXPECT_EQ(ORVA_Stream_Truncate(s, 4, &high), 1u);
    EXPECT_EQ(length(s), 4u);
    EXPECT_EQ(tell(s), 4u);  // the pointer stays at the new end
    // A negative low word with no high word is refused and the length stays 4.
    EXPECT_EQ(ORVA_Stream_Truncate(s, -1, nullptr), 0u);
    EXPECT_EQ(length(s), 4u);
}

TEST_F(FileStreamTest, ReadOnlyAndWriteOnlyStreamsRefuseTheOtherDirection) {
    write_file("ro.bin", 4);
    ORVA_STREAM* ro = open("ro.bin", "rb");
    ASSERT_NE(ro, nullptr);
    uint32_t written = 9;
    // Writing to a read-only stream is not an error: it reports success with 0 bytes written.
    EXPECT_EQ(ORVA_Stream_Write(ro, "ab", 2, &written), 1u);
    EXPECT_EQ(written, 0u);
    ORVA_Stream_Close(ro);

    ORVA_STREAM* wo = open("wo.bin", "wb");
    ASSERT_NE(wo, nullptr);
    ASSERT_EQ(ORVA_Stream_Write(wo, "ab", 2, &written), 1u);
    ORVA_Stream_Seek64(wo, 0, ORVA_SEEK_BEGIN);
    char buffer[2];
    uint32_t read = 9;
    // Likewise a write-only stream reads 0 bytes even after seeking back over the 2 bytes it
    // wrote.
    ORVA_Stream_Read(wo, buffer, 2, &read);
    EXPECT_EQ(read, 0u);
}

TEST_F(FileStreamTest, PathIsStoredUpTo259CharactersAndClearedOnClose) {
    write_file("named.bin", 1);
    ORVA_STREAM* s = open("named.bin", "rb");
    ASSERT_NE(s, nullptr);
    const WideString expected = wide(folder.path() / "named.bin");
    std::vector<ORVA_WCHAR> buffer(300, 'x');
    ASSERT_EQ(ORVA_Stream_Path(s, buffer.data(), 300), 1u);
    EXPECT_EQ(WideString(buffer.data()), expected);

    // Cut like the version text: no terminator when it does not fit.
    std::fill(buffer.begin(), buffer.end(), ORVA_WCHAR('x'));
    // With room for 3 characters, exactly 3 are copied and buffer[3] keeps its 'x', so the text
    // has no terminator.
    ASSERT_EQ(ORVA_Stream_Path(s, buffer.data(), 3), 1u);
    EXPECT_EQ(WideString(buffer.data(), 3), expected.substr(0, 3));
    EXPECT_EQ(buffer[3], ORVA_WCHAR('x'));
    EXPECT_EQ(ORVA_Stream_Path(s, buffer.data(), 0), 0u);

    ORVA_Stream_Close(s);
    buffer[0] = 'x';
    // After Close the stored path is all zero, so the copy is an empty text.
    EXPECT_EQ(ORVA_Stream_Path(s, buffer.data(), 300), 1u);
    EXPECT_EQ(buffer[0], 0);

    // 259 characters open; 260 are refused before the file system is asked.
    std::filesystem::path deep = folder.path();
    while (wide(deep).size() < 259 - 60) deep /= std::string(50, 'd');
    std::filesystem::create_directories(deep);
    // The 1 subtracted is the separator between folder and name, making the full path exactly 259
    // characters.
    const size_t name_length = 259 - wide(deep).size() - 1;
    const std::filesystem::path longest = deep / std::string(name_length, 'n');
    ASSERT_EQ(wide(longest).size(), 259u);
    std::ofstream(longest) << "y";
    const std::filesystem::path too_long = deep / std::string(name_length + 1, 'n');
    // The 260-character file is created on disk, so its refusal comes from the length and not from
    // a missing file.
    std::ofstream(too_long) << "y";
    EXPECT_EQ(ORVA_Stream_Open(s, wide(longest).c_str(), wide("rb").c_str()), 1u);
    ASSERT_EQ(ORVA_Stream_Path(s, buffer.data(), 300), 1u);
    EXPECT_EQ(WideString(buffer.data()), wide(longest));
    // The refused open comes after a successful one on the same stream.
    EXPECT_EQ(ORVA_Stream_Open(s, wide(too_long).c_str(), wide("rb").c_str()), 0u);
}

TEST_F(FileStreamTest, BackslashSeparatesFolders) {
    std::filesystem::create_directories(folder.path() / "sub");
    std::ofstream(folder.path() / "sub" / "f.bin") << "abc";
    // The folder separator is written by hand as a backslash rather than by std::filesystem.
    const WideString path = wide(folder.path()) + wide("\\sub\\f.bin");
    ORVA_STREAM* s = make();
    ASSERT_EQ(ORVA_Stream_Open(s, path.c_str(), wide("rb").c_str()), 1u);
    EXPECT_EQ(length(s), 3u);
}

TEST_F(FileStreamTest, FoldersAreNotFiles) {
    ORVA_STREAM* s = make();
    EXPECT_EQ(ORVA_Stream_Open(s, wide(folder.path()).c_str(), wide("rb").c_str()), 0u);
}

#if defined(_WIN32)
// Windows only, where sharing between open handles is enforced.
TEST_F(FileStreamTest, ShareModesFollowTheOpenModes) {
    write_file("shared.bin", 8);
    ORVA_STREAM* reader = open("shared.bin", "rb");  // others may read only
    ASSERT_NE(reader, nullptr);
    EXPECT_NE(open("shared.bin", "rb"), nullptr);
    EXPECT_EQ(open("shared.bin", "wb"), nullptr);
    EXPECT_EQ(open("shared.bin", "rwb"), nullptr);
    ORVA_Stream_Close(reader);
    // Also closes the second reader and the failed attempts, so nothing from the first half still
    // holds the file during the writer checks.
    for (ORVA_STREAM* s : made) ORVA_Stream_Close(s);

    ORVA_STREAM* writer = open("shared.bin", "wb");  // others may read and write
    ASSERT_NE(writer, nullptr);
    EXPECT_NE(open("shared.bin", "rw"), nullptr);
    EXPECT_NE(open("shared.bin", "w"), nullptr);
    // A reader shares reading only, which an open writer does not allow.
    EXPECT_EQ(open("shared.bin", "rb"), nullptr);
}
#endif

TEST_F(FileStreamTest, PositionsAndLengthsBeyond4GiB) {
    // 5 GiB is 0x140000000 bytes: high word 1, low word 0x40000000, as checked below.
    constexpr uint64_t kFiveGiB = 5ull << 30;
    ORVA_STREAM* s = open("sparse.bin", "wb");
    ASSERT_NE(s, nullptr);
    // Extending by truncation leaves a sparse file: no 5 GB are written.
    ASSERT_EQ(ORVA_Stream_Truncate64(s, kFiveGiB), 1u);
    EXPECT_EQ(length(s), kFiveGiB);
    // Truncate64 moves the position to the new end, here past 4 GiB.
    EXPECT_EQ(tell(s), kFiveGiB);
    uint32_t high = 0, low = 0;
    ASSERT_EQ(ORVA_Stream_Length(s, &high, &low), 1u);
    EXPECT_EQ(high, 1u);
    EXPECT_EQ(low, 0x40000000u);

    ASSERT_EQ(ORVA_Stream_Seek64(s, -16, ORVA_SEEK_END), 1u);
    EXPECT_EQ(tell(s), kFiveGiB - 16);
    uint32_t written = 0;
    ASSERT_EQ(ORVA_Stream_Write(s, "tail", 4, &written), 1u);
    // Writing 4 bytes at 5 GiB - 16 leaves the position at 5 GiB - 12.
    EXPECT_EQ(tell(s), kFiveGiB - 12);

    // The 32-bit seek with a high word reaches and reports the same place.
    int32_t seek_high = 1;
    // High 1 and low 0x3FFFFFF0 make 0x13FFFFFF0, which is 5 GiB - 16; the high word reads back
    // unchanged.
    ASSERT_EQ(ORVA_Stream_Seek(s, int32_t(0x3FFFFFF0), &seek_high, ORVA_SEEK_BEGIN), 1u);
    EXPECT_EQ(seek_high, 1);
    EXPECT_EQ(tell(s), kFiveGiB - 16);
    ASSERT_EQ(ORVA_Stream_Tell(s, &high, &low), 1u);
    EXPECT_EQ(high, 1u);
    EXPECT_EQ(low, 0x3FFFFFF0u);
    ORVA_Stream_Close(s);

    // A second stream reading the file confirms that the length and the written tail were stored.
    ORVA_STREAM* r = open("sparse.bin", "rb");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(length(r), kFiveGiB);
    ASSERT_EQ(ORVA_Stream_Seek64(r, int64_t(kFiveGiB - 16), ORVA_SEEK_BEGIN), 1u);
    char tail[4] = {};
    uint32_t read = 0;
    ASSERT_EQ(ORVA_Stream_Read(r, tail, 4, &read), 1u);
    EXPECT_EQ(std::string(tail, 4), "tail");
    ORVA_Stream_Close(r);
}

}  // namespace
