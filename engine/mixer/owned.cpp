/*
 * Helpers that input and output kinds use to own what they hold: they close handles the host has
 * not marked kept, copy paths into instance memory, and reduce a parsed song to one sound and a
 * decoder for it. Failures return null through fail_null with an error code. copy_file_path makes
 * the copy, with_owned_path puts it into the record, and free_path releases it.
 */
#include "mixer/owned.h"

#include <cstring>

#include "core/handle.h"
#include "core/last_error.h"

namespace orva::mixer {

void close_unless_kept(void* object) {
    // Handles with the kept bit belong to the host and stay open; a null object is ignored.
    if (object && !(header_of(object)->Kind & ORVA_KIND_KEPT)) ORVA_CloseHandle(object);
}

ORVA_WCHAR* copy_path(ORVA_INSTANCE* instance, const ORVA_WCHAR* path) {
    size_t length = 0;
    while (path[length]) ++length;
    const size_t bytes = (length + 1) * sizeof(ORVA_WCHAR);
    // The byte count includes the terminator (3 characters copy as 4). The check keeps it within
    // the 32-bit size that Malloc takes.
    if (bytes > UINT32_MAX) return fail_null<ORVA_WCHAR>(ORVA_ERROR_OUT_OF_MEMORY);
    auto* copy = static_cast<ORVA_WCHAR*>(instance->Malloc(uint32_t(bytes)));
    if (!copy) return fail_null<ORVA_WCHAR>(ORVA_ERROR_OUT_OF_MEMORY);
    std::memcpy(copy, path, bytes);
    return copy;
}

void free_path(ORVA_INSTANCE* instance, ORVA_WCHAR* path) {
    if (path) instance->Free(path);
}

bool copy_file_path(ORVA_INSTANCE* instance, const ORVA_FILEPARAM& file, ORVA_WCHAR** path) {
    *path = nullptr;
    // A record without a path is not a failure: it returns true with *path null, so false means
    // only that the copy failed.
    if (!(file.Flags & ORVA_FILEPARAM_PATH) || !file.Path) return true;
    *path = copy_path(instance, file.Path);
    return *path != nullptr;
}

ORVA_FILEPARAM with_owned_path(const ORVA_FILEPARAM& file, ORVA_WCHAR* path) {
    ORVA_FILEPARAM owned = file;
    owned.Path = path;
    // Clearing the flag keeps the record from claiming a path it no longer carries.
    if (!path) owned.Flags &= uint8_t(~ORVA_FILEPARAM_PATH);
    return owned;
}

ORVA_SOUND* parse_first_sound(ORVA_INSTANCE* instance, ORVA_OBJECTLIST* decoders, const ORVA_WCHAR* path,
                              ORVA_STREAM* stream) {
    ORVA_SONG_PARSE request{};
    request.Instance = instance;
    request.Decoders = decoders;
    request.Path = path;
    request.Stream = stream;
    request.Offset = 0;
    request.TagReadOrder = ORVA_TAG_READ_NONE;
    // A decoder list gets one parse action over that list; otherwise the instance's own parse
    // runs.
    const uint32_t parsed = decoders ? ORVA_Ins_Action_ParseSongEx(1, &request) : ORVA_Ins_ParseSong(&request);
    ORVA_SOUND* first = nullptr;
    if (parsed && request.Sounds) {
        const uint32_t count = ORVA_Array_GetCount(request.Sounds);
        for (uint32_t i = 0; i < count; ++i) {
            ORVA_SOUND* sound = nullptr;
            if (!ORVA_Array_Get(request.Sounds, i, &sound) || !sound) continue;
            // Later sounds are closed here and the array after the loop, so only first outlives
            // the call.
            if (!first) first = sound;
            else ORVA_CloseHandle(sound);
        }
    }
    if (request.Sounds) ORVA_CloseHandle(request.Sounds);
    if (!first) return fail_null<ORVA_SOUND>(ORVA_ERROR_NO_OPERATION);
    return first;
}

ORVA_DECODER_OBJECT* create_decoder_for(ORVA_INSTANCE* instance, ORVA_SOUND* sound) {
    ORVA_GUID coder{};
    ORVA_HANDLE decoder = nullptr;
    if (!ORVA_Sound_GetCoderGUID(sound, &coder) || !ORVA_Ins_CreateObject(instance, &coder, &decoder) || !decoder)
        return fail_null<ORVA_DECODER_OBJECT>(ORVA_ERROR_NO_OPERATION);
    // Only the kind_id parts are compared, so flag bits in Kind do not matter. A decoder of the
    // wrong kind is closed before the call fails.
    if (kind_id(header_of(decoder)->Kind) != kind_id(ORVA_KIND_DECODER)) {
        ORVA_CloseHandle(decoder);
        return fail_null<ORVA_DECODER_OBJECT>(ORVA_ERROR_NO_OPERATION);
    }
    return static_cast<ORVA_DECODER_OBJECT*>(decoder);
}

ORVA_CINFO sound_cinfo(ORVA_SOUND* sound) {
    ORVA_CINFO cinfo{};
    // The call's result is ignored; on failure the zeroed record is returned.
    ORVA_Sound_GetChannelInfo(sound, &cinfo);
    return cinfo;
}

ORVA_TIME sound_duration(ORVA_SOUND* sound) {
    ORVA_TIME duration{};
    ORVA_Sound_GetDuration(sound, &duration);
    return duration;
}

}  // namespace orva::mixer
