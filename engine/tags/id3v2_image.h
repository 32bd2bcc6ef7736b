// The image field of ID3v2 picture items (ORVA_ID3V2_IMAGE): its
// description is a TextValue, its picture data a block of its own.
#pragma once

#include <cstdint>

#include "orva.h"
#include "tags/id3v2_text.h"

namespace orva::tags::id3v2 {

// A zeroed field with no description and no data; 0 when memory runs out.
ORVA_ID3V2_IMAGE* new_image();

// Frees the description, the data and the field (null is ignored).
void free_image(ORVA_ID3V2_IMAGE* image);

// Copies at most 31 characters of `mime` (up to its terminator or `room`
// bytes, whichever comes first) and terminates the copy.
void set_mime(ORVA_ID3V2_IMAGE* image, const char* mime, uint32_t room);

inline TextValue* description_of(const ORVA_ID3V2_IMAGE* image) {
    return static_cast<TextValue*>(image->Description);
}

// Replaces the description (the field then owns `value`, which may be 0).
void set_description(ORVA_ID3V2_IMAGE* image, TextValue* value);

}  // namespace orva::tags::id3v2
