// Engine-side helpers shared by the sound description exports and the song
// parser.
#pragma once

#include "orva.h"

namespace orva::streams {

// Stores min(capacity, chars) positions of text into a text field, the last
// of them a terminator; stops at the text's own terminator and clears the
// rest of the field.
void store_text(ORVA_WCHAR* field, uint32_t capacity, const ORVA_WCHAR* text, uint32_t chars);

// A sound description record, checked without touching the last error.
bool is_sound(const void* handle);

// Tag side of a sound (sound_tags.cpp).

// True when one of the main tag's children is the given value.
bool main_tag_has_child(ORVA_HANDLE main_tag, uintptr_t value);

// Fills the tag count, the selected tag, the tag index and the texts of a
// sound whose decoder gave it a main tag, following the tag read order.
void read_main_tag(ORVA_SOUND* sound, uint32_t tag_read_order);

}  // namespace orva::streams
