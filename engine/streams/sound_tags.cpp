// Where a sound description meets its tags: the texts of a song come from
// the tag the read order prefers among those its decoder found.
#include <cstring>

#include "streams/sound.h"
#include "tags/union_tag.h"

namespace orva::streams {

namespace {

// Reads an item as UTF-16 into a text field of `chars` characters; a text
// that does not fit is cut and terminated, a missing item leaves the field.
// The record is packed, so fields are reached through plain pointers.
void read_text_item(ORVA_TAG* tag, const char* name, ORVA_WCHAR* field, uint32_t chars) {
    ORVA_WCHAR text[ORVA_SOUND_COMMENT_CHARS] = {};
    const uint32_t room = chars < ORVA_SOUND_COMMENT_CHARS ? chars : ORVA_SOUND_COMMENT_CHARS;
    const uint32_t got = tag->GetItemAsString(tag, name, text, uint32_t(room * sizeof(ORVA_WCHAR)));
    if (got == 0 || got == ORVA_TAG_NO_ITEM) return;
    text[room - 1] = 0;
    store_text(field, chars, text, room);
}

// The item as a number, or false when the tag lacks it.
bool read_number_item(ORVA_TAG* tag, const char* name, uint32_t* out) {
    int32_t value = 0;
    if (!tag->GetItemAsInt || !tag->GetItemAsInt(tag, name, &value)) return false;
    *out = uint32_t(value);
    return true;
}

}  // namespace

bool main_tag_has_child(ORVA_HANDLE main_tag, uintptr_t value) {
    auto* tag = static_cast<ORVA_TAG*>(main_tag);
    if (!tag->GetChildNums || !tag->GetChild || value == 0) return false;
    const uint32_t count = tag->GetChildNums(tag);
    for (uint32_t i = 0; i < count; ++i) {
        if (reinterpret_cast<uintptr_t>(tag->GetChild(tag, i)) == value) return true;
    }
    return false;
}

void read_main_tag(ORVA_SOUND* sound, uint32_t tag_read_order) {
    auto* main_tag = static_cast<ORVA_TAG*>(sound->MainTag);
    const uint32_t children = tags::is_union(main_tag) && main_tag->GetChildNums ? main_tag->GetChildNums(main_tag) : 1;
    sound->TagCount = uint8_t(children < ORVA_SOUND_NO_TAG ? children : ORVA_SOUND_NO_TAG);
    uint8_t index = ORVA_SOUND_NO_TAG;
    ORVA_TAG* chosen = ORVA_Tag_AutoChooseReadTag(main_tag, tag_read_order, &index);
    sound->TagIndex = index;
    sound->SelTag = chosen;
    if (!chosen || !chosen->GetItemAsString) return;
    read_text_item(chosen, "ORVA_TITLE", sound->Title, ORVA_SOUND_TITLE_CHARS);
    read_text_item(chosen, "ORVA_ARTIST", sound->Artist, ORVA_SOUND_ARTIST_CHARS);
    read_text_item(chosen, "ORVA_ALBUM", sound->Album, ORVA_SOUND_ALBUM_CHARS);
    read_text_item(chosen, "ORVA_GENRE", sound->Genre, ORVA_SOUND_GENRE_CHARS);
    read_text_item(chosen, "ORVA_COMMENT", sound->Comment, ORVA_SOUND_COMMENT_CHARS);
    uint32_t number = 0;
    if (read_number_item(chosen, "ORVA_YEAR", &number)) sound->Year = number;
    if (read_number_item(chosen, "ORVA_TRACK", &number)) sound->Track = number;
}

}  // namespace orva::streams
