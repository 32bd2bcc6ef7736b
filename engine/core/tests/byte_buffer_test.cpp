// Byte buffers of all seven types: positions, rings, growth, refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <thread>
#include <vector>

#include "orva.h"

namespace {

// Every buffer made is recorded in made and closed in TearDown, so tests never close their own
// buffers.
class ByteBufferTest : public ::testing::Test {
protected:
    void SetUp() override { ins = ORVA_Initialize(0); ASSERT_NE(ins, nullptr); }
    void TearDown() override {
        for (ORVA_BUFFER* b : made) ORVA_CloseHandle(b);
        ORVA_CloseHandle(ins);
    }

    ORVA_BUFFER* make(uint16_t type, uint32_t size) {
        ORVA_BUFFER* b = nullptr;
        EXPECT_EQ(ORVA_Buffer_Create(ins, type, size, &b), 1u);
        if (b) made.push_back(b);
        return b;
    }

    // The byte count goes in and out through one word; taken gets how many bytes the buffer
    // accepted.
    uint32_t write(ORVA_BUFFER* b, const std::vector<unsigned char>& data, uint32_t* taken = nullptr) {
        uint32_t bytes = uint32_t(data.size());
        const uint32_t r = ORVA_Buffer_Write(b, data.data(), &bytes);
        if (taken) *taken = bytes;
        return r;
    }

    std::vector<unsigned char> read(ORVA_BUFFER* b, uint32_t wanted, uint32_t* result = nullptr) {
        std::vector<unsigned char> out(wanted + 1, 0xEE);
        uint32_t bytes = wanted;
        const uint32_t r = ORVA_Buffer_Read(b, out.data(), &bytes);
        if (result) *result = r;
        // On success the result is cut to the bytes actually read; on failure it is empty.
        out.resize(r ? bytes : 0);
        return out;
    }

    uint32_t get(uint32_t (*getter)(ORVA_BUFFER*, uint32_t*), ORVA_BUFFER* b) {
        // Preset to 0xDEAD, so a getter that returns 1 without writing shows up as a wrong value.
        uint32_t value = 0xDEAD;
        EXPECT_EQ(getter(b, &value), 1u);
        return value;
    }

    ORVA_INSTANCE* ins = nullptr;
    std::vector<ORVA_BUFFER*> made;
};

// Close callback for headers built on the stack; the exports refuse those headers, so it is never
// called.
void ORVA_CALLBACK no_close(ORVA_HANDLE) {}

// n consecutive byte values starting at first, wrapping after 255.
std::vector<unsigned char> bytes(unsigned char first, size_t n) {
    std::vector<unsigned char> v(n);
    std::iota(v.begin(), v.end(), first);
    return v;
}

TEST_F(ByteBufferTest, CreateRefusesUnknownTypesAndMissingArguments) {
    ORVA_BUFFER* b = nullptr;
    ORVA_SetLastError(0);
    // Type 7 is unknown and is refused without a last error, while the missing out pointer below
    // sets error 1. Types 0 to 6 are all accepted.
    EXPECT_EQ(ORVA_Buffer_Create(ins, 7, 16, &b), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 0u);
    EXPECT_EQ(ORVA_Buffer_Create(ins, 0, 16, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    for (uint16_t type = 0; type <= 6; ++type) {
        ORVA_BUFFER* made_one = make(type, 32);
        ASSERT_NE(made_one, nullptr) << type;
        EXPECT_EQ(get(ORVA_Buffer_GetType, made_one), type);
    }
}

TEST_F(ByteBufferTest, ExportsValidateTheHandle) {
    // Fake headers test the handle check: a stream header gives error 27, and a buffer header with
    // no owner gives error 1.
    ORVA_HANDLE_HEADER stream_like{no_close, ORVA_KIND_STREAM, ins};
    ORVA_HANDLE_HEADER ownerless{no_close, ORVA_KIND_BUFFER, nullptr};
    uint32_t out = 0;
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Buffer_GetSize(reinterpret_cast<ORVA_BUFFER*>(&stream_like), &out), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 27u);
    EXPECT_EQ(ORVA_Buffer_GetSize(reinterpret_cast<ORVA_BUFFER*>(&ownerless), &out), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Buffer_Reset(nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);

    ORVA_BUFFER* b = make(0, 8);
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Buffer_GetSize(b, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ORVA_SetLastError(0);
    uint32_t n = 4;
    EXPECT_EQ(ORVA_Buffer_Write(b, nullptr, &n), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Buffer_Read(b, &out, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);
}

TEST_F(ByteBufferTest, LinearBufferFillsOnceAndReadsInOrder) {
    for (uint16_t type : {uint16_t(0), uint16_t(1)}) {
        ORVA_BUFFER* b = make(type, 10);
        uint32_t taken = 0;
        // Types 0 and 1: an offer of 15 bytes into 10 takes 10 and still succeeds. Once the buffer
        // is full, further writes return 0 with 0 taken.
        EXPECT_EQ(write(b, bytes(0, 15), &taken), 1u);
        EXPECT_EQ(taken, 10u);
        EXPECT_EQ(get(ORVA_Buffer_IsFull, b), 1u);
        EXPECT_EQ(write(b, bytes(0, 1), &taken), 0u);
        EXPECT_EQ(taken, 0u);
        EXPECT_EQ(read(b, 4), bytes(0, 4));
        EXPECT_EQ(get(ORVA_Buffer_GetReadPos, b), 4u);
        EXPECT_EQ(get(ORVA_Buffer_GetRealSize, b), 10u);
        // The free size stays 0 after reading: bytes already read are not reused until Reset.
        EXPECT_EQ(get(ORVA_Buffer_GetFreeSize, b), 0u);
        EXPECT_EQ(read(b, 100), bytes(4, 6));
        uint32_t result = 1;
        // Once the read position reaches the end of the data, a read fails.
        read(b, 1, &result);
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(ORVA_Buffer_Reset(b), 1u);
        EXPECT_EQ(get(ORVA_Buffer_IsEmpty, b), 1u);
    }
}

TEST_F(ByteBufferTest, PositionsPastTheDataAreRefused) {
    ORVA_BUFFER* b = make(0, 10);
    EXPECT_EQ(ORVA_Buffer_SetWritePos(b, 6), 1u);
    // The write position may equal the size 10 but not pass it.
    EXPECT_EQ(ORVA_Buffer_SetWritePos(b, 11), 0u);
    // A read position of 10 is accepted although the data ends at write position 6; reading then
    // fails.
    EXPECT_EQ(ORVA_Buffer_SetReadPos(b, 10), 1u);
    uint32_t result = 1;
    read(b, 4, &result);  // read position beyond the write position: nothing to read
    EXPECT_EQ(result, 0u);

    // Shrinking pulls both positions back inside the data.
    EXPECT_EQ(ORVA_Buffer_Resize(b, 4), 1u);
    EXPECT_EQ(get(ORVA_Buffer_GetSize, b), 4u);
    EXPECT_EQ(get(ORVA_Buffer_GetWritePos, b), 4u);
    EXPECT_EQ(get(ORVA_Buffer_GetReadPos, b), 4u);
    // Both positions are at the new size 4, so the buffer is full and the write is refused.
    EXPECT_EQ(write(b, bytes(0, 3)), 0u);

    ORVA_BUFFER* ring = make(2, 8);
    ORVA_SetLastError(0);
    // Ring types refuse a write position set from outside, without a last error.
    EXPECT_EQ(ORVA_Buffer_SetWritePos(ring, 1), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 0u);
}

TEST_F(ByteBufferTest, RingWrapsAndEmptiesBackToTheStart) {
    for (uint16_t type : {uint16_t(2), uint16_t(3)}) {
        ORVA_BUFFER* b = make(type, 8);
        EXPECT_EQ(write(b, bytes(0, 6)), 1u);
        EXPECT_EQ(read(b, 4), bytes(0, 4));
        uint32_t taken = 0;
        // Trace with 8 bytes: after writing 6 and reading 4, positions are write 6 and read 4.
        // Five more bytes fill slots 6 and 7, then wrap to 0, 1 and 2, leaving the write position
        // at 3, 7 bytes used and 1 free.
        EXPECT_EQ(write(b, bytes(6, 5), &taken), 1u);  // wraps
        EXPECT_EQ(taken, 5u);
        EXPECT_EQ(get(ORVA_Buffer_GetWritePos, b), 3u);
        EXPECT_EQ(get(ORVA_Buffer_GetFreeSize, b), 1u);
        EXPECT_EQ(read(b, 7), bytes(4, 7));
        EXPECT_EQ(get(ORVA_Buffer_IsEmpty, b), 1u);
        // Draining the ring moves both positions back to 0.
        EXPECT_EQ(get(ORVA_Buffer_GetReadPos, b), 0u);
        EXPECT_EQ(get(ORVA_Buffer_GetWritePos, b), 0u);

        EXPECT_EQ(write(b, bytes(0, 20), &taken), 1u);
        // All 8 slots can be filled, with no spare slot, and the ring reports full.
        EXPECT_EQ(taken, 8u);
        EXPECT_EQ(get(ORVA_Buffer_IsFull, b), 1u);
        EXPECT_EQ(write(b, bytes(0, 1)), 0u);
        EXPECT_EQ(ORVA_Buffer_Resize(b, 16), 1u);  // discards the contents
        EXPECT_EQ(get(ORVA_Buffer_GetUsedSize, b), 0u);
        EXPECT_EQ(get(ORVA_Buffer_GetSize, b), 16u);
    }
}

TEST_F(ByteBufferTest, GrowingBlockHasOneCursor) {
    // Type 4 grows with each write, so it is never full and its free size is 0xFFFFFFFF minus the
    // size.
    ORVA_BUFFER* b = make(4, 0);
    EXPECT_EQ(write(b, bytes(1, 5)), 1u);
    EXPECT_EQ(get(ORVA_Buffer_GetSize, b), 5u);
    EXPECT_EQ(get(ORVA_Buffer_IsFull, b), 0u);
    EXPECT_EQ(get(ORVA_Buffer_GetFreeSize, b), 0xFFFFFFFFu - 5);
    uint32_t result = 1;
    // Reading and writing share one cursor; after the write it sits at the size 5, so a read finds
    // nothing.
    read(b, 1, &result);  // cursor at the size
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(ORVA_Buffer_SetReadPos(b, 1), 1u);
    EXPECT_EQ(get(ORVA_Buffer_GetWritePos, b), 1u);
    // The bytes are 1 to 5, and the cursor at 1 reads positions 1 and 2, the values 2 and 3,
    // leaving the cursor at 3.
    EXPECT_EQ(read(b, 2), bytes(2, 2));
    EXPECT_EQ(get(ORVA_Buffer_GetReadPos, b), 3u);
    EXPECT_EQ(ORVA_Buffer_SetWritePos(b, 6), 0u);  // beyond the size
    EXPECT_EQ(ORVA_Buffer_Resize(b, 2), 1u);
    EXPECT_EQ(get(ORVA_Buffer_GetWritePos, b), 2u);  // cursor cut to the size
    EXPECT_EQ(ORVA_Buffer_Reset(b), 1u);
    EXPECT_EQ(get(ORVA_Buffer_GetWritePos, b), 0u);
    // Reset moves the cursor to 0, but the block still holds data, so it is not reported empty.
    EXPECT_EQ(get(ORVA_Buffer_IsEmpty, b), 0u);
}

TEST_F(ByteBufferTest, GrowingBlockRefusesAnEndBeyond32Bits) {
    ORVA_BUFFER* b = make(4, 8);
    ASSERT_EQ(ORVA_Buffer_SetWritePos(b, 8), 1u);
    unsigned char byte = 0;
    uint32_t n = 0xFFFFFFFFu;  // 8 + n does not fit 32 bits
    // The end 8 + 0xFFFFFFFF would overflow 32 bits, so the write is refused and reports 0 bytes
    // taken.
    EXPECT_EQ(ORVA_Buffer_Write(b, &byte, &n), 0u);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(get(ORVA_Buffer_GetSize, b), 8u);
}

TEST_F(ByteBufferTest, GrowingRingKeepsItsContentsInOrderWhenItGrows) {
    ORVA_BUFFER* b = make(5, 8);
    EXPECT_EQ(write(b, bytes(0, 6)), 1u);
    EXPECT_EQ(read(b, 4), bytes(0, 4));
    EXPECT_EQ(write(b, bytes(6, 6)), 1u);  // fills the ring, wrapping
    EXPECT_EQ(get(ORVA_Buffer_GetUsedSize, b), 8u);

    // Full: the offer grows the ring by its capacity until it fits.
    uint32_t taken = 0;
    // Type 5, full at 8 with 10 more offered: it doubles to 16, still short by 2 free bytes, then
    // grows to 24, with 18 used. The free size is 0xFFFFFFFF minus the 18 used.
    EXPECT_EQ(write(b, bytes(12, 10), &taken), 1u);
    EXPECT_EQ(taken, 10u);
    EXPECT_EQ(get(ORVA_Buffer_GetSize, b), 24u);
    EXPECT_EQ(get(ORVA_Buffer_GetFreeSize, b), 0xFFFFFFFFu - 18);

    // Partly free: only what fits is written.
    EXPECT_EQ(write(b, bytes(22, 10), &taken), 1u);
    // Growth happens only when the ring is full; with 6 of 24 free, only 6 bytes are taken.
    EXPECT_EQ(taken, 6u);
    // All 24 bytes come back in write order, the values 4 to 27, across the wrap and both growths.
    EXPECT_EQ(read(b, 100), bytes(4, 24));

    // Explicit growth of a wrapped ring keeps the order too.
    ORVA_BUFFER* r = make(5, 4);
    write(r, bytes(0, 3));
    read(r, 2);
    // Trace on 4 bytes: 0, 1 and 2 are written, 0 and 1 are read, then 3 lands at slot 3, 4 at
    // slot 0 and 5 at slot 1.
    write(r, bytes(3, 3));  // wrapped: 2 3 4 5 with 2 at position 2
    EXPECT_EQ(ORVA_Buffer_Resize(r, 10), 1u);
    // Growing to 10 unwraps the contents, so they read back as 2, 3, 4, 5.
    EXPECT_EQ(read(r, 10), bytes(2, 4));
    write(r, bytes(0, 5));
    EXPECT_EQ(ORVA_Buffer_Resize(r, 10), 1u);  // same size: unchanged
    EXPECT_EQ(get(ORVA_Buffer_GetUsedSize, r), 5u);
    EXPECT_EQ(ORVA_Buffer_Resize(r, 3), 1u);  // shrinking discards
    EXPECT_EQ(get(ORVA_Buffer_GetUsedSize, r), 0u);
}

TEST_F(ByteBufferTest, EmptyGrowingRingGrowsToTheOffer) {
    // A growing ring made with size 0 grows to the size of its first write.
    ORVA_BUFFER* b = make(5, 0);
    uint32_t taken = 0;
    EXPECT_EQ(write(b, bytes(0, 7), &taken), 1u);
    EXPECT_EQ(taken, 7u);
    EXPECT_EQ(read(b, 7), bytes(0, 7));
}

TEST_F(ByteBufferTest, BlocksAreCreatedCopiedAndFreedOnly) {
    ORVA_BUFFER* b = make(6, 64);
    void* table = nullptr;
    // Type 6 exposes only a pointer table, whose first entry is set.
    EXPECT_EQ(ORVA_Buffer_GetPointer(b, &table), 1u);
    ASSERT_NE(table, nullptr);
    EXPECT_NE(static_cast<void**>(table)[0], nullptr);
    uint32_t size = 1234;
    EXPECT_EQ(ORVA_Buffer_GetSize(b, &size), 1u);
    // GetSize reports success but leaves the out word unwritten for this type.
    EXPECT_EQ(size, 1234u);  // left unwritten
    EXPECT_EQ(get(ORVA_Buffer_GetFreeSize, b), 0u);
    EXPECT_EQ(write(b, bytes(0, 4)), 0u);
    uint32_t result = 1;
    read(b, 4, &result);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(ORVA_Buffer_Resize(b, 8), 0u);
    ORVA_BUFFER* copy = reinterpret_cast<ORVA_BUFFER*>(1);
    EXPECT_EQ(ORVA_Buffer_Copy(b, &copy), 1u);
    // The copy succeeds but yields null, so there is nothing to add to made.
    EXPECT_EQ(copy, nullptr);
}

TEST_F(ByteBufferTest, CopyKeepsContentsAndPositions) {
    ORVA_BUFFER* b = make(3, 8);
    write(b, bytes(0, 6));
    read(b, 4);
    // The original holds 4 to 9: 4 and 5 in slots 4 and 5, 6 and 7 in slots 6 and 7, and 8 and 9
    // wrapped to slots 0 and 1.
    write(b, bytes(6, 4));
    ORVA_BUFFER* copy = nullptr;
    ASSERT_EQ(ORVA_Buffer_Copy(b, &copy), 1u);
    made.push_back(copy);
    EXPECT_EQ(get(ORVA_Buffer_GetType, copy), 3u);
    EXPECT_EQ(get(ORVA_Buffer_GetReadPos, copy), 4u);
    EXPECT_EQ(read(copy, 8), bytes(4, 6));
    // Reading the copy does not move the original's positions, so both read the same bytes.
    EXPECT_EQ(read(b, 8), bytes(4, 6));
}

TEST_F(ByteBufferTest, LockedRingPassesBytesBetweenThreadsInOrder) {
    // A 64-byte ring, far smaller than the 20000 bytes sent, so the writer often finds it full and
    // the reader often finds it empty.
    ORVA_BUFFER* b = make(3, 64);
    constexpr uint32_t kTotal = 20000;
    std::thread writer([&] {
        uint32_t sent = 0;
        while (sent < kTotal) {
            unsigned char chunk[7];
            uint32_t n = kTotal - sent < 7 ? kTotal - sent : 7;
            for (uint32_t i = 0; i < n; ++i) chunk[i] = uint8_t(sent + i);
            // A write may take fewer bytes than offered; adding only the taken count makes the
            // next chunk resume at the first unsent value.
            if (ORVA_Buffer_Write(b, chunk, &n)) sent += n;
            else std::this_thread::yield();
        }
    });
    uint32_t received = 0;
    bool in_order = true;
    while (received < kTotal) {
        unsigned char chunk[5];
        uint32_t n = sizeof chunk;
        if (!ORVA_Buffer_Read(b, chunk, &n)) {
            std::this_thread::yield();
            continue;
        }
        // Each byte must equal the running count modulo 256, so any lost, repeated or reordered
        // byte breaks the order check.
        for (uint32_t i = 0; i < n; ++i) in_order = in_order && chunk[i] == uint8_t(received + i);
        received += n;
    }
    writer.join();
    EXPECT_TRUE(in_order);
}

TEST_F(ByteBufferTest, ServiceSlotsHoldTheExports) {
    // The instance's service slots must point at the same exports, so code that calls through the
    // instance gets the same behaviour.
    EXPECT_EQ(ins->Buffer_Create, &ORVA_Buffer_Create);
    EXPECT_EQ(ins->Buffer_Copy, &ORVA_Buffer_Copy);
    EXPECT_EQ(ins->Buffer_GetPointer, &ORVA_Buffer_GetPointer);
    EXPECT_EQ(ins->Buffer_GetType, &ORVA_Buffer_GetType);
    EXPECT_EQ(ins->Buffer_GetWritePos, &ORVA_Buffer_GetWritePos);
    EXPECT_EQ(ins->Buffer_GetReadPos, &ORVA_Buffer_GetReadPos);
    EXPECT_EQ(ins->Buffer_GetSize, &ORVA_Buffer_GetSize);
    EXPECT_EQ(ins->Buffer_GetRealSize, &ORVA_Buffer_GetRealSize);
    EXPECT_EQ(ins->Buffer_GetFreeSize, &ORVA_Buffer_GetFreeSize);
    EXPECT_EQ(ins->Buffer_GetUsedSize, &ORVA_Buffer_GetUsedSize);
    EXPECT_EQ(ins->Buffer_SetWritePos, &ORVA_Buffer_SetWritePos);
    EXPECT_EQ(ins->Buffer_SetReadPos, &ORVA_Buffer_SetReadPos);
    EXPECT_EQ(ins->Buffer_Reset, &ORVA_Buffer_Reset);
    EXPECT_EQ(ins->Buffer_Resize, &ORVA_Buffer_Resize);
    EXPECT_EQ(ins->Buffer_Read, &ORVA_Buffer_Read);
    EXPECT_EQ(ins->Buffer_Write, &ORVA_Buffer_Write);
    EXPECT_EQ(ins->Buffer_IsFull, &ORVA_Buffer_IsFull);
    EXPECT_EQ(ins->Buffer_IsEmpty, &ORVA_Buffer_IsEmpty);
}

}  // namespace
