// Arbitrary bytes through the wave decoder: IsSupport, DecodeInfo, Startup,
// Decode in uneven pieces, Seek in several units, over a memory stream of
// the engine. The last input bytes steer the piece sizes and seek targets.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "orva.h"
#include "wave_decoder.h"
#include "wave_module.h"

namespace {

// Created once per process by engine() and shared by all inputs; setup_wave_module fills the
// module table, whose main entry creates each decoder.
struct Engine {
    Engine() {
        instance = ORVA_Initialize(0);
        pcmfeed::setup_wave_module(&module);
    }
    ORVA_INSTANCE* instance = nullptr;
    pcmfeed::WaveModule module;
};

Engine& engine() {
    static Engine e;
    return e;
}

// Copies the input into a memory stream, passing its size through the pointer-typed open argument,
// then rewinds so reading starts at byte 0.
ORVA_STREAM* stream_of(ORVA_INSTANCE* instance, const uint8_t* data, size_t size) {
    ORVA_STREAM* stream = nullptr;
    if (!ORVA_Stream_Create(instance, ORVA_STREAM_MEMORY, &stream)) return nullptr;
    const ORVA_WCHAR mode[] = {'r', 'b', 0};
    ORVA_Stream_Open(stream, reinterpret_cast<const void*>(uintptr_t(size)), mode);
    uint32_t written = 0;
    if (size) ORVA_Stream_Write(stream, data, uint32_t(size), &written);
    ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
    return stream;
}

void decode_some(ORVA_DECODER_OBJECT* ops, ORVA_HANDLE decoder, std::vector<uint8_t>& buffer, uint32_t frames,
                 uint32_t frame_bytes) {
    // Zero frame bytes means no usable format, so nothing is decoded.
    if (frame_bytes == 0) return;
    // Requests are capped to what the 65536-byte buffer holds, e.g. 16384 frames at 4 bytes per
    // frame.
    const uint32_t room = uint32_t(buffer.size() / frame_bytes);
    if (frames > room) frames = room;
    const uint32_t got = ops->Decode(decoder, buffer.data(), frames);
    // Apart from the failure value, a decoder must never report more frames than it was asked for.
    if (got != ORVA_FRAMES_FAILED && got > frames) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine& e = engine();
    // Inputs over 1 MiB are skipped.
    if (!e.instance || size > (1u << 20)) return 0;
    // The last byte also stays part of the stream being decoded; an empty input steers with 0.
    const uint8_t steer = size ? data[size - 1] : 0;

    ORVA_STREAM* stream = stream_of(e.instance, data, size);
    if (!stream) return 0;
    ORVA_HANDLE decoder = e.module.main.CreateObject(&e.module.main, e.instance);
    auto* ops = static_cast<ORVA_DECODER_OBJECT*>(decoder);
    ORVA_FILEPARAM file{};
    file.Flags = ORVA_FILEPARAM_STREAM;
    file.Stream = stream;

    // Each entry point reads from byte 0, so the stream is rewound before each one.
    ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
    const uint32_t supported = ops->IsSupport(decoder, &file);
    ORVA_ARRAY* sounds = ORVA_Array_Create(e.instance, 4, sizeof(ORVA_HANDLE), 0);
    ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
    const uint32_t described = ops->DecodeInfo(decoder, &file, 2, sounds);
    if (described != supported) __builtin_trap();   // the two must agree on the same bytes
    ORVA_SOUND* sound = nullptr;
    if (ORVA_Array_GetCount(sounds) > 0) ORVA_Array_Get(sounds, 0, &sound);

    ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
    if (ops->Startup(decoder, &file, sound)) {
        const ORVA_CINFO cinfo = *ops->GetChannelInfo(decoder);
        const uint32_t frame_bytes = ORVA_SFMT_BYTES(cinfo.sfmt) * ORVA_CHANNEL_COUNT(cinfo.mode);
        const uint8_t* described_cinfo = reinterpret_cast<const uint8_t*>(sound) + offsetof(ORVA_SOUND, CInfo);
        // Startup must report the same channel info that DecodeInfo stored in the first sound.
        if (sound && std::memcmp(&cinfo, described_cinfo, sizeof cinfo) != 0) __builtin_trap();
        std::vector<uint8_t> buffer(65536);
        // With steer 200: first 1 + 200 % 13 = 6 frames, then seeks to frame 200, 74 ms and 600
        // samples, each followed by 1 + (200 >> 4) = 13 frames.
        decode_some(ops, decoder, buffer, 1 + steer % 13, frame_bytes);
        // The seconds target of 1e9 lies far past the end of any input under 1 MiB.
        const ORVA_TIME seeks[] = {
            {ORVA_TIME_FRAMES, 0, double(steer)},
            {ORVA_TIME_MILLISECONDS, 0, double(steer) * 0.37},
            {ORVA_TIME_SAMPLES, 0, double(steer) * 3.0},
            {ORVA_TIME_SECONDS, 0, 1e9},
        };
        for (const ORVA_TIME& t : seeks) {
            ops->Seek(decoder, &t);
            decode_some(ops, decoder, buffer, 1 + (steer >> 4), frame_bytes);
        }
        ORVA_TIME start{ORVA_TIME_FRAMES, 0, 0.0};
        ops->Seek(decoder, &start);
        // After rewinding, at most 64 calls of up to 4096 frames read on towards the end of the
        // stream.
        for (int i = 0; i < 64 && !ops->IsEof(decoder); ++i) decode_some(ops, decoder, buffer, 4096, frame_bytes);
        ops->GetCurPos(decoder);
        ops->Terminate(decoder, 1);
    }

    // Every sound handle DecodeInfo placed in the array is closed before the array, the decoder
    // and the stream.
    const uint32_t count = ORVA_Array_GetCount(sounds);
    for (uint32_t i = 0; i < count; ++i) {
        ORVA_HANDLE each = nullptr;
        ORVA_Array_Get(sounds, i, &each);
        ORVA_CloseHandle(each);
    }
    ORVA_CloseHandle(sounds);
    ORVA_CloseHandle(decoder);
    ORVA_CloseHandle(stream);
    return 0;
}
