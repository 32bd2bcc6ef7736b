// The shared operations of the list-based tag formats.
#include "tags/item_tag.h"

#include <cstring>

#include "core/last_error.h"
#include "tags/item_list.h"

namespace orva::tags {

namespace {

// The cast works because ops is the first member of ItemTag, so the table pointer handed out from
// create_item_tag is the record's own address.
ItemTag* self(ORVA_TAG* tag) { return reinterpret_cast<ItemTag*>(tag); }

// The item of that name, or 0.
ORVA_TAG_FIELD* item_named(ORVA_TAG* tag, const char* name) {
    ItemList* items = self(tag)->items;
    ORVA_LISTNODE* node = find_item(items, name);
    return node ? field_of(items, node) : nullptr;
}

// The call goes through the table, so a format that replaces GetItemAsStringEx (for example to map
// names) also governs this plain form, which reads in the tag's default coder type and returns
// UTF-16LE.
uint32_t ORVA_CALLBACK get_string(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes) {
    return tag->GetItemAsStringEx(tag, name, buffer, bytes, self(tag)->coder_type, ORVA_TEXT_UTF16LE);
}

// Like get_string, this routes through the table: the UTF-16LE text is stored in the tag's default
// coder type.
uint32_t ORVA_CALLBACK set_string(ORVA_TAG* tag, const char* name, const ORVA_WCHAR* text) {
    return tag->SetItemAsStringEx(tag, name, text, ORVA_TEXT_UTF16LE, self(tag)->coder_type);
}

uint32_t ORVA_CALLBACK del_by_index(ORVA_TAG* tag, uint32_t index) {
    ItemTag* t = self(tag);
    // An index past the end makes item_at return 0, erase_item then returns false, and the tag is
    // not marked modified.
    if (!erase_item(t->items, item_at(t->items, index))) return 0;
    mark_modified(t);
    return 1;
}

uint32_t ORVA_CALLBACK item_count(ORVA_TAG* tag) { return item_count(self(tag)->items); }

uint32_t ORVA_CALLBACK clear(ORVA_TAG* tag) {
    ItemTag* t = self(tag);
    // The modified flag is only raised when there was something to remove, so clearing an empty
    // tag leaves it as it was.
    if (item_count(t->items)) mark_modified(t);
    clear_items(t->items);
    // Nothing of a partial load remains after clearing, so Save is allowed again.
    t->incomplete = 0;
    return 1;
}

uint32_t ORVA_CALLBACK get_coder(ORVA_TAG* tag) { return self(tag)->coder_type; }

uint32_t ORVA_CALLBACK set_coder(ORVA_TAG* tag, uint32_t type) {
    const uint32_t old = self(tag)->coder_type;
    // Items already stored are not converted; later reads through the default type take their
    // bytes to be in the new type.
    self(tag)->coder_type = type;
    return old;
}

uint32_t ORVA_CALLBACK is_modified(ORVA_TAG* tag) { return self(tag)->modified; }

uint32_t ORVA_CALLBACK set_modify(ORVA_TAG* tag, uint32_t modified) {
    const uint32_t old = self(tag)->modified;
    self(tag)->modified = modified;
    return old;
}

// Every record returned from create_item_tag has a list, so this is 1 for any tag built here.
uint32_t ORVA_CALLBACK is_create(ORVA_TAG* tag) { return self(tag)->items ? 1 : 0; }

uint32_t ORVA_CALLBACK is_loaded(ORVA_TAG* tag) { return self(tag)->loaded; }

}  // namespace

uint32_t ORVA_CALLBACK item_get_string_ex(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes,
                                          uint32_t stored_type, uint32_t wanted_type) {
    const ORVA_TAG_FIELD* field = item_named(tag, name);
    // A missing name gives ORVA_TAG_NO_ITEM, the same value get_text returns for a failed
    // conversion.
    if (!field) return ORVA_TAG_NO_ITEM;
    return get_text(field, buffer, bytes, stored_type, wanted_type);
}

uint32_t ORVA_CALLBACK item_get_int(ORVA_TAG* tag, const char* name, int32_t* out) {
    const ORVA_TAG_FIELD* field = item_named(tag, name);
    // Returns 1 only when the item exists and its text starts with digits; the bytes are taken to
    // be in the default coder type, whatever type they were stored with.
    return field && get_decimal(field, self(tag)->coder_type, out) ? 1 : 0;
}

uint32_t ORVA_CALLBACK item_get_binary(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes) {
    const ORVA_TAG_FIELD* field = item_named(tag, name);
    if (!field) return ORVA_TAG_NO_ITEM;
    return get_binary(field, buffer, bytes);
}

uint32_t ORVA_CALLBACK item_set_string_ex(ORVA_TAG* tag, const char* name, const void* text, uint32_t source_type,
                                          uint32_t stored_type) {
    ItemTag* t = self(tag);
    // On failure (unusable name, bad text or type, no memory) the old value stays and the modified
    // flag is untouched.
    if (!set_text(t->items, name, text, source_type, stored_type, t->record_size)) return 0;
    mark_modified(t);
    return 1;
}

uint32_t ORVA_CALLBACK item_set_int(ORVA_TAG* tag, const char* name, uint32_t value) {
    ItemTag* t = self(tag);
    if (!set_decimal(t->items, name, value, t->coder_type, t->record_size)) return 0;
    mark_modified(t);
    return 1;
}

uint32_t ORVA_CALLBACK item_set_binary(ORVA_TAG* tag, const char* name, const void* data, uint32_t bytes) {
    ItemTag* t = self(tag);
    // set_bytes fails for a byte count of 0, so a binary value cannot be set empty here.
    if (!set_bytes(t->items, name, data, bytes, t->record_size)) return 0;
    mark_modified(t);
    return 1;
}

uint32_t ORVA_CALLBACK item_del_by_name(ORVA_TAG* tag, const char* name) {
    ItemTag* t = self(tag);
    // find_item gives 0 for a null or absent name, which erase_item rejects.
    if (!erase_item(t->items, find_item(t->items, name))) return 0;
    mark_modified(t);
    return 1;
}

const char* ORVA_CALLBACK item_name_at(ORVA_TAG* tag, uint32_t index) {
    ORVA_LISTNODE* node = item_at(self(tag)->items, index);
    return node ? field_of(self(tag)->items, node)->Name : nullptr;
}

ORVA_TAG_FIELD* ORVA_CALLBACK item_get_item(ORVA_TAG* tag, const char* name) { return item_named(tag, name); }

uint32_t ORVA_CALLBACK item_set_item(ORVA_TAG* tag, const char* name, ORVA_TAG_FIELD* field) {
    ItemTag* t = self(tag);
    // An item already under that name is freed and replaced in place; otherwise the record goes to
    // the top.
    if (!put_record(t->items, name, field)) return 0;
    mark_modified(t);
    return 1;
}

ItemTag* item_tag_of(ORVA_TAG* tag) { return self(tag); }

void mark_modified(ItemTag* tag) { tag->modified = 1; }

void mark_loaded(ItemTag* tag) {
    tag->loaded = 1;
    tag->modified = 0;
}

void mark_erased(ItemTag* tag, bool cut) {
    tag->loaded = 0;
    // A cut tag leaves the stream matching the empty tag, so there is nothing to save; an uncut
    // erase leaves the tag to be written.
    tag->modified = cut ? 0 : 1;
    if (cut) tag->incomplete = 0;
}

bool may_save(const ItemTag* tag) {
    if (!tag->incomplete) return true;
    orva::set_last_error(ORVA_ERROR_TAG_INCOMPLETE);
    return false;
}

ItemTag* create_item_tag(ORVA_INSTANCE* owner, uint32_t record_bytes, ORVA_CLOSEPROC close, uint32_t coder_type,
                         uint32_t item_record_size) {
    // record_bytes lets a format allocate a larger record with ItemTag at its start for its own
    // fields; Calloc zeroes them all, so every flag starts at 0.
    if (!owner || record_bytes < sizeof(ItemTag)) return orva::fail_null<ItemTag>(ORVA_ERROR_INVALID_ARGUMENT);
    auto* tag = static_cast<ItemTag*>(ORVA_Calloc(1, record_bytes));
    if (!tag) return orva::fail_null<ItemTag>(ORVA_ERROR_OUT_OF_MEMORY);
    tag->items = create_item_list(owner);
    // Only the record has been allocated at this point, so freeing it undoes everything.
    if (!tag->items) {
        ORVA_Free(tag);
        return orva::fail_null<ItemTag>(ORVA_ERROR_OUT_OF_MEMORY);
    }
    tag->ops.Header.Close = close;
    tag->ops.Header.Kind = ORVA_KIND_TAG;
    tag->ops.Header.Owner = owner;
    tag->coder_type = coder_type;
    // Item records are never smaller than the base field, so a format passing 0 gets
    // sizeof(ORVA_TAG_FIELD).
    tag->record_size = item_record_size < sizeof(ORVA_TAG_FIELD) ? uint32_t(sizeof(ORVA_TAG_FIELD)) : item_record_size;

    // Every shared operation is installed here; a format overrides entries after this returns.
    ORVA_TAG& ops = tag->ops;
    ops.GetItemAsString = get_string;
    ops.GetItemAsStringEx = item_get_string_ex;
    ops.GetItemAsInt = item_get_int;
    ops.GetItemAsBinary = item_get_binary;
    ops.SetItemAsString = set_string;
    ops.SetItemAsStringEx = item_set_string_ex;
    ops.SetItemAsInt = item_set_int;
    ops.SetItemAsBinary = item_set_binary;
    ops.DelItemByIndex = del_by_index;
    ops.DelItemByName = item_del_by_name;
    ops.GetItemNums = item_count;
    ops.GetItemNameByIndex = item_name_at;
    ops.Clear = clear;
    ops.GetItem = item_get_item;
    ops.SetItem = item_set_item;
    ops.GetDefaultCoderType = get_coder;
    ops.SetDefaultCoderType = set_coder;
    ops.IsModified = is_modified;
    ops.SetModify = set_modify;
    ops.IsCreate = is_create;
    ops.IsLoaded = is_loaded;
    return tag;
}

void destroy_item_tag(ItemTag* tag) {
    // The records must be freed before the list itself, as destroy_item_list requires.
    clear_items(tag->items);
    destroy_item_list(tag->items);
    ORVA_Free(tag);
}

void ORVA_CALLBACK item_tag_close(ORVA_HANDLE handle) { destroy_item_tag(static_cast<ItemTag*>(handle)); }

}  // namespace orva::tags
