// The ID3v2 tag object: the shared item-tag body with its own header record,
// and the item operations (id3v2_items.cpp) that map names to frame IDs and
// read and write frame values.
#pragma once

#include "orva.h"
#include "tags/id3v2_frames.h"
#include "tags/item_tag.h"

namespace orva::tags::id3v2 {

struct Id3v2Tag {
    ItemTag base;
    ORVA_ID3V2_HEADER header;
};

inline Id3v2Tag* id3v2_of(ORVA_TAG* tag) { return reinterpret_cast<Id3v2Tag*>(tag); }

// Puts the item operations in the tag's table.
void install_item_operations(ORVA_TAG* ops);

// Frees every frame of the list.
void clear_frames(ItemList* items);

// Removes one frame from the list and frees it.
void erase_frame(ItemList* items, ORVA_LISTNODE* node);

}  // namespace orva::tags::id3v2
