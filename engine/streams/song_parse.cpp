// Song parsing: tries decoder objects one after the other on a path or a
// stream; the first that supports the file describes its songs as sound
// descriptions, which are then completed with defaults.
#include <cstring>

#include "core/handle.h"
#include "core/last_error.h"
#include "streams/sound.h"

using namespace orva;

namespace {

// A decoder is tried only when both bits of kDecoderTakesPart are set in its flags. The path and
// stream bits say which form of input it accepts.
constexpr uint32_t kDecoderTakesPart = 0x02u | 0x10u;
constexpr uint32_t kDecoderAcceptsPath = 0x04u;
constexpr uint32_t kDecoderAcceptsStream = 0x08u;
// The request passed to DecodeInfo: kInfoAndTags is used unless the request's tag read order is
// ORVA_TAG_READ_NONE.
constexpr uint32_t kInfoOnly = 2;
constexpr uint32_t kInfoAndTags = 3;
// Streams opened from the request's path are opened read-only.
const ORVA_WCHAR kReadMode[] = {'r', 'b', 0};

// A null pointer and an empty string both count as no text.
bool has_text(const ORVA_WCHAR* text) { return text && text[0]; }

// Null when the stream has no Path op or reports an empty path, such as a closed file stream.
const ORVA_WCHAR* stream_path(ORVA_STREAM* stream) {
    if (!stream || !stream->Path) return nullptr;
    const ORVA_WCHAR* path = stream->Path(stream);
    return has_text(path) ? path : nullptr;
}

// One parse in progress: the request, and the stream the parse opened for a
// decoder that takes streams only (closed again before the next decoder).
class SongParse {
public:
    // The caller's stream is kept apart because open_path puts its own stream in request_->Stream
    // for one decoder, and release_stream puts this one back.
    explicit SongParse(ORVA_SONG_PARSE* request) : request_(request), callers_stream_(request->Stream) {}

    // Returns 1 when a decoder supports (describe 0) or described the file.
    uint32_t run(uint32_t describe) {
        // The list stays locked for the whole search, so the count read at its start holds for
        // every Get. release_stream runs after the unlock, whatever search returned.
        ORVA_ObjectList_Lock(request_->Decoders);
        const uint32_t result = search(describe);
        ORVA_ObjectList_Unlock(request_->Decoders);
        release_stream();
        return result;
    }

private:
    enum class Outcome { Next, Found, Abort };

    // Decoders are tried in list order, and null or unreadable entries are skipped. After each
    // one, release_stream closes a stream opened for it or rewinds the caller's stream, so the
    // next decoder starts from the same place.
    uint32_t search(uint32_t describe) {
        const uint32_t count = ORVA_ObjectList_Count(request_->Decoders);
        for (uint32_t i = 0; i < count; ++i) {
            ORVA_HANDLE object = nullptr;
            if (!ORVA_ObjectList_Get(request_->Decoders, i, &object) || !object) continue;
            const Outcome outcome = try_decoder(static_cast<ORVA_DECODER_OBJECT*>(object), describe);
            release_stream();
            if (outcome == Outcome::Found) return 1;
            if (outcome == Outcome::Abort) return 0;
        }
        return 0;
    }

    // A decoder lacking any of its three ops is passed over. With describe 0, the first decoder
    // whose IsSupport accepts the file ends the search without touching Sounds.
    Outcome try_decoder(ORVA_DECODER_OBJECT* decoder, uint32_t describe) {
        if (!decoder->GetFlags || !decoder->IsSupport || !decoder->DecodeInfo) return Outcome::Next;
        const uint32_t flags = decoder->GetFlags(decoder);
        if ((flags & kDecoderTakesPart) != kDecoderTakesPart) return Outcome::Next;

        ORVA_FILEPARAM file{};
        // Only a failed open of the path stops the whole search; a decoder that simply cannot take
        // what the request holds is passed over.
        if (!offer(flags, file)) return open_failed_ ? Outcome::Abort : Outcome::Next;

        // The rewinds before IsSupport and DecodeInfo both seek to request_->Offset, so DecodeInfo
        // starts there again whatever IsSupport read.
        seek_to_start();
        if (!decoder->IsSupport(decoder, &file)) return Outcome::Next;
        if (describe == 0) {
            set_last_error(ORVA_ERROR_NONE);
            return Outcome::Found;
        }
        // The array is created only once a decoder has accepted the file. created_array_ lets
        // ORVA_Ins_Action_ParseSongEx close it again if the parse still ends with nothing found.
        if (!request_->Sounds) {
            request_->Sounds = ORVA_Array_Create(request_->Instance, 4, sizeof(ORVA_HANDLE), 0);
            if (!request_->Sounds) return Outcome::Abort;
            created_array_ = true;
        }
        seek_to_start();
        // Elements below this count were in the array before this decoder ran; only those from
        // here on are dropped or completed.
        const uint32_t first_new = ORVA_Array_GetCount(request_->Sounds);
        const uint32_t what = request_->TagReadOrder == ORVA_TAG_READ_NONE ? kInfoOnly : kInfoAndTags;
        if (!decoder->DecodeInfo(decoder, &file, what, request_->Sounds)) {
            drop_sounds_from(first_new);
            return Outcome::Next;
        }
        complete_sounds_from(first_new);
        return Outcome::Found;
    }

    // Fills the record handed to the decoder with what it accepts; opens the
    // path as a stream, or offers the stream's path, when that is all it
    // can take. False when there is nothing to offer.
    bool offer(uint32_t flags, ORVA_FILEPARAM& file) {
        // Both forms are offered when the decoder accepts both and the request has both. For
        // example, a request with only a path and a decoder that accepts only streams makes the
        // path be opened read-only, and the opened stream is offered.
        const ORVA_WCHAR* path = has_text(request_->Path) ? request_->Path : nullptr;
        ORVA_STREAM* stream = callers_stream_;
        if ((flags & kDecoderAcceptsPath) && path) {
            file.Flags |= ORVA_FILEPARAM_PATH;
            file.Path = path;
        }
        if ((flags & kDecoderAcceptsStream) && stream) {
            file.Flags |= ORVA_FILEPARAM_STREAM;
            file.Stream = stream;
        }
        if (file.Flags) return true;

        if (path && !stream && (flags & kDecoderAcceptsStream)) {
            if (!open_path(path)) return false;
            file.Flags = ORVA_FILEPARAM_STREAM;
            file.Stream = opened_;
            return true;
        }
        if (stream && !path && (flags & kDecoderAcceptsPath)) {
            if (const ORVA_WCHAR* own = stream_path(stream)) {
                file.Flags = ORVA_FILEPARAM_PATH;
                file.Path = own;
                return true;
            }
        }
        return false;
    }

    // The opened stream also goes into request_->Stream while this decoder runs; release_stream
    // closes it and restores the caller's stream.
    bool open_path(const ORVA_WCHAR* path) {
        ORVA_STREAM* stream = nullptr;
        if (!ORVA_Stream_Create(request_->Instance, ORVA_STREAM_FILE, &stream) || !stream) {
            open_failed_ = true;
            return false;
        }
        if (!ORVA_Stream_Open(stream, path, kReadMode)) {
            ORVA_CloseHandle(stream);
            open_failed_ = true;
            return false;
        }
        opened_ = stream;
        request_->Stream = stream;
        return true;
    }

    // Closes the stream this parse opened, if any, or puts the caller's
    // stream back at the start of the file.
    void release_stream() {
        // Runs after every decoder and once more at the end of run, so a caller's stream is always
        // left at request_->Offset.
        if (opened_) {
            ORVA_CloseHandle(opened_);
            opened_ = nullptr;
            request_->Stream = callers_stream_;
        } else {
            seek_to_start();
        }
    }

    // Prefers the stream this parse opened, because while it exists it is the one the decoder
    // reads.
    void seek_to_start() {
        ORVA_STREAM* stream = opened_ ? opened_ : callers_stream_;
        if (stream) ORVA_Stream_Seek64(stream, int64_t(request_->Offset), ORVA_SEEK_BEGIN);
    }

    // Closes and removes what a failed decoder appended; the caller's own
    // earlier elements stay.
    void drop_sounds_from(uint32_t first) {
        // Each pass removes one element and closes it if it is set, until the count is back to
        // first.
        ORVA_ARRAY* sounds = request_->Sounds;
        while (ORVA_Array_GetCount(sounds) > first) {
            ORVA_HANDLE sound = nullptr;
            ORVA_Array_PopBottom(sounds, &sound);
            if (sound) ORVA_CloseHandle(sound);
        }
    }

    // Elements that are not sound handles, as is_sound judges them, are left as the decoder put
    // them.
    void complete_sounds_from(uint32_t first) {
        const uint32_t count = ORVA_Array_GetCount(request_->Sounds);
        for (uint32_t i = first; i < count; ++i) {
            ORVA_HANDLE handle = nullptr;
            ORVA_Array_Get(request_->Sounds, i, &handle);
            if (streams::is_sound(handle)) complete(static_cast<ORVA_SOUND*>(handle));
        }
    }

    // A Range whose first unit is 0 is filled as default unit, position 0, up to Duration. An
    // empty Path gets the request's path, or else the caller's stream's path. Without a main tag,
    // both tag counters become ORVA_SOUND_NO_TAG and no tag is selected. The fields are copied
    // with memcpy.
    void complete(ORVA_SOUND* sound) {
        ORVA_TIME range[2];
        std::memcpy(range, sound->Range, sizeof(range));
        if (range[0].unit == 0) {
            range[0] = ORVA_TIME{ORVA_Ins_GetDefaultTimeUnit(request_->Instance), 0, 0.0};
            std::memcpy(&range[1], &sound->Duration, sizeof(ORVA_TIME));
            std::memcpy(sound->Range, range, sizeof(range));
        }
        if (sound->Path[0] == 0) {
            const ORVA_WCHAR* path = has_text(request_->Path) ? request_->Path : stream_path(callers_stream_);
            if (path) streams::store_text(sound->Path, ORVA_SOUND_PATH_CHARS, path, ORVA_SOUND_PATH_CHARS);
        }
        if (sound->MainTag) {
            streams::read_main_tag(sound, request_->TagReadOrder);
        } else {
            sound->TagIndex = ORVA_SOUND_NO_TAG;
            sound->TagCount = ORVA_SOUND_NO_TAG;
            sound->SelTag = nullptr;
        }
    }

public:
    bool created_array() const { return created_array_; }

private:
    ORVA_SONG_PARSE* request_;
    ORVA_STREAM* callers_stream_;
    ORVA_STREAM* opened_ = nullptr;
    bool open_failed_ = false;
    bool created_array_ = false;
};

// Used only on an array that this parse created, so an array that the caller passed in is never
// closed here.
void close_created_array(ORVA_SONG_PARSE* request) {
    ORVA_CloseHandle(request->Sounds);
    request->Sounds = nullptr;
}

}  // namespace

// A null request returns 0 without setting an error. A missing instance or decoder list sets
// ORVA_ERROR_INVALID_ARGUMENT. Typed handles are checked before any decoder runs.
ORVA_EXPORT(uint32_t) ORVA_Ins_Action_ParseSongEx(uint32_t describe, ORVA_SONG_PARSE* request) {
    if (!request) return 0;
    if (!request->Instance || !request->Decoders) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!check_typed(request->Decoders, ORVA_KIND_OBJECT_LIST)) return 0;
    if (request->Stream && !check_typed(request->Stream, ORVA_KIND_STREAM)) return 0;
    SongParse parse(request);
    const uint32_t result = parse.run(describe);
    // An array made here for a parse that found nothing would be left to a
    // caller who has no reason to look for it.
    if (!result && parse.created_array()) close_created_array(request);
    return result;
}

// Always asks for full descriptions, not just a support check.
ORVA_EXPORT(uint32_t) ORVA_Ins_Action_ParseSong(ORVA_SONG_PARSE* request) { return ORVA_Ins_Action_ParseSongEx(1, request); }

// Creates the array before parsing, so ParseSongEx sees it as the caller's and this function
// closes it on failure. Without a decoder list, it builds a temporary one from the instance's
// decoder factories, closes it afterwards and sets Decoders back to null. If the build fails the
// result is 0.
ORVA_EXPORT(uint32_t) ORVA_Ins_ParseSong(ORVA_SONG_PARSE* request) {
    if (!request) return 0;
    if (!request->Instance) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    bool created_array = false;
    if (!request->Sounds) {
        request->Sounds = ORVA_Array_Create(request->Instance, 4, sizeof(ORVA_HANDLE), 0);
        if (!request->Sounds) return 0;
        created_array = true;
    }
    uint32_t result = 0;
    if (request->Decoders) {
        result = ORVA_Ins_Action_ParseSongEx(1, request);
    } else {
        ORVA_OBJECTLIST* decoders = nullptr;
        if (ORVA_ObjectList_Build(request->Instance, &request->Instance->Factories[ORVA_MODULE_DECODER], 0, &decoders)) {
            request->Decoders = decoders;
            result = ORVA_Ins_Action_ParseSongEx(1, request);
            ORVA_CloseHandle(decoders);
            request->Decoders = nullptr;
        }
    }
    if (result) {
        set_last_error(ORVA_ERROR_NONE);
        return 1;
    }
    if (created_array) close_created_array(request);
    return 0;
}
