// A hash table from item name to the node of the item of that name nearest
// the top of an item list, so that loading, looking up and setting items
// cost the same however many items a tag holds. Keys are read from the
// records the nodes hold, so a record replaced at its node under the same
// name needs no update.
#pragma once

#include <cstdint>

#include "orva.h"

namespace orva::tags {

struct NameSlot {
    ORVA_LISTNODE* node;  // null: empty; a removed mark: free again
    uint32_t count;       // items of this name in the list
};

struct NameIndex {
    NameSlot* slots = nullptr;
    uint32_t capacity = 0;            // a power of two, or 0
    uint32_t used = 0;                // slots that are not empty
    // Memory ran out once: the table is dropped and lookups walk the list
    // until the list is emptied.
    bool walking = false;
};

// The node of the item of that name nearest the top, or 0.
ORVA_LISTNODE* index_find(NameIndex* index, ORVA_LINKLIST* list, const char* name);

// A node just put at the top of the list: it is now the one of its name.
void index_put_top(NameIndex* index, ORVA_LINKLIST* list, ORVA_LISTNODE* node);

// A node just put at the bottom: the one of its name only if there is none.
void index_put_bottom(NameIndex* index, ORVA_LINKLIST* list, ORVA_LISTNODE* node);

// A node about to leave the list: the next one of its name below it, if
// any, takes its place.
void index_remove(NameIndex* index, ORVA_LINKLIST* list, ORVA_LISTNODE* node);

// Forgets every name (the list was emptied) and frees the table.
void index_clear(NameIndex* index);

}  // namespace orva::tags
