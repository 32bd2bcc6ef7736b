// The shared item storage of the list-based tag formats.
#include "tags/item_list.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace orva::tags {

namespace {

uint32_t element_bytes(uint32_t type) { return ORVA_Text_GetElemSize(type); }

// Elements before the first all-zero element within `size` bytes.
uint32_t length_within(const unsigned char* text, uint32_t size, uint32_t element) {
    // The 64-bit product keeps the bound check from wrapping, and a partial element at the end is
    // never counted: with element 2 and size 5, at most two elements are looked at.
    uint32_t n = 0;
    for (; (n + 1) * uint64_t(element) <= size; ++n) {
        bool zero = true;
        for (uint32_t b = 0; b < element; ++b) zero = zero && text[n * element + b] == 0;
        if (zero) break;
    }
    return n;
}

// Gives the item a value block of exactly `bytes` bytes, keeping the old
// one when memory runs out.
bool resize_value(ORVA_TAG_FIELD* field, uint32_t bytes) {
    // Asking for the size already held skips the reallocation.
    if (field->Data && field->Size == bytes) return true;
    void* block = ORVA_Realloc(field->Data, bytes);
    if (!block) return false;
    field->Data = block;
    field->Size = bytes;
    return true;
}

}  // namespace

// strnlen stops after ORVA_TAG_NAME_MAX + 1 bytes, so an overlong or unterminated name is refused
// without reading further; a name of exactly the maximum length passes.
bool usable_name(const char* name) { return name && strnlen(name, ORVA_TAG_NAME_MAX + 1) <= ORVA_TAG_NAME_MAX; }

ItemList* create_item_list(ORVA_INSTANCE* owner) {
    auto* items = static_cast<ItemList*>(ORVA_Calloc(1, sizeof(ItemList)));
    if (!items) return nullptr;
    // The block from ORVA_Calloc is made an ItemList object with placement new before its members
    // are used.
    new (items) ItemList{};
    items->list = ORVA_LinkList_Create(owner, 0);
    if (!items->list) {
        ORVA_Free(items);
        return nullptr;
    }
    return items;
}

// Only the name index, the list handle and the ItemList block go here. The records the nodes point
// at are not freed here; clear_items frees them.
void destroy_item_list(ItemList* items) {
    if (!items) return;
    index_clear(&items->names);
    ORVA_CloseHandle(items->list);
    ORVA_Free(items);
}

// Each node holds its record's address as a uintptr_t.
ORVA_TAG_FIELD* field_of(ItemList* items, ORVA_LISTNODE* node) {
    return reinterpret_cast<ORVA_TAG_FIELD*>(ORVA_LinkList_GetItemData(items->list, node));
}

uint32_t item_count(ItemList* items) { return items ? ORVA_LinkList_GetCount(items->list) : 0; }

ORVA_LISTNODE* top_item(ItemList* items) { return ORVA_LinkList_GetTop(items->list); }

ORVA_LISTNODE* next_item(ItemList* items, ORVA_LISTNODE* node) { return ORVA_LinkList_Next(items->list, node); }

bool push_top(ItemList* items, ORVA_TAG_FIELD* field) {
    ORVA_LISTNODE* node = ORVA_LinkList_PushTop(items->list, reinterpret_cast<uintptr_t>(field));
    if (!node) return false;
    // The cursor of item_at is dropped because positions counted from the top have shifted.
    items->cursor_node = nullptr;
    index_put_top(&items->names, items->list, node);
    return true;
}

bool push_bottom(ItemList* items, ORVA_TAG_FIELD* field) {
    ORVA_LISTNODE* node = ORVA_LinkList_PushBottom(items->list, reinterpret_cast<uintptr_t>(field));
    if (!node) return false;
    // The cursor is dropped here as well, and the node enters the name index at the bottom end.
    items->cursor_node = nullptr;
    index_put_bottom(&items->names, items->list, node);
    return true;
}

void unlink_item(ItemList* items, ORVA_LISTNODE* node) {
    // The node leaves the index while it is still linked; once the list is empty, the whole index
    // is cleared.
    index_remove(&items->names, items->list, node);
    items->cursor_node = nullptr;
    ORVA_LinkList_Erase(items->list, node);
    if (item_count(items) == 0) index_clear(&items->names);
}

void replace_item(ItemList* items, ORVA_LISTNODE* node, ORVA_TAG_FIELD* field) {
    // The name index is not touched, so the new record must carry the node's present name, as
    // put_record arranges.
    ORVA_LinkList_SetItemData(items->list, node, reinterpret_cast<uintptr_t>(field));
}

ORVA_LISTNODE* find_item(ItemList* items, const char* name) {
    if (!items || !name) return nullptr;
    return index_find(&items->names, items->list, name);
}

// Walks from whichever of the top, the bottom and the remembered cursor is nearest. With 10 items
// and index 7, the bottom (2 steps) beats the top, and a cursor at 6 (1 step) beats both. The node
// found becomes the new cursor.
ORVA_LISTNODE* item_at(ItemList* items, uint32_t index) {
    const uint32_t count = item_count(items);
    if (index >= count) return nullptr;
    // Walk from the nearest of the top, the bottom and the last position.
    ORVA_LISTNODE* node = ORVA_LinkList_GetTop(items->list);
    uint32_t at = 0;
    if (count - 1 - index < index) {
        node = ORVA_LinkList_GetBottom(items->list);
        at = count - 1;
    }
    if (items->cursor_node) {
        const uint32_t from_cursor =
            index > items->cursor_index ? index - items->cursor_index : items->cursor_index - index;
        const uint32_t from_end = at > index ? at - index : index - at;
        if (from_cursor < from_end) {
            node = items->cursor_node;
            at = items->cursor_index;
        }
    }
    for (; at < index; ++at) node = ORVA_LinkList_Next(items->list, node);
    for (; at > index; --at) node = ORVA_LinkList_Prev(items->list, node);
    items->cursor_node = node;
    items->cursor_index = index;
    return node;
}

// A null or unusable name, null data or zero bytes is refused. An item with that name gets its
// data replaced in place; otherwise a new record goes on top and is freed again if linking fails.
ORVA_TAG_FIELD* set_bytes(ItemList* items, const char* name, const void* data, uint32_t bytes,
                          uint32_t record_size) {
    if (!items || !usable_name(name) || !data || bytes == 0) return nullptr;
    if (ORVA_LISTNODE* node = find_item(items, name)) {
        ORVA_TAG_FIELD* field = field_of(items, node);
        if (!resize_value(field, bytes)) return nullptr;
        std::memmove(field->Data, data, bytes);
        return field;
    }
    ORVA_TAG_FIELD* field = ORVA_Tag_AllocField(name, record_size, bytes);
    if (!field) return nullptr;
    std::memcpy(field->Data, data, bytes);
    if (!push_top(items, field)) {
        ORVA_Tag_FreeField(field);
        return nullptr;
    }
    return field;
}

ORVA_TAG_FIELD* set_text(ItemList* items, const char* name, const void* text, uint32_t source_type,
                         uint32_t stored_type, uint32_t record_size) {
    if (!text) return nullptr;
    uint32_t size = 0;
    // The converted block, at the size the conversion reports, becomes the value and is released
    // once set_bytes has copied it.
    void* converted = ORVA_Text_EncodingEx(text, source_type, stored_type, &size);
    if (!converted) return nullptr;
    ORVA_TAG_FIELD* field = set_bytes(items, name, converted, size, record_size);
    ORVA_Text_Release(converted);
    return field;
}

ORVA_TAG_FIELD* set_decimal(ItemList* items, const char* name, uint32_t value, uint32_t stored_type,
                            uint32_t record_size) {
    char digits[16];
    // Sixteen bytes hold any 32-bit unsigned value, which has at most ten digits.
    std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(value));
    return set_text(items, name, digits, ORVA_TEXT_OS_DEFAULT2, stored_type, record_size);
}

// Returns ORVA_TAG_NO_ITEM for a null field, an unknown coder type or a failed conversion. With a
// null buffer it returns the bytes needed, terminator included; otherwise it returns the bytes
// copied, which may cut off the text and its terminator.
uint32_t get_text(const ORVA_TAG_FIELD* field, void* buffer, uint32_t bytes, uint32_t stored_type,
                  uint32_t wanted_type) {
    if (!field) return ORVA_TAG_NO_ITEM;
    if (!ORVA_Text_FindCoderByType(stored_type) || !ORVA_Text_FindCoderByType(wanted_type)) return ORVA_TAG_NO_ITEM;
    const uint32_t element = element_bytes(wanted_type);
    void* converted = nullptr;
    uint32_t converted_size = 0;
    uint32_t length = 0;
    // A value shorter than one stored element is read as empty text.
    if (field->Data && field->Size >= element_bytes(stored_type)) {
        converted = ORVA_Text_Encoding3(field->Data, field->Size, stored_type, wanted_type, &converted_size);
        if (!converted) return ORVA_TAG_NO_ITEM;
        length = length_within(static_cast<const unsigned char*>(converted), converted_size, element);
    }
    // Three characters of a two-byte coder need (3 + 1) * 2 = 8 bytes; a 5-byte buffer then gets
    // five text bytes and no terminator.
    const uint64_t full = (uint64_t(length) + 1) * element;
    if (full > UINT32_MAX) {
        ORVA_Text_Release(converted);
        return ORVA_TAG_NO_ITEM;
    }
    const uint32_t size = static_cast<uint32_t>(full);
    if (!buffer) {
        ORVA_Text_Release(converted);
        return size;
    }
    const uint32_t copied = bytes < size ? bytes : size;
    // The converted block ends with four zero bytes, so its terminator is
    // there to copy even when the stored value had none.
    const uint32_t text_bytes = length * element;
    const uint32_t from_text = copied < text_bytes ? copied : text_bytes;
    if (from_text) std::memcpy(buffer, converted, from_text);
    std::memset(static_cast<unsigned char*>(buffer) + from_text, 0, copied - from_text);
    ORVA_Text_Release(converted);
    return copied;
}

uint32_t get_binary(const ORVA_TAG_FIELD* field, void* buffer, uint32_t bytes) {
    if (!field) return ORVA_TAG_NO_ITEM;
    // A record without data reads as 0 bytes.
    const uint32_t size = field->Data ? field->Size : 0;
    if (!buffer) return size;
    const uint32_t copied = bytes < size ? bytes : size;
    if (copied) std::memcpy(buffer, field->Data, copied);
    return copied;
}

bool get_decimal(const ORVA_TAG_FIELD* field, uint32_t stored_type, int32_t* out) {
    if (!field || !out) return false;
    char digits[24] = {};
    // One byte less than the array is asked for, so the text stays terminated.
    const uint32_t got = get_text(field, digits, sizeof digits - 1, stored_type, ORVA_TEXT_OS_DEFAULT2);
    if (got == ORVA_TAG_NO_ITEM) return false;
    // Leading spaces and tabs and one sign are skipped, then digits are read up to the first other
    // character: "-12abc" gives -12, and text with no digits gives 0 and still returns true.
    const char* p = digits;
    while (*p == ' ' || *p == '\t') ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + uint32_t(*p - '0');
    *out = static_cast<int32_t>(negative ? 0u - value : value);
    return true;
}

bool put_record(ItemList* items, const char* name, ORVA_TAG_FIELD* field) {
    if (!items || !usable_name(name) || !field) return false;
    // A record too small to be an ORVA_TAG_FIELD is refused.
    if (field->RecordSize < sizeof(ORVA_TAG_FIELD)) return false;
    // The name may be the record's own: copy it before the record changes.
    char own_name[ORVA_TAG_NAME_BYTES] = {};
    std::memcpy(own_name, name, std::strlen(name));
    if (ORVA_LISTNODE* node = find_item(items, name)) {
        ORVA_TAG_FIELD* old = field_of(items, node);
        // Storing the record already held under the name changes nothing.
        if (old == field) return true;
        std::memcpy(field->Name, own_name, sizeof own_name);
        replace_item(items, node, field);
        // The old record is freed only after the node points at the new one.
        ORVA_Tag_FreeField(old);
        return true;
    }
    // Named before it is linked: the index reads the name from the record.
    std::memcpy(field->Name, own_name, sizeof own_name);
    if (!push_top(items, field)) return false;
    return true;
}

ORVA_TAG_FIELD* make_field(const char* name, const void* data, uint32_t bytes, uint32_t zero_bytes,
                           uint32_t record_size) {
    // The 64-bit sum catches bytes plus zero_bytes overflowing 32 bits.
    const uint64_t size = uint64_t(bytes) + zero_bytes;
    if (!usable_name(name) || size > UINT32_MAX) return nullptr;
    // An empty value (a binary item of no bytes) still gets a data block,
    // which a record always has; its size says 0.
    ORVA_TAG_FIELD* field = ORVA_Tag_AllocField(name, record_size, size ? uint32_t(size) : 1);
    if (!field) return nullptr;
    if (bytes) std::memcpy(field->Data, data, bytes);  // the zero bytes come zeroed
    // Size is set back to the real total, so an empty value reports 0 while holding its one-byte
    // block.
    field->Size = uint32_t(size);
    return field;
}

// Gives Size less one trailing element when that element is all zero, else the whole Size: element
// 2 and Size 6 ending in 00 00 give 4. No data gives 0, and a value shorter than one element gives
// its own size.
uint32_t text_bytes_without_terminator(const ORVA_TAG_FIELD* field, uint32_t coder_type) {
    const uint32_t element = element_bytes(coder_type);
    if (!field->Data || field->Size < element) return field->Data ? field->Size : 0;
    const auto* end = static_cast<const unsigned char*>(field->Data) + field->Size - element;
    for (uint32_t b = 0; b < element; ++b) {
        if (end[b] != 0) return field->Size;
    }
    return field->Size - element;
}

bool erase_item(ItemList* items, ORVA_LISTNODE* node) {
    if (!items || !node) return false;
    ORVA_TAG_FIELD* field = field_of(items, node);
    // The node is unlinked first, while its record still exists, and only then is the record
    // freed.
    unlink_item(items, node);
    ORVA_Tag_FreeField(field);
    return true;
}

void clear_items(ItemList* items) {
    if (!items) return;
    // Forgotten first: each removal would otherwise look for the next item
    // of its name.
    index_clear(&items->names);
    while (ORVA_LISTNODE* node = top_item(items)) erase_item(items, node);
}

}  // namespace orva::tags
