// The common body of the list-based tag formats (APE, ID3v1, Xiph and any
// format built the same way): the operation table filled with the shared
// item operations, the item list, the default coder type and the flags.
// A format fills in what is its own (type, integers, load, save, erase,
// header) and may replace any shared operation.
#pragma once

#include <cstdint>

#include "orva.h"
#include "tags/item_list.h"

namespace orva::tags {

struct ItemTag {
    ORVA_TAG ops;
    ItemList* items;            // newest at the top
    uint32_t coder_type;        // default coder type of text values
    uint32_t record_size;       // bytes of the item records this format makes
    uint32_t modified;
    uint32_t loaded;
    // Load read the tag only in part: Save refuses, since writing the tag
    // back would drop what was not read. Clear and a cutting Erase end it.
    uint32_t incomplete;
};

ItemTag* item_tag_of(ORVA_TAG* tag);

// Allocates a zeroed record of record_bytes (at least sizeof(ItemTag)) owned
// by the instance, with the header (kind 3, the given close), an empty item
// list and every shared operation in place. 0 (last error 1 or 9) for a
// null instance or when memory runs out.
ItemTag* create_item_tag(ORVA_INSTANCE* owner, uint32_t record_bytes, ORVA_CLOSEPROC close, uint32_t coder_type,
                         uint32_t item_record_size);

// Frees every item, the list and the record; formats call it last in
// their own close.
void destroy_item_tag(ItemTag* tag);

// The close of a format with nothing of its own to release.
void ORVA_CALLBACK item_tag_close(ORVA_HANDLE handle);

// The shared operations that take an item name, for formats that give
// items other names in their files and map the name before calling them.
uint32_t ORVA_CALLBACK item_get_string_ex(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes,
                                          uint32_t stored_type, uint32_t wanted_type);
uint32_t ORVA_CALLBACK item_get_int(ORVA_TAG* tag, const char* name, int32_t* out);
uint32_t ORVA_CALLBACK item_get_binary(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes);
uint32_t ORVA_CALLBACK item_set_string_ex(ORVA_TAG* tag, const char* name, const void* text, uint32_t source_type,
                                          uint32_t stored_type);
uint32_t ORVA_CALLBACK item_set_int(ORVA_TAG* tag, const char* name, uint32_t value);
uint32_t ORVA_CALLBACK item_set_binary(ORVA_TAG* tag, const char* name, const void* data, uint32_t bytes);
uint32_t ORVA_CALLBACK item_del_by_name(ORVA_TAG* tag, const char* name);
const char* ORVA_CALLBACK item_name_at(ORVA_TAG* tag, uint32_t index);
ORVA_TAG_FIELD* ORVA_CALLBACK item_get_item(ORVA_TAG* tag, const char* name);
uint32_t ORVA_CALLBACK item_set_item(ORVA_TAG* tag, const char* name, ORVA_TAG_FIELD* field);

// Shared pieces a format's own operations use.
void mark_modified(ItemTag* tag);
void mark_loaded(ItemTag* tag);    // after Load and Save: loaded, not modified
// After Erase found the tag: no longer loaded; modified unless it was cut
// out of the stream (the stream then matches the tag's empty state).
void mark_erased(ItemTag* tag, bool cut);
// Save's first check: false (last error ORVA_ERROR_TAG_INCOMPLETE) while the
// tag holds only part of what it was loaded from.
bool may_save(const ItemTag* tag);

}  // namespace orva::tags
