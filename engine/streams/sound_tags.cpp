// Where a sound description meets its tags. Tag objects do not exist in the
// engine yet: until they do, a main tag has no children to select, and a
// sound keeps whatever tag fields its decoder wrote.
#include "streams/sound.h"

namespace orva::streams {

bool main_tag_has_child(ORVA_HANDLE, uintptr_t) { return false; }

// With tag objects in place this sets the tag count (the children of a union
// tag, else 1), picks the selected tag by the read order, and reads the
// title, artist, album, genre, comment, year and track items from it.
void read_main_tag(ORVA_SOUND*, uint32_t) {}

}  // namespace orva::streams
