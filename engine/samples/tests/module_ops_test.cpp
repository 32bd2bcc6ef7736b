// The ORVA_Decoder_, ORVA_Encoder_, ORVA_Device_ and ORVA_DSP_ exports over
// scripted objects: handle and argument checks, forwarding, copying.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "samples/tests/scripted_objects.h"

using namespace scripted;

namespace {

// Each check seeds the last error with this value, so any change proves an export wrote one.
constexpr uint32_t kUntouched = 0xC0FFEEu;  // a last error no export sets

// One named export call with every argument but the handle already bound, so a single list can be
// run against many handles.
struct Call {
    std::string name;
    std::function<uint32_t(ORVA_HANDLE)> call;
};

// Each test gets a fresh engine instance and one scripted object of each family built from it.
// TearDown closes the instance after every test, so no state carries over between tests.
class ModuleOpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ins = ORVA_Initialize(0);
        // ASSERT in SetUp ends the test before the make_ calls when there is no instance.
        ASSERT_NE(ins, nullptr);
        decoder = make_decoder(ins);
        encoder = make_encoder(ins);
        device = make_device(ins);
        dsp = make_dsp(ins);
    }
    void TearDown() override { ORVA_CloseHandle(ins); }

    // Seeds the last error before a call whose success or handled failure must leave it unchanged.
    static void untouched() { ORVA_SetLastError(kUntouched); }

    ORVA_INSTANCE* ins = nullptr;
    Decoder decoder;
    Encoder encoder;
    Device device;
    Dsp dsp;
    // Out-word and buffer that the call lists capture by pointer; they live as long as the fixture
    // does.
    uint32_t word = 0;
    uint8_t frames[64] = {};
};

// Every export of the four families with arguments that would pass.
std::vector<Call> decoder_calls(uint32_t* word, void* buffer) {
    // Static, so the pointers captured by the returned lambdas stay valid after this function
    // returns; every test that builds the list shares these records.
    static ORVA_FILEPARAM file{};
    static ORVA_TIME time{};
    static ORVA_FILE_DESCRIPTION description{};
    static ORVA_POSITION position{};
    static ORVA_CINFO cinfo{};
    static int sound = 0;
    // An int's address cast to the array type, so the array argument is non-null; a null array is
    // refused, as the missing-argument test expects.
    auto* array = reinterpret_cast<ORVA_ARRAY*>(&sound);
    // The lambdas capture word and buffer by value, which copies the pointers rather than
    // references to the parameters, so the calls remain usable after the function returns.
    return {
        {"GetFileDescribeNums", [=](ORVA_HANDLE h) { return ORVA_Decoder_GetFileDescribeNums(h, word); }},
        {"GetFileDescribe", [=](ORVA_HANDLE h) { return ORVA_Decoder_GetFileDescribe(h, 0, &description); }},
        {"GetFlags", [=](ORVA_HANDLE h) { return ORVA_Decoder_GetFlags(h, word); }},
        {"IsSupport", [=](ORVA_HANDLE h) { return ORVA_Decoder_IsSupport(h, &file, word); }},
        {"Seek", [=](ORVA_HANDLE h) { return ORVA_Decoder_Seek(h, &time); }},
        {"DecodeInfo", [=](ORVA_HANDLE h) { return ORVA_Decoder_DecodeInfo(h, &file, 2, array); }},
        {"Startup", [=](ORVA_HANDLE h) { return ORVA_Decoder_Startup(h, &file, &sound); }},
        {"Decode", [=](ORVA_HANDLE h) { return ORVA_Decoder_Decode(h, buffer, 4, word); }},
        {"Terminate", [=](ORVA_HANDLE h) { return ORVA_Decoder_Terminate(h, 1); }},
        {"IsEof", [=](ORVA_HANDLE h) { return ORVA_Decoder_IsEof(h, word); }},
        {"GetCurPos", [=](ORVA_HANDLE h) { return ORVA_Decoder_GetCurPos(h, &position); }},
        {"IsOpen", [=](ORVA_HANDLE h) { return ORVA_Decoder_IsOpen(h, word); }},
        {"GetChannelInfo", [=](ORVA_HANDLE h) { return ORVA_Decoder_GetChannelInfo(h, &cinfo); }},
        {"GetParam", [=](ORVA_HANDLE h) { return ORVA_Decoder_GetParam(h, 1, 2); }},
        {"SetParam", [=](ORVA_HANDLE h) { return ORVA_Decoder_SetParam(h, 1, 2); }},
    };
}

std::vector<Call> encoder_calls(uint32_t* word, void* buffer) {
    static ORVA_FILEPARAM file{};
    static ORVA_FILE_DESCRIPTION description{};
    static ORVA_POSITION position{};
    static ORVA_CINFO cinfo{};
    // CreateTag writes the handle it gets into this static.
    static ORVA_HANDLE tag = nullptr;
    // Startup gets a nonzero value and Seek gets 3, because the argument checks refuse 0 for both.
    return {
        {"GetFileDescribeNums", [=](ORVA_HANDLE h) { return ORVA_Encoder_GetFileDescribeNums(h, word); }},
        {"GetFileDescribe", [=](ORVA_HANDLE h) { return ORVA_Encoder_GetFileDescribe(h, 0, &description); }},
        {"CreateTag", [=](ORVA_HANDLE h) { return ORVA_Encoder_CreateTag(h, &tag); }},
        {"Startup", [=](ORVA_HANDLE h) { return ORVA_Encoder_Startup(h, &file, 5); }},
        {"Encode", [=](ORVA_HANDLE h) { return ORVA_Encoder_Encode(h, buffer, 4, word); }},
        {"Terminate", [=](ORVA_HANDLE h) { return ORVA_Encoder_Terminate(h); }},
        {"SetParam", [=](ORVA_HANDLE h) { return ORVA_Encoder_SetParam(h, 1, 2); }},
        {"GetParam", [=](ORVA_HANDLE h) { return ORVA_Encoder_GetParam(h, 1, 2); }},
        {"GetChannelInfo", [=](ORVA_HANDLE h) { return ORVA_Encoder_GetChannelInfo(h, &cinfo); }},
        {"GetCurPos", [=](ORVA_HANDLE h) { return ORVA_Encoder_GetCurPos(h, &position); }},
        {"IsOpen", [=](ORVA_HANDLE h) { return ORVA_Encoder_IsOpen(h, word); }},
        {"IsEof", [=](ORVA_HANDLE h) { return ORVA_Encoder_IsEof(h, word); }},
        {"GetFlags", [=](ORVA_HANDLE h) { return ORVA_Encoder_GetFlags(h, word); }},
        {"Seek", [=](ORVA_HANDLE h) { return ORVA_Encoder_Seek(h, 3); }},
    };
}

std::vector<Call> device_calls(uint32_t* word, void* buffer) {
    static ORVA_DEVICE_DESCRIPTION description{};
    static ORVA_DEVICE_SETTING setting{};
    static ORVA_CINFO cinfo{};
    static ORVA_TIME time{};
    // The buffer call uses a count of 4, since a count of 0 is refused before the module is
    // reached.
    return {
        {"GetDeviceNums", [=](ORVA_HANDLE h) { return ORVA_Device_GetDeviceNums(h, word); }},
        {"GetDevice", [=](ORVA_HANDLE h) { return ORVA_Device_GetDevice(h, 0, &description); }},
        {"IsOpen", [=](ORVA_HANDLE h) { return ORVA_Device_IsOpen(h, word); }},
        {"Startup", [=](ORVA_HANDLE h) { return ORVA_Device_Startup(h, &setting); }},
        {"Terminate", [=](ORVA_HANDLE h) { return ORVA_Device_Terminate(h, 1); }},
        {"GetChannelInfo", [=](ORVA_HANDLE h) { return ORVA_Device_GetChannelInfo(h, &cinfo); }},
        {"GetCurTime", [=](ORVA_HANDLE h) { return ORVA_Device_GetCurTime(h, &time); }},
        {"Process", [=](ORVA_HANDLE h) { return ORVA_Device_Process(h, buffer, 4, word); }},
    };
}

std::vector<Call> dsp_calls(uint32_t* word) {
    static float coefficient = 0.0f;
    static int frames = 0;
    // Non-null frame buffer pointer for Process; a null one is refused.
    auto* fb = reinterpret_cast<ORVA_FRAMEBUFFER*>(&frames);
    // Process gets a null second pointer, which the checks accept; the activity test passes one
    // too and still reaches the module.
    return {
        {"Process", [=](ORVA_HANDLE h) { return ORVA_DSP_Process(h, fb, nullptr); }},
        {"SetParam", [=](ORVA_HANDLE h) { return ORVA_DSP_SetParam(h, 1, 2); }},
        {"GetParam", [=](ORVA_HANDLE h) { return ORVA_DSP_GetParam(h, 1, 2); }},
        {"Reset", [=](ORVA_HANDLE h) { return ORVA_DSP_Reset(h); }},
        {"Active", [=](ORVA_HANDLE h) { return ORVA_DSP_Active(h, 1); }},
        {"IsActive", [=](ORVA_HANDLE h) { return ORVA_DSP_IsActive(h, word); }},
        {"SetCoeff", [=](ORVA_HANDLE h) { return ORVA_DSP_SetCoeff(h, 1.0f); }},
        {"GetCoeff", [=](ORVA_HANDLE h) { return ORVA_DSP_GetCoeff(h, &coefficient); }},
    };
}

// Runs every call against a handle that must be refused, expecting the
// given last error and no operation reached.
void expect_refused(const std::vector<Call>& calls, ORVA_HANDLE handle, uint32_t error, const Script& watched,
                    const char* what) {
    // Every call must return 0 and leave exactly the expected last error. Reseeding before each
    // call keeps one call's error from satisfying the next check.
    for (const Call& c : calls) {
        ORVA_SetLastError(kUntouched);
        EXPECT_EQ(c.call(handle), 0u) << c.name << " with " << what;
        EXPECT_EQ(ORVA_GetLastError(), error) << c.name << " with " << what;
    }
    // After the whole list, every entry of the watched script's call counts must still be zero, so
    // an export that refused yet still forwarded is caught.
    for (uint32_t calls_of_word : watched.calls) EXPECT_EQ(calls_of_word, 0u) << what << " reached an operation";
}

// Each family's own handle is broken one header field at a time and restored at once, so the
// following cases see a working object. Null, no owner and no close function give last error 1. A
// well-formed handle of another kind, including the engine instance, gives 27.
TEST_F(ModuleOpsTest, EveryExportChecksItsHandleFirst) {
    struct Family {
        const char* name;
        std::vector<Call> calls;
        ORVA_HANDLE own;
        const Script* script;
        // other_kind pairs each family with a handle of a different family, so a valid header of
        // the wrong kind is tried.
        ORVA_HANDLE other_kind;
    } families[] = {
        {"decoder", decoder_calls(&word, frames), &decoder, &decoder.script, &encoder},
        {"encoder", encoder_calls(&word, frames), &encoder, &encoder.script, &decoder},
        {"device", device_calls(&word, frames), &device, &device.script, &dsp},
        {"dsp", dsp_calls(&word), &dsp, &dsp.script, &device},
    };
    for (Family& f : families) {
        SCOPED_TRACE(f.name);
        // The handle is used as a pointer to its header, so Owner and Close can be cleared in
        // place.
        auto* header = static_cast<ORVA_HANDLE_HEADER*>(f.own);
        expect_refused(f.calls, nullptr, 1, *f.script, "a null handle");
        ORVA_INSTANCE* owner = header->Owner;
        header->Owner = nullptr;
        expect_refused(f.calls, f.own, 1, *f.script, "no owner");
        // Restored before the next case, which must fail for its own reason only.
        header->Owner = owner;
        ORVA_CLOSEPROC close = header->Close;
        header->Close = nullptr;
        expect_refused(f.calls, f.own, 1, *f.script, "no close function");
        // With both fields back, only the kind of handle differs in the two remaining cases.
        header->Close = close;
        expect_refused(f.calls, f.other_kind, 27, *f.script, "another module kind");
        expect_refused(f.calls, ins, 27, *f.script, "the engine instance");
    }
}

// Each export with one required pointer null, or a count or value of 0, must fail with last error
// 1 before the module is called. The lambdas name the fixture's handles themselves, so the handle
// argument is unused.
TEST_F(ModuleOpsTest, MissingArgumentsFailWithoutReachingTheModule) {
    uint32_t out = 0;
    ORVA_FILEPARAM file{};
    int sound = 0;
    auto* array = reinterpret_cast<ORVA_ARRAY*>(&sound);
    const Call calls[] = {
        {"Decoder_GetFileDescribeNums", [&](ORVA_HANDLE) { return ORVA_Decoder_GetFileDescribeNums(&decoder, nullptr); }},
        {"Decoder_GetFileDescribe", [&](ORVA_HANDLE) { return ORVA_Decoder_GetFileDescribe(&decoder, 0, nullptr); }},
        {"Decoder_GetFlags", [&](ORVA_HANDLE) { return ORVA_Decoder_GetFlags(&decoder, nullptr); }},
        {"Decoder_IsSupport out", [&](ORVA_HANDLE) { return ORVA_Decoder_IsSupport(&decoder, &file, nullptr); }},
        {"Decoder_IsSupport file", [&](ORVA_HANDLE) { return ORVA_Decoder_IsSupport(&decoder, nullptr, &out); }},
        {"Decoder_Seek", [&](ORVA_HANDLE) { return ORVA_Decoder_Seek(&decoder, nullptr); }},
        {"Decoder_DecodeInfo file", [&](ORVA_HANDLE) { return ORVA_Decoder_DecodeInfo(&decoder, nullptr, 2, array); }},
        {"Decoder_DecodeInfo array", [&](ORVA_HANDLE) { return ORVA_Decoder_DecodeInfo(&decoder, &file, 2, nullptr); }},
        {"Decoder_Startup file", [&](ORVA_HANDLE) { return ORVA_Decoder_Startup(&decoder, nullptr, &sound); }},
        {"Decoder_Startup sound", [&](ORVA_HANDLE) { return ORVA_Decoder_Startup(&decoder, &file, nullptr); }},
        {"Decoder_Decode buffer", [&](ORVA_HANDLE) { return ORVA_Decoder_Decode(&decoder, nullptr, 4, &out); }},
        {"Decoder_Decode frames", [&](ORVA_HANDLE) { return ORVA_Decoder_Decode(&decoder, frames, 0, &out); }},
        {"Decoder_Decode out", [&](ORVA_HANDLE) { return ORVA_Decoder_Decode(&decoder, frames, 4, nullptr); }},
        {"Decoder_IsEof", [&](ORVA_HANDLE) { return ORVA_Decoder_IsEof(&decoder, nullptr); }},
        {"Decoder_GetCurPos", [&](ORVA_HANDLE) { return ORVA_Decoder_GetCurPos(&decoder, nullptr); }},
        {"Decoder_IsOpen", [&](ORVA_HANDLE) { return ORVA_Decoder_IsOpen(&decoder, nullptr); }},
        {"Decoder_GetChannelInfo", [&](ORVA_HANDLE) { return ORVA_Decoder_GetChannelInfo(&decoder, nullptr); }},
        {"Encoder_GetFileDescribeNums", [&](ORVA_HANDLE) { return ORVA_Encoder_GetFileDescribeNums(&encoder, nullptr); }},
        {"Encoder_GetFileDescribe", [&](ORVA_HANDLE) { return ORVA_Encoder_GetFileDescribe(&encoder, 0, nullptr); }},
        {"Encoder_CreateTag", [&](ORVA_HANDLE) { return ORVA_Encoder_CreateTag(&encoder, nullptr); }},
        {"Encoder_Startup target", [&](ORVA_HANDLE) { return ORVA_Encoder_Startup(&encoder, nullptr, 5); }},
        {"Encoder_Startup value", [&](ORVA_HANDLE) { return ORVA_Encoder_Startup(&encoder, &file, 0); }},
        {"Encoder_Encode buffer", [&](ORVA_HANDLE) { return ORVA_Encoder_Encode(&encoder, nullptr, 4, &out); }},
        {"Encoder_Encode frames", [&](ORVA_HANDLE) { return ORVA_Encoder_Encode(&encoder, frames, 0, &out); }},
        {"Encoder_Encode out", [&](ORVA_HANDLE) { return ORVA_Encoder_Encode(&encoder, frames, 4, nullptr); }},
        {"Encoder_GetChannelInfo", [&](ORVA_HANDLE) { return ORVA_Encoder_GetChannelInfo(&encoder, nullptr); }},
        {"Encoder_GetCurPos", [&](ORVA_HANDLE) { return ORVA_Encoder_GetCurPos(&encoder, nullptr); }},
        {"Encoder_IsOpen", [&](ORVA_HANDLE) { return ORVA_Encoder_IsOpen(&encoder, nullptr); }},
        {"Encoder_IsEof", [&](ORVA_HANDLE) { return ORVA_Encoder_IsEof(&encoder, nullptr); }},
        {"Encoder_GetFlags", [&](ORVA_HANDLE) { return ORVA_Encoder_GetFlags(&encoder, nullptr); }},
        {"Encoder_Seek", [&](ORVA_HANDLE) { return ORVA_Encoder_Seek(&encoder, 0); }},
        {"Device_GetDeviceNums", [&](ORVA_HANDLE) { return ORVA_Device_GetDeviceNums(&device, nullptr); }},
        {"Device_GetDevice", [&](ORVA_HANDLE) { return ORVA_Device_GetDevice(&device, 0, nullptr); }},
        {"Device_IsOpen", [&](ORVA_HANDLE) { return ORVA_Device_IsOpen(&device, nullptr); }},
        {"Device_Startup", [&](ORVA_HANDLE) { return ORVA_Device_Startup(&device, nullptr); }},
        {"Device_GetChannelInfo", [&](ORVA_HANDLE) { return ORVA_Device_GetChannelInfo(&device, nullptr); }},
        {"Device_GetCurTime", [&](ORVA_HANDLE) { return ORVA_Device_GetCurTime(&device, nullptr); }},
        {"Device_Process buffer", [&](ORVA_HANDLE) { return ORVA_Device_Process(&device, nullptr, 4, &out); }},
        {"Device_Process frames", [&](ORVA_HANDLE) { return ORVA_Device_Process(&device, frames, 0, &out); }},
        {"Device_Process out", [&](ORVA_HANDLE) { return ORVA_Device_Process(&device, frames, 4, nullptr); }},
        {"DSP_Process", [&](ORVA_HANDLE) { return ORVA_DSP_Process(&dsp, nullptr, &sound); }},
        {"DSP_IsActive", [&](ORVA_HANDLE) { return ORVA_DSP_IsActive(&dsp, nullptr); }},
        {"DSP_GetCoeff", [&](ORVA_HANDLE) { return ORVA_DSP_GetCoeff(&dsp, nullptr); }},
    };
    for (const Call& c : calls) {
        ORVA_SetLastError(kUntouched);
        // The argument is ignored; each lambda already names its object.
        EXPECT_EQ(c.call(nullptr), 0u) << c.name;
        EXPECT_EQ(ORVA_GetLastError(), 1u) << c.name;
    }
    // No call of any script may have been counted, whichever argument was missing.
    for (const Script* s : {&decoder.script, &encoder.script, &device.script, &dsp.script})
        for (uint32_t calls_of_word : s->calls) EXPECT_EQ(calls_of_word, 0u);
}

// Each script slot pairs with one operation: answer is what that operation reports, and first,
// second and third are the argument words it received. The checks below pair each export with its
// slot.
TEST_F(ModuleOpsTest, DecoderCallsForwardArgumentsAndResults) {
    decoder.script.answer[7] = 3;
    decoder.script.answer[9] = 0x1E;
    decoder.script.answer[10] = 1;
    decoder.script.answer[12] = 1;
    decoder.script.answer[13] = 1;
    decoder.script.answer[15] = 7;
    decoder.script.answer[20] = 20;
    decoder.script.answer[21] = 21;
    ORVA_FILEPARAM file{};
    int sound = 0;
    auto* array = reinterpret_cast<ORVA_ARRAY*>(&sound);

    // Seeded once: the whole run of successful calls below must leave it unchanged.
    untouched();
    uint32_t out = 0;
    EXPECT_EQ(ORVA_Decoder_GetFileDescribeNums(&decoder, &out), 1u);
    EXPECT_EQ(out, 3u);
    EXPECT_EQ(ORVA_Decoder_GetFlags(&decoder, &out), 1u);
    EXPECT_EQ(out, 0x1Eu);
    EXPECT_EQ(ORVA_Decoder_IsSupport(&decoder, &file, &out), 1u);
    EXPECT_EQ(out, 1u);
    // The script records the pointer in the form to_word gives, so equality shows the same
    // FILEPARAM address was forwarded.
    EXPECT_EQ(decoder.script.first[10], to_word(&file));

    EXPECT_EQ(ORVA_Decoder_DecodeInfo(&decoder, &file, 3, array), 1u);
    EXPECT_EQ(decoder.script.second[12], 3u);
    EXPECT_EQ(decoder.script.third[12], to_word(array));
    EXPECT_EQ(ORVA_Decoder_Startup(&decoder, &file, &sound), 1u);
    EXPECT_EQ(decoder.script.second[13], to_word(&sound));
    // Unlike the getters above, which return 1 and write answers to out, Terminate returns the
    // answer of slot 15 itself.
    EXPECT_EQ(ORVA_Decoder_Terminate(&decoder, 1), 7u) << "the operation's result, as it is";
    EXPECT_EQ(decoder.script.first[15], 1u);
    // GetParam and SetParam likewise return their slot's answer directly: 20 and 21.
    EXPECT_EQ(ORVA_Decoder_GetParam(&decoder, 4, 5), 20u);
    EXPECT_EQ(ORVA_Decoder_SetParam(&decoder, 6, 7), 21u);
    EXPECT_EQ(decoder.script.first[21], 6u);
    EXPECT_EQ(decoder.script.second[21], 7u);
    EXPECT_EQ(ORVA_GetLastError(), kUntouched) << "success leaves the last error alone";
}

// Counts 0 and 4 succeed with result 1 and ORVA_FRAMES_FAILED gives 0 for Decode and Process.
// Every count, the failed one too, is written to out, and Encode returns 1 for all three.
TEST_F(ModuleOpsTest, DecodeAndProcessTurnAFailedCountIntoResultZero) {
    struct Case {
        uint32_t answer;
        uint32_t result;
    } cases[] = {{0, 1}, {4, 1}, {ORVA_FRAMES_FAILED, 0}};
    for (const Case& c : cases) {
        decoder.script.answer[14] = c.answer;
        device.script.answer[14] = c.answer;
        encoder.script.answer[11] = c.answer;
        untouched();
        // Starting from 12345 shows that out was written, even when the count is 0.
        uint32_t out = 12345;
        EXPECT_EQ(ORVA_Decoder_Decode(&decoder, frames, 4, &out), c.result) << c.answer;
        EXPECT_EQ(out, c.answer);
        out = 12345;
        EXPECT_EQ(ORVA_Device_Process(&device, frames, 4, &out), c.result) << c.answer;
        EXPECT_EQ(out, c.answer);
        out = 12345;
        EXPECT_EQ(ORVA_Encoder_Encode(&encoder, frames, 4, &out), 1u) << "Encode hands every count on";
        EXPECT_EQ(out, c.answer);
        EXPECT_EQ(ORVA_GetLastError(), kUntouched) << "a failed count sets no last error";
    }
    // Only the last round's arguments remain recorded; every round passed the same buffer and
    // count.
    EXPECT_EQ(decoder.script.first[14], to_word(frames));
    EXPECT_EQ(decoder.script.second[14], 4u);
    EXPECT_EQ(device.script.second[14], 4u);
}

// Each record an operation returns by pointer must reach the caller's struct byte for byte.
// Answers hold the addresses of the local records, and device.list[2] is what GetDevice with index
// 2 is expected to copy.
TEST_F(ModuleOpsTest, RecordsAreCopiedWhole) {
    ORVA_FILE_DESCRIPTION description{};
    for (uint32_t i = 0; i < 30; ++i) description.Words[i] = 0x100 + i;
    // Current is 250 ms and Duration 3.5 s, as the field checks below read them.
    ORVA_POSITION position{{ORVA_TIME_MILLISECONDS, 0, 250.0}, {ORVA_TIME_SECONDS, 0, 3.5}};
    ORVA_CINFO cinfo{ORVA_SFMT_S16, 0x02000003, 22050.0f};
    ORVA_TIME time{ORVA_TIME_FRAMES, 0, 4410.0};
    ORVA_DEVICE_DESCRIPTION device_0{};
    // Several fields hold nonzero values, so a copy of only part of the record fails the memcmp
    // below.
    device_0.Id = 0xFFFFFFFF;
    device_0.Name[0] = 'W';
    device_0.Direction = 1;
    device_0.Capabilities = 0x02001020;
    device_0.MaxRate = 48;
    device_0.BufferLengths[1] = 1.0f;

    decoder.script.answer[8] = to_word(&description);
    decoder.script.answer[17] = to_word(&position);
    decoder.script.answer[19] = to_word(&cinfo);
    encoder.script.answer[8] = to_word(&description);
    encoder.script.answer[15] = to_word(&cinfo);
    encoder.script.answer[16] = to_word(&position);
    device.script.answer[12] = to_word(&cinfo);
    device.script.answer[13] = to_word(&time);
    device.list[2] = &device_0;

    ORVA_FILE_DESCRIPTION description_out{};
    ORVA_POSITION position_out{};
    ORVA_CINFO cinfo_out{};
    ORVA_TIME time_out{};
    ORVA_DEVICE_DESCRIPTION device_out{};
    EXPECT_EQ(ORVA_Decoder_GetFileDescribe(&decoder, 9, &description_out), 1u);
    // The index argument is forwarded as the first word.
    EXPECT_EQ(decoder.script.first[8], 9u);
    // Whole-record comparison, not field by field, so every byte must have been copied.
    EXPECT_EQ(std::memcmp(&description_out, &description, sizeof description), 0);
    EXPECT_EQ(ORVA_Decoder_GetCurPos(&decoder, &position_out), 1u);
    EXPECT_EQ(position_out.Duration.value, 3.5);
    EXPECT_EQ(position_out.Current.unit, ORVA_TIME_MILLISECONDS);
    EXPECT_EQ(ORVA_Decoder_GetChannelInfo(&decoder, &cinfo_out), 1u);
    EXPECT_EQ(std::memcmp(&cinfo_out, &cinfo, sizeof cinfo), 0);

    // Cleared before reuse, so values left by the decoder call cannot pass the encoder checks.
    description_out = {};
    EXPECT_EQ(ORVA_Encoder_GetFileDescribe(&encoder, 1, &description_out), 1u);
    EXPECT_EQ(description_out.Words[29], 0x100u + 29);
    position_out = {};
    EXPECT_EQ(ORVA_Encoder_GetCurPos(&encoder, &position_out), 1u);
    EXPECT_EQ(position_out.Current.value, 250.0);
    cinfo_out = {};
    EXPECT_EQ(ORVA_Encoder_GetChannelInfo(&encoder, &cinfo_out), 1u);
    EXPECT_EQ(cinfo_out.rate, 22050.0f);

    // Index 2 must return the record stored in device.list[2].
    EXPECT_EQ(ORVA_Device_GetDevice(&device, 2, &device_out), 1u);
    EXPECT_EQ(std::memcmp(&device_out, &device_0, sizeof device_0), 0);
    cinfo_out = {};
    EXPECT_EQ(ORVA_Device_GetChannelInfo(&device, &cinfo_out), 1u);
    EXPECT_EQ(cinfo_out.mode, 0x02000003u);
    EXPECT_EQ(ORVA_Device_GetCurTime(&device, &time_out), 1u);
    EXPECT_EQ(time_out.unit, ORVA_TIME_FRAMES);
    EXPECT_EQ(time_out.value, 4410.0);
}

// No answers are set, so no getter has a record to return. A file description index past the end
// returns 0 and leaves the last error. A missing device, channel info, time or position gives 0
// with last error 25.
TEST_F(ModuleOpsTest, AMissingRecordFailsWithLastError25ExceptFileDescriptions) {
    // File descriptions: an index past the end is an ordinary answer.
    ORVA_FILE_DESCRIPTION description{};
    untouched();
    EXPECT_EQ(ORVA_Decoder_GetFileDescribe(&decoder, 5, &description), 0u);
    EXPECT_EQ(ORVA_Encoder_GetFileDescribe(&encoder, 5, &description), 0u);
    EXPECT_EQ(ORVA_GetLastError(), kUntouched);

    ORVA_DEVICE_DESCRIPTION device_out{};
    ORVA_CINFO cinfo{};
    ORVA_TIME time{};
    ORVA_POSITION position{};
    const Call calls[] = {
        {"Device_GetDevice", [&](ORVA_HANDLE) { return ORVA_Device_GetDevice(&device, 99, &device_out); }},
        {"Device_GetChannelInfo", [&](ORVA_HANDLE) { return ORVA_Device_GetChannelInfo(&device, &cinfo); }},
        {"Device_GetCurTime", [&](ORVA_HANDLE) { return ORVA_Device_GetCurTime(&device, &time); }},
        {"Decoder_GetCurPos", [&](ORVA_HANDLE) { return ORVA_Decoder_GetCurPos(&decoder, &position); }},
        {"Decoder_GetChannelInfo", [&](ORVA_HANDLE) { return ORVA_Decoder_GetChannelInfo(&decoder, &cinfo); }},
        {"Encoder_GetCurPos", [&](ORVA_HANDLE) { return ORVA_Encoder_GetCurPos(&encoder, &position); }},
        {"Encoder_GetChannelInfo", [&](ORVA_HANDLE) { return ORVA_Encoder_GetChannelInfo(&encoder, &cinfo); }},
    };
    for (const Call& c : calls) {
        untouched();
        // The handle argument is unused; each lambda names its own object.
        EXPECT_EQ(c.call(nullptr), 0u) << c.name;
        EXPECT_EQ(ORVA_GetLastError(), 25u) << c.name;
    }
}

// Clearing one operation pointer in each scripted object must make its export fail with last error
// 25 rather than call through the empty pointer.
TEST_F(ModuleOpsTest, AnEmptyOperationWordFailsWithLastError25) {
    decoder.object.Decode = nullptr;
    device.object.GetDeviceNums = nullptr;
    encoder.object.Terminate = nullptr;
    dsp.object.Reset = nullptr;
    uint32_t out = 0;
    untouched();
    EXPECT_EQ(ORVA_Decoder_Decode(&decoder, frames, 4, &out), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 25u);
    untouched();
    EXPECT_EQ(ORVA_Device_GetDeviceNums(&device, &out), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 25u);
    untouched();
    EXPECT_EQ(ORVA_Encoder_Terminate(&encoder), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 25u);
    untouched();
    EXPECT_EQ(ORVA_DSP_Reset(&dsp), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 25u);
}

// Encoder slots 9, 10, 17, 19 and 20 answer CreateTag, Startup, IsOpen, GetFlags and Seek, as the
// checks below pair them.
TEST_F(ModuleOpsTest, EncoderAndDeviceCallsForwardTheirArguments) {
    int tag = 0;
    encoder.script.answer[9] = to_word(&tag);
    encoder.script.answer[10] = 1;
    encoder.script.answer[17] = 1;
    encoder.script.answer[19] = 0x44;
    encoder.script.answer[20] = 9;
    ORVA_FILEPARAM target{};
    ORVA_HANDLE tag_out = nullptr;
    EXPECT_EQ(ORVA_Encoder_CreateTag(&encoder, &tag_out), 1u);
    // CreateTag hands the operation's answer back as the handle written to tag_out.
    EXPECT_EQ(tag_out, &tag);
    EXPECT_EQ(ORVA_Encoder_Startup(&encoder, &target, 77), 1u);
    EXPECT_EQ(encoder.script.first[10], to_word(&target));
    EXPECT_EQ(encoder.script.second[10], 77u);
    uint32_t out = 0;
    EXPECT_EQ(ORVA_Encoder_IsOpen(&encoder, &out), 1u);
    EXPECT_EQ(out, 1u);
    EXPECT_EQ(ORVA_Encoder_GetFlags(&encoder, &out), 1u);
    EXPECT_EQ(out, 0x44u);
    // Seek returns the operation's answer 9 unchanged and forwards its argument as the first word.
    EXPECT_EQ(ORVA_Encoder_Seek(&encoder, 3), 9u);
    EXPECT_EQ(encoder.script.first[20], 3u);

    device.script.answer[7] = 2;
    device.script.answer[10] = 1;
    device.script.answer[11] = 1;
    ORVA_DEVICE_SETTING setting{};
    EXPECT_EQ(ORVA_Device_GetDeviceNums(&device, &out), 1u);
    EXPECT_EQ(out, 2u);
    EXPECT_EQ(ORVA_Device_Startup(&device, &setting), 1u);
    EXPECT_EQ(device.script.first[10], to_word(&setting));
    EXPECT_EQ(ORVA_Device_Terminate(&device, 0), 1u);
    // Exactly one call reached the operation, and Terminate's argument 0 arrived unchanged.
    EXPECT_EQ(device.script.calls[11], 1u);
    EXPECT_EQ(device.script.first[11], 0u) << "draining stop passed on";
}

// A fresh DSP reports active, and Process forwards both pointers and returns the answer 5.
// Active(0) adds ORVA_KIND_DSP_OFF to the header kind; after that, Process returns 1 without a
// call, while Reset still reaches the module. Active(2) clears the flag again.
TEST_F(ModuleOpsTest, DspActivityDecidesWhetherProcessReachesTheModule) {
    int frames_record = 0;
    int dsp_record = 0;
    auto* fb = reinterpret_cast<ORVA_FRAMEBUFFER*>(&frames_record);
    dsp.script.answer[7] = 5;

    uint32_t active = 0;
    EXPECT_EQ(ORVA_DSP_IsActive(&dsp, &active), 1u);
    EXPECT_EQ(active, 1u);
    EXPECT_EQ(ORVA_DSP_Process(&dsp, fb, &dsp_record), 5u);
    EXPECT_EQ(dsp.script.first[7], to_word(fb));
    EXPECT_EQ(dsp.script.second[7], to_word(&dsp_record));

    EXPECT_EQ(ORVA_DSP_Active(&dsp, 0), 1u);
    EXPECT_EQ(dsp.object.Header.Header.Kind, ORVA_KIND_DSP | ORVA_KIND_DSP_OFF);
    EXPECT_EQ(ORVA_DSP_IsActive(&dsp, &active), 1u);
    EXPECT_EQ(active, 0u);
    EXPECT_EQ(ORVA_DSP_Process(&dsp, fb, &dsp_record), 1u) << "an inactive DSP is skipped";
    // Still one call: the skipped Process was not counted.
    EXPECT_EQ(dsp.script.calls[7], 1u);
    EXPECT_EQ(ORVA_DSP_Reset(&dsp), 0u) << "Reset still reaches the module";
    // Reset returns its slot's unset answer, 0.
    EXPECT_EQ(dsp.script.calls[10], 1u);

    EXPECT_EQ(ORVA_DSP_Active(&dsp, 2), 1u);
    EXPECT_EQ(dsp.object.Header.Header.Kind, ORVA_KIND_DSP);
    // A null second pointer is forwarded, and the result is again the answer.
    EXPECT_EQ(ORVA_DSP_Process(&dsp, fb, nullptr), 5u);
    // The second forwarded Process brings the count to 2.
    EXPECT_EQ(dsp.script.calls[7], 2u);
}

// Negative values, -0.0 and NaN are expected to be stored as +0.0, while positive values, tiny
// ones too, are kept. The coefficient is set to 9 before each round, so a store that did nothing
// would show.
TEST_F(ModuleOpsTest, DspCoefficientIsNeverNegative) {
    const struct {
        float in;
        float stored;
    } cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {-0.0f, 0.0f}, {2.0f, 2.0f}, {1e-30f, 1e-30f}, {std::nanf(""), 0.0f}};
    for (const auto& c : cases) {
        dsp.object.Coefficient = 9.0f;
        EXPECT_EQ(ORVA_DSP_SetCoeff(&dsp, c.in), 1u) << c.in;
        float out = -1.0f;
        EXPECT_EQ(ORVA_DSP_GetCoeff(&dsp, &out), 1u);
        EXPECT_EQ(out, c.stored) << c.in;
        // EXPECT_EQ treats -0.0 as equal to 0.0, so the sign bit is checked separately.
        EXPECT_FALSE(std::signbit(out)) << c.in;
    }
}

}  // namespace
