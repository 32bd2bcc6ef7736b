// The ID3v1 tag (with the ID3v1.1 track byte): the last 128 bytes of a
// file, fixed fields only. Text fields are kept as their raw bytes, the
// track and genre as 4-byte little-endian numbers.
#include <cstdio>
#include <cstring>

#include "tags/file_tail.h"
#include "tags/item_list.h"
#include "tags/item_tag.h"
#include "tags/stream_io.h"
#include "tags/tail_tags.h"

namespace orva::tags {

namespace {

struct Id3v1Tag {
    ItemTag base;
    char header[4];  // "TAG"
};

struct TextField {
    const char* name;
    uint32_t offset;
    uint32_t width;
};

// The comment's last two bytes double as the ID3v1.1 track number.
constexpr TextField kTextFields[] = {
    {"ORVA_TITLE", 3, 30}, {"ORVA_ARTIST", 33, 30}, {"ORVA_ALBUM", 63, 30},
    {"ORVA_YEAR", 93, 4},  {"ORVA_COMMENT", 97, 30},
};
constexpr char kTrack[] = "ORVA_TRACK";
constexpr char kGenre[] = "ORVA_GENRE";
constexpr char kYear[] = "ORVA_YEAR";
constexpr uint32_t kTrackZero = 125;
constexpr uint32_t kTrackByte = 126;
constexpr uint32_t kGenreByte = 127;

Id3v1Tag* self(ORVA_TAG* tag) { return reinterpret_cast<Id3v1Tag*>(tag); }

uint32_t ORVA_CALLBACK get_type(ORVA_TAG*) { return ORVA_TAG_ID3V1; }

void* ORVA_CALLBACK get_header(ORVA_TAG* tag) { return self(tag)->header; }

// A number item's value: its first (up to four) bytes, little-endian.
bool number_of(const ORVA_TAG_FIELD* field, uint32_t* out) {
    if (!field || !field->Data || field->Size == 0) return false;
    unsigned char bytes[4] = {};
    std::memcpy(bytes, field->Data, field->Size < 4 ? field->Size : 4);
    *out = read_le32(bytes);
    return true;
}

bool set_number(ItemTag* t, const char* name, uint32_t value) {
    unsigned char bytes[4];
    write_le32(bytes, value);
    if (!set_bytes(t->items, name, bytes, 4, t->record_size)) return false;
    mark_modified(t);
    return true;
}

bool is_named(const char* name, const char* item) { return name && std::strcmp(name, item) == 0; }

// The largest track number the track byte holds.
constexpr uint32_t kLargestTrack = 255;

// The track as text: its number in decimal digits, which every coder type
// reads alike.
uint32_t track_as_text(ORVA_TAG* tag, void* buffer, uint32_t bytes, uint32_t wanted_type) {
    uint32_t track = 0;
    if (!number_of(item_get_item(tag, kTrack), &track)) return ORVA_TAG_NO_ITEM;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(track));
    ORVA_TAG_FIELD text{};
    text.Data = digits;
    text.Size = uint32_t(std::strlen(digits)) + 1;
    return get_text(&text, buffer, bytes, ORVA_TEXT_UTF8, wanted_type);
}

// A track given as text: a number from 0 to 255, alone or before a total
// ("3/12", as ID3v2 and APE write it), with blanks around it. False for
// anything else, which the track byte cannot hold.
bool track_from_text(const void* text, uint32_t source_type, uint32_t* track) {
    if (!text) return false;
    auto* wide = static_cast<ORVA_WCHAR*>(ORVA_Text_Encoding(text, source_type, ORVA_TEXT_UTF16LE));
    if (!wide) return false;
    const ORVA_WCHAR* p = wide;
    while (*p == ' ' || *p == '\t') ++p;
    uint32_t value = 0;
    uint32_t digits = 0;
    for (; *p >= '0' && *p <= '9' && value <= kLargestTrack; ++p, ++digits) value = value * 10 + uint32_t(*p - '0');
    if (*p == '/') {
        ++p;
        while (*p >= '0' && *p <= '9') ++p;
    }
    while (*p == ' ' || *p == '\t') ++p;
    const bool number = digits > 0 && *p == 0 && value <= kLargestTrack;
    ORVA_Text_Release(wide);
    if (number) *track = value;
    return number;
}

// The genre reads as its name from the genre table, the track as its
// number.
uint32_t ORVA_CALLBACK get_string_ex(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes,
                                     uint32_t stored_type, uint32_t wanted_type) {
    if (is_named(name, kTrack)) return track_as_text(tag, buffer, bytes, wanted_type);
    if (!is_named(name, kGenre)) return item_get_string_ex(tag, name, buffer, bytes, stored_type, wanted_type);
    uint32_t index = 0;
    if (!number_of(item_get_item(tag, name), &index)) return ORVA_TAG_NO_ITEM;
    const ORVA_WCHAR* genre = ORVA_TagGenre_GetW(index);
    ORVA_TAG_FIELD wide{};
    wide.Data = const_cast<ORVA_WCHAR*>(genre);
    wide.Size = ORVA_Text_Size(genre, ORVA_TEXT_UTF16LE);
    return get_text(&wide, buffer, bytes, ORVA_TEXT_UTF16LE, wanted_type);
}

// The genre is set by name: the index of that name in the genre table; the
// track by its number, and only when the track byte can hold it.
uint32_t ORVA_CALLBACK set_string_ex(ORVA_TAG* tag, const char* name, const void* text, uint32_t source_type,
                                     uint32_t stored_type) {
    if (is_named(name, kTrack)) {
        uint32_t track = 0;
        return track_from_text(text, source_type, &track) && set_number(&self(tag)->base, name, track) ? 1 : 0;
    }
    if (!is_named(name, kGenre)) return item_set_string_ex(tag, name, text, source_type, stored_type);
    if (!text) return 0;
    auto* wide = static_cast<ORVA_WCHAR*>(ORVA_Text_Encoding(text, source_type, ORVA_TEXT_UTF16LE));
    if (!wide) return 0;
    const uint32_t index = ORVA_TagGenre_IndexOfW(wide);
    ORVA_Text_Release(wide);
    return set_number(&self(tag)->base, name, index) ? 1 : 0;
}

// The year is text; every other item reads as a little-endian number.
uint32_t ORVA_CALLBACK get_int(ORVA_TAG* tag, const char* name, int32_t* out) {
    if (!out) return 0;
    if (name && std::strcmp(name, kYear) == 0) return item_get_int(tag, name, out);
    uint32_t value = 0;
    if (!number_of(item_get_item(tag, name), &value)) return 0;
    *out = int32_t(value);
    return 1;
}

// The track and the genre are numbers of one byte in the file; every other
// field is text, so a number set there is written as its digits.
uint32_t ORVA_CALLBACK set_int(ORVA_TAG* tag, const char* name, uint32_t value) {
    if (!is_named(name, kTrack) && !is_named(name, kGenre)) return item_set_int(tag, name, value);
    if (is_named(name, kTrack) && value > kLargestTrack) return 0;
    return set_number(&self(tag)->base, name, value) ? 1 : 0;
}

// Where the stream's ID3v1 tag is, if it has one.
struct Id3v1Place {
    uint64_t stream_length = 0;
    bool found = false;
    uint64_t position = 0;
};

bool locate(ORVA_STREAM* stream, Id3v1Place* place) {
    return stream_length(stream, &place->stream_length) &&
           find_id3v1(stream, place->stream_length, &place->found, &place->position);
}

uint32_t ORVA_CALLBACK load(ORVA_TAG* tag, ORVA_STREAM* stream) {
    StreamPositionGuard keep_position(stream);
    Id3v1Place place;
    if (!locate(stream, &place) || !place.found) return 0;
    unsigned char bytes[kId3v1Bytes];
    if (!stream_seek(stream, place.position) || !read_exact(stream, bytes, kId3v1Bytes)) return 0;
    ItemTag* t = &self(tag)->base;
    for (const TextField& text : kTextFields) {
        set_bytes(t->items, text.name, bytes + text.offset, text.width, t->record_size);
    }
    if (bytes[kTrackZero] == 0 && bytes[kTrackByte] != 0) set_number(t, kTrack, bytes[kTrackByte]);
    set_number(t, kGenre, bytes[kGenreByte] < ORVA_TAG_GENRE_COUNT ? bytes[kGenreByte] : ORVA_TAG_GENRE_COUNT);
    mark_loaded(t);
    return 1;
}

uint32_t ORVA_CALLBACK save(ORVA_TAG* tag, ORVA_STREAM* stream) {
    StreamPositionGuard keep_position(stream);
    Id3v1Place place;
    if (!locate(stream, &place)) return 0;
    ItemTag* t = &self(tag)->base;
    unsigned char bytes[kId3v1Bytes] = {'T', 'A', 'G'};
    for (const TextField& text : kTextFields) {
        const ORVA_TAG_FIELD* field = item_get_item(tag, text.name);
        if (!field || !field->Data) continue;
        std::memcpy(bytes + text.offset, field->Data, field->Size < text.width ? field->Size : text.width);
    }
    uint32_t track = 0;
    if (number_of(item_get_item(tag, kTrack), &track)) {
        bytes[kTrackZero] = 0;
        bytes[kTrackByte] = uint8_t(track);
    }
    uint32_t genre = 0;
    bytes[kGenreByte] = number_of(item_get_item(tag, kGenre), &genre) ? uint8_t(genre) : 0xFF;
    const uint64_t at = place.found ? place.position : place.stream_length;
    if (!stream_seek(stream, at) || !write_exact(stream, bytes, kId3v1Bytes)) {
        if (!place.found) ORVA_Stream_Truncate64(stream, place.stream_length);
        return 0;
    }
    mark_loaded(t);
    return 1;
}

uint32_t ORVA_CALLBACK erase(ORVA_TAG* tag, ORVA_STREAM* stream, uint32_t cut, uint64_t* position,
                             uint64_t* length) {
    StreamPositionGuard keep_position(stream);
    Id3v1Place place;
    if (!locate(stream, &place) || !place.found) return 0;
    if (position) *position = place.position;
    if (length) *length = kId3v1Bytes;
    if (cut && !stream_move_tail(stream, place.position + kId3v1Bytes, -int64_t(kId3v1Bytes))) return 0;
    mark_erased(&self(tag)->base, cut != 0);
    return 1;
}

}  // namespace

}  // namespace orva::tags

ORVA_EXPORT(ORVA_TAG*) ORVA_Tag_CreateID3V1(ORVA_INSTANCE* instance) {
    using namespace orva::tags;
    auto* tag = reinterpret_cast<Id3v1Tag*>(
        create_item_tag(instance, sizeof(Id3v1Tag), item_tag_close, ORVA_TEXT_OS_DEFAULT2, sizeof(ORVA_TAG_FIELD)));
    if (!tag) return nullptr;
    ORVA_TAG& ops = tag->base.ops;
    ops.GetType = get_type;
    ops.GetItemAsStringEx = get_string_ex;
    ops.GetItemAsInt = get_int;
    ops.SetItemAsStringEx = set_string_ex;
    ops.SetItemAsInt = set_int;
    ops.Load = load;
    ops.Save = save;
    ops.Erase = erase;
    ops.GetHeader = get_header;
    std::memcpy(tag->header, "TAG", 4);
    return &tag->base.ops;
}
