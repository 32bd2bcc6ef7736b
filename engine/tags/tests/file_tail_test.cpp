// Moving the tail of a stream or a file to make room for a tag or to cut
// one out, through the service table as plug-ins reach it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "streams/tests/temp_folder.h"
#include "tags/tests/tag_streams.h"
#include "tags/tests/test_tag.h"

namespace {

using tag_test::Bytes;

// A pattern long enough to need several 4096-byte blocks.
Bytes pattern(size_t bytes) {
    Bytes out(bytes);
    // Truncated to a byte, i * 7 alone would repeat every 256 bytes; the i / 251 term breaks that,
    // e.g. byte 0 is 0 but byte 256 is 1793 mod 256 = 1, so a block copied to a wrong offset shows
    // up.
    for (size_t i = 0; i < bytes; ++i) out[i] = uint8_t(i * 7 + i / 251);
    return out;
}

class FileTailTest : public tag_test::TagTest {};

TEST_F(FileTailTest, StreamTailMovesBothWaysAcrossBlocks) {
    const Bytes original = pattern(10000);
    // The tail starts at position; a positive distance inserts that many bytes before it and a
    // negative one removes that many. For {3000, 4097} the stream grows to 14097 bytes and bytes
    // 3000 to 9999 land at 7097, which crosses a block boundary.
    const struct {
        uint64_t position;
        int64_t distance;
    } cases[] = {
        {0, 5000}, {3000, 100}, {3000, 4097}, {10000, 64},  // growing, also at the very end
        {5000, -5000}, {9000, -100}, {10000, -4097}, {6000, 0},  // shrinking, and no move
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so moves never build on one another.
        ORVA_STREAM* s = tag_test::memory_stream(instance, original);
        ASSERT_EQ(instance->Stream_MoveTail(s, c.position, c.distance), 1u) << c.position << " " << c.distance;
        const Bytes moved = tag_test::contents_of(s);
        ASSERT_EQ(moved.size(), original.size() + c.distance);
        // On growth everything before position survives; on shrinking the distance bytes just
        // before position are cut. For {9000, -100} the first 8900 bytes survive and the tail
        // 9000..9999 must start at 8900.
        const size_t kept = size_t(c.distance < 0 ? int64_t(c.position) + c.distance : int64_t(c.position));
        EXPECT_TRUE(std::equal(original.begin(), original.begin() + kept, moved.begin())) << "head " << c.position;
        // The gap opened by growth is not checked, only the head and the shifted tail.
        EXPECT_TRUE(std::equal(original.begin() + c.position, original.end(),
                               moved.begin() + int64_t(c.position) + c.distance))
            << "tail " << c.position << " " << c.distance;
        ORVA_CloseHandle(s);
    }
}

TEST_F(FileTailTest, ImpossibleMovesChangeNothing) {
    const Bytes original = pattern(100);
    const struct {
        uint64_t position;
        int64_t distance;
    } cases[] = {{101, 1}, {101, -1}, {50, -51}, {0, -1}, {10, INT64_MIN}, {10, INT64_MAX}};
    for (const auto& c : cases) {
        ORVA_STREAM* s = tag_test::memory_stream(instance, original);
        EXPECT_EQ(instance->Stream_MoveTail(s, c.position, c.distance), 0u) << c.position << " " << c.distance;
        EXPECT_EQ(tag_test::contents_of(s), original);
        ORVA_CloseHandle(s);
    }
    // A null stream or a null handle fails as well.
    EXPECT_EQ(instance->Stream_MoveTail(nullptr, 0, 1), 0u);
    EXPECT_EQ(instance->File_MoveTail(nullptr, 0, 1), 0u);
}

// A stream that cannot grow (a full disk) keeps its bytes: the room is made
// by appending before anything moves.
TEST_F(FileTailTest, AStreamThatCannotGrowIsLeftAsItWas) {
    const Bytes original = pattern(9000);
    ORVA_STREAM* s = tag_test::memory_stream(instance, original);
    // The wrapper caps the stream at its current size, so writes that would grow it fail while
    // shrinking stays possible.
    tag_test::LimitedStream full = tag_test::limited_stream(s, original.size());
    // Growth by 300 is refused, and the following check proves that no byte moved before the
    // failure.
    EXPECT_EQ(instance->Stream_MoveTail(&full.record, 10, 300), 0u);
    EXPECT_EQ(tag_test::contents_of(s), original);
    EXPECT_EQ(instance->Stream_MoveTail(&full.record, 300, -300), 1u);  // shrinking needs no room
    ORVA_CloseHandle(s);
}

std::string file_contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes, so embedded zeros are kept.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(FileTailTest, FilesByHandleAndByPath) {
    TempFolder folder;
    const std::filesystem::path path = folder.path() / "song.bin";
    { std::ofstream(path, std::ios::binary) << "HEADER-audio-audio-audio"; }

    ORVA_STREAM* s = nullptr;
    // The file is opened for reading and writing through a file stream, whose OS handle the File_
    // calls take.
    ASSERT_EQ(ORVA_Stream_Create(instance, ORVA_STREAM_FILE, &s), 1u);
    ASSERT_EQ(ORVA_Stream_Open(s, wide(path).c_str(), wide("rwb").c_str()), 1u);
    void* handle = nullptr;
    ASSERT_EQ(ORVA_Stream_ToHandle(s, &handle), 1u);
    // "HEADER-audio-audio-audio" is 24 bytes; this opens 4 bytes at offset 6, making 28 bytes.
    ASSERT_EQ(instance->File_MoveTail(handle, 6, 4), 1u);
    // This moves the tail from 10 back to 6, which closes the gap and restores the 24 original
    // bytes.
    ASSERT_EQ(instance->File_MoveTail(handle, 10, -4), 1u);
    // This removes the single '-' at offset 6 and leaves "HEADERaudio-audio-audio" in 23 bytes;
    // setting the length to 12 then keeps "HEADERaudio-".
    ASSERT_EQ(instance->File_MoveTail(handle, 7, -1), 1u);
    ASSERT_EQ(instance->File_SetLengthHandle(handle, 12), 1u);
    ORVA_CloseHandle(s);
    EXPECT_EQ(file_contents(path), "HEADERaudio-");

    EXPECT_EQ(instance->File_SetLengthW(wide(path).c_str(), 6), 1u);
    EXPECT_EQ(file_contents(path), "HEADER");
    // Growing by length pads with zero bytes: 6 bytes become 8, the last two being 0.
    EXPECT_EQ(instance->File_SetLengthA(path.string().c_str(), 8), 1u);
    EXPECT_EQ(file_contents(path), std::string("HEADER\0\0", 8));

    // A path never creates a file.
    const std::filesystem::path missing = folder.path() / "missing.bin";
    EXPECT_EQ(instance->File_SetLengthW(wide(missing).c_str(), 4), 0u);
    EXPECT_FALSE(std::filesystem::exists(missing));
    // A null narrow path fails instead of being opened.
    EXPECT_EQ(instance->File_SetLengthA(nullptr, 4), 0u);
}

}  // namespace
