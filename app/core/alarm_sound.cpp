/*
 * Starts and stops a popup's endless alarm loop as an engine input, and checks whether a file
 * parses into at least one song. StopAlarmSound also serves as StartAlarmSound's cleanup when
 * playing fails after the input has joined the engine.
 */
#include "alarm_sound.h"

namespace horavox {

ORVA_HANDLE StartAlarmSound(ORVA_INSTANCE* instance, ORVA_HANDLE engine, const HvString& path, float volume) {
    if (instance == nullptr || engine == nullptr || path.empty()) return nullptr;
    ORVA_HANDLE input = nullptr;
    if (!ORVA_Input_LoadByPath(instance, path.c_str(), &input) || input == nullptr) return nullptr;
    ORVA_Engine_SetVolume(engine, volume);
    const uint8_t loops = kEndlessLoop;
    // An input the engine refused was never handed over, so it is closed here directly.
    if (!ORVA_Engine_AddSource(engine, input)) {
        ORVA_CloseHandle(input);
        return nullptr;
    }
    if (!ORVA_Input_Play(input, &loops)) {
        StopAlarmSound(engine, &input);
        return nullptr;
    }
    return input;
}

void StopAlarmSound(ORVA_HANDLE engine, ORVA_HANDLE* input) {
    if (input == nullptr || *input == nullptr) return;
    if (!ORVA_Engine_DeleteSource(engine, *input)) ORVA_CloseHandle(*input);
    *input = nullptr;
}

bool IsPlayableSoundFile(ORVA_INSTANCE* instance, const HvString& path) {
    if (instance == nullptr || path.empty()) return false;
    ORVA_SONG_PARSE request{};
    request.Instance = instance;
    request.Decoders = nullptr;  // every registered decoder
    request.Path = path.c_str();
    request.TagReadOrder = ORVA_TAG_READ_NONE;
    const bool parsed = ORVA_Ins_ParseSong(&request) != 0;
    bool has_song = false;
    // The sound array is read and released even when parsing reports failure, and each sound
    // handle in it is closed. A file counts as playable only when the parse succeeded and yielded
    // at least one non-null sound.
    if (request.Sounds != nullptr) {
        const uint32_t count = ORVA_Array_GetCount(request.Sounds);
        for (uint32_t i = 0; i < count; ++i) {
            ORVA_SOUND* sound = nullptr;
            if (!ORVA_Array_Get(request.Sounds, i, &sound) || sound == nullptr) continue;
            has_song = true;
            ORVA_CloseHandle(sound);
        }
        ORVA_CloseHandle(request.Sounds);
    }
    return parsed && has_song;
}

}  // namespace horavox
