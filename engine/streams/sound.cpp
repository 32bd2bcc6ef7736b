// Sound descriptions: the record a decoder fills for each song of a file,
// and the accessors hosts and inputs read it through.
#include <cstddef>
#include <cstring>

#include "core/handle.h"
#include "core/last_error.h"
#include "streams/sound.h"

using namespace orva;

// Pointer-independent layout: everything between the header and the tag
// handles sits at fixed distances from the total-size word.
#define ORVA_SOUND_DISTANCE(field, bytes) \
    static_assert(offsetof(ORVA_SOUND, field) - offsetof(ORVA_SOUND, TotalSize) == (bytes) - 12, #field " offset")
// Each second argument is the field's byte position when TotalSize sits at byte 12, as the 32-bit
// asserts below require. For example, CInfo at 14 is two bytes after TotalSize, and BitRate at 26
// follows the 12-byte CInfo.
ORVA_SOUND_DISTANCE(CInfo, 14);
ORVA_SOUND_DISTANCE(BitRate, 26);
ORVA_SOUND_DISTANCE(AverBitRate, 30);
ORVA_SOUND_DISTANCE(Quality, 34);
ORVA_SOUND_DISTANCE(Duration, 38);
ORVA_SOUND_DISTANCE(FileType, 54);
ORVA_SOUND_DISTANCE(CoderGuid, 70);
ORVA_SOUND_DISTANCE(Encoding, 86);
// Range holds two 16-byte times, from 118 up to Path at 150.
ORVA_SOUND_DISTANCE(Range, 118);
// Path runs from 150 to TagIndex at 670: 520 bytes, or 260 two-byte characters.
ORVA_SOUND_DISTANCE(Path, 150);
// TagIndex and TagCount are single bytes at 670 and 671.
ORVA_SOUND_DISTANCE(TagIndex, 670);
ORVA_SOUND_DISTANCE(TagCount, 671);
// Title, Artist and Album have 64 bytes each, Comment has 256 bytes and Genre has 32 bytes, all as
// two-byte characters.
ORVA_SOUND_DISTANCE(Title, 672);
ORVA_SOUND_DISTANCE(Artist, 736);
ORVA_SOUND_DISTANCE(Album, 800);
ORVA_SOUND_DISTANCE(Comment, 864);
ORVA_SOUND_DISTANCE(Genre, 1120);
// Track and Year are 4 bytes each, which puts MainTag at 1160.
ORVA_SOUND_DISTANCE(Track, 1152);
ORVA_SOUND_DISTANCE(Year, 1156);
ORVA_SOUND_DISTANCE(MainTag, 1160);
#undef ORVA_SOUND_DISTANCE
// The distances above hold only with these member sizes.
static_assert(sizeof(ORVA_WCHAR) == 2 && sizeof(ORVA_CINFO) == 12 && sizeof(ORVA_TIME) == 16 && sizeof(ORVA_GUID) == 16,
              "field sizes of the sound record");

#if UINTPTR_MAX == 0xFFFFFFFFu
// On 32-bit builds the handle header fills bytes 0 to 11, and the two 4-byte tag handles end the
// fixed record at 1168.
static_assert(offsetof(ORVA_SOUND, TotalSize) == 12, "total size at byte 12");
static_assert(offsetof(ORVA_SOUND, Path) == 150, "path at byte 150");
static_assert(offsetof(ORVA_SOUND, MainTag) == 1160, "main tag at byte 1160");
static_assert(offsetof(ORVA_SOUND, SelTag) == 1164, "selected tag at byte 1164");
static_assert(sizeof(ORVA_SOUND) == 1168, "the sound record is 1168 bytes");
// On 32-bit builds the request is eight 4-byte words, with Offset at 16 and Sounds in the last
// word.
static_assert(sizeof(ORVA_SONG_PARSE) == 32 && offsetof(ORVA_SONG_PARSE, Offset) == 16 &&
                  offsetof(ORVA_SONG_PARSE, Sounds) == 28,
              "a song parse request is eight words");
#endif

namespace {

// The fixed part of every sound. Any extension asked for in ORVA_Sound_Create follows it directly.
constexpr uint32_t kRecordSize = sizeof(ORVA_SOUND);

// The sound owns its main tag, so the tag is closed first. The memory goes back through the
// owner's Free, the same instance whose Calloc gave it out in ORVA_Sound_Create.
void ORVA_CALLBACK sound_close(ORVA_HANDLE handle) {
    auto* sound = static_cast<ORVA_SOUND*>(handle);
    ORVA_HANDLE main_tag = sound->MainTag;
    if (main_tag) ORVA_CloseHandle(main_tag);
    ORVA_INSTANCE* owner = sound->Header.Owner;
    owner->Free(sound);
}

// Null unless check_typed accepts the handle as a sound, so every accessor built on it returns 0
// for anything else.
ORVA_SOUND* sound_of(ORVA_SOUND* sound) { return check_typed(sound, ORVA_KIND_SOUND) ? sound : nullptr; }

// Copies bytes of the record out or in; the fields are unaligned, so always
// by memcpy.
uint32_t read_field(ORVA_SOUND* sound, std::size_t offset, void* out, std::size_t bytes) {
    // The offset counts from the first byte of the record. A valid sound with a null out pointer
    // sets ORVA_ERROR_INVALID_ARGUMENT.
    if (!sound_of(sound)) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    std::memcpy(out, reinterpret_cast<const unsigned char*>(sound) + offset, bytes);
    return 1;
}

uint32_t write_field(ORVA_SOUND* sound, std::size_t offset, const void* data, std::size_t bytes) {
    if (!sound_of(sound)) return 0;
    if (!data) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    std::memcpy(reinterpret_cast<unsigned char*>(sound) + offset, data, bytes);
    return 1;
}

// The wide-string field at a byte offset in the record.
ORVA_WCHAR* text_field(ORVA_SOUND* sound, std::size_t offset) {
    return reinterpret_cast<ORVA_WCHAR*>(reinterpret_cast<unsigned char*>(sound) + offset);
}

// n is the smaller of the caller's count and the field's capacity.
uint32_t get_text(ORVA_SOUND* sound, std::size_t offset, uint32_t capacity, ORVA_WCHAR* buffer, uint32_t chars) {
    if (!sound_of(sound)) return 0;
    if (!buffer || chars == 0) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    const uint32_t n = chars < capacity ? chars : capacity;
    // Copies n - 1 characters as they stand and ends the buffer at n - 1. With capacity 32 and
    // chars 10, nine characters are copied and buffer[9] is 0. With chars 1 the result is an empty
    // string.
    std::memcpy(buffer, text_field(sound, offset), (n - 1) * sizeof(ORVA_WCHAR));
    buffer[n - 1] = 0;
    return 1;
}

// A null text or a zero count sets ORVA_ERROR_INVALID_ARGUMENT and leaves the field unchanged.
uint32_t set_text(ORVA_SOUND* sound, std::size_t offset, uint32_t capacity, const ORVA_WCHAR* text, uint32_t chars) {
    if (!sound_of(sound)) return 0;
    if (!text || chars == 0) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    streams::store_text(text_field(sound, offset), capacity, text, chars);
    return 1;
}

}  // namespace

namespace orva::streams {

// At most n - 1 characters are copied, so the field always keeps a terminator inside its capacity.
void store_text(ORVA_WCHAR* field, uint32_t capacity, const ORVA_WCHAR* text, uint32_t chars) {
    const uint32_t n = chars < capacity ? chars : capacity;
    // Stops at the text's terminator, so a short text with a generous count
    // is never read past its end.
    uint32_t i = 0;
    // With capacity 32, chars 100 and text "abc", fields 0 to 2 get "abc" and the loop stops at
    // the text's terminator.
    for (; i + 1 < n && text[i]; ++i) field[i] = text[i];
    // Zero-fills the rest of the field, so no characters of a longer earlier text remain after a
    // shorter one.
    for (; i < capacity; ++i) field[i] = 0;
}

// Unlike sound_of, this does not go through check_typed; it also needs a close callback and an
// owner, and it answers with a bool only.
bool is_sound(const void* handle) {
    const ORVA_HANDLE_HEADER* header = header_of(handle);
    return header && header->Close && header->Owner && kind_id(header->Kind) == ORVA_KIND_SOUND;
}

}  // namespace orva::streams

// The instance is checked first, so a null instance returns 0 without an error. *out stays null
// unless the sound is made.
ORVA_EXPORT(uint32_t) ORVA_Sound_Create(ORVA_INSTANCE* instance, uint16_t extension, ORVA_SOUND** out) {
    if (!instance) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = nullptr;
    // The total size is a 16-bit word: an extension that would not fit in it
    // could never be found again.
    if (kRecordSize + extension > 0xFFFFu) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    // Calloc zeroes the record, so Range starts with unit 0 and Path starts empty, which are the
    // cases SongParse::complete fills in.
    auto* sound = static_cast<ORVA_SOUND*>(instance->Calloc(1, kRecordSize + extension));
    if (!sound) return fail(ORVA_ERROR_OUT_OF_MEMORY);
    sound->Header = ORVA_HANDLE_HEADER{sound_close, ORVA_KIND_SOUND, instance};
    // On 32-bit builds an extension of 100 gives 1268. The largest extension accepted there is
    // 65535 - 1168 = 64367 bytes.
    sound->TotalSize = uint16_t(kRecordSize + extension);
    *out = sound;
    return 1;
}

// Checks only the header's owner and close callback, not the kind. The extension starts right
// after the fixed record, and size and data are each optional.
ORVA_EXPORT(uint32_t) ORVA_Sound_GetExtend(ORVA_SOUND* sound, uint16_t* size, void** data) {
    const ORVA_HANDLE_HEADER* header = header_of(sound);
    if (!header || !header->Owner || !header->Close) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    // A sound created with no extension has TotalSize equal to kRecordSize and reports
    // ORVA_ERROR_NOT_FOUND.
    if (sound->TotalSize <= kRecordSize) return fail(ORVA_ERROR_NOT_FOUND);
    if (size) *size = uint16_t(sound->TotalSize - kRecordSize);
    if (data) *data = reinterpret_cast<unsigned char*>(sound) + kRecordSize;
    return 1;
}

// The size reported includes any extension.
ORVA_EXPORT(uint32_t) ORVA_Sound_GetSize(ORVA_SOUND* sound, uint32_t* out) {
    if (!sound_of(sound)) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = sound->TotalSize;
    return 1;
}

// Reads Owner at its offset inside the handle header, counted from the first byte of the record.
ORVA_EXPORT(uint32_t) ORVA_Sound_GetInstance(ORVA_SOUND* sound, ORVA_INSTANCE** out) {
    return read_field(sound, offsetof(ORVA_HANDLE_HEADER, Owner), out, sizeof(ORVA_INSTANCE*));
}

// Each getter and setter copies a fixed number of bytes at the field's offset. Setters taking a
// value copy the bytes of their own argument.
ORVA_EXPORT(uint32_t) ORVA_Sound_GetChannelInfo(ORVA_SOUND* sound, ORVA_CINFO* out) { return read_field(sound, offsetof(ORVA_SOUND, CInfo), out, sizeof(ORVA_CINFO)); }
ORVA_EXPORT(uint32_t) ORVA_Sound_SetChannelInfo(ORVA_SOUND* sound, const ORVA_CINFO* cinfo) { return write_field(sound, offsetof(ORVA_SOUND, CInfo), cinfo, sizeof(ORVA_CINFO)); }
ORVA_EXPORT(uint32_t) ORVA_Sound_GetBitRate(ORVA_SOUND* sound, float* out) { return read_field(sound, offsetof(ORVA_SOUND, BitRate), out, sizeof(float)); }
ORVA_EXPORT(uint32_t) ORVA_Sound_SetBitRate(ORVA_SOUND* sound, float value) { return write_field(sound, offsetof(ORVA_SOUND, BitRate), &value, sizeof(float)); }
ORVA_EXPORT(uint32_t) ORVA_Sound_GetAverBitRate(ORVA_SOUND* sound, float* out) { return read_field(sound, offsetof(ORVA_SOUND, AverBitRate), out, sizeof(float)); }
ORVA_EXPORT(uint32_t) ORVA_Sound_SetAverBitRate(ORVA_SOUND* sound, float value) { return write_field(sound, offsetof(ORVA_SOUND, AverBitRate), &value, sizeof(float)); }
ORVA_EXPORT(uint32_t) ORVA_Sound_GetQuality(ORVA_SOUND* sound, float* out) { return read_field(sound, offsetof(ORVA_SOUND, Quality), out, sizeof(float)); }
ORVA_EXPORT(uint32_t) ORVA_Sound_SetQuality(ORVA_SOUND* sound, float value) { return write_field(sound, offsetof(ORVA_SOUND, Quality), &value, sizeof(float)); }
ORVA_EXPORT(uint32_t) ORVA_Sound_GetDuration(ORVA_SOUND* sound, ORVA_TIME* out) { return read_field(sound, offsetof(ORVA_SOUND, Duration), out, sizeof(ORVA_TIME)); }
ORVA_EXPORT(uint32_t) ORVA_Sound_SetDuration(ORVA_SOUND* sound, const ORVA_TIME* duration) { return write_field(sound, offsetof(ORVA_SOUND, Duration), duration, sizeof(ORVA_TIME)); }
// Range is two times, start then end, copied together.
ORVA_EXPORT(uint32_t) ORVA_Sound_GetRange(ORVA_SOUND* sound, ORVA_TIME* out) { return read_field(sound, offsetof(ORVA_SOUND, Range), out, 2 * sizeof(ORVA_TIME)); }
ORVA_EXPORT(uint32_t) ORVA_Sound_SetRange(ORVA_SOUND* sound, const ORVA_TIME* range) { return write_field(sound, offsetof(ORVA_SOUND, Range), range, 2 * sizeof(ORVA_TIME)); }
ORVA_EXPORT(uint32_t) ORVA_Sound_GetCoderGUID(ORVA_SOUND* sound, ORVA_GUID* out) { return read_field(sound, offsetof(ORVA_SOUND, CoderGuid), out, sizeof(ORVA_GUID)); }
ORVA_EXPORT(uint32_t) ORVA_Sound_SetCoderGUID(ORVA_SOUND* sound, const ORVA_GUID* guid) { return write_field(sound, offsetof(ORVA_SOUND, CoderGuid), guid, sizeof(ORVA_GUID)); }
// TagIndex and TagCount are single bytes. Parsing sets both to ORVA_SOUND_NO_TAG when a sound has
// no main tag.
ORVA_EXPORT(uint32_t) ORVA_Sound_GetTagIndex(ORVA_SOUND* sound, uint8_t* out) { return read_field(sound, offsetof(ORVA_SOUND, TagIndex), out, 1); }
ORVA_EXPORT(uint32_t) ORVA_Sound_SetTagIndex(ORVA_SOUND* sound, uint8_t value) { return write_field(sound, offsetof(ORVA_SOUND, TagIndex), &value, 1); }
ORVA_EXPORT(uint32_t) ORVA_Sound_GetTagNums(ORVA_SOUND* sound, uint8_t* out) { return read_field(sound, offsetof(ORVA_SOUND, TagCount), out, 1); }
ORVA_EXPORT(uint32_t) ORVA_Sound_SetTagNums(ORVA_SOUND* sound, uint8_t value) { return write_field(sound, offsetof(ORVA_SOUND, TagCount), &value, 1); }
ORVA_EXPORT(uint32_t) ORVA_Sound_GetTrack(ORVA_SOUND* sound, uint32_t* out) { return read_field(sound, offsetof(ORVA_SOUND, Track), out, 4); }
ORVA_EXPORT(uint32_t) ORVA_Sound_SetTrack(ORVA_SOUND* sound, uint32_t value) { return write_field(sound, offsetof(ORVA_SOUND, Track), &value, 4); }
ORVA_EXPORT(uint32_t) ORVA_Sound_GetYear(ORVA_SOUND* sound, uint32_t* out) { return read_field(sound, offsetof(ORVA_SOUND, Year), out, 4); }
ORVA_EXPORT(uint32_t) ORVA_Sound_SetYear(ORVA_SOUND* sound, uint32_t value) { return write_field(sound, offsetof(ORVA_SOUND, Year), &value, 4); }
// These copy the handle values only; the main tag stays owned by the sound, which closes it in
// sound_close.
ORVA_EXPORT(uint32_t) ORVA_Sound_GetMainTag(ORVA_SOUND* sound, ORVA_HANDLE* out) { return read_field(sound, offsetof(ORVA_SOUND, MainTag), out, sizeof(ORVA_HANDLE)); }
ORVA_EXPORT(uint32_t) ORVA_Sound_GetSelTag(ORVA_SOUND* sound, ORVA_HANDLE* out) { return read_field(sound, offsetof(ORVA_SOUND, SelTag), out, sizeof(ORVA_HANDLE)); }

// Expands to the offset and capacity arguments of get_text and set_text; the capacities count
// characters.
#define TEXT(name, capacity) offsetof(ORVA_SOUND, name), capacity

ORVA_EXPORT(uint32_t) ORVA_Sound_GetFileType(ORVA_SOUND* sound, ORVA_WCHAR* buffer, uint32_t chars) { return get_text(sound, TEXT(FileType, ORVA_SOUND_FILETYPE_CHARS), buffer, chars); }
ORVA_EXPORT(uint32_t) ORVA_Sound_SetFileType(ORVA_SOUND* sound, const ORVA_WCHAR* text, uint32_t chars) { return set_text(sound, TEXT(FileType, ORVA_SOUND_FILETYPE_CHARS), text, chars); }
ORVA_EXPORT(uint32_t) ORVA_Sound_GetEncoding(ORVA_SOUND* sound, ORVA_WCHAR* buffer, uint32_t chars) { return get_text(sound, TEXT(Encoding, ORVA_SOUND_ENCODING_CHARS), buffer, chars); }
ORVA_EXPORT(uint32_t) ORVA_Sound_SetEncoding(ORVA_SOUND* sound, const ORVA_WCHAR* text, uint32_t chars) { return set_text(sound, TEXT(Encoding, ORVA_SOUND_ENCODING_CHARS), text, chars); }
// When a decoder leaves Path empty, parsing fills it from the request's path or the caller's
// stream's path.
ORVA_EXPORT(uint32_t) ORVA_Sound_GetPath(ORVA_SOUND* sound, ORVA_WCHAR* buffer, uint32_t chars) { return get_text(sound, TEXT(Path, ORVA_SOUND_PATH_CHARS), buffer, chars); }
ORVA_EXPORT(uint32_t) ORVA_Sound_SetPath(ORVA_SOUND* sound, const ORVA_WCHAR* text, uint32_t chars) { return set_text(sound, TEXT(Path, ORVA_SOUND_PATH_CHARS), text, chars); }
ORVA_EXPORT(uint32_t) ORVA_Sound_GetTitle(ORVA_SOUND* sound, ORVA_WCHAR* buffer, uint32_t chars) { return get_text(sound, TEXT(Title, ORVA_SOUND_TITLE_CHARS), buffer, chars); }
ORVA_EXPORT(uint32_t) ORVA_Sound_SetTitle(ORVA_SOUND* sound, const ORVA_WCHAR* text, uint32_t chars) { return set_text(sound, TEXT(Title, ORVA_SOUND_TITLE_CHARS), text, chars); }
ORVA_EXPORT(uint32_t) ORVA_Sound_GetArtist(ORVA_SOUND* sound, ORVA_WCHAR* buffer, uint32_t chars) { return get_text(sound, TEXT(Artist, ORVA_SOUND_ARTIST_CHARS), buffer, chars); }
ORVA_EXPORT(uint32_t) ORVA_Sound_SetArtist(ORVA_SOUND* sound, const ORVA_WCHAR* text, uint32_t chars) { return set_text(sound, TEXT(Artist, ORVA_SOUND_ARTIST_CHARS), text, chars); }
ORVA_EXPORT(uint32_t) ORVA_Sound_GetAlbum(ORVA_SOUND* sound, ORVA_WCHAR* buffer, uint32_t chars) { return get_text(sound, TEXT(Album, ORVA_SOUND_ALBUM_CHARS), buffer, chars); }
ORVA_EXPORT(uint32_t) ORVA_Sound_SetAlbum(ORVA_SOUND* sound, const ORVA_WCHAR* text, uint32_t chars) { return set_text(sound, TEXT(Album, ORVA_SOUND_ALBUM_CHARS), text, chars); }
ORVA_EXPORT(uint32_t) ORVA_Sound_GetComment(ORVA_SOUND* sound, ORVA_WCHAR* buffer, uint32_t chars) { return get_text(sound, TEXT(Comment, ORVA_SOUND_COMMENT_CHARS), buffer, chars); }
ORVA_EXPORT(uint32_t) ORVA_Sound_SetComment(ORVA_SOUND* sound, const ORVA_WCHAR* text, uint32_t chars) { return set_text(sound, TEXT(Comment, ORVA_SOUND_COMMENT_CHARS), text, chars); }
ORVA_EXPORT(uint32_t) ORVA_Sound_GetGenre(ORVA_SOUND* sound, ORVA_WCHAR* buffer, uint32_t chars) { return get_text(sound, TEXT(Genre, ORVA_SOUND_GENRE_CHARS), buffer, chars); }
ORVA_EXPORT(uint32_t) ORVA_Sound_SetGenre(ORVA_SOUND* sound, const ORVA_WCHAR* text, uint32_t chars) { return set_text(sound, TEXT(Genre, ORVA_SOUND_GENRE_CHARS), text, chars); }

#undef TEXT

// The sound owns its main tag. Storing the tag it already holds must not
// close it, or the sound would keep a closed handle.
ORVA_EXPORT(uint32_t) ORVA_Sound_SetMainTag(ORVA_SOUND* sound, ORVA_HANDLE tag) {
    // A null tag is accepted and drops the present main tag.
    if (!sound_of(sound)) return 0;
    if (tag && !check_typed(tag, ORVA_KIND_TAG)) return 0;
    ORVA_HANDLE present = sound->MainTag;
    if (present == tag) return 1;
    // Both fields are cleared before the old tag is closed. SelTag goes too, since SetSelTag only
    // accepts a child of the main tag it replaces.
    sound->MainTag = nullptr;
    sound->SelTag = nullptr;
    if (present) ORVA_CloseHandle(present);
    sound->MainTag = tag;
    return 1;
}

// Fails with ORVA_ERROR_NO_OPERATION when there is no main tag, and with ORVA_ERROR_NOT_FOUND
// unless main_tag_has_child accepts the value. The stored value is not closed by sound_close.
ORVA_EXPORT(uint32_t) ORVA_Sound_SetSelTag(ORVA_SOUND* sound, uintptr_t value) {
    if (!sound_of(sound)) return 0;
    ORVA_HANDLE main_tag = sound->MainTag;
    if (!main_tag) return fail(ORVA_ERROR_NO_OPERATION);
    if (!streams::main_tag_has_child(main_tag, value)) return fail(ORVA_ERROR_NOT_FOUND);
    sound->SelTag = reinterpret_cast<ORVA_HANDLE>(value);
    return 1;
}

// Any nonzero flag sets ORVA_KIND_KEPT in the header's kind word and zero clears it. It returns 1
// for every handle that sound_of accepts.
ORVA_EXPORT(uint32_t) ORVA_Sound_ReadOnly(ORVA_SOUND* sound, uint32_t flag) {
    if (!sound_of(sound)) return 0;
    if (flag)
        sound->Header.Kind |= ORVA_KIND_KEPT;
    else
        sound->Header.Kind &= ~ORVA_KIND_KEPT;
    return 1;
}
