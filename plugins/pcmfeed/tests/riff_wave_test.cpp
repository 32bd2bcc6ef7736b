// The container walk over hand-made files: which chunks it finds, where the
// samples are, and how it declines damaged headers.
#include <gtest/gtest.h>

#include <cstring>

#include "riff_wave.h"
#include "wave_files.h"

namespace {

using namespace wave_files;
using pcmfeed::WaveLayout;
using pcmfeed::WaveParse;

// A ByteReader over a buffer in memory that counts every call to read_at, so a test can put a
// bound on how many reads a walk makes. It keeps only a reference, so the Bytes must outlive the
// reader.
class MemoryReader : public pcmfeed::ByteReader {
public:
    explicit MemoryReader(const Bytes& bytes) : bytes_(bytes) {}
    uint64_t length() override { return bytes_.size(); }
    // Returns the number of bytes copied: 0 at or past the end, otherwise the smaller of size and
    // what is left. For example, with a 10-byte buffer, offset 8 and size 4, it copies 2 bytes and
    // returns 2.
    uint32_t read_at(uint64_t offset, void* data, uint32_t size) override {
        ++reads;
        if (offset >= bytes_.size()) return 0;
        const uint64_t left = bytes_.size() - offset;
        const uint32_t n = left < size ? uint32_t(left) : size;
        std::memcpy(data, bytes_.data() + offset, n);
        return n;
    }
    uint32_t reads = 0;

private:
    const Bytes& bytes_;
};

// Tag 1, 2 channels, 44100 Hz, block align 4 and 16 bits. These are the values the chunk-walk test
// expects for every case that parses, because each such case's first fmt is this one.
const Bytes kFmt16 = fmt_body(1, 2, 44100, 4, 16);
// 32 bytes are eight frames at a block align of 4.
const Bytes kEightFrames(32, 0x11);

// One expected result of the walk. The offsets are checked only when the result is ok. data_bytes
// is what the file really holds after the data header; declared_bytes is the size the chunk header
// claims.
struct Case {
    const char* name;
    Bytes file;
    WaveParse result;
    uint64_t data_offset;
    uint64_t data_bytes;
    uint64_t declared_bytes;
};

// Truncates the copy to 'size' bytes (or pads it with zeros if it is shorter) to make files that
// end too early.
Bytes cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// 'count' empty chunks of 8-byte headers each, then fmt and data. This shows whether the walk
// keeps going or gives up before it reaches the fmt chunk.
Bytes many_empty_chunks(uint32_t count) {
    std::vector<Bytes> chunks(count, chunk("junk", {}));
    chunks.push_back(chunk("fmt ", kFmt16));
    chunks.push_back(chunk("data", kEightFrames));
    return riff_wave(chunks);
}

std::vector<Case> cases() {
    // The expected data offset of 44 comes from the 12-byte RIFF header, plus 8 + 16 for the fmt
    // chunk, plus the 8-byte data header.
    const Bytes canonical = riff_wave({chunk("fmt ", kFmt16), chunk("data", kEightFrames)});
    Bytes riff_size_wrong = canonical;
    // Zeroes the RIFF size field in bytes 4 to 7. The case still expects ok, so the walk must not
    // depend on that field.
    riff_size_wrong[4] = riff_size_wrong[5] = riff_size_wrong[6] = riff_size_wrong[7] = 0;
    Bytes rifx = canonical;
    // Changes the fourth byte so the file starts "RIFX" instead of "RIFF".
    rifx[3] = 'X';
    Bytes extensible_short = fmt_extensible(1, 2, 44100, 16, 16, 3);
    extensible_short[16] = 10;   // cbSize too small for the extensible fields

    // Worked offsets: the 3-byte junk chunk takes 8 + 3 + 1 pad, so 12 + 12 + 24 + 8 = 56. LIST is
    // 34, fmt 24 and fact 12, so 12 + 34 + 24 + 12 + 8 = 90. Data first gives 12 + 8 = 20, and an
    // 18-byte fmt gives 12 + 26 + 8 = 46. A data size claimed past the end keeps the claim in
    // declared_bytes, while data_bytes is clipped to the 32 bytes present. Cutting at 30 leaves
    // only 10 of fmt's 16 bytes.
    return {
        {"canonical", canonical, WaveParse::ok, 44, 32, 32},
        {"riff size ignored", riff_size_wrong, WaveParse::ok, 44, 32, 32},
        {"odd chunk and its pad byte", riff_wave({chunk("junk", {1, 2, 3}), chunk("fmt ", kFmt16), chunk("data", kEightFrames)}),
         WaveParse::ok, 56, 32, 32},
        {"unknown chunks skipped",
         riff_wave({chunk("LIST", Bytes(26, 'x')), chunk("fmt ", kFmt16), chunk("fact", {4, 0, 0, 0}), chunk("data", kEightFrames)}),
         WaveParse::ok, 12 + 34 + 24 + 12 + 8, 32, 32},
        {"data before fmt", riff_wave({chunk("data", kEightFrames), chunk("fmt ", kFmt16)}), WaveParse::ok, 20, 32, 32},
        {"data beyond the end of the file", riff_wave({chunk("fmt ", kFmt16), chunk_claiming("data", 4000, kEightFrames)}),
         WaveParse::ok, 44, 32, 4000},
        {"data claiming 4 GiB", riff_wave({chunk("fmt ", kFmt16), chunk_claiming("data", 0xFFFFFFFFu, kEightFrames)}),
         WaveParse::ok, 44, 32, 0xFFFFFFFFu},
        {"fmt of 18 bytes", riff_wave({chunk("fmt ", [] { Bytes b = kFmt16; b.push_back(0); b.push_back(0); return b; }()),
                                       chunk("data", kEightFrames)}),
         WaveParse::ok, 46, 32, 32},
        {"first fmt and first data win",
         riff_wave({chunk("fmt ", kFmt16), chunk("data", kEightFrames), chunk("fmt ", fmt_body(3, 1, 8000, 4, 32)), chunk("data", {})}),
         WaveParse::ok, 44, 32, 32},
        {"empty file", {}, WaveParse::not_riff_wave, 0, 0, 0},
        {"truncated header", cut(canonical, 11), WaveParse::not_riff_wave, 0, 0, 0},
        {"big-endian RIFX", rifx, WaveParse::not_riff_wave, 0, 0, 0},
        {"not RIFF at all", Bytes({'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}), WaveParse::not_riff_wave, 0, 0, 0},
        {"RIFF of another form", [] { Bytes b = riff_wave({}); b[8] = 'A'; b[9] = 'V'; b[10] = 'I'; b[11] = ' '; return b; }(),
         WaveParse::not_riff_wave, 0, 0, 0},
        {"header only", riff_wave({}), WaveParse::no_format, 0, 0, 0},
        {"fmt cut by the end of the file", cut(canonical, 30), WaveParse::bad_format, 0, 0, 0},
        {"fmt of 14 bytes", riff_wave({chunk("fmt ", cut(kFmt16, 14)), chunk("data", kEightFrames)}), WaveParse::bad_format, 0, 0, 0},
        {"extensible with a short extension", riff_wave({chunk("fmt ", extensible_short), chunk("data", kEightFrames)}),
         WaveParse::bad_format, 0, 0, 0},
        {"extensible fmt cut to 24 bytes", riff_wave({chunk("fmt ", cut(fmt_extensible(1, 2, 44100, 16, 16, 3), 24)), chunk("data", kEightFrames)}),
         WaveParse::bad_format, 0, 0, 0},
        {"no data chunk", riff_wave({chunk("fmt ", kFmt16)}), WaveParse::no_data, 0, 0, 0},
        {"data only", riff_wave({chunk("data", kEightFrames)}), WaveParse::no_format, 0, 0, 0},
        {"absurd chunk size before fmt", riff_wave({chunk_claiming("junk", 0xFFFFFFF0u, {}), chunk("fmt ", kFmt16), chunk("data", kEightFrames)}),
         WaveParse::no_format, 0, 0, 0},
        {"fmt behind data that runs past the end", riff_wave({chunk_claiming("data", 1000, kEightFrames), chunk("fmt ", kFmt16)}),
         WaveParse::no_format, 0, 0, 0},
        {"fmt claiming 4 GiB", riff_wave({chunk_claiming("fmt ", 0xFFFFFFFFu, kFmt16), chunk("data", kEightFrames)}),
         WaveParse::no_data, 0, 0, 0},   // its 16 bytes are read; the walk then jumps past the end
    };
}

// Each case's result must match. The layout fields are compared only for ok cases, and those all
// share kFmt16's values.
TEST(RiffWave, WalksTheChunksOfEveryCase) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        MemoryReader reader(c.file);
        WaveLayout layout;
        const WaveParse result = pcmfeed::parse_wave(reader, &layout);
        ASSERT_EQ(int(result), int(c.result));
        if (result != WaveParse::ok) continue;
        EXPECT_EQ(layout.data_offset, c.data_offset);
        EXPECT_EQ(layout.data_bytes, c.data_bytes);
        EXPECT_EQ(layout.declared_data_bytes, c.declared_bytes);
        EXPECT_EQ(layout.format_tag, 1u);
        EXPECT_EQ(layout.channels, 2u);
        EXPECT_EQ(layout.rate, 44100u);
        EXPECT_EQ(layout.block_align, 4u);
        EXPECT_EQ(layout.bits_per_sample, 16u);
        EXPECT_EQ(layout.valid_bits, 16u);
    }
}

// fmt_extensible(3, 6, 48000, 32, 32, 0x3F) should produce tag 3 taken from the subformat, a block
// align of 6 × 4 = 24, and the channel mask copied as it stands. Its 48 data bytes are two frames.
TEST(RiffWave, ReadsTheExtensibleFields) {
    const Bytes file = riff_wave({chunk("fmt ", fmt_extensible(3, 6, 48000, 32, 32, 0x3F)), chunk("data", Bytes(48, 0))});
    MemoryReader reader(file);
    WaveLayout layout;
    ASSERT_EQ(pcmfeed::parse_wave(reader, &layout), WaveParse::ok);
    EXPECT_TRUE(layout.extensible);
    EXPECT_EQ(layout.format_tag, 3u);
    EXPECT_EQ(layout.channels, 6u);
    EXPECT_EQ(layout.rate, 48000u);
    EXPECT_EQ(layout.block_align, 24u);
    EXPECT_EQ(layout.bits_per_sample, 32u);
    EXPECT_EQ(layout.valid_bits, 32u);
    EXPECT_EQ(layout.channel_mask, 0x3Fu);
}

TEST(RiffWave, ForeignSubformatGetsNoTag) {
    Bytes fmt = fmt_extensible(1, 2, 44100, 16, 16, 3);
    // With the GUID changed, the walk still succeeds but reports tag 0. Choosing a decode format
    // then declines tag 0, as the "extensible of a foreign subformat" case in the sample format
    // tests shows.
    fmt[39] ^= 0xFF;   // last byte of the GUID
    const Bytes file = riff_wave({chunk("fmt ", fmt), chunk("data", Bytes(8, 0))});
    MemoryReader reader(file);
    WaveLayout layout;
    ASSERT_EQ(pcmfeed::parse_wave(reader, &layout), WaveParse::ok);
    EXPECT_EQ(layout.format_tag, 0u);
}

// The walk accepts 1000 empty chunks before fmt. With 100000, it stops before it reaches fmt and
// reports no_format, after at most 4098 reads rather than one read per chunk.
TEST(RiffWave, WalkOverEmptyChunksIsBounded) {
    {
        // This scope frees the first file and reader before the larger file is built.
        const Bytes file = many_empty_chunks(1000);
        MemoryReader reader(file);
        WaveLayout layout;
        EXPECT_EQ(pcmfeed::parse_wave(reader, &layout), WaveParse::ok);
    }
    const Bytes file = many_empty_chunks(100000);
    MemoryReader reader(file);
    WaveLayout layout;
    EXPECT_EQ(pcmfeed::parse_wave(reader, &layout), WaveParse::no_format);
    EXPECT_LE(reader.reads, 4097u + 1u);
}

}  // namespace
