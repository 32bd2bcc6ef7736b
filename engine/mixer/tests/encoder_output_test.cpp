// Outputs into an encoder: tp_encoder.dll writes the frames it is given
// unchanged into the target, so the target holds exactly what was mixed.
#include <cstring>

#include "mixer/tests/file_stream_fixture.h"

namespace {

using namespace source_test;
using mixer_test::cinfo;
using mixer_test::kStereo;

// Class id that new_encoder passes to ORVA_Ins_CreateObject; the plugin loaded in SetUp is
// expected to provide an object under it.
const ORVA_GUID kRawEncoder{0xE4C0DE01, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};

class EncoderOutput : public mixer_test::MixerTest {
protected:
    // Every test loads tp_encoder.dll from the current working directory. A failed load aborts the
    // test and prints the last error.
    void SetUp() override {
        MixerTest::SetUp();
        const WideString path = wide(std::filesystem::current_path() / "tp_encoder.dll");
        ORVA_PLUGIN* plugin = nullptr;
        ASSERT_EQ(ORVA_Ins_LoadPlugin(ins, path.c_str(), &plugin), 1u) << ORVA_GetLastError();
    }

    // Each call makes a new encoder object; a failed creation is recorded as a test failure and
    // returns null.
    ORVA_HANDLE new_encoder() {
        ORVA_HANDLE encoder = nullptr;
        EXPECT_EQ(ORVA_Ins_CreateObject(ins, &kRawEncoder, &encoder), 1u);
        return encoder;
    }

    // The sound's channel info sets the format the output hands to the encoder, as the first test
    // checks with S16.
    ORVA_SOUND* target_sound(const ORVA_CINFO& format) {
        ORVA_SOUND* sound = nullptr;
        EXPECT_EQ(ORVA_Sound_Create(ins, 0, &sound), 1u);
        EXPECT_EQ(ORVA_Sound_SetChannelInfo(sound, &format), 1u);
        return sound;
    }

    uint32_t status_of(ORVA_HANDLE source) {
        uint32_t status = 0;
        ORVA_Source_GetStatus(source, &status);
        return status;
    }

    // Plays `samples` (stereo F32 at 8000 Hz) to its end into the output.
    void play_through(ORVA_HANDLE output, const std::vector<float>& samples) {
        ASSERT_EQ(ORVA_Engine_AddSource(engine, output), 1u);
        ASSERT_EQ(ORVA_Output_Startup(output), 1u) << ORVA_GetLastError();
        ORVA_HANDLE input = add_static_input(samples, kStereo, 8000.0f);
        ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
        // Allows up to 100 cycles for the input to end. An ASSERT failure returns from this helper
        // early, so the later steps are skipped.
        for (int i = 0; i < 100 && status_of(input) != ORVA_SOURCE_STOPPED; ++i) cycle();
        EXPECT_EQ(status_of(input), ORVA_SOURCE_STOPPED);
        // The input is closed here, so callers see only what reached the output.
        ORVA_CloseHandle(input);
    }
};

// Stereo-only ramp of frames × 2 floats that climbs from -0.5 and wraps every 500 samples.
std::vector<float> ramp(size_t frames) {
    std::vector<float> out(frames * 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = float(i % 500) / 500.0f - 0.5f;
    return out;
}

TEST_F(EncoderOutput, TheEncoderGetsTheMixInTheSoundsFormat) {
    const ORVA_CINFO format = cinfo(ORVA_SFMT_S16, kStereo, 8000.0f);
    ORVA_SOUND* sound = target_sound(format);
    bool closed = false;
    // Empty in-memory stream that sets closed when it is closed; the output reaches it through the
    // file record's Stream field.
    BytesStream* stream = BytesStream::make(ins, {}, &closed);
    ORVA_FILEPARAM file{};
    file.Flags = ORVA_FILEPARAM_STREAM;
    file.Stream = &stream->stream;
    ORVA_HANDLE output = nullptr;
    // The encoder goes straight from new_encoder into the output, which takes it over, as the
    // close at the end shows.
    ASSERT_EQ(ORVA_Output_CreateByEncoder(ins, new_encoder(), &file, sound, 0, &output), 1u) << ORVA_GetLastError();
    ORVA_CINFO got{};
    ASSERT_EQ(ORVA_Output_GetChannelFormat(output, &got), 1u);
    EXPECT_EQ(got.sfmt, ORVA_SFMT_S16);
    EXPECT_EQ(got.mode, kStereo);

    const std::vector<float> samples = ramp(1200);
    play_through(output, samples);
    ORVA_TIME now{};
    ASSERT_EQ(ORVA_Source_GetCurTime(output, &now), 1u);
    // S16 stereo is 4 bytes per frame, so the output's current time times 4 must equal the bytes
    // written.
    EXPECT_EQ(now.value * 4, double(stream->bytes.size()));

    // The engine's own conversion of the samples to 16 bits.
    std::vector<int16_t> expected(samples.size());
    // 1200 stereo frames give 2400 samples. They are converted with the engine's own F32-to-S16
    // routine, so the expected bytes follow the same rounding as the mix.
    ASSERT_EQ(ORVA_Cvt_ASCAnyToAny2(ORVA_SFMT_F32, samples.data(), ORVA_SFMT_S16, expected.data(),
                                    uint32_t(samples.size()), nullptr), 1u);
    ASSERT_GE(stream->bytes.size(), expected.size() * 2);
    EXPECT_EQ(std::memcmp(stream->bytes.data(), expected.data(), expected.size() * 2), 0);
    // Bytes past the first 4800 come from cycles after the input ended and must be silence.
    for (size_t i = expected.size() * 2; i < stream->bytes.size(); ++i) ASSERT_EQ(stream->bytes[i], 0) << i;

    ASSERT_EQ(ORVA_Output_Terminate(output), 1u);
    // Terminate alone leaves the stream open.
    EXPECT_FALSE(closed);
    ORVA_CloseHandle(output);  // encoder, sound and stream with it
    EXPECT_TRUE(closed);
}

TEST_F(EncoderOutput, WithoutARecordTheSoundsPathIsWritten) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    // The file name carries gtest's random seed so that separate runs do not collide in the temp
    // folder.
    const std::filesystem::path target = folder / ("encoder-output-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".raw");
    const WideString path = wide(target);
    ORVA_SOUND* sound = target_sound(cinfo(ORVA_SFMT_F32, kStereo, 8000.0f));
    // The length passed counts the terminating zero.
    ASSERT_EQ(ORVA_Sound_SetPath(sound, path.c_str(), uint32_t(path.size() + 1)), 1u);
    ORVA_HANDLE encoder = new_encoder();
    ORVA_HANDLE output = nullptr;
    // A null file record makes the encoder write to the sound's path instead.
    ASSERT_EQ(ORVA_Output_CreateByEncoder(ins, encoder, nullptr, sound, 0, &output), 1u);
    const std::vector<float> samples = ramp(300);
    play_through(output, samples);
    ASSERT_EQ(ORVA_Output_Terminate(output), 1u);  // the encoder closes its file
    const Bytes written = read_file(target);
    ASSERT_GE(written.size(), samples.size() * 4);
    // F32 passes through unchanged, so the first 300 × 2 × 4 = 2400 bytes must equal the samples'
    // memory.
    EXPECT_EQ(std::memcmp(written.data(), samples.data(), samples.size() * 4), 0);
    ORVA_CloseHandle(output);
    std::filesystem::remove(target);
}

TEST_F(EncoderOutput, AnEncoderAtItsEndTakesNoMore) {
    ORVA_SOUND* sound = target_sound(cinfo(ORVA_SFMT_F32, kStereo, 8000.0f));
    BytesStream* stream = BytesStream::make(ins, {}, nullptr);
    ORVA_FILEPARAM file{};
    file.Flags = ORVA_FILEPARAM_STREAM;
    file.Stream = &stream->stream;
    ORVA_HANDLE encoder = new_encoder();
    // With parameter 1 set to 250, the encoder is expected to accept 250 frames and no more.
    ASSERT_EQ(ORVA_Encoder_SetParam(encoder, 1, 250), 1u);
    ORVA_HANDLE output = nullptr;
    ASSERT_EQ(ORVA_Output_CreateByEncoder(ins, encoder, &file, sound, 0, &output), 1u);
    play_through(output, ramp(1000));
    // 250 F32 stereo frames are 250 × 8 = 2000 bytes, out of the 8000 offered by ramp(1000).
    EXPECT_EQ(stream->bytes.size(), 250u * 8u);
    uint32_t eof = 0;
    ASSERT_EQ(ORVA_Source_IsEof(output, &eof), 1u);
    // Once the encoder takes no more, the output reports end of file.
    EXPECT_EQ(eof, 1u);
    ORVA_CloseHandle(output);
}

TEST_F(EncoderOutput, ArgumentsAreCheckedAndNothingIsTakenOnFailure) {
    ORVA_SOUND* sound = target_sound(cinfo(ORVA_SFMT_F32, kStereo, 8000.0f));
    ORVA_HANDLE encoder = new_encoder();
    ORVA_HANDLE output = nullptr;
    // A null sound gives INVALID_ARGUMENT. An engine handle passed as the encoder or as the sound
    // gives WRONG_KIND.
    EXPECT_EQ(ORVA_Output_CreateByEncoder(ins, encoder, nullptr, nullptr, 0, &output), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(ORVA_Output_CreateByEncoder(ins, engine, nullptr, sound, 0, &output), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_WRONG_KIND);
    EXPECT_EQ(ORVA_Output_CreateByEncoder(ins, encoder, nullptr, reinterpret_cast<ORVA_SOUND*>(engine), 0, &output), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_WRONG_KIND);
    // No record and a sound without a path: nowhere to write.
    EXPECT_EQ(ORVA_Output_CreateByEncoder(ins, encoder, nullptr, sound, 0, &output), 0u);
    EXPECT_EQ(ORVA_GetLastError(), ORVA_ERROR_INVALID_ARGUMENT);
    // output stays null after every failure.
    EXPECT_EQ(output, nullptr);
    // Still the caller's (ASan would report them freed or leaked otherwise).
    ORVA_CloseHandle(encoder);
    ORVA_CloseHandle(sound);
}

}  // namespace
