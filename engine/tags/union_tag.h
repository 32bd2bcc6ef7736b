// The union tag: one child tag per type, read through in the order the
// children were added.
#pragma once

#include "orva.h"

namespace orva::tags {

// True for a tag whose GetType answers ORVA_TAG_UNION.
bool is_union(ORVA_TAG* tag);

// A tag's type through its operation; false when it has no GetType.
bool type_of(ORVA_TAG* tag, uint32_t* type);

// Items of a tag through its operation; 0 without GetItemNums.
uint32_t item_count_of(ORVA_TAG* tag);

}  // namespace orva::tags
