// Inputs that decode a file through a decoder object: loaded from a path, a
// stream, a parsed sound or a decoder the host made. The decoder is started
// each time the input is played and terminated when it stops.
#include "core/handle.h"
#include "core/last_error.h"
#include "mixer/input.h"
#include "mixer/owned.h"

namespace orva::mixer {

namespace {

DecoderInputPart& part_of(Source* source) { return input_of(source)->kind.decoder; }

uint32_t ORVA_CALLBACK decoder_start(Source* source) {
    DecoderInputPart& part = part_of(source);
    ORVA_DECODER_OBJECT* decoder = part.decoder;
    if ((part.file.Flags & ORVA_FILEPARAM_STREAM) && part.file.Stream &&
        !ORVA_Stream_Seek64(part.file.Stream, int64_t(part.start), ORVA_SEEK_BEGIN))
        return fail(ORVA_ERROR_NO_OPERATION);
    if (!decoder->Startup || !decoder->Startup(decoder, &part.file, part.sound)) return fail(ORVA_ERROR_NO_OPERATION);
    return 1;
}

uint32_t ORVA_CALLBACK decoder_stop(Source* source) {
    ORVA_DECODER_OBJECT* decoder = part_of(source).decoder;
    return decoder->Terminate ? decoder->Terminate(decoder, 1) : 0;
}

// The end test and the position are asked from any thread while the mixer
// decodes; the source's lock keeps them from running inside a Decode.
uint32_t ORVA_CALLBACK decoder_is_eof(Source* source) {
    SourceGuard guard(source, SourceGuard::kLeavesStatus);
    ORVA_DECODER_OBJECT* decoder = part_of(source).decoder;
    return decoder->IsEof ? decoder->IsEof(decoder) : 1;
}

uint32_t ORVA_CALLBACK decoder_is_open(Source* source) {
    SourceGuard guard(source, SourceGuard::kLeavesStatus);
    ORVA_DECODER_OBJECT* decoder = part_of(source).decoder;
    return decoder->IsOpen ? decoder->IsOpen(decoder) : 0;
}

const ORVA_POSITION* position_of(ORVA_DECODER_OBJECT* decoder) {
    return decoder->GetCurPos ? decoder->GetCurPos(decoder) : nullptr;
}

uint32_t ORVA_CALLBACK decoder_current_time(Source* source, ORVA_TIME* out) {
    SourceGuard guard(source, SourceGuard::kLeavesStatus);
    const ORVA_POSITION* position = position_of(part_of(source).decoder);
    if (!position) return fail(ORVA_ERROR_NO_OPERATION);
    *out = position->Current;
    return 1;
}

// With the lock held, by the pump: the decoder's own answers, as
// decoder_is_eof and decoder_current_time give them; no position when the
// decoder keeps none (the callers then fail as decoder_current_time does).
void decoder_status_values(Source* source, StatusValues* out) {
    ORVA_DECODER_OBJECT* decoder = part_of(source).decoder;
    const ORVA_POSITION* position = position_of(decoder);
    out->has_eof = true;
    out->eof = decoder->IsEof ? decoder->IsEof(decoder) : 1;
    out->has_time = position != nullptr;
    if (position) out->time = position->Current;
}

uint32_t ORVA_CALLBACK decoder_raw_channel_info(Source* source, ORVA_CINFO* out) {
    *out = sound_cinfo(part_of(source).sound);
    return 1;
}

uint32_t ORVA_CALLBACK decoder_read(Input* input, void* destination, uint32_t frames) {
    ORVA_DECODER_OBJECT* decoder = input->kind.decoder.decoder;
    return decoder->Decode ? decoder->Decode(decoder, destination, frames) : kReadFailed;
}

uint32_t ORVA_CALLBACK decoder_seek(Input* input, const ORVA_TIME* time) {
    ORVA_DECODER_OBJECT* decoder = input->kind.decoder.decoder;
    return decoder->Seek ? decoder->Seek(decoder, time) : 0;
}

// The decoder's total answers first, open or not (a decoder the host
// started, or one that learnt the length at an earlier play); the sound's
// own duration serves only when the decoder tells none.
uint32_t ORVA_CALLBACK decoder_duration(Input* input, ORVA_TIME* out) {
    DecoderInputPart& part = input->kind.decoder;
    const ORVA_POSITION* position = position_of(part.decoder);
    if (position && position->Duration.unit != 0) {
        *out = position->Duration;
        return 1;
    }
    *out = sound_duration(part.sound);
    return out->unit != 0 ? 1 : fail(ORVA_ERROR_NO_OPERATION);
}

void release_decoder(Input* input) {
    DecoderInputPart& part = input->kind.decoder;
    close_unless_kept(part.decoder);
    close_unless_kept(part.sound);
    if (part.file.Flags & ORVA_FILEPARAM_STREAM) close_unless_kept(part.file.Stream);
    free_path(input->source.header.Owner, part.path);
}

// The shared end of every constructor: an input over sound and decoder
// reading `file`. The path of the record is copied; on failure nothing is
// taken over (the caller still owns sound, decoder and stream).
uint32_t make_input(ORVA_INSTANCE* instance, const ORVA_FILEPARAM& file, ORVA_SOUND* sound,
                    ORVA_DECODER_OBJECT* decoder, ORVA_HANDLE* out) {
    ORVA_WCHAR* path = nullptr;
    if (!copy_file_path(instance, file, &path)) return 0;
    Input* input = allocate_input(instance, sound_cinfo(sound));
    if (!input) {
        free_path(instance, path);
        return 0;
    }
    DecoderInputPart& part = input->kind.decoder;
    part.file = with_owned_path(file, path);
    part.path = path;
    part.start = 0;
    part.sound = sound;
    part.decoder = decoder;
    input->source.ops = SourceOps{decoder_start, decoder_stop, decoder_is_eof, decoder_is_open, decoder_current_time,
                                  decoder_raw_channel_info, decoder_status_values};
    input->read = decoder_read;
    input->seek = decoder_seek;
    input->duration = decoder_duration;
    input->release_kind = release_decoder;
    *out = input;
    return 1;
}

// Path or stream: parse, keep the first sound, make a decoder of its module.
// Everything made here is closed again on failure.
uint32_t load_parsed(ORVA_INSTANCE* instance, const ORVA_FILEPARAM& file, ORVA_HANDLE* out) {
    ORVA_SOUND* sound = parse_first_sound(instance, nullptr, file.Path, file.Stream);
    if (!sound) return 0;
    ORVA_DECODER_OBJECT* decoder = create_decoder_for(instance, sound);
    if (!decoder) {
        ORVA_CloseHandle(sound);
        return 0;
    }
    if (!make_input(instance, file, sound, decoder, out)) {
        ORVA_CloseHandle(decoder);
        ORVA_CloseHandle(sound);
        return 0;
    }
    return 1;
}

// The path a sound names, as a file record (pointing into `buffer`).
bool sound_path(ORVA_SOUND* sound, ORVA_WCHAR (&buffer)[ORVA_SOUND_PATH_CHARS], ORVA_FILEPARAM* file) {
    if (!ORVA_Sound_GetPath(sound, buffer, ORVA_SOUND_PATH_CHARS) || !buffer[0]) return false;
    *file = ORVA_FILEPARAM{};
    file->Flags = ORVA_FILEPARAM_PATH;
    file->Path = buffer;
    return true;
}

// The sound a decoder the host made describes for its file: parsed with
// that decoder alone, so that the sound fits the decoder that plays it.
ORVA_SOUND* parse_with(ORVA_INSTANCE* instance, ORVA_DECODER_OBJECT* decoder, const ORVA_FILEPARAM& file) {
    ORVA_OBJECTLIST* list = nullptr;
    if (!ORVA_ObjectList_Create(instance, ORVA_MODULE_DECODER, &list) || !list)
        return fail_null<ORVA_SOUND>(ORVA_ERROR_OUT_OF_MEMORY);
    ORVA_SOUND* sound = nullptr;
    if (ORVA_ObjectList_AddObject(list, decoder)) {
        const ORVA_WCHAR* path = (file.Flags & ORVA_FILEPARAM_PATH) ? file.Path : nullptr;
        ORVA_STREAM* stream = (file.Flags & ORVA_FILEPARAM_STREAM) ? file.Stream : nullptr;
        sound = parse_first_sound(instance, list, path, stream);
        ORVA_ObjectList_RemoveObject(list, decoder);
    } else {
        fail(ORVA_ERROR_NO_OPERATION);
    }
    const uint32_t error = ORVA_GetLastError();
    ORVA_CloseHandle(list);
    if (!sound) fail(error);
    return sound;
}

}  // namespace

}  // namespace orva::mixer

using namespace orva;
using namespace orva::mixer;

ORVA_EXPORT(uint32_t) ORVA_Input_LoadByPath(ORVA_INSTANCE* instance, const ORVA_WCHAR* path, ORVA_HANDLE* out) {
    if (!usable_instance(instance) || !path || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    ORVA_FILEPARAM file{};
    file.Flags = ORVA_FILEPARAM_PATH;
    file.Path = path;
    return load_parsed(instance, file, out);
}

ORVA_EXPORT(uint32_t) ORVA_Input_LoadByStream(ORVA_INSTANCE* instance, ORVA_STREAM* stream, ORVA_HANDLE* out) {
    if (!usable_instance(instance) || !stream || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!check_typed(stream, ORVA_KIND_STREAM)) return 0;
    ORVA_FILEPARAM file{};
    file.Flags = ORVA_FILEPARAM_STREAM;
    file.Stream = stream;
    return load_parsed(instance, file, out);
}

ORVA_EXPORT(uint32_t) ORVA_Input_LoadBySound(ORVA_INSTANCE* instance, ORVA_SOUND* sound, ORVA_HANDLE* out) {
    if (!usable_instance(instance) || !sound || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!check_typed(sound, ORVA_KIND_SOUND)) return 0;
    ORVA_WCHAR path[ORVA_SOUND_PATH_CHARS] = {};
    ORVA_FILEPARAM file{};
    if (!sound_path(sound, path, &file)) return fail(ORVA_ERROR_NO_OPERATION);
    ORVA_DECODER_OBJECT* decoder = create_decoder_for(instance, sound);
    if (!decoder) return 0;
    if (!make_input(instance, file, sound, decoder, out)) {
        ORVA_CloseHandle(decoder);
        return 0;
    }
    return 1;
}

// With a sound the record (or, without one, the sound's path) is used as
// given; without a sound the record is parsed with the decoder itself.
ORVA_EXPORT(uint32_t) ORVA_Input_LoadByDecoder(ORVA_INSTANCE* instance, ORVA_HANDLE decoder,
                                               const ORVA_FILEPARAM* file, ORVA_SOUND* sound, ORVA_HANDLE* out) {
    if (!usable_instance(instance) || !decoder || (!file && !sound) || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!check_typed(decoder, kind_id(ORVA_KIND_DECODER))) return 0;
    if (sound && !check_typed(sound, ORVA_KIND_SOUND)) return 0;
    auto* object = static_cast<ORVA_DECODER_OBJECT*>(decoder);
    if (file && !(file->Flags & (ORVA_FILEPARAM_PATH | ORVA_FILEPARAM_STREAM))) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (file && (file->Flags & ORVA_FILEPARAM_STREAM) && !check_typed(file->Stream, ORVA_KIND_STREAM)) return 0;
    if (file && (file->Flags & ORVA_FILEPARAM_PATH) && !file->Path) return fail(ORVA_ERROR_INVALID_ARGUMENT);

    if (sound) {
        ORVA_WCHAR path[ORVA_SOUND_PATH_CHARS] = {};
        ORVA_FILEPARAM from_sound{};
        if (!file && !sound_path(sound, path, &from_sound)) return fail(ORVA_ERROR_NO_OPERATION);
        return make_input(instance, file ? *file : from_sound, sound, object, out);
    }
    ORVA_SOUND* parsed = parse_with(instance, object, *file);
    if (!parsed) return 0;
    if (!make_input(instance, *file, parsed, object, out)) {
        ORVA_CloseHandle(parsed);
        return 0;
    }
    return 1;
}
