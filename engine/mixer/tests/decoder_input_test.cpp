// Inputs that decode a recording through pcmfeed.dll: what they mix, their
// position and duration, seeking, and who closes the stream, sound and
// decoder they were given.
#include <algorithm>

#include "mixer/tests/file_stream_fixture.h"
#include "samples/tests/scripted_objects.h"

namespace {

constexpr uint32_t kCentre = 0x01000004u;  // one channel, front centre: the recordings' layout
// This equals the output's rate in add_output, so the input mixes frame for frame and the block
// can be compared exactly with the decoded samples.
constexpr float kRecordingRate = 22050.0f;

}  // namespace

namespace {

using namespace source_test;
using mixer_test::cinfo;

// After the end the last cycle pads with silence; later cycles mix nothing.
void expect_silence_or_untouched(const std::vector<float>& block, size_t from) {
    // 7.0 is what each test fills the block with before mixing, so a frame past the end is either
    // the last cycle's zero padding or was never written.
    for (size_t i = from; i < block.size(); ++i) ASSERT_TRUE(block[i] == 0.0f || block[i] == 7.0f) << "frame " << i;
}

// Each test mixes into a plain float block through a static output and uses run_until_stopped to
// wait until the input stops.
class DecoderInput : public DecoderSourceTest {
protected:
    // A started mono F32 output at the recordings' rate over `block`.
    ORVA_HANDLE add_output(std::vector<float>& block) { return add_static_output(block, kCentre, kRecordingRate); }

    // The stream is made from an in-memory file; closed, when given, becomes true once the stream
    // is closed. EXPECT rather than ASSERT lets the helper return, so callers check the handle for
    // null.
    ORVA_HANDLE load_stream(const Bytes& file, bool* closed) {
        BytesStream* stream = BytesStream::make(ins, file, closed);
        ORVA_HANDLE input = nullptr;
        EXPECT_EQ(ORVA_Input_LoadByStream(ins, &stream->stream, &input), 1u) << ORVA_GetLastError();
        return input;
    }
};

TEST_F(DecoderInput, ARecordingLoadedFromAStreamMixesToItsSamples) {
    const Bytes file = read_file(recording("AM"));
    const std::vector<float> expected = recording_samples(file);
    ASSERT_GT(expected.size(), 1000u);
    // 3000 frames of slack hold the padding of the last cycle; frames past it must stay 7.0 or 0.
    std::vector<float> block(expected.size() + 3000, 7.0f);
    add_output(block);

    bool closed = false;
    ORVA_HANDLE input = load_stream(file, &closed);
    ASSERT_NE(input, nullptr);
    ORVA_CINFO format{};
    // The raw format is what the decoder delivers, 16-bit samples, while the block the output
    // mixes into holds floats.
    ASSERT_EQ(ORVA_Input_GetRawChannelFormat(input, &format), 1u);
    EXPECT_EQ(format.sfmt, ORVA_SFMT_S16);
    EXPECT_EQ(format.mode, kCentre);
    EXPECT_EQ(format.rate, kRecordingRate);
    uint32_t resampler = 1;
    ASSERT_EQ(ORVA_Input_GetResampler(input, &resampler), 1u);  // equal rates mix frame for frame whatever it is

    ASSERT_EQ(ORVA_Engine_AddSource(engine, input), 1u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u) << ORVA_GetLastError();
    run_until_stopped(input);

    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(block[i], expected[i]) << "frame " << i;
    expect_silence_or_untouched(block, expected.size());
    // Loading handed the stream to the input: it stays open while the input lives and is closed
    // with it.
    EXPECT_FALSE(closed);
    ORVA_CloseHandle(input);
    EXPECT_TRUE(closed);
}

TEST_F(DecoderInput, PositionDurationAndSeekFollowTheDecoder) {
    const WideString path = wide(recording("07"));
    const std::vector<float> expected = recording_samples(read_file(recording("07")));
    ASSERT_GT(expected.size(), 1000u);
    std::vector<float> block(expected.size(), 7.0f);
    add_output(block);

    ORVA_HANDLE input = nullptr;
    ASSERT_EQ(ORVA_Input_LoadByPath(ins, path.c_str(), &input), 1u) << ORVA_GetLastError();
    ORVA_TIME duration{};
    ASSERT_EQ(ORVA_Input_GetDuration(input, &duration), 1u);  // known before the first play
    EXPECT_EQ(duration.unit, ORVA_TIME_FRAMES);
    EXPECT_EQ(duration.value, double(expected.size()));

    ASSERT_EQ(ORVA_Engine_AddSource(engine, input), 1u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    const size_t half = expected.size() / 2;
    const ORVA_TIME middle{ORVA_TIME_FRAMES, 0, double(half)};
    // Seeking before the mixer runs moves the start. With 1001 frames, half is 500, and the block
    // then holds frames 500 to 1000 from index 0 on.
    ASSERT_EQ(ORVA_Input_Seek(input, &middle), 1u);
    ORVA_TIME now{};
    ASSERT_EQ(ORVA_Source_GetCurTime(input, &now), 1u);
    ORVA_TIME frames{};
    const ORVA_CINFO format = cinfo(ORVA_SFMT_S16, kCentre, kRecordingRate);
    // GetCurTime may answer in any unit, so it is converted to frames with the recording's own
    // format before the comparison.
    ASSERT_EQ(ORVA_Time_Cvt(&format, &now, ORVA_TIME_FRAMES, &frames), 1u);
    EXPECT_EQ(frames.value, double(half));

    run_until_stopped(input);
    // The second half, then silence.
    const size_t rest = expected.size() - half;
    for (size_t i = 0; i < rest; ++i) ASSERT_EQ(block[i], expected[half + i]) << "frame " << i;
    expect_silence_or_untouched(block, rest);
    uint32_t eof = 0;
    // After stopping at the end, IsEof reports 1.
    ASSERT_EQ(ORVA_Source_IsEof(input, &eof), 1u);
    EXPECT_EQ(eof, 1u);
    ORVA_CloseHandle(input);
}

TEST_F(DecoderInput, PlayingAgainStartsTheDecoderOverFromTheStreamStart) {
    const Bytes file = read_file(recording("AM"));
    const std::vector<float> expected = recording_samples(file);
    // Room for two whole passes and the silence between them.
    std::vector<float> block(expected.size() * 2 + 2000, 7.0f);
    add_output(block);
    ORVA_HANDLE input = load_stream(file, nullptr);
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, input), 1u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    run_until_stopped(input);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    run_until_stopped(input);
    // Both passes hold the recording whole; the second starts after the
    // silence that ended the first pass's last cycle.
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(block[i], expected[i]) << "frame " << i;
    // The second pass is searched for anywhere after the first, since the padding between passes
    // depends on where the first pass's last cycle ended.
    bool found = false;
    for (size_t at = expected.size(); !found && at + expected.size() <= block.size(); ++at)
        found = std::equal(expected.begin(), expected.end(), block.begin() + long(at));
    EXPECT_TRUE(found);
    ORVA_CloseHandle(input);
}

TEST_F(DecoderInput, AFileNoDecoderDescribesFailsWith25AndMakesNothing) {
    // Bytes that no registered decoder recognises.
    const Bytes garbage(4096, 0x5A);
    bool closed = false;
    BytesStream* stream = BytesStream::make(ins, garbage, &closed);
    ORVA_HANDLE input = reinterpret_cast<ORVA_HANDLE>(uintptr_t(1));
    EXPECT_EQ(ORVA_Input_LoadByStream(ins, &stream->stream, &input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_NO_OPERATION);
    EXPECT_FALSE(closed);  // still the caller's
    // The failed load left the stream with the caller, so the test closes it itself.
    ORVA_CloseHandle(&stream->stream);

    const WideString missing = wide(std::filesystem::current_path() / "lingpak" / "no-such-word.wav");
    // A path that does not exist fails with the same ORVA_ERROR_NO_OPERATION as a file no decoder
    // describes.
    EXPECT_EQ(ORVA_Input_LoadByPath(ins, missing.c_str(), &input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_NO_OPERATION);
}

TEST_F(DecoderInput, ArgumentsAreChecked) {
    ORVA_HANDLE input = nullptr;
    const WideString path = wide(recording("AM"));
    // A null instance, path or out pointer each fails with ORVA_ERROR_INVALID_ARGUMENT.
    EXPECT_EQ(ORVA_Input_LoadByPath(nullptr, path.c_str(), &input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(ORVA_Input_LoadByPath(ins, nullptr, &input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(ORVA_Input_LoadByPath(ins, path.c_str(), nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_INVALID_ARGUMENT);
    // A handle of another kind where a stream, sound or decoder belongs.
    EXPECT_EQ(ORVA_Input_LoadByStream(ins, reinterpret_cast<ORVA_STREAM*>(engine), &input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_WRONG_KIND);
    EXPECT_EQ(ORVA_Input_LoadBySound(ins, reinterpret_cast<ORVA_SOUND*>(engine), &input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_WRONG_KIND);
    // With no file record, the argument check answers before the decoder's kind is looked at: the
    // engine passed as a decoder still yields ORVA_ERROR_INVALID_ARGUMENT.
    EXPECT_EQ(ORVA_Input_LoadByDecoder(ins, engine, nullptr, nullptr, &input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_INVALID_ARGUMENT);
    ORVA_FILEPARAM file{};
    file.Flags = ORVA_FILEPARAM_PATH;
    file.Path = path.c_str();
    // With a file record present, the engine handle is rejected as a decoder of the wrong kind.
    EXPECT_EQ(ORVA_Input_LoadByDecoder(ins, engine, &file, nullptr, &input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_WRONG_KIND);
    // None of the failing calls wrote a handle.
    EXPECT_EQ(input, nullptr);
}

TEST_F(DecoderInput, TheStreamIsTheInputsOnceLoadedEvenWhenPlayFails) {
    bool closed = false;
    ORVA_HANDLE input = load_stream(read_file(recording("AM")), &closed);
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, input), 1u);
    EXPECT_EQ(ORVA_Input_Play(input, nullptr), 0u);  // no started output
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_NO_STARTED_OUTPUT);
    // The failed play does not close the stream; only closing the input does.
    EXPECT_FALSE(closed);
    ORVA_CloseHandle(input);
    EXPECT_TRUE(closed);
}

TEST_F(DecoderInput, TheInputKeepsItsOwnCopyOfThePath) {
    const std::vector<float> expected = recording_samples(read_file(recording("AM")));
    std::vector<float> block(expected.size() + 1000, 7.0f);
    add_output(block);
    WideString path = wide(recording("AM"));
    ORVA_HANDLE input = nullptr;
    ASSERT_EQ(ORVA_Input_LoadByPath(ins, path.c_str(), &input), 1u);
    // The caller's string may change or go away once the input exists.
    std::fill(path.begin(), path.end(), ORVA_WCHAR('x'));
    path.clear();
    path.shrink_to_fit();
    ASSERT_EQ(ORVA_Engine_AddSource(engine, input), 1u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u) << ORVA_GetLastError();
    run_until_stopped(input);
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(block[i], expected[i]) << "frame " << i;
    ORVA_CloseHandle(input);
}

// A sound parsed by the host: the input plays the sound's path with a
// decoder of the sound's module, and closes the sound unless it is kept.
TEST_F(DecoderInput, ASoundIsPlayedFromItsPathAndClosedUnlessKept) {
    const WideString path = wide(recording("AM"));
    const std::vector<float> expected = recording_samples(read_file(recording("AM")));
    // The same path runs twice. When owned, closing the input closes the sound; when kept through
    // ORVA_Sound_ReadOnly, the sound outlives the input.
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept" : "owned");
        ORVA_SONG_PARSE request{};
        request.Instance = ins;
        request.Path = path.c_str();
        request.TagReadOrder = ORVA_TAG_READ_NONE;
        // The host parses the file into an array of sounds. The first sound is taken and the array
        // closed, which leaves that sound to this test.
        ASSERT_EQ(ORVA_Ins_ParseSong(&request), 1u);
        ORVA_SOUND* sound = nullptr;
        ASSERT_EQ(ORVA_Array_Get(request.Sounds, 0, &sound), 1u);
        ORVA_CloseHandle(request.Sounds);
        if (kept) ORVA_Sound_ReadOnly(sound, 1);

        std::vector<float> block(expected.size() + 1000, 7.0f);
        // Each pass gets its own block and output, both closed at the end of the pass.
        ORVA_HANDLE output = add_output(block);
        ORVA_HANDLE input = nullptr;
        ASSERT_EQ(ORVA_Input_LoadBySound(ins, sound, &input), 1u) << ORVA_GetLastError();
        ASSERT_EQ(ORVA_Engine_AddSource(engine, input), 1u);
        ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
        run_until_stopped(input);
        for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(block[i], expected[i]) << "frame " << i;
        ORVA_CloseHandle(input);
        ORVA_CloseHandle(output);
        if (kept) {
            uint32_t size = 0;
            EXPECT_EQ(ORVA_Sound_GetSize(sound, &size), 1u);  // still alive
            // A kept sound is still the caller's to close.
            ORVA_CloseHandle(sound);
        }
    }
}

// A decoder the host made, given a file record: the file is described by
// that decoder and played by it.
TEST_F(DecoderInput, ADecoderOfTheHostDescribesAndPlaysTheRecord) {
    const WideString path = wide(recording("AM"));
    const std::vector<float> expected = recording_samples(read_file(recording("AM")));
    ORVA_SONG_PARSE request{};
    request.Instance = ins;
    request.Path = path.c_str();
    request.TagReadOrder = ORVA_TAG_READ_NONE;
    ASSERT_EQ(ORVA_Ins_ParseSong(&request), 1u);
    ORVA_SOUND* sound = nullptr;
    ASSERT_EQ(ORVA_Array_Get(request.Sounds, 0, &sound), 1u);
    ORVA_CloseHandle(request.Sounds);
    ORVA_GUID coder{};
    // The decoder is made from the coder GUID of a sound parsed from the same file, so it can read
    // that file; the sound itself is closed at once.
    ASSERT_EQ(ORVA_Sound_GetCoderGUID(sound, &coder), 1u);
    ORVA_CloseHandle(sound);
    ORVA_HANDLE decoder = nullptr;
    ASSERT_EQ(ORVA_Ins_CreateObject(ins, &coder, &decoder), 1u);

    std::vector<float> block(expected.size() + 1000, 7.0f);
    add_output(block);
    ORVA_FILEPARAM file{};
    file.Flags = ORVA_FILEPARAM_PATH;
    file.Path = path.c_str();
    ORVA_HANDLE input = nullptr;
    // No sound is passed, so the file is described by this decoder alone.
    ASSERT_EQ(ORVA_Input_LoadByDecoder(ins, decoder, &file, nullptr, &input), 1u) << ORVA_GetLastError();
    ORVA_CINFO format{};
    ASSERT_EQ(ORVA_Input_GetChannelFormat(input, &format), 1u);
    EXPECT_EQ(format.mode, kCentre);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, input), 1u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    run_until_stopped(input);
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(block[i], expected[i]) << "frame " << i;
    ORVA_CloseHandle(input);  // closes the decoder too (ASan would see it leak)
}

// Before it plays, an input asks its decoder for the duration whether the
// decoder is open or not; the sound's duration answers only when the
// decoder tells none.
TEST_F(DecoderInput, DurationComesFromTheDecoderBeforeTheSound) {
    // The sound's length of 500 frames answers only when the decoder gives none. The decoder's
    // answer, a position whose second time is 12345 frames, wins whenever it is present. With
    // neither, GetDuration fails with ORVA_ERROR_NO_OPERATION.
    const ORVA_TIME sound_length{ORVA_TIME_FRAMES, 0, 500.0};
    const ORVA_POSITION known{{ORVA_TIME_FRAMES, 0, 0.0}, {ORVA_TIME_FRAMES, 0, 12345.0}};
    const ORVA_POSITION unknown{};
    const struct {
        const char* name;
        const ORVA_POSITION* decoder_answer;
        bool sound_has_length;
        uint32_t result;
        double frames;
    } cases[] = {
        {"the decoder knows, the sound does not", &known, false, 1, 12345.0},
        {"the decoder knows, the sound too", &known, true, 1, 12345.0},
        {"the decoder tells no length", &unknown, true, 1, 500.0},
        {"the decoder has no position", nullptr, true, 1, 500.0},
        {"nobody knows", nullptr, false, 0, 0.0},
    };
    const ORVA_CINFO format = cinfo(ORVA_SFMT_S16, kCentre, kRecordingRate);
    const WideString path = wide(recording("AM"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scripted::Decoder decoder = scripted::make_decoder(ins);
        decoder.script.answer[17] = scripted::to_word(c.decoder_answer);  // GetCurPos
        // The decoder reports itself not open, so each case checks that the duration is asked for
        // all the same.
        decoder.script.answer[18] = 0;                                    // IsOpen: not open
        ORVA_SOUND* sound = nullptr;
        ASSERT_EQ(ORVA_Sound_Create(ins, 0, &sound), 1u);
        ASSERT_EQ(ORVA_Sound_SetChannelInfo(sound, &format), 1u);
        if (c.sound_has_length) ASSERT_EQ(ORVA_Sound_SetDuration(sound, &sound_length), 1u);
        ORVA_FILEPARAM file{};
        file.Flags = ORVA_FILEPARAM_PATH;
        file.Path = path.c_str();
        ORVA_HANDLE input = nullptr;
        ASSERT_EQ(ORVA_Input_LoadByDecoder(ins, &decoder.object, &file, sound, &input), 1u) << ORVA_GetLastError();

        ORVA_TIME duration{};
        // This clears the last error, so a failing case sees only what GetDuration set.
        ORVA_SetLastError(0);
        EXPECT_EQ(ORVA_Input_GetDuration(input, &duration), c.result);
        if (c.result) {
            EXPECT_EQ(duration.unit, ORVA_TIME_FRAMES);
            EXPECT_EQ(duration.value, c.frames);
        } else {
            EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_NO_OPERATION);
        }
        ORVA_CloseHandle(input);  // closes the sound; the decoder lives on this stack
    }
}

}  // namespace

namespace {

using namespace source_test;

// Uses the DecoderSourceTest fixture as it is, with no extra helpers.
class CachedInput : public DecoderSourceTest {};

TEST_F(CachedInput, AWholeRecordingIsDecodedIntoMemoryAndPlaysFromThere) {
    const std::vector<float> expected = recording_samples(read_file(recording("AM")));
    std::vector<float> block(expected.size() + 1000, 7.0f);
    add_static_output(block, kCentre, kRecordingRate);
    const WideString path = wide(recording("AM"));
    ORVA_HANDLE input = nullptr;
    // The recording is decoded into memory by this call, so the duration in frames is known before
    // any play.
    ASSERT_EQ(ORVA_Input_LoadByCacheStream(ins, path.c_str(), &input), 1u) << ORVA_GetLastError();
    ORVA_TIME duration{};
    ASSERT_EQ(ORVA_Input_GetDuration(input, &duration), 1u);
    EXPECT_EQ(duration.unit, ORVA_TIME_FRAMES);
    EXPECT_EQ(duration.value, double(expected.size()));
    ASSERT_EQ(ORVA_Engine_AddSource(engine, input), 1u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    run_until_stopped(input);
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(block[i], expected[i]) << "frame " << i;
    ORVA_CloseHandle(input);

    const WideString missing = wide(std::filesystem::current_path() / "lingpak" / "no-such-word.wav");
    // A missing file fails the cached load with ORVA_ERROR_NO_OPERATION, as it does for the stream
    // and path loaders.
    EXPECT_EQ(ORVA_Input_LoadByCacheStream(ins, missing.c_str(), &input), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_NO_OPERATION);
}

}  // namespace

namespace {

using namespace source_test;

// A decoder module registered by the test that describes any file as one
// second of mono F32 and then never delivers a frame nor reports its end.
namespace stuck {

// The GUID the module registers under, which it also tags on each sound it describes.
const ORVA_GUID kGuid{0x57C0C000, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
// Filled by get_main, then handed out by pointer from the module and from each object.
ORVA_MODULE_DESCRIPTOR g_descriptor{};
ORVA_MODULE_MAIN g_main{};
// Counts Decode calls, so the test can see how many times caching tried.
int g_decodes = 0;

// ops comes first, so the handle that create returns is both the decoder object and this record,
// and the callbacks cast it back.
struct Decoder {
    ORVA_DECODER_OBJECT ops;
    ORVA_CINFO cinfo;
    ORVA_POSITION where;
};

// zero serves as IsEof, so the end is never reported; one serves as IsOpen.
uint32_t ORVA_CALLBACK zero(ORVA_HANDLE) { return 0; }
uint32_t ORVA_CALLBACK one(ORVA_HANDLE) { return 1; }
uint32_t ORVA_CALLBACK flags(ORVA_HANDLE) { return 0x02u | 0x04u | 0x10u; }
uint32_t ORVA_CALLBACK supports(ORVA_HANDLE, const ORVA_FILEPARAM*) { return 1; }
// Describes any file as one sound of mono F32 at 8000 Hz, tagged with kGuid. A negative result
// from PushBottom counts as a failure.
uint32_t ORVA_CALLBACK describe(ORVA_HANDLE o, const ORVA_FILEPARAM*, uint32_t, ORVA_ARRAY* sounds) {
    ORVA_SOUND* sound = nullptr;
    if (!ORVA_Sound_Create(static_cast<Decoder*>(o)->ops.Header.Header.Owner, 0, &sound)) return 0;
    const ORVA_CINFO cinfo{ORVA_SFMT_F32, 0x01000004u, 8000.0f};
    ORVA_Sound_SetChannelInfo(sound, &cinfo);
    ORVA_Sound_SetCoderGUID(sound, &kGuid);
    return ORVA_Array_PushBottom(sounds, &sound) >= 0 ? 1 : 0;
}
uint32_t ORVA_CALLBACK startup(ORVA_HANDLE, const ORVA_FILEPARAM*, ORVA_HANDLE) { return 1; }
// Delivers nothing on every call: it returns 0 and writes no bytes.
uint32_t ORVA_CALLBACK decode(ORVA_HANDLE, void*, uint32_t) {
    ++g_decodes;
    return 0;
}
uint32_t ORVA_CALLBACK terminate(ORVA_HANDLE, uint32_t) { return 1; }
const ORVA_POSITION* ORVA_CALLBACK position(ORVA_HANDLE o) { return &static_cast<Decoder*>(o)->where; }
const ORVA_CINFO* ORVA_CALLBACK channel_info(ORVA_HANDLE o) { return &static_cast<Decoder*>(o)->cinfo; }
const ORVA_MODULE_DESCRIPTOR* ORVA_CALLBACK info(ORVA_HANDLE) { return &g_descriptor; }
// Frees through the owning instance, the same one that allocated the record in create.
void ORVA_CALLBACK close(ORVA_HANDLE o) { static_cast<Decoder*>(o)->ops.Header.Header.Owner->Free(o); }

// Calloc zeroes the record, so where and any ops not set below start empty; the format matches the
// one describe gives.
ORVA_HANDLE ORVA_CALLBACK create(ORVA_MODULE_MAIN* main, ORVA_INSTANCE* instance) {
    auto* d = static_cast<Decoder*>(instance->Calloc(1, sizeof(Decoder)));
    d->ops.Header.Header = ORVA_HANDLE_HEADER{close, ORVA_KIND_DECODER, instance};
    d->ops.Header.GetModuleInfo = info;
    d->ops.Header.Main = main;
    d->ops.GetFlags = flags;
    d->ops.IsSupport = supports;
    d->ops.DecodeInfo = describe;
    d->ops.Startup = startup;
    d->ops.Decode = decode;
    d->ops.Terminate = terminate;
    d->ops.IsEof = zero;
    d->ops.IsOpen = one;
    d->ops.GetCurPos = position;
    d->ops.GetChannelInfo = channel_info;
    d->cinfo = ORVA_CINFO{ORVA_SFMT_F32, 0x01000004u, 8000.0f};
    return d;
}
const ORVA_MODULE_DESCRIPTOR* ORVA_CALLBACK main_info(ORVA_MODULE_MAIN*) { return &g_descriptor; }
// The descriptor and main table are filled on each call, before registration reads them.
ORVA_MODULE_MAIN* ORVA_CALL get_main() {
    g_descriptor.Type = ORVA_MODULE_DECODER;
    g_descriptor.Guid = kGuid;
    g_main.GetInfo = main_info;
    g_main.CreateObject = create;
    return &g_main;
}

}  // namespace stuck

class StuckDecoder : public mixer_test::MixerTest {};

TEST_F(StuckDecoder, CachingEndsWhenTheDecoderDeliversNothing) {
    ORVA_GUID guid{};
    ORVA_MODULE_RECORD* record = nullptr;
    // Registration reports the module's GUID and a record; neither is used after this point.
    ASSERT_EQ(ORVA_Ins_RegisterModule(ins, stuck::get_main, &guid, &record), 1u) << ORVA_GetLastError();
    stuck::g_decodes = 0;
    // The stuck module accepts any path, since its IsSupport ignores the file record.
    const WideString path = wide(std::filesystem::current_path() / "any-file.wav");
    ORVA_HANDLE input = nullptr;
    // Nothing was decoded, so there is nothing to play; but the call returns.
    EXPECT_EQ(ORVA_Input_LoadByCacheStream(ins, path.c_str(), &input), 0u);
    // Caching stops after the first Decode that delivers nothing, instead of calling it again.
    EXPECT_EQ(stuck::g_decodes, 1);
    EXPECT_EQ(input, nullptr);
}

}  // namespace
