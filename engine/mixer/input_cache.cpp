// An input that decodes a whole file at once into memory and then plays
// from there, for short sounds played often.
#include "core/handle.h"
#include "core/last_error.h"
#include "mixer/input.h"
#include "mixer/owned.h"

namespace orva::mixer {

namespace {

constexpr uint32_t kWorkBytes = 524288;

// Decodes everything the started decoder gives into the buffer; the byte
// count through *written. A Decode that fails or brings nothing ends it
// too, so a decoder that never reports its end cannot hang the loop.
bool decode_all(ORVA_INSTANCE* instance, ORVA_DECODER_OBJECT* decoder, uint32_t frame_size, ORVA_BUFFER* buffer,
                uint32_t* written) {
    void* work = instance->Malloc(kWorkBytes);
    if (!work) return fail(ORVA_ERROR_OUT_OF_MEMORY) != 0;
    const uint32_t chunk = kWorkBytes / frame_size;
    uint64_t total = 0;
    bool ok = true;
    while (!decoder->IsEof(decoder)) {
        uint32_t frames = decoder->Decode(decoder, work, chunk);
        if (frames == ORVA_FRAMES_FAILED || frames == 0) break;
        if (frames > chunk) frames = chunk;  // never trust more than the work area holds
        uint32_t bytes = frames * frame_size;
        if (total + bytes > UINT32_MAX) {
            ok = fail(ORVA_ERROR_OUT_OF_MEMORY) != 0;
            break;
        }
        const uint32_t wanted = bytes;
        if (!ORVA_Buffer_Write(buffer, work, &bytes) || bytes != wanted) {
            ok = fail(ORVA_ERROR_OUT_OF_MEMORY) != 0;
            break;
        }
        total += bytes;
    }
    instance->Free(work);
    *written = uint32_t(total);
    return ok;
}

}  // namespace

}  // namespace orva::mixer

using namespace orva;
using namespace orva::mixer;

ORVA_EXPORT(uint32_t) ORVA_Input_LoadByCacheStream(ORVA_INSTANCE* instance, const ORVA_WCHAR* path, ORVA_HANDLE* out) {
    if (!instance || !instance->Malloc || !instance->Free || !path || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    ORVA_SOUND* sound = parse_first_sound(instance, nullptr, path, nullptr);
    if (!sound) return 0;
    ORVA_DECODER_OBJECT* decoder = create_decoder_for(instance, sound);
    if (!decoder) {
        ORVA_CloseHandle(sound);
        return 0;
    }
    const ORVA_CINFO cinfo = sound_cinfo(sound);
    const uint32_t frame_size = frame_size_of(cinfo);
    ORVA_FILEPARAM file{};
    file.Flags = ORVA_FILEPARAM_PATH;
    file.Path = path;
    ORVA_BUFFER* buffer = nullptr;
    uint32_t result = 0;
    if (frame_size == 0 || frame_size > kWorkBytes || !decoder->Startup || !decoder->Decode || !decoder->IsEof) {
        fail(ORVA_ERROR_NO_OPERATION);
    } else if (!decoder->Startup(decoder, &file, sound)) {
        fail(ORVA_ERROR_NO_OPERATION);
    } else {
        uint32_t written = 0;
        if (ORVA_Buffer_Create(instance, ORVA_BUFFER_GROWING, 0, &buffer) &&
            decode_all(instance, decoder, frame_size, buffer, &written)) {
            // One cursor: back to the start for reading.
            ORVA_Buffer_SetWritePos(buffer, 0);
            const uint32_t end = written;
            result = ORVA_Input_CreateByBuffer(instance, buffer, &cinfo, nullptr, &end, out);
        }
        if (decoder->Terminate) decoder->Terminate(decoder, 1);
    }
    if (!result && buffer) ORVA_CloseHandle(buffer);
    ORVA_CloseHandle(decoder);
    ORVA_CloseHandle(sound);
    return result;
}
