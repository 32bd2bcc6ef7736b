/*
 * Makes memory streams that hold given bytes and reads whole streams back, so tag tests can
 * compare output byte for byte. limited_stream copies a memory stream's record and swaps its Write
 * for one that refuses to grow the stream past a length, so a save can be made to fail part way.
 * The append helpers build hand-made tag layouts.
 */
#include "tags/tests/tag_streams.h"

#include <gtest/gtest.h>

namespace tag_test {

namespace {

uint32_t ORVA_CALLBACK limited_write(ORVA_STREAM* s, const void* data, uint32_t bytes) {
    // The cast is valid only for the record field of a LimitedStream, which is its first member.
    auto* limited = reinterpret_cast<LimitedStream*>(s);
    uint64_t position = 0;
    ORVA_Stream_Tell64(limited->inner, &position);
    // The position is measured on the inner stream: with limit 100 at position 98, a 4-byte write
    // returns 0 and writes nothing.
    if (position + bytes > limited->limit) return 0;
    return limited->inner->Write(limited->inner, data, bytes);
}

}  // namespace

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

ORVA_STREAM* memory_stream(ORVA_INSTANCE* instance, const Bytes& contents) {
    ORVA_STREAM* stream = nullptr;
    EXPECT_EQ(ORVA_Stream_Create(instance, ORVA_STREAM_MEMORY, &stream), 1u);
    EXPECT_EQ(ORVA_Stream_Open(stream, reinterpret_cast<const void*>(uintptr_t(contents.size())), nullptr), 1u);
    uint32_t written = 0;
    if (!contents.empty()) {
        EXPECT_EQ(ORVA_Stream_Write(stream, contents.data(), uint32_t(contents.size()), &written), 1u);
    }
    EXPECT_EQ(ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN), 1u);
    return stream;
}

Bytes contents_of(ORVA_STREAM* stream) {
    uint64_t length = 0;
    EXPECT_EQ(ORVA_Stream_Length64(stream, &length), 1u);
    Bytes out(length);
    EXPECT_EQ(ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN), 1u);
    uint32_t read = 0;
    if (length) EXPECT_EQ(ORVA_Stream_Read(stream, out.data(), uint32_t(length), &read), 1u);
    // Trimmed to the bytes the read actually delivered.
    out.resize(read);
    EXPECT_EQ(ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN), 1u);
    return out;
}

LimitedStream limited_stream(ORVA_STREAM* inner, uint64_t limit) {
    LimitedStream limited = {*inner, inner, limit};
    limited.record.Write = limited_write;
    return limited;
}

void append(Bytes* bytes, const Bytes& more) { bytes->insert(bytes->end(), more.begin(), more.end()); }

void append_le32(Bytes* bytes, uint32_t value) {
    // Low byte first: 29 becomes 1D 00 00 00.
    for (int i = 0; i < 4; ++i) bytes->push_back(uint8_t(value >> (8 * i)));
}

}  // namespace tag_test
