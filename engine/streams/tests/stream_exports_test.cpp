// The ORVA_Stream_ exports: argument checks, forwarding to the record's
// operations (also for a record a host makes), and ORVA_ParseFileParam.
#include <gtest/gtest.h>

#include <fstream>

#include "orva.h"
#include "streams/tests/temp_folder.h"

namespace {

// A stream record laid out by the host, with its own operations.
struct HostStream {
    // Kept first, so host() can cast a stream pointer back to the whole record.
    ORVA_STREAM stream;
    // The position that write, seek and tell share. calls counts the Close operation.
    uint64_t position = 0;
    uint32_t calls = 0;
};

HostStream* host(ORVA_STREAM* s) { return reinterpret_cast<HostStream*>(s); }

// Header close does nothing, since the record lives in the fixture.
void ORVA_CALLBACK host_close(ORVA_HANDLE) {}
void ORVA_CALLBACK host_close_op(ORVA_STREAM* s) { ++host(s)->calls; }
// Splits the 64-bit position. For 1<<40, the low word is 0 and the high word is 256.
uint32_t ORVA_CALLBACK host_tell(ORVA_STREAM* s, uint32_t* high) {
    if (high) *high = uint32_t(host(s)->position >> 32);
    return uint32_t(host(s)->position);
}
uint32_t ORVA_CALLBACK host_write(ORVA_STREAM* s, const void*, uint32_t bytes) {
    host(s)->position += bytes;
    return bytes;
}
uint32_t ORVA_CALLBACK host_read(ORVA_STREAM*, void*, uint32_t) { return 0xFFFFFFFFu; }  // always fails
// Accepts only ORVA_SEEK_BEGIN and returns all ones for any other origin.
uint32_t ORVA_CALLBACK host_seek(ORVA_STREAM* s, int32_t low, int32_t*, uint8_t origin) {
    if (origin != ORVA_SEEK_BEGIN) return 0xFFFFFFFFu;
    host(s)->position = uint32_t(low);
    return uint32_t(low);
}
const ORVA_WCHAR* ORVA_CALLBACK host_path(ORVA_STREAM*) {
    static const ORVA_WCHAR kPath[] = {'h', 'o', 's', 't', 0};
    return kPath;
}
uint64_t ORVA_CALLBACK host_tell64(ORVA_STREAM* s) { return host(s)->position; }
// A negative offset returns all ones and leaves the position unchanged.
uint64_t ORVA_CALLBACK host_seek64(ORVA_STREAM* s, int64_t offset, uint8_t) {
    if (offset < 0) return ~uint64_t(0);
    host(s)->position = uint64_t(offset);
    return host(s)->position;
}

class StreamExportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ins = ORVA_Initialize(0);
        ASSERT_NE(ins, nullptr);
        // Zeroed first, so every operation not assigned below, such as Length64 and Truncate64, is
        // null.
        hs.stream = ORVA_STREAM{};
        hs.stream.Header = ORVA_HANDLE_HEADER{host_close, ORVA_KIND_STREAM, ins};
        hs.stream.Type = 7;  // never checked
        hs.stream.Close = host_close_op;
        hs.stream.Tell = host_tell;
        hs.stream.Write = host_write;
        hs.stream.Read = host_read;
        hs.stream.Seek = host_seek;
        hs.stream.Path = host_path;
        hs.stream.Tell64 = host_tell64;
        hs.stream.Seek64 = host_seek64;
    }
    void TearDown() override { ORVA_CloseHandle(ins); }

    ORVA_INSTANCE* ins = nullptr;
    HostStream hs;
};

TEST_F(StreamExportsTest, CreateRefusesUnknownTypesWithoutLastError) {
    ORVA_STREAM* s = nullptr;
    ORVA_SetLastError(0);
    // Types 1 and 3 and a null instance are refused while the last error stays 0.
    EXPECT_EQ(ORVA_Stream_Create(ins, 1, &s), 0u);
    EXPECT_EQ(ORVA_Stream_Create(ins, 3, &s), 0u);
    EXPECT_EQ(ORVA_Stream_Create(nullptr, 0, &s), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 0u);
    // Only the null out pointer sets last error 1.
    EXPECT_EQ(ORVA_Stream_Create(ins, 0, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);

    ASSERT_EQ(ORVA_Stream_Create(ins, ORVA_STREAM_FILE, &s), 1u);
    EXPECT_EQ(s->Header.Kind, ORVA_KIND_STREAM);
    EXPECT_EQ(s->Header.Owner, ins);
    EXPECT_EQ(s->Type, ORVA_STREAM_FILE);
    EXPECT_EQ(s->Handle, nullptr);
    EXPECT_EQ(ORVA_CloseHandle(s), 1u);
    EXPECT_EQ(ins->Stream_Create, &ORVA_Stream_Create);
    EXPECT_EQ(ins->ParseFileParam, &ORVA_ParseFileParam);
}

// Each lambda breaks one argument in its own way. Every call must return 0 and set last error 1.
TEST_F(StreamExportsTest, ArgumentChecks) {
    ORVA_STREAM* s = nullptr;
    ASSERT_EQ(ORVA_Stream_Create(ins, ORVA_STREAM_MEMORY, &s), 1u);
    ASSERT_EQ(ORVA_Stream_Open(s, reinterpret_cast<const void*>(uintptr_t(8)), nullptr), 1u);
    char data[4] = {};
    uint32_t n = 0;
    uint64_t wide_n = 0;
    void* handle = nullptr;
    ORVA_WCHAR text[4];
    const struct {
        const char* name;
        uint32_t (*call)(ORVA_STREAM*, char*, uint32_t*, uint64_t*, void**, ORVA_WCHAR*);
    } cases[] = {
        {"write 0 bytes", [](ORVA_STREAM* st, char* d, uint32_t* w, uint64_t*, void**, ORVA_WCHAR*) { return ORVA_Stream_Write(st, d, 0, w); }},
        {"write null data", [](ORVA_STREAM* st, char*, uint32_t* w, uint64_t*, void**, ORVA_WCHAR*) { return ORVA_Stream_Write(st, nullptr, 4, w); }},
        {"write null count", [](ORVA_STREAM* st, char* d, uint32_t*, uint64_t*, void**, ORVA_WCHAR*) { return ORVA_Stream_Write(st, d, 4, nullptr); }},
        {"read null count", [](ORVA_STREAM* st, char* d, uint32_t*, uint64_t*, void**, ORVA_WCHAR*) { return ORVA_Stream_Read(st, d, 4, nullptr); }},
        {"tell null low", [](ORVA_STREAM* st, char*, uint32_t* h, uint64_t*, void**, ORVA_WCHAR*) { return ORVA_Stream_Tell(st, h, nullptr); }},
        {"length null high", [](ORVA_STREAM* st, char*, uint32_t* l, uint64_t*, void**, ORVA_WCHAR*) { return ORVA_Stream_Length(st, nullptr, l); }},
        {"tell64 null", [](ORVA_STREAM* st, char*, uint32_t*, uint64_t*, void**, ORVA_WCHAR*) { return ORVA_Stream_Tell64(st, nullptr); }},
        {"length64 null", [](ORVA_STREAM* st, char*, uint32_t*, uint64_t*, void**, ORVA_WCHAR*) { return ORVA_Stream_Length64(st, nullptr); }},
        {"to handle null", [](ORVA_STREAM* st, char*, uint32_t*, uint64_t*, void**, ORVA_WCHAR*) { return ORVA_Stream_ToHandle(st, nullptr); }},
        {"path null", [](ORVA_STREAM* st, char*, uint32_t*, uint64_t*, void**, ORVA_WCHAR*) { return ORVA_Stream_Path(st, nullptr, 4); }},
        {"path 0 chars", [](ORVA_STREAM* st, char*, uint32_t*, uint64_t*, void**, ORVA_WCHAR* t) { return ORVA_Stream_Path(st, t, 0); }},
    };
    for (const auto& c : cases) {
        ORVA_SetLastError(0);
        EXPECT_EQ(c.call(s, data, &n, &wide_n, &handle, text), 0u) << c.name;
        EXPECT_EQ(ORVA_GetLastError(), 1u) << c.name;
    }
    ORVA_SetLastError(0);
    EXPECT_EQ(ORVA_Stream_Close(nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);

    // A buffer is not a stream.
    ORVA_BUFFER* buffer = nullptr;
    ASSERT_EQ(ORVA_Buffer_Create(ins, 0, 4, &buffer), 1u);
    ORVA_SetLastError(0);
    // A buffer handle passed as a stream fails with 27.
    EXPECT_EQ(ORVA_Stream_Tell64(reinterpret_cast<ORVA_STREAM*>(buffer), &wide_n), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 27u);
    ORVA_CloseHandle(buffer);
    ORVA_CloseHandle(s);
}

// The exports run the host's own operations on a record the engine did not create.
TEST_F(StreamExportsTest, HostRecordsWorkThroughTheExports) {
    ORVA_STREAM* s = &hs.stream;
    uint32_t written = 0;
    ASSERT_EQ(ORVA_Stream_Write(s, "abc", 3, &written), 1u);
    EXPECT_EQ(written, 3u);
    uint32_t high = 9, low = 9;
    ASSERT_EQ(ORVA_Stream_Tell(s, &high, &low), 1u);
    EXPECT_EQ(low, 3u);
    EXPECT_EQ(high, 0u);

    char buffer[4];
    uint32_t read = 0;
    // The host's all-ones result makes the export return 0 and still passes that value to the
    // count.
    EXPECT_EQ(ORVA_Stream_Read(s, buffer, 4, &read), 0u);  // the operation returned -1
    EXPECT_EQ(read, 0xFFFFFFFFu);
    EXPECT_EQ(ORVA_Stream_Seek(s, 10, nullptr, ORVA_SEEK_BEGIN), 1u);
    // host_seek refuses ORVA_SEEK_END, so the export returns 0.
    EXPECT_EQ(ORVA_Stream_Seek(s, 10, nullptr, ORVA_SEEK_END), 0u);
    // 1<<40 does not fit the 32-bit Seek, so Seek64 is used.
    EXPECT_EQ(ORVA_Stream_Seek64(s, int64_t(1) << 40, ORVA_SEEK_BEGIN), 1u);
    uint64_t position = 0;
    ASSERT_EQ(ORVA_Stream_Tell64(s, &position), 1u);
    EXPECT_EQ(position, uint64_t(1) << 40);
    EXPECT_EQ(ORVA_Stream_Seek64(s, -1, ORVA_SEEK_BEGIN), 0u);

    ORVA_WCHAR path[8] = {};
    ASSERT_EQ(ORVA_Stream_Path(s, path, 8), 1u);
    EXPECT_EQ(WideString(path), wide("host"));
    // Close reaches host_close_op exactly once.
    EXPECT_EQ(ORVA_Stream_Close(s), 1u);
    EXPECT_EQ(hs.calls, 1u);

    // An operation the host left out fails with 25 instead of crashing.
    ORVA_SetLastError(0);
    // Length64 was left null in SetUp.
    EXPECT_EQ(ORVA_Stream_Length64(s, &position), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 25u);
    EXPECT_EQ(ORVA_Stream_Truncate64(s, 5), 0u);
}

// The function hands back a given stream as it is, or opens the path. created tells the caller
// whether the stream returned is a new one.
TEST_F(StreamExportsTest, ParseFileParamTakesAStreamOrOpensAPath) {
    TempFolder folder;
    std::ofstream(folder.path() / "in.bin") << "12345";
    const WideString path = wide(folder.path() / "in.bin");
    const WideString missing = wide(folder.path() / "missing.bin");
    // Non-null and 77 presets make it visible when the outputs are written.
    ORVA_STREAM* out = reinterpret_cast<ORVA_STREAM*>(1);
    uint32_t created = 77;

    ORVA_FILEPARAM param{};
    param.Flags = ORVA_FILEPARAM_STREAM;
    param.Stream = &hs.stream;
    ORVA_SetLastError(0);
    // An access mask of 0 is refused.
    EXPECT_EQ(ORVA_ParseFileParam(ins, &param, 0, &created, &out), 0u);  // no access asked
    ASSERT_EQ(ORVA_ParseFileParam(ins, &param, ORVA_ACCESS_READ, &created, &out), 1u);
    EXPECT_EQ(out, &hs.stream);
    // created is 0 because the caller's own stream came back.
    EXPECT_EQ(created, 0u);

    param.Flags = ORVA_FILEPARAM_STREAM | ORVA_FILEPARAM_PATH;
    // Both bits are set but the stream is null, so the path is opened instead. created is then 1
    // and the test closes out.
    param.Stream = nullptr;
    param.Path = path.c_str();
    ASSERT_EQ(ORVA_ParseFileParam(ins, &param, ORVA_ACCESS_READ, &created, &out), 1u);
    EXPECT_EQ(created, 1u);
    uint64_t length = 0;
    ORVA_Stream_Length64(out, &length);
    EXPECT_EQ(length, 5u);
    ORVA_CloseHandle(out);

    param.Flags = ORVA_FILEPARAM_PATH;
    param.Path = missing.c_str();
    out = reinterpret_cast<ORVA_STREAM*>(1);
    // Opening a missing file for reading fails and sets out to null.
    EXPECT_EQ(ORVA_ParseFileParam(ins, &param, ORVA_ACCESS_READ, nullptr, &out), 0u);
    EXPECT_EQ(out, nullptr);
    // Write access creates the file.
    ASSERT_EQ(ORVA_ParseFileParam(ins, &param, ORVA_ACCESS_WRITE, nullptr, &out), 1u);
    ORVA_CloseHandle(out);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "missing.bin"));

    param.Flags = ORVA_FILEPARAM_STREAM;  // no stream and no path bit
    EXPECT_EQ(ORVA_ParseFileParam(ins, &param, ORVA_ACCESS_READ, nullptr, &out), 0u);
    EXPECT_EQ(ORVA_ParseFileParam(ins, nullptr, ORVA_ACCESS_READ, nullptr, &out), 0u);
    // None of these refusals set a last error.
    EXPECT_EQ(ORVA_GetLastError(), 0u);
}

}  // namespace
