// Pieces of the tests of decoder, device and encoder sources: the
// recordings in the program folder, a stream record over bytes whose
// closing the test sees, and an instance with pcmfeed.dll loaded.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mixer/tests/mixer_fixture.h"
#include "orva.h"

namespace source_test {

using Bytes = std::vector<unsigned char>;
using WideString = std::basic_string<ORVA_WCHAR>;

// Gives the path in the engine's wide character type, from wstring on Windows and as UTF-16
// elsewhere.
inline WideString wide(const std::filesystem::path& path) {
#if defined(_WIN32)
    return path.wstring();
#else
    return path.u16string();
#endif
}

// A file that cannot be opened yields an empty vector, since the unopened buffer reaches end of
// input at once.
inline Bytes read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep the line from parsing as a function declaration.
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Resolves against the working directory, so the tests must run from the program folder.
inline std::filesystem::path recording(const char* word) {
    return std::filesystem::current_path() / "lingpak" / (std::string(word) + ".wav");
}

// The samples of a canonical 16-bit mono recording (data chunk at byte 36)
// as the engine's floats.
inline std::vector<float> recording_samples(const Bytes& file) {
    std::vector<float> out;
    // Anything shorter than the 44-byte header gives no samples.
    if (file.size() < 44) return out;
    // The data length, little-endian, from bytes 40 to 43.
    const uint32_t bytes = uint32_t(file[40]) | (uint32_t(file[41]) << 8) | (uint32_t(file[42]) << 16) |
                           (uint32_t(file[43]) << 24);
    // Stops at the declared length or the file's end, whichever comes first: with 6 declared bytes
    // in a 48-byte file only two samples fit, and an odd trailing byte is dropped.
    for (uint32_t i = 0; i + 1 < bytes && 44 + i + 1 < file.size(); i += 2) {
        const int16_t sample = int16_t(uint16_t(file[44 + i]) | (uint16_t(file[45 + i]) << 8));
        // Scales by 32768, so -32768 maps to -1.0 and 32767 to just under 1.0.
        out.push_back(float(sample) / 32768.0f);
    }
    return out;
}

// A stream record over bytes with every operation a decoder reads through;
// closing it sets *closed.
struct BytesStream {
    // Must stay the first member, because of and close cast the stream or handle address straight
    // back to BytesStream.
    ORVA_STREAM stream;
    Bytes bytes;
    // Shared by read and write; it never passes bytes.size(), since seek64 refuses anything beyond
    // it and both operations stop at or extend to the end.
    size_t position = 0;
    bool* closed = nullptr;

    static BytesStream* of(ORVA_STREAM* s) { return reinterpret_cast<BytesStream*>(s); }
    static void ORVA_CALLBACK close(ORVA_HANDLE handle) {
        BytesStream* self = reinterpret_cast<BytesStream*>(handle);
        if (self->closed) *self->closed = true;
        delete self;
    }
    static uint32_t ORVA_CALLBACK read(ORVA_STREAM* s, void* data, uint32_t count) {
        BytesStream* self = of(s);
        size_t n = count;
        // At or past the end nothing is copied and 0 is returned.
        if (self->position >= self->bytes.size()) return 0;
        // A short read is clipped to the bytes left, for example 10 asked with 4 left gives 4.
        if (self->position + n > self->bytes.size()) n = self->bytes.size() - self->position;
        std::memcpy(data, self->bytes.data() + self->position, n);
        self->position += n;
        return uint32_t(n);
    }
    static uint32_t ORVA_CALLBACK write(ORVA_STREAM* s, const void* data, uint32_t count) {
        BytesStream* self = of(s);
        const auto* p = static_cast<const unsigned char*>(data);
        // Writing past the end grows the buffer; otherwise bytes are overwritten in place.
        if (self->position + count > self->bytes.size()) self->bytes.resize(self->position + count);
        std::memcpy(self->bytes.data() + self->position, p, count);
        self->position += count;
        return count;
    }
    static uint64_t ORVA_CALLBACK tell64(ORVA_STREAM* s) { return of(s)->position; }
    static uint64_t ORVA_CALLBACK length64(ORVA_STREAM* s) { return of(s)->bytes.size(); }
    static uint64_t ORVA_CALLBACK seek64(ORVA_STREAM* s, int64_t offset, uint8_t origin) {
        BytesStream* self = of(s);
        // Only absolute seeks within 0 to size are accepted, the end itself included; anything
        // else returns all ones and leaves position alone.
        if (origin != ORVA_SEEK_BEGIN || offset < 0 || size_t(offset) > self->bytes.size()) return ~uint64_t(0);
        self->position = size_t(offset);
        return uint64_t(offset);
    }

    static BytesStream* make(ORVA_INSTANCE* owner, Bytes data, bool* closed) {
        auto* self = new BytesStream();
        // Zeroing first leaves every stream operation not set below null.
        std::memset(&self->stream, 0, sizeof(self->stream));
        self->stream.Header = ORVA_HANDLE_HEADER{close, ORVA_KIND_STREAM, owner};
        self->stream.Type = ORVA_STREAM_MEMORY;
        self->stream.Read = read;
        self->stream.Write = write;
        self->stream.Tell64 = tell64;
        self->stream.Length64 = length64;
        self->stream.Seek64 = seek64;
        self->bytes = std::move(data);
        self->closed = closed;
        return self;
    }
};

// The mixer test fixture with pcmfeed.dll loaded from the program folder.
class DecoderSourceTest : public mixer_test::MixerTest {
protected:
    void SetUp() override {
        MixerTest::SetUp();
        // Loaded from the working directory; a failed load ends SetUp, and the test body is then
        // skipped.
        const WideString path = wide(std::filesystem::current_path() / "pcmfeed.dll");
        ORVA_PLUGIN* plugin = nullptr;
        ASSERT_EQ(ORVA_Ins_LoadPlugin(ins, path.c_str(), &plugin), 1u) << ORVA_GetLastError();
    }

    // The return of GetStatus is ignored, so a failed query reads as status 0.
    uint32_t status_of(ORVA_HANDLE source) {
        uint32_t status = 0;
        ORVA_Source_GetStatus(source, &status);
        return status;
    }

    // Runs cycles until the input stops (at most `limit`).
    void run_until_stopped(ORVA_HANDLE input, int limit = 1000) {
        // Status is checked before each cycle, so an already stopped input runs none, and the
        // limit turns a hang into a reported failure.
        for (int i = 0; i < limit && status_of(input) != ORVA_SOURCE_STOPPED; ++i) cycle();
        EXPECT_EQ(status_of(input), ORVA_SOURCE_STOPPED);
    }
};

}  // namespace source_test
