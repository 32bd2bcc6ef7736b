// Frame buffer: FIFO of frames, in-place reservation, limits.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "orva.h"

namespace {

class FrameBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        ins = ORVA_Initialize(0);
        ASSERT_NE(ins, nullptr);
        ASSERT_EQ(ORVA_FrameBuffer_Create(ins, 0, &fb), 1u);
    }
    void TearDown() override {
        ORVA_CloseHandle(fb);
        ORVA_CloseHandle(ins);
    }
    // The value 0xDEAD is overwritten on success, so any count returned here was written by
    // GetValidFrames.
    uint32_t valid_frames() {
        uint32_t n = 0xDEAD;
        EXPECT_EQ(ORVA_FrameBuffer_GetValidFrames(fb, &n), 1u);
        return n;
    }

    ORVA_INSTANCE* ins = nullptr;
    ORVA_FRAMEBUFFER* fb = nullptr;
};

// Returns n consecutive values starting at first; for example frames(6, 4) is {6, 7, 8, 9}.
std::vector<uint32_t> frames(uint32_t first, uint32_t n) {
    std::vector<uint32_t> v(n);
    for (uint32_t i = 0; i < n; ++i) v[i] = first + i;
    return v;
}

TEST_F(FrameBufferTest, WriteThenReadInOrder) {
    uint32_t written = 0;
    // A frame size of 4 matches one uint32_t, so 10 frames are 40 bytes.
    ASSERT_EQ(ORVA_FrameBuffer_Write(fb, 4, frames(0, 10).data(), 10, &written), 1u);
    EXPECT_EQ(written, 10u);
    std::vector<uint32_t> out(10);
    uint32_t read = 0;
    // Reading takes frames from the front. After 4 frames (values 0..3) are read, values 4..9
    // remain as 6 valid frames.
    EXPECT_EQ(ORVA_FrameBuffer_Read(fb, 4, out.data(), 4, &read), 1u);
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(std::vector<uint32_t>(out.begin(), out.begin() + 4), frames(0, 4));
    EXPECT_EQ(valid_frames(), 6u);

    EXPECT_EQ(ORVA_FrameBuffer_Unprepare(fb, 4, 7), 0u);  // more than valid: nothing changes
    EXPECT_EQ(valid_frames(), 6u);
    // Unprepare drops frames from the front. Dropping 2 removes values 4 and 5, so the next read
    // yields 6..9.
    EXPECT_EQ(ORVA_FrameBuffer_Unprepare(fb, 4, 2), 1u);
    EXPECT_EQ(ORVA_FrameBuffer_Read(fb, 4, out.data(), 10, &read), 1u);
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(std::vector<uint32_t>(out.begin(), out.begin() + 4), frames(6, 4));
    // Reading an empty buffer still succeeds, but it reports 0 frames read.
    EXPECT_EQ(ORVA_FrameBuffer_Read(fb, 4, out.data(), 10, &read), 1u);
    EXPECT_EQ(read, 0u);
    // With no frames left, even a single frame cannot be unprepared.
    EXPECT_EQ(ORVA_FrameBuffer_Unprepare(fb, 4, 1), 0u);
    EXPECT_NE(ORVA_Buffer_Reset(reinterpret_cast<ORVA_BUFFER*>(fb)), 1u);  // wrong kind
}

TEST_F(FrameBufferTest, PrepareReservesRoomInPlace) {
    void* at = nullptr;
    // On an empty buffer, Prepare reserves 3 × 8 = 24 bytes at the very start of the data, returns
    // a pointer to them and counts them as valid frames at once.
    ASSERT_EQ(ORVA_FrameBuffer_Prepare(fb, 8, 3, &at), 1u);
    void* data = nullptr;
    ASSERT_EQ(ORVA_FrameBuffer_Get(fb, &data), 1u);
    EXPECT_EQ(at, data);
    EXPECT_EQ(valid_frames(), 3u);
    std::memset(at, 0x11, 24);
    // A second reservation is appended directly after the first 24 bytes.
    ASSERT_EQ(ORVA_FrameBuffer_Prepare(fb, 8, 2, &at), 1u);
    ORVA_FrameBuffer_Get(fb, &data);
    EXPECT_EQ(at, static_cast<unsigned char*>(data) + 24);
    // A null out pointer is accepted. The total is now 3 + 2 + 1 = 6 frames.
    EXPECT_EQ(ORVA_FrameBuffer_Prepare(fb, 8, 1, nullptr), 1u);
    EXPECT_EQ(valid_frames(), 6u);
    ORVA_FrameBuffer_Get(fb, &data);  // growing may have moved the data
    // Byte 23, the last byte filled through the first reservation, survives the growth.
    EXPECT_EQ(static_cast<unsigned char*>(data)[23], 0x11);
}

TEST_F(FrameBufferTest, ResizeResetAndArguments) {
    ASSERT_EQ(ORVA_FrameBuffer_Write(fb, 2, frames(0, 4).data(), 4, nullptr), 1u);
    // With a last argument of 0, Resize keeps the 4 frames; with 1, they are discarded.
    EXPECT_EQ(ORVA_FrameBuffer_Resize(fb, 64, 0), 1u);
    EXPECT_EQ(valid_frames(), 4u);
    EXPECT_EQ(ORVA_FrameBuffer_Resize(fb, 64, 1), 1u);
    EXPECT_EQ(valid_frames(), 0u);
    ORVA_FrameBuffer_Write(fb, 2, frames(0, 4).data(), 4, nullptr);
    EXPECT_EQ(ORVA_FrameBuffer_Reset(fb), 1u);
    EXPECT_EQ(valid_frames(), 0u);

    // Every row's call runs while the array is being initialized, one after another, and each one
    // is expected to return 0.
    const uint32_t one = 1;
    uint32_t read = 0;
    const struct {
        const char* name;
        uint32_t result;
    } refusals[] = {
        {"write 0 frames", ORVA_FrameBuffer_Write(fb, 4, &one, 0, nullptr)},
        {"write frame size 0", ORVA_FrameBuffer_Write(fb, 0, &one, 1, nullptr)},
        {"write null", ORVA_FrameBuffer_Write(fb, 4, nullptr, 1, nullptr)},
        {"read null count", ORVA_FrameBuffer_Read(fb, 4, &read, 1, nullptr)},
        {"prepare 0", ORVA_FrameBuffer_Prepare(fb, 4, 0, nullptr)},
        {"resize 0", ORVA_FrameBuffer_Resize(fb, 0, 1)},
        {"get null", ORVA_FrameBuffer_Get(fb, nullptr)},
    };
    for (const auto& r : refusals) EXPECT_EQ(r.result, 0u) << r.name;
    // The last error is cleared first, so the 1 read afterwards can only come from the refused
    // call.
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_FrameBuffer_Write(fb, 4, &one, 0, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_FrameBuffer_Reset(nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ORVA_FRAMEBUFFER* none = nullptr;
    // A null instance is refused even with a nonzero size and a valid out pointer.
    EXPECT_EQ(ORVA_FrameBuffer_Create(nullptr, 16, &none), 0u);
}

TEST_F(FrameBufferTest, SizesBeyond32BitsFailWithoutOverflow) {
    ASSERT_EQ(ORVA_FrameBuffer_Write(fb, 4, frames(0, 2).data(), 2, nullptr), 1u);
    ORVA_SetLastError(0);
    void* at = nullptr;
    // (2 + 0x40000000) x 4 bytes is above 2^32: refused, not wrapped to 8 bytes.
    EXPECT_EQ(ORVA_FrameBuffer_Prepare(fb, 4, 0x40000000u, &at), 0u);
    // Code 9 marks the size overflow. The 2 frames already held are left in place.
    EXPECT_EQ(ORVA_GetLastError(), 9u);
    EXPECT_EQ(valid_frames(), 2u);
    // A frame size of 0xFFFFFFFF times 2 frames also exceeds 32 bits and is refused in the same
    // way.
    EXPECT_EQ(ORVA_FrameBuffer_Prepare(fb, 0xFFFFFFFFu, 2, &at), 0u);
    EXPECT_EQ(valid_frames(), 2u);
}

TEST_F(FrameBufferTest, ReadingWithALargerFrameSizeStaysInsideTheData) {
    ASSERT_EQ(ORVA_FrameBuffer_Write(fb, 2, frames(0, 4).data(), 4, nullptr), 1u);  // 8 bytes, 4 frames
    std::vector<unsigned char> out(64);
    uint32_t read = 0;
    // The 8 bytes held do not make one whole 16-byte frame. The read succeeds but copies no
    // frames.
    EXPECT_EQ(ORVA_FrameBuffer_Read(fb, 16, out.data(), 4, &read), 1u);
    EXPECT_EQ(read, 0u);  // no whole 16-byte frame is held
    // Unprepare with the same frame size is refused, because there is no whole frame to drop.
    EXPECT_EQ(ORVA_FrameBuffer_Unprepare(fb, 16, 1), 0u);
}

TEST_F(FrameBufferTest, ServiceSlotsHoldTheExports) {
    // The instance's table slots hold the exported frame buffer calls themselves, so a call
    // through the table and a direct call are the same function.
    EXPECT_EQ(ins->FrameBuffer_Create, &ORVA_FrameBuffer_Create);
    EXPECT_EQ(ins->FrameBuffer_Write, &ORVA_FrameBuffer_Write);
    EXPECT_EQ(ins->FrameBuffer_Read, &ORVA_FrameBuffer_Read);
    EXPECT_EQ(ins->FrameBuffer_Resize, &ORVA_FrameBuffer_Resize);
    EXPECT_EQ(ins->FrameBuffer_Reset, &ORVA_FrameBuffer_Reset);
    EXPECT_EQ(ins->FrameBuffer_Get, &ORVA_FrameBuffer_Get);
    EXPECT_EQ(ins->FrameBuffer_GetValidFrames, &ORVA_FrameBuffer_GetValidFrames);
}

}  // namespace
