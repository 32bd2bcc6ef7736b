// The loaded plug-in on hand-made files: the module it offers, the song it
// describes, the frames it decodes, seeking in every time unit and its
// open/terminate cycle.
#include <cmath>
#include <limits>

#include "loaded_plugin.h"

namespace {

using namespace loaded_plugin;
using namespace wave_files;

// Fixture for tests that need a running decoder. start() writes the file, parses it and starts the
// decoder by path. TearDown closes whatever start() created, even when one of its assertions ended
// it early.
class PcmfeedDecoder : public PcmfeedTest {
protected:
    // Parses and starts a decoder on the file; the test closes both.
    void start(const Bytes& file_bytes) {
        path = wide(folder.write("file.wav", file_bytes));
        sound = parse(path);
        ASSERT_NE(sound, nullptr);
        decoder = create_decoder(sound);
        ASSERT_NE(decoder, nullptr);
        file.Flags = ORVA_FILEPARAM_PATH;
        file.Path = path.c_str();
        ASSERT_EQ(ORVA_Decoder_Startup(decoder, &file, sound), 1u);
    }
    void TearDown() override {
        if (decoder) ORVA_CloseHandle(decoder);
        if (sound) ORVA_CloseHandle(sound);
        PcmfeedTest::TearDown();
    }

    // Asks for the given number of frames and shrinks the vector to what Decode delivered; it
    // assumes 2-byte samples.
    std::vector<int16_t> decode_s16(uint32_t frames, uint16_t channels) {
        std::vector<int16_t> out(size_t(frames) * channels);
        uint32_t got = 0;
        EXPECT_EQ(ORVA_Decoder_Decode(decoder, out.data(), frames, &got), 1u);
        out.resize(size_t(got) * channels);
        return out;
    }

    double current_frame() {
        ORVA_POSITION where{};
        ORVA_Decoder_GetCurPos(decoder, &where);
        // Every position the decoder reports must be in frames, so value can be compared with
        // frame numbers directly.
        EXPECT_EQ(where.Current.unit, ORVA_TIME_FRAMES);
        return where.Current.value;
    }

    TempFolder folder;
    WideString path;
    ORVA_SOUND* sound = nullptr;
    ORVA_HANDLE decoder = nullptr;
    ORVA_FILEPARAM file{};
};

// The plug-in must offer exactly one decoder module whose GUID is the plug-in's own. A fresh
// object of it reports the given flags and one file description, and is not open.
TEST_F(PcmfeedDecoder, OffersOneDecoderModuleThatTakesPartInParsing) {
    EXPECT_EQ(plugin->ModuleCount, 1u);
    ORVA_MODULE_DESCRIPTOR info;
    ASSERT_EQ(ORVA_Plus_GetPlusInfo(plugin, 0, &info), 1u);
    EXPECT_EQ(info.Type, ORVA_MODULE_DECODER);
    EXPECT_EQ(narrow(info.Name), "ORVA Decoder PCM Wave");
    EXPECT_EQ(std::memcmp(&info.Guid, &plugin->Guid, sizeof info.Guid), 0);

    ORVA_HANDLE object = nullptr;
    ASSERT_EQ(ORVA_Ins_CreateObject(instance, &info.Guid, &object), 1u);
    uint32_t flags = 0;
    ASSERT_EQ(ORVA_Decoder_GetFlags(object, &flags), 1u);
    EXPECT_EQ(flags, 0x02u | 0x04u | 0x08u | 0x10u);
    uint32_t descriptions = 0;
    ORVA_Decoder_GetFileDescribeNums(object, &descriptions);
    EXPECT_EQ(descriptions, 1u);
    ORVA_FILE_DESCRIPTION description;
    EXPECT_EQ(ORVA_Decoder_GetFileDescribe(object, 0, &description), 1u);
    // Index 1 is past the single description, so the request must be refused.
    EXPECT_EQ(ORVA_Decoder_GetFileDescribe(object, 1, &description), 0u);
    uint32_t open = 1;
    ORVA_Decoder_IsOpen(object, &open);
    EXPECT_EQ(open, 0u);
    ORVA_CloseHandle(object);
}

TEST_F(PcmfeedDecoder, DescribesTheFileAsOneSong) {
    TempFolder files;
    const WideString wav = wide(files.write("ramp.wav", pcm16_file(2, 44100, ramp(1000, 2))));
    ORVA_SOUND* described = parse(wav);
    ASSERT_NE(described, nullptr);
    // The fields are copied out of the packed sound record before it is closed at the end.
    const ORVA_CINFO cinfo = cinfo_of(described);
    const ORVA_TIME duration = duration_of(described);
    const ORVA_TIME range_end = range_end_of(described);
    const float bit_rate = described->BitRate;
    const ORVA_GUID coder = coder_of(described);
    EXPECT_EQ(cinfo.sfmt, ORVA_SFMT_S16);
    EXPECT_EQ(cinfo.mode, 0x02000003u);
    EXPECT_EQ(cinfo.rate, 44100.0f);
    EXPECT_EQ(duration.unit, ORVA_TIME_FRAMES);
    // Duration is counted in frames: the 1000 frames of the ramp.
    EXPECT_EQ(duration.value, 1000.0);
    EXPECT_EQ(std::memcmp(&coder, &plugin->Guid, sizeof plugin->Guid), 0);
    EXPECT_EQ(narrow(described->FileType), "WAV");
    EXPECT_EQ(narrow(described->Encoding), "PCM 16-bit");
    // 44100 frames × 2 channels × 16 bits is 1411200 bits per second, reported in kbit/s as
    // 1411.2.
    EXPECT_FLOAT_EQ(bit_rate, 1411.2f);
    // completed by the parse: the whole file and the request's path
    EXPECT_EQ(range_end.value, 1000.0);
    EXPECT_EQ(WideString(described->Path), wav);
    ORVA_CloseHandle(described);
}

// One hand-made file and what the parse and Decode must give for it; mode is compared as the
// engine's raw channel word.
struct HandMade {
    const char* name;
    Bytes file;
    ORVA_SFMT sfmt;
    uint32_t mode;
    float rate;
    Bytes frames;        // what Decode must deliver
    const char* encoding;
};

// Keeps the low byte of each value, so byte tables can be written as plain ints, including 0xFF.
Bytes bytes_of(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(uint8_t(v));
    return out;
}

std::vector<HandMade> hand_made_files() {
    const Bytes stereo = little_endian(ramp(300, 2));
    const Bytes fmt_stereo = fmt_body(1, 2, 44100, 4, 16);
    const Bytes six = little_endian(ramp(50, 6));
    const Bytes three = little_endian(ramp(50, 3));
    const Bytes mono = little_endian(ramp(77, 1));
    const Bytes u8 = bytes_of({0, 1, 127, 128, 129, 255, 7});
    const Bytes p24 = bytes_of({1, 2, 3, 0xFF, 0xFF, 0xFF, 0, 0, 0x80, 0xFF, 0xFF, 0x7F});
    // Only the first 123 frames are expected. data_bytes is cut to what the file holds, and the
    // tail that is shorter than a whole 4-byte frame is not delivered.
    Bytes truncated_data = stereo;
    truncated_data.resize(4 * 123 + 1);   // with its pad byte, half a frame, which is not delivered
    // The cases cover chunk order (data before fmt, tags after data), odd-size chunks followed by
    // pad bytes, a data size past the file's end, channel counts with and without an extensible
    // mask, each PCM container, both G.711 laws, and the top rate of 384000 Hz.
    return {
        {"stereo 16-bit", pcm16_file(2, 44100, ramp(300, 2)), ORVA_SFMT_S16, 0x02000003u, 44100.0f, stereo, "PCM 16-bit"},
        {"odd and unknown chunks", riff_wave({chunk("LIST", bytes_of({'I', 'N', 'F', 'O', 1})), chunk("fmt ", fmt_stereo),
                                              chunk("junk", bytes_of({9})), chunk("data", stereo), chunk("id3 ", Bytes(3, 0))}),
         ORVA_SFMT_S16, 0x02000003u, 44100.0f, stereo, "PCM 16-bit"},
        {"data before fmt", riff_wave({chunk("data", stereo), chunk("fmt ", fmt_stereo)}), ORVA_SFMT_S16, 0x02000003u, 44100.0f,
         stereo, "PCM 16-bit"},
        {"data larger than the file", riff_wave({chunk("fmt ", fmt_stereo), chunk_claiming("data", 0xFFFFFFF0u, truncated_data)}),
         ORVA_SFMT_S16, 0x02000003u, 44100.0f, Bytes(stereo.begin(), stereo.begin() + 4 * 123), "PCM 16-bit"},
        {"mono", pcm16_file(1, 22050, ramp(77, 1)), ORVA_SFMT_S16, 0x01000004u, 22050.0f, mono, "PCM 16-bit"},
        {"three channels", pcm16_file(3, 48000, ramp(50, 3)), ORVA_SFMT_S16, 0x0300000Bu, 48000.0f, three, "PCM 16-bit"},
        {"six channels with a mask", riff_wave({chunk("fmt ", fmt_extensible(1, 6, 48000, 16, 16, 0x60F)), chunk("data", six)}),
         ORVA_SFMT_S16, 0x0600060Fu, 48000.0f, six, "PCM 16-bit"},
        {"six channels without a mask", riff_wave({chunk("fmt ", fmt_extensible(1, 6, 48000, 16, 16, 0)), chunk("data", six)}),
         ORVA_SFMT_S16, 0x0600003Fu, 48000.0f, six, "PCM 16-bit"},
        {"unsigned 8-bit", riff_wave({chunk("fmt ", fmt_body(1, 1, 8000, 1, 8)), chunk("data", u8)}), ORVA_SFMT_U8, 0x01000004u,
         8000.0f, u8, "PCM 8-bit"},
        {"packed 24-bit", riff_wave({chunk("fmt ", fmt_body(1, 2, 96000, 6, 24)), chunk("data", p24)}), ORVA_SFMT_P24LE,
         0x02000003u, 96000.0f, p24, "PCM 24-bit"},
        {"A-law", riff_wave({chunk("fmt ", fmt_body(6, 1, 8000, 1, 8)), chunk("fact", bytes_of({3, 0, 0, 0})),
                             chunk("data", bytes_of({0xD5, 0x2A, 0xAA}))}),
         ORVA_SFMT_S16, 0x01000004u, 8000.0f, little_endian({8, -32256, 32256}), "A-law"},
        {"mu-law", riff_wave({chunk("fmt ", fmt_body(7, 1, 8000, 1, 8)), chunk("data", bytes_of({0xFF, 0x00, 0x80}))}),
         ORVA_SFMT_S16, 0x01000004u, 8000.0f, little_endian({0, -32124, 32124}), "mu-law"},
        {"384 kHz", pcm16_file(2, 384000, ramp(300, 2)), ORVA_SFMT_S16, 0x02000003u, 384000.0f, stereo, "PCM 16-bit"},
    };
}

// Each file is decoded in calls of 1, 7 and 4096 frames. Frames split across many calls and a
// single call covering the whole file must give the same bytes. The decoder's channel info must
// match the parse's byte for byte.
TEST_F(PcmfeedDecoder, DecodesHandMadeFilesExactly) {
    TempFolder files;
    for (const HandMade& c : hand_made_files()) {
        for (uint32_t chunk_frames : {1u, 7u, 4096u}) {
            SCOPED_TRACE(std::string(c.name) + ", chunks of " + std::to_string(chunk_frames));
            const Decoded got = decode_file(wide(files.write("f.wav", c.file)), chunk_frames);
            ASSERT_TRUE(got.described);
            ASSERT_TRUE(got.started);
            EXPECT_EQ(got.sound_cinfo.sfmt, c.sfmt);
            EXPECT_EQ(got.sound_cinfo.mode, c.mode);
            EXPECT_EQ(got.sound_cinfo.rate, c.rate);
            EXPECT_EQ(std::memcmp(&got.decoder_cinfo, &got.sound_cinfo, sizeof got.sound_cinfo), 0);
            EXPECT_EQ(got.encoding, c.encoding);
            // The expected frame count follows from the expected bytes: 300 stereo S16 frames are
            // 1200 bytes, and 1200 / 4 gives 300.
            const uint32_t frames = uint32_t(c.frames.size() / frame_bytes(got.sound_cinfo));
            EXPECT_EQ(got.duration.value, double(frames));
            EXPECT_EQ(got.frame_count, frames);
            EXPECT_TRUE(got.frames == c.frames);
        }
    }
}

TEST_F(PcmfeedDecoder, SeeksSampleExactlyInEveryUnit) {
    // mono 8000 Hz: sample n holds n
    std::vector<int16_t> samples(10000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(i);
    start(pcm16_file(1, 8000, samples));

    struct SeekCase {
        uint32_t unit;
        double value;
        int16_t frame;
    };
    // Every time converts to frames at 8000 Hz. 250 ms is 2000 frames, and 0.125 ms is exactly 1.
    // A third of a second is 2666.67, which rounds to 2667. A sixtieth of a minute and a 3600th of
    // an hour are both one second, or 8000 frames.
    const SeekCase cases[] = {
        {ORVA_TIME_FRAMES, 1234, 1234},
        {ORVA_TIME_SAMPLES, 4321, 4321},
        {ORVA_TIME_MILLISECONDS, 250, 2000},
        {ORVA_TIME_MILLISECONDS, 0.125, 1},     // exactly one frame
        {ORVA_TIME_SECONDS, 0.5, 4000},
        {ORVA_TIME_SECONDS, 1.0 / 3.0, 2667},   // the nearest frame
        {ORVA_TIME_MINUTES, 1.0 / 60.0, 8000},
        {ORVA_TIME_HOURS, 1.0 / 3600.0, 8000},
        {ORVA_TIME_FRAMES, 0, 0},
        {ORVA_TIME_FRAMES, 9999, 9999},
    };
    for (const SeekCase& c : cases) {
        SCOPED_TRACE(c.value);
        ORVA_TIME to{c.unit, 0, c.value};
        ASSERT_EQ(ORVA_Decoder_Seek(decoder, &to), 1u);
        EXPECT_EQ(current_frame(), double(c.frame));
        // Decoding one frame shows that the position and the delivered sample agree, and it moves
        // the position on by exactly one.
        const std::vector<int16_t> got = decode_s16(1, 1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], c.frame);
        EXPECT_EQ(current_frame(), double(c.frame + 1));
    }
}

TEST_F(PcmfeedDecoder, SeekCountsSamplesOverAllChannels) {
    start(pcm16_file(2, 44100, ramp(1000, 2)));
    // With two channels, 642 samples are 321 frames; the expected output shows that stereo frame k
    // of the ramp holds k and -k.
    ORVA_TIME to{ORVA_TIME_SAMPLES, 0, 2 * 321.0};
    ASSERT_EQ(ORVA_Decoder_Seek(decoder, &to), 1u);
    const std::vector<int16_t> got = decode_s16(2, 2);
    EXPECT_EQ(got, (std::vector<int16_t>{321, -321, 322, -322}));
}

TEST_F(PcmfeedDecoder, SeekPastTheEndEndsAndBadTimesFail) {
    start(pcm16_file(1, 8000, ramp(100, 1)));
    // 60 s is far past this 100-frame file, which lasts 12.5 ms at 8000 Hz. The seek is still
    // accepted and leaves the position at the end, frame 100, with the end reported.
    ORVA_TIME past{ORVA_TIME_SECONDS, 0, 60.0};
    ASSERT_EQ(ORVA_Decoder_Seek(decoder, &past), 1u);
    uint32_t eof = 0;
    ORVA_Decoder_IsEof(decoder, &eof);
    EXPECT_EQ(eof, 1u);
    EXPECT_EQ(current_frame(), 100.0);
    EXPECT_TRUE(decode_s16(10, 1).empty());

    // An unknown unit, a negative value and NaN are refused, and each refusal must leave the
    // position at 100.
    const ORVA_TIME bad[] = {
        {0, 0, 5.0},
        {7, 0, 5.0},
        {ORVA_TIME_FRAMES, 0, -1.0},
        {ORVA_TIME_FRAMES, 0, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const ORVA_TIME& t : bad) {
        SCOPED_TRACE(t.unit);
        EXPECT_EQ(ORVA_Decoder_Seek(decoder, &t), 0u);
        EXPECT_EQ(current_frame(), 100.0);   // unmoved
    }
    // 1e300 frames is far past the end but is still a valid time, so it is accepted just like the
    // 60 s seek.
    ORVA_TIME huge{ORVA_TIME_FRAMES, 0, 1e300};
    EXPECT_EQ(ORVA_Decoder_Seek(decoder, &huge), 1u);
    // Seeking back to frame 99 clears the end state. One frame remains, so a 10-frame call gives
    // 1.
    ORVA_TIME back{ORVA_TIME_FRAMES, 0, 99.0};
    ASSERT_EQ(ORVA_Decoder_Seek(decoder, &back), 1u);
    ORVA_Decoder_IsEof(decoder, &eof);
    EXPECT_EQ(eof, 0u);
    EXPECT_EQ(decode_s16(10, 1).size(), 1u);
}

TEST_F(PcmfeedDecoder, ReportsPositionAndDuration) {
    start(pcm16_file(2, 44100, ramp(1000, 2)));
    // After 400 of the 1000 frames, the position is 400 and the duration stays at the file's 1000.
    decode_s16(400, 2);
    ORVA_POSITION where{};
    ASSERT_EQ(ORVA_Decoder_GetCurPos(decoder, &where), 1u);
    EXPECT_EQ(where.Current.unit, ORVA_TIME_FRAMES);
    EXPECT_EQ(where.Current.value, 400.0);
    EXPECT_EQ(where.Duration.unit, ORVA_TIME_FRAMES);
    EXPECT_EQ(where.Duration.value, 1000.0);
}

TEST_F(PcmfeedDecoder, OpenUntilTerminateAndStartsOverOnASecondStartup) {
    start(pcm16_file(1, 8000, ramp(100, 1)));
    uint32_t open = 0;
    ORVA_Decoder_IsOpen(decoder, &open);
    EXPECT_EQ(open, 1u);
    decode_s16(60, 1);
    uint32_t got = 7;
    // The exported call refuses a null buffer even for 0 frames, while the object's own Decode
    // with a buffer and 0 frames answers 0 frames rather than the failure value.
    EXPECT_EQ(ORVA_Decoder_Decode(decoder, nullptr, 0, &got), 0u);   // the export wants a buffer
    int16_t sample = 0;
    auto* ops = static_cast<ORVA_DECODER_OBJECT*>(decoder);
    EXPECT_EQ(ops->Decode(decoder, &sample, 0), 0u);

    // A second Startup on an open decoder, with no Terminate in between, must start again at frame
    // 0.
    ASSERT_EQ(ORVA_Decoder_Startup(decoder, &file, sound), 1u);   // again, from the start
    EXPECT_EQ(current_frame(), 0.0);
    EXPECT_EQ(decode_s16(100, 1), ramp(100, 1));

    EXPECT_EQ(ORVA_Decoder_Terminate(decoder, 1), 1u);
    ORVA_Decoder_IsOpen(decoder, &open);
    EXPECT_EQ(open, 0u);
    // After Terminate, Decode gives the failure value, Seek is refused and IsEof reports the end.
    EXPECT_EQ(ops->Decode(decoder, &sample, 1), ORVA_FRAMES_FAILED);
    ORVA_TIME to{ORVA_TIME_FRAMES, 0, 1.0};
    EXPECT_EQ(ORVA_Decoder_Seek(decoder, &to), 0u);
    uint32_t eof = 0;
    ORVA_Decoder_IsEof(decoder, &eof);
    EXPECT_EQ(eof, 1u);
}

// Counts the reads that reach a stream, passing them on.
decltype(ORVA_STREAM::Read) g_stream_read = nullptr;
uint32_t g_stream_reads = 0;
// Replaces the stream's Read. It counts each call and passes it on to the original Read saved in
// g_stream_read, which must be set before the stream is read.
uint32_t ORVA_CALLBACK counted_read(ORVA_STREAM* stream, void* data, uint32_t bytes) {
    ++g_stream_reads;
    return g_stream_read(stream, data, bytes);
}

// Decode calls of a thousand frames are served from blocks read ahead: one
// stream read per 64 KiB block, not one (and a seek) per call. The frames
// are the file's, also across a seek back.
TEST_F(PcmfeedDecoder, SmallDecodeCallsReadTheStreamInBlocks) {
    const std::vector<int16_t> all = ramp(44100, 2);
    const Bytes wav = pcm16_file(2, 44100, all);
    path = wide(folder.write("blocks.wav", wav));
    sound = parse(path);
    ASSERT_NE(sound, nullptr);
    decoder = create_decoder(sound);
    ASSERT_NE(decoder, nullptr);
    // The sound comes from the parse by path, while the decoder reads from a memory stream holding
    // the same bytes.
    ORVA_STREAM* stream = memory_stream(instance, wav);
    ASSERT_NE(stream, nullptr);
    g_stream_read = stream->Read;
    // Read is swapped before Startup, and the count is reset after Startup, so only the reads made
    // by Decode calls are counted.
    stream->Read = counted_read;
    file.Flags = ORVA_FILEPARAM_STREAM;
    file.Stream = stream;
    ASSERT_EQ(ORVA_Decoder_Startup(decoder, &file, sound), 1u);

    g_stream_reads = 0;
    std::vector<int16_t> decoded;
    for (std::vector<int16_t> piece = decode_s16(1000, 2); !piece.empty(); piece = decode_s16(1000, 2))
        decoded.insert(decoded.end(), piece.begin(), piece.end());
    EXPECT_EQ(decoded, all);
    // 44100 stereo frames are 176400 bytes, and (176400 + 65535) / 65536 gives 3 blocks; one read
    // more than that is allowed.
    const uint32_t blocks = uint32_t((all.size() * 2 + 65535) / 65536);
    EXPECT_LE(g_stream_reads, blocks + 1) << "45 calls of 1000 frames";

    const ORVA_TIME back{ORVA_TIME_FRAMES, 0, 100.0};
    ASSERT_EQ(ORVA_Decoder_Seek(decoder, &back), 1u);
    // Stereo frame 100 starts at sample 200, so three frames are samples 200 to 205. Read-ahead
    // blocks must not hand back bytes from before the seek.
    EXPECT_EQ(decode_s16(3, 2), std::vector<int16_t>(all.begin() + 200, all.begin() + 206));
    ORVA_Decoder_Terminate(decoder, 1);
    ORVA_CloseHandle(stream);
}

TEST_F(PcmfeedDecoder, ReadsAFileThatStartsInsideAStream) {
    // The wave file sits 100 bytes into the stream, with 64 bytes of other data after it.
    Bytes bytes(100, 0xEE);
    const Bytes wav = pcm16_file(2, 44100, ramp(500, 2));
    bytes.insert(bytes.end(), wav.begin(), wav.end());
    bytes.insert(bytes.end(), 64, 0xDD);   // whatever follows the file
    ORVA_STREAM* stream = memory_stream(instance, bytes);
    ASSERT_NE(stream, nullptr);

    ORVA_SONG_PARSE request{};
    request.Instance = instance;
    request.Stream = stream;
    // Offset tells the parse where the file begins inside the stream; the reported duration must
    // cover the wave's 500 frames only.
    request.Offset = 100;
    request.TagReadOrder = ORVA_TAG_READ_NONE;
    ASSERT_EQ(ORVA_Ins_ParseSong(&request), 1u);
    ASSERT_EQ(ORVA_Array_GetCount(request.Sounds), 1u);
    ORVA_Array_Get(request.Sounds, 0, &sound);
    ORVA_CloseHandle(request.Sounds);
    const ORVA_TIME duration = duration_of(sound);
    EXPECT_EQ(duration.value, 500.0);

    decoder = create_decoder(sound);
    ASSERT_EQ(ORVA_Stream_Seek64(stream, 100, ORVA_SEEK_BEGIN), 1u);   // as an input does before Startup
    file.Flags = ORVA_FILEPARAM_STREAM;
    file.Stream = stream;
    // Startup takes the stream's position, 100, as the file's start, so frame offsets do not count
    // the leading bytes.
    ASSERT_EQ(ORVA_Decoder_Startup(decoder, &file, sound), 1u);
    ORVA_TIME to{ORVA_TIME_FRAMES, 0, 250.0};
    ASSERT_EQ(ORVA_Decoder_Seek(decoder, &to), 1u);
    const std::vector<int16_t> all = ramp(500, 2);
    // Frame 250 starts at sample 500. Asking for 1000 frames gives the 250 that remain and stops
    // at the data's end, not in the trailing bytes.
    EXPECT_EQ(decode_s16(1000, 2), std::vector<int16_t>(all.begin() + 500, all.end()));
    ORVA_Decoder_Terminate(decoder, 1);
    ORVA_CloseHandle(stream);   // the caller's stream stays the caller's
}

}  // namespace
