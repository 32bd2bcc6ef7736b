// Files the decoder must decline: IsSupport says no, DecodeInfo and Startup
// fail, song parsing finds no decoder, and nothing crashes.
#include "loaded_plugin.h"

namespace {

using namespace loaded_plugin;
using namespace wave_files;

// One case: a label for SCOPED_TRACE, and bytes that every way into the decoder must decline.
struct Damaged {
    const char* name;
    Bytes file;
};

// Keeps the first size bytes. Cut at 10, the 12-byte RIFF/WAVE header is incomplete, so parse_wave
// stops at once.
Bytes cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

std::vector<Damaged> damaged_files() {
    // 64 bytes of samples, which is whole frames for the stereo cases, so a rejection comes from
    // the header or the fmt chunk rather than from the data.
    const Bytes data(64, 0x40);
    const Bytes good = pcm16_file(2, 44100, ramp(16, 2));
    Bytes foreign = fmt_extensible(1, 2, 44100, 16, 16, 3);
    // Byte 30 of the extensible fmt body lies inside the subformat tail compared at body offset
    // 26. After the change the tail no longer matches, so read_format sets tag 0 and no sample
    // format takes it.
    foreign[30] = 0x11;
    // Each case stops at a different check. A short or wrong header fails the RIFF/WAVE test. Zero
    // or nine channels, and rates of 0 or 0xFFFFFFFF, fall outside the limits. Block align 0 is
    // not the 4-byte stereo frame, and tag 2 is unknown. A fmt claiming 0xFFFFFFFF bytes still
    // parses, since only 40 are read, but the walk then jumps past the file's end and never sees
    // data. A LIST claiming 0xFFFFFFFE bytes hides fmt the same way.
    return {
        {"empty", {}},
        {"truncated header", cut(good, 10)},
        {"truncated fmt", cut(good, 28)},
        {"not RIFF", Bytes({'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 'R', 'I', 'F', 'F'})},
        {"RIFF of another form", [] { Bytes b = riff_wave({}); b[8] = 'R'; b[9] = 'M'; b[10] = 'I'; b[11] = 'D'; return b; }()},
        {"zero channels", riff_wave({chunk("fmt ", fmt_body(1, 0, 44100, 0, 16)), chunk("data", data)})},
        {"nine channels", riff_wave({chunk("fmt ", fmt_body(1, 9, 44100, 18, 16)), chunk("data", data)})},
        {"block align 0", riff_wave({chunk("fmt ", fmt_body(1, 2, 44100, 0, 16)), chunk("data", data)})},
        {"rate 0", riff_wave({chunk("fmt ", fmt_body(1, 2, 0, 4, 16)), chunk("data", data)})},
        {"rate of 4 GHz", riff_wave({chunk("fmt ", fmt_body(1, 2, 0xFFFFFFFFu, 4, 16)), chunk("data", data)})},
        {"ADPCM", riff_wave({chunk("fmt ", fmt_body(2, 1, 8000, 256, 4)), chunk("data", data)})},
        {"foreign subformat", riff_wave({chunk("fmt ", foreign), chunk("data", data)})},
        {"fmt of absurd size", riff_wave({chunk_claiming("fmt ", 0xFFFFFFFFu, fmt_body(1, 2, 44100, 4, 16)), chunk("data", data)})},
        {"chunk of absurd size before fmt", riff_wave({chunk_claiming("LIST", 0xFFFFFFFEu, {}), chunk("fmt ", fmt_body(1, 2, 44100, 4, 16)),
                                                       chunk("data", data)})},
        {"no data", riff_wave({chunk("fmt ", fmt_body(1, 2, 44100, 4, 16))})},
        {"no fmt", riff_wave({chunk("data", data)})},
    };
}

// Creates a decoder object directly from module 0's GUID, with no parse, so the tests can call its
// operation record through ops.
class DamagedFiles : public PcmfeedTest {
protected:
    void SetUp() override {
        PcmfeedTest::SetUp();
        ORVA_MODULE_DESCRIPTOR info;
        ASSERT_EQ(ORVA_Plus_GetPlusInfo(plugin, 0, &info), 1u);
        ASSERT_EQ(ORVA_Ins_CreateObject(instance, &info.Guid, &decoder), 1u);
        ops = static_cast<ORVA_DECODER_OBJECT*>(decoder);
    }
    void TearDown() override {
        // decoder stays nullptr when an assertion in SetUp returns early, so only an object that
        // was created gets closed.
        if (decoder) ORVA_CloseHandle(decoder);
        PcmfeedTest::TearDown();
    }

    // Every way in declines the bytes, by path and as a stream.
    void expect_declined(const Bytes& bytes) {
        const WideString path = wide(folder.write("damaged.wav", bytes));
        ORVA_FILEPARAM by_path{};
        by_path.Flags = ORVA_FILEPARAM_PATH;
        by_path.Path = path.c_str();
        ORVA_STREAM* stream = memory_stream(instance, bytes);
        ORVA_FILEPARAM by_stream{};
        by_stream.Flags = ORVA_FILEPARAM_STREAM;
        by_stream.Stream = stream;

        ORVA_ARRAY* sounds = ORVA_Array_Create(instance, 4, sizeof(ORVA_HANDLE), 0);
        // Both records go through IsSupport, DecodeInfo and Startup. The stream is put back at 0
        // between calls because the reader takes the stream's current position as the file's
        // start; a moved stream would make the next call see a different file.
        for (const ORVA_FILEPARAM* file : {&by_path, &by_stream}) {
            EXPECT_EQ(ops->IsSupport(decoder, file), 0u);
            ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
            EXPECT_EQ(ops->DecodeInfo(decoder, file, 2, sounds), 0u);
            ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
            EXPECT_EQ(ops->Startup(decoder, file, nullptr), 0u);
            EXPECT_EQ(ops->IsOpen(decoder), 0u);
            uint8_t buffer[64];
            // Startup was declined, so the decoder is not open and Decode must answer the failure
            // value rather than 0 frames.
            EXPECT_EQ(ops->Decode(decoder, buffer, 4), ORVA_FRAMES_FAILED);
            ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
        }
        // No DecodeInfo call may have added a sound for any of the damaged cases.
        EXPECT_EQ(ORVA_Array_GetCount(sounds), 0u);
        ORVA_CloseHandle(sounds);
        ORVA_CloseHandle(stream);

        ORVA_SONG_PARSE request{};
        request.Instance = instance;
        request.Path = path.c_str();
        request.TagReadOrder = ORVA_TAG_READ_NONE;
        // The engine's own parse by path must find no module that takes the file.
        EXPECT_EQ(ORVA_Ins_ParseSong(&request), 0u);
    }

    TempFolder folder;
    ORVA_HANDLE decoder = nullptr;
    ORVA_DECODER_OBJECT* ops = nullptr;
};

TEST_F(DamagedFiles, AreDeclinedEveryWayIn) {
    for (const Damaged& c : damaged_files()) {
        SCOPED_TRACE(c.name);
        expect_declined(c.file);
    }
}

// Three records: a path to a file that was never written, a record with no flags set, and a null
// record.
TEST_F(DamagedFiles, MissingFilesAndEmptyRecordsAreDeclined) {
    const WideString missing = wide(folder.path() / "missing.wav");
    ORVA_FILEPARAM by_path{};
    by_path.Flags = ORVA_FILEPARAM_PATH;
    by_path.Path = missing.c_str();
    ORVA_FILEPARAM nothing{};
    ORVA_ARRAY* sounds = ORVA_Array_Create(instance, 4, sizeof(ORVA_HANDLE), 0);
    const ORVA_FILEPARAM* records[] = {&by_path, &nothing, nullptr};
    for (const ORVA_FILEPARAM* file : records) {
        EXPECT_EQ(ops->IsSupport(decoder, file), 0u);
        EXPECT_EQ(ops->DecodeInfo(decoder, file, 2, sounds), 0u);
        EXPECT_EQ(ops->Startup(decoder, file, nullptr), 0u);
    }
    ORVA_CloseHandle(sounds);
}

TEST_F(DamagedFiles, AFileCutWhileBeingDecodedEnds) {
    // The stream shrinks after Startup: Decode delivers what is left and
    // then reports the end instead of answering 0 frames forever.
    const Bytes wav = pcm16_file(1, 8000, ramp(1000, 1));
    ORVA_STREAM* stream = memory_stream(instance, wav);
    ORVA_FILEPARAM file{};
    file.Flags = ORVA_FILEPARAM_STREAM;
    file.Stream = stream;
    ASSERT_EQ(ops->Startup(decoder, &file, nullptr), 1u);
    // 44 header bytes plus 300 mono 16-bit frames, so the stream now ends 300 frames into the 1000
    // that Startup saw.
    ASSERT_EQ(ORVA_Stream_Truncate64(stream, 44 + 2 * 300), 1u);
    std::vector<int16_t> buffer(1000);
    EXPECT_EQ(ops->Decode(decoder, buffer.data(), 1000), 300u);
    EXPECT_EQ(ops->IsEof(decoder), 1u);
    EXPECT_EQ(ops->Decode(decoder, buffer.data(), 1000), 0u);
    // The reported duration follows what was actually delivered: 300 frames, not the 1000 the data
    // chunk declared.
    EXPECT_EQ(ops->GetCurPos(decoder)->Duration.value, 300.0);
    ops->Terminate(decoder, 1);
    ORVA_CloseHandle(stream);
}

}  // namespace
