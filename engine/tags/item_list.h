// The item storage every list-based tag format shares: item records in a
// link list, newest at the top, one record per name for the setters, values
// as text in a coder type, integers or raw bytes.
#pragma once

#include <cstdint>

#include "orva.h"

namespace orva::tags {

// Item lists hold ORVA_TAG_FIELD pointers in their nodes.
ORVA_TAG_FIELD* field_of(ORVA_LINKLIST* items, ORVA_LISTNODE* node);

// The node of the item of that name nearest the top, or 0 (also for a null
// name). Names compare byte for byte.
ORVA_LISTNODE* find_item(ORVA_LINKLIST* items, const char* name);

// The node at position index from the top, or 0.
ORVA_LISTNODE* item_at(ORVA_LINKLIST* items, uint32_t index);

// Stores a copy of `bytes` bytes as the value of `name`: an existing item
// keeps its record and place, a new one (of record_size bytes) goes to the
// top. Returns the item, or 0 when the name is unusable, bytes is 0 or
// memory runs out (the old value then stays).
ORVA_TAG_FIELD* set_bytes(ORVA_LINKLIST* items, const char* name, const void* data, uint32_t bytes,
                          uint32_t record_size);

// Converts a terminated text from one coder type to another and stores it
// with its terminator. 0 on a bad text or type.
ORVA_TAG_FIELD* set_text(ORVA_LINKLIST* items, const char* name, const void* text, uint32_t source_type,
                         uint32_t stored_type, uint32_t record_size);

// Stores the value written as a decimal number with "%u", in the stored
// coder type.
ORVA_TAG_FIELD* set_decimal(ORVA_LINKLIST* items, const char* name, uint32_t value, uint32_t stored_type,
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
bool put_record(ORVA_LINKLIST* items, const char* name, ORVA_TAG_FIELD* field);

// A new record (record_size bytes) named `name` holding the `bytes` bytes
// followed by `zero_bytes` zero bytes (a terminator for a text read from a
// file). 0 for an unusable name, an empty value or short memory.
ORVA_TAG_FIELD* make_field(const char* name, const void* data, uint32_t bytes, uint32_t zero_bytes,
                           uint32_t record_size);

// The bytes of a stored text without its terminator (one zero element of
// the coder type at its end, when there is one): what a file holds.
uint32_t text_bytes_without_terminator(const ORVA_TAG_FIELD* field, uint32_t coder_type);

// Removes (and frees) one item; false when there is none.
bool erase_item(ORVA_LINKLIST* items, ORVA_LISTNODE* node);

// Frees every item.
void clear_items(ORVA_LINKLIST* items);

// True for a name of at most 30 characters.
bool usable_name(const char* name);

}  // namespace orva::tags
