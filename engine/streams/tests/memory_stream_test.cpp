// Memory streams over a growing byte buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "orva.h"

namespace {

// Each case gets a fresh instance and one memory stream, which starts closed. Opening passes the
// buffer's starting byte size as the value of the path argument, with no mode, and opening again
// replaces the buffer. tell and length use the 64-bit exports from a nonzero start, and write
// sends strlen bytes and returns the count written.
class MemoryStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        ins = ORVA_Initialize(0);
        ASSERT_NE(ins, nullptr);
        ASSERT_EQ(ORVA_Stream_Create(ins, ORVA_STREAM_MEMORY, &s), 1u);
    }
    void TearDown() override {
        ORVA_CloseHandle(s);
        ORVA_CloseHandle(ins);
    }
    // The size travels as the pointer value itself, not as a pointer to a number.
    void open(uintptr_t size) { ASSERT_EQ(ORVA_Stream_Open(s, reinterpret_cast<const void*>(size), nullptr), 1u); }
    uint64_t tell() {
        uint64_t n = 0xDEAD;
        EXPECT_EQ(ORVA_Stream_Tell64(s, &n), 1u);
        return n;
    }
    uint64_t length() {
        uint64_t n = 0xDEAD;
        EXPECT_EQ(ORVA_Stream_Length64(s, &n), 1u);
        return n;
    }
    uint32_t write(const char* text) {
        uint32_t written = 0;
        EXPECT_EQ(ORVA_Stream_Write(s, text, uint32_t(std::strlen(text)), &written), 1u);
        return written;
    }

    ORVA_INSTANCE* ins = nullptr;
    ORVA_STREAM* s = nullptr;
};

TEST_F(MemoryStreamTest, SizeCursorAndGrowth) {
    open(16);
    EXPECT_EQ(s->Type, ORVA_STREAM_MEMORY);
    EXPECT_EQ(write("0123456789"), 10u);
    EXPECT_EQ(tell(), 10u);
    // The buffer keeps its opened size of 16 even though only 10 bytes were written.
    EXPECT_EQ(length(), 16u);
    // Seeks are clamped into the data: END+5 stops at 16 and BEGIN-3 stops at 0.
    EXPECT_EQ(ORVA_Stream_Seek(s, 5, nullptr, ORVA_SEEK_END), 1u);
    EXPECT_EQ(tell(), 16u);
    EXPECT_EQ(ORVA_Stream_Seek(s, -3, nullptr, ORVA_SEEK_BEGIN), 1u);
    EXPECT_EQ(tell(), 0u);
    ORVA_Stream_Seek(s, 16, nullptr, ORVA_SEEK_BEGIN);
    EXPECT_EQ(write("abcdefghij"), 10u);
    // Writing 10 bytes at offset 16 grows the buffer from 16 to 26.
    EXPECT_EQ(length(), 26u);

    ORVA_Stream_Seek(s, 0, nullptr, ORVA_SEEK_BEGIN);
    char buffer[32] = {};
    uint32_t read = 0;
    ASSERT_EQ(ORVA_Stream_Read(s, buffer, 10, &read), 1u);
    EXPECT_EQ(std::string(buffer, read), "0123456789");
    ORVA_Stream_Seek(s, 0, nullptr, ORVA_SEEK_END);
    EXPECT_EQ(ORVA_Stream_Read(s, buffer, 4, &read), 1u);
    EXPECT_EQ(read, 0u);  // at the end
}

TEST_F(MemoryStreamTest, SeekClampsIntoTheData) {
    open(20);
    const struct {
        int32_t low;
        uint32_t origin;
        uint64_t position;
    } cases[] = {
        {7, ORVA_SEEK_BEGIN, 7},    {50, ORVA_SEEK_BEGIN, 20},   {-1, ORVA_SEEK_BEGIN, 0},
        {5, ORVA_SEEK_BEGIN, 5},    {4, ORVA_SEEK_CURRENT, 9},   {-30, ORVA_SEEK_CURRENT, 0},
        {30, ORVA_SEEK_CURRENT, 20}, {-5, ORVA_SEEK_END, 15},    {0, ORVA_SEEK_END, 20},
        {-25, ORVA_SEEK_END, 0},    {1, ORVA_SEEK_END, 20},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ORVA_Stream_Seek(s, c.low, nullptr, c.origin), 1u) << c.low;
        EXPECT_EQ(tell(), c.position) << c.low << " " << c.origin;
    }
    // An out-of-range offset is clamped, but an unknown origin fails.
    EXPECT_EQ(ORVA_Stream_Seek(s, 0, nullptr, 3), 0u);
    // 64-bit offsets saturate instead of being cut to their low word.
    EXPECT_EQ(ORVA_Stream_Seek64(s, int64_t(0x100000005), ORVA_SEEK_BEGIN), 1u);
    EXPECT_EQ(tell(), 20u);
    EXPECT_EQ(ORVA_Stream_Seek64(s, -int64_t(0x100000005), ORVA_SEEK_END), 1u);
    EXPECT_EQ(tell(), 0u);
    EXPECT_EQ(ORVA_Stream_Seek64(s, 3, 7), 0u);
}

TEST_F(MemoryStreamTest, TruncateResizesAndRefusesLengthsBeyond32Bits) {
    open(8);
    ORVA_Stream_Seek(s, 0, nullptr, ORVA_SEEK_END);
    EXPECT_EQ(ORVA_Stream_Truncate(s, 4, nullptr), 1u);
    EXPECT_EQ(length(), 4u);
    // The cursor was at 8, the old end, before the cut to 4.
    EXPECT_EQ(tell(), 4u);  // the cursor is cut to the new size
    EXPECT_EQ(ORVA_Stream_Truncate64(s, (1ull << 32) + 2), 0u);  // not cut to 2 bytes
    EXPECT_EQ(length(), 4u);
    int32_t high = 1;
    // A nonzero high word and a negative low word are both refused, matching the refusal of
    // Truncate64 above 32 bits.
    EXPECT_EQ(ORVA_Stream_Truncate(s, 2, &high), 0u);
    EXPECT_EQ(ORVA_Stream_Truncate(s, -1, nullptr), 0u);
    // Truncating can also grow the buffer, here from 4 to 12 bytes.
    EXPECT_EQ(ORVA_Stream_Truncate64(s, 12), 1u);
    EXPECT_EQ(length(), 12u);
}

TEST_F(MemoryStreamTest, ClosedAndReopenedStreams) {
    ORVA_WCHAR path[4] = {'x', 'x', 'x', 'x'};
    ORVA_SetLastError(0);
    // Before the first Open the path fails without setting the last error.
    EXPECT_EQ(ORVA_Stream_Path(s, path, 4), 0u);  // no buffer: no path
    EXPECT_EQ(ORVA_GetLastError(), 0u);
    EXPECT_EQ(ORVA_Stream_Seek(s, 0, nullptr, ORVA_SEEK_BEGIN), 0u);
    uint32_t written = 5;
    // A write on a closed memory stream reports success with 0 bytes written and leaves the length
    // 0.
    EXPECT_EQ(ORVA_Stream_Write(s, "ab", 2, &written), 1u);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(length(), 0u);

    open(4);
    EXPECT_EQ(ORVA_Stream_Path(s, path, 4), 1u);
    // An open memory stream has no path, so an empty text is returned.
    EXPECT_EQ(path[0], 0);
    void* handle = nullptr;
    ASSERT_EQ(ORVA_Stream_ToHandle(s, &handle), 1u);
    uint32_t type = 99;
    ASSERT_EQ(ORVA_Buffer_GetType(static_cast<ORVA_BUFFER*>(handle), &type), 1u);
    EXPECT_EQ(type, ORVA_BUFFER_GROWING);

    write("abcd");
    // After the reopen both the length and the cursor come from the new buffer, regardless of the
    // 4 bytes written before.
    open(2);  // a new buffer replaces the old one
    EXPECT_EQ(length(), 2u);
    EXPECT_EQ(tell(), 0u);
    // A zero size opens an empty buffer that still grows on write.
    open(0);
    EXPECT_EQ(length(), 0u);
    EXPECT_EQ(write("xyz"), 3u);
    EXPECT_EQ(length(), 3u);
    EXPECT_EQ(ORVA_Stream_Close(s), 1u);
    // Once the stream is closed, asking for its path fails again.
    EXPECT_EQ(ORVA_Stream_Path(s, path, 4), 0u);
}

}  // namespace
