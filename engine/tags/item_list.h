// The item storage every list-based tag format shares: item records in a
// link list, newest at the top, one record per name for the setters, values
// as text in a coder type, integers or raw bytes.
#pragma once

#include <cstdint>

#include "orva.h"
#include "tags/name_index.h"

namespace orva::tags {

// The records of a tag, newest at the top, with an index by name and the
// position last asked for, so that loading, looking up and walking the
// items by position cost one step each whatever their number. Every change
// goes through the functions below, which keep both up to date.
struct ItemList {
    ORVA_LINKLIST* list;
    NameIndex names;
    uint32_t cursor_index;       // position of cursor_node, when it is set
    ORVA_LISTNODE* cursor_node;  // 0 after any change of the list
};

// An empty list owned by the instance, or 0 when memory runs out.
ItemList* create_item_list(ORVA_INSTANCE* owner);

// Frees the list; its records must have been freed (clear_items).
void destroy_item_list(ItemList* items);

// Item lists hold ORVA_TAG_FIELD pointers in their nodes.
ORVA_TAG_FIELD* field_of(ItemList* items, ORVA_LISTNODE* node);

uint32_t item_count(ItemList* items);
ORVA_LISTNODE* top_item(ItemList* items);
ORVA_LISTNODE* next_item(ItemList* items, ORVA_LISTNODE* node);

// Links a record at the top or the bottom; false when memory runs out (the
// record then stays the caller's).
bool push_top(ItemList* items, ORVA_TAG_FIELD* field);
bool push_bottom(ItemList* items, ORVA_TAG_FIELD* field);

// Unlinks the node; its record becomes the caller's.
void unlink_item(ItemList* items, ORVA_LISTNODE* node);

// Puts another record of the same name at the node (the old one becomes
// the caller's).
void replace_item(ItemList* items, ORVA_LISTNODE* node, ORVA_TAG_FIELD* field);

// The node of the item of that name nearest the top, or 0 (also for a null
// name). Names compare byte for byte.
ORVA_LISTNODE* find_item(ItemList* items, const char* name);

// The node at position index from the top, or 0.
ORVA_LISTNODE* item_at(ItemList* items, uint32_t index);

// Stores a copy of `bytes` bytes as the value of `name`: an existing item
// keeps its record and place, a new one (of record_size bytes) goes to the
// top. Returns the item, or 0 when the name is unusable, bytes is 0 or
// memory runs out (the old value then stays).
ORVA_TAG_FIELD* set_bytes(ItemList* items, const char* name, const void* data, uint32_t bytes,
                          uint32_t record_size);

// Converts a terminated text from one coder type to another and stores it
// with its terminator. 0 on a bad text or type.
ORVA_TAG_FIELD* set_text(ItemList* items, const char* name, const void* text, uint32_t source_type,
                         uint32_t stored_type, uint32_t record_size);

// Stores the value written as a decimal number with "%u", in the stored
// coder type.
ORVA_TAG_FIELD* set_decimal(ItemList* items, const char* name, uint32_t value, uint32_t stored_type,
                            uint32_t record_size);

// Reads a value as text: the bytes in the stored coder type converted to
// the wanted one, with one terminator of the wanted type. Copies at most
// `bytes` bytes (a cut copy has no terminator) and returns the count, or the
// full size when buffer is 0; ORVA_TAG_NO_ITEM when the conversion fails.
uint32_t get_text(const ORVA_TAG_FIELD* field, void* buffer, uint32_t bytes, uint32_t stored_type,
                  uint32_t wanted_type);

// Copies min(bytes, size) raw bytes; the size when buffer is 0.
uint32_t get_binary(const ORVA_TAG_FIELD* field, void* buffer, uint32_t bytes);

// Parses the leading decimal digits of a text value (after the system code
// page conversion); false when there are none.
bool get_decimal(const ORVA_TAG_FIELD* field, uint32_t stored_type, int32_t* out);

// Puts the record under the name: an item of that name is freed and
// replaced in place, else the record goes to the top. The record's own name
// is set to `name`. False for an unusable name or record.
bool put_record(ItemList* items, const char* name, ORVA_TAG_FIELD* field);

// A new record (record_size bytes) named `name` holding the `bytes` bytes
// followed by `zero_bytes` zero bytes (a terminator for a text read from a
// file); an empty value has a one-byte block and size 0. 0 for an unusable
// name or short memory.
ORVA_TAG_FIELD* make_field(const char* name, const void* data, uint32_t bytes, uint32_t zero_bytes,
                           uint32_t record_size);

// The bytes of a stored text without its terminator (one zero element of
// the coder type at its end, when there is one): what a file holds.
uint32_t text_bytes_without_terminator(const ORVA_TAG_FIELD* field, uint32_t coder_type);

// Removes (and frees) one item; false when there is none.
bool erase_item(ItemList* items, ORVA_LISTNODE* node);

// Frees every item.
void clear_items(ItemList* items);

// True for a name of at most 30 characters.
bool usable_name(const char* name);

}  // namespace orva::tags
