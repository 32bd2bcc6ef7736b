// The shared item storage of the list-based tag formats.
#include "tags/item_list.h"

#include <cstdio>
#include <cstring>

namespace orva::tags {

namespace {

uint32_t element_bytes(uint32_t type) { return ORVA_Text_GetElemSize(type); }

// Elements before the first all-zero element within `size` bytes.
uint32_t length_within(const unsigned char* text, uint32_t size, uint32_t element) {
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
    if (field->Data && field->Size == bytes) return true;
    void* block = ORVA_Realloc(field->Data, bytes);
    if (!block) return false;
    field->Data = block;
    field->Size = bytes;
    return true;
}

}  // namespace

bool usable_name(const char* name) { return name && strnlen(name, ORVA_TAG_NAME_MAX + 1) <= ORVA_TAG_NAME_MAX; }

ORVA_TAG_FIELD* field_of(ORVA_LINKLIST* items, ORVA_LISTNODE* node) {
    return reinterpret_cast<ORVA_TAG_FIELD*>(ORVA_LinkList_GetItemData(items, node));
}

ORVA_LISTNODE* find_item(ORVA_LINKLIST* items, const char* name) {
    if (!items || !name) return nullptr;
    for (ORVA_LISTNODE* node = ORVA_LinkList_GetTop(items); node; node = ORVA_LinkList_Next(items, node)) {
        const ORVA_TAG_FIELD* field = field_of(items, node);
        if (field && std::strncmp(field->Name, name, ORVA_TAG_NAME_BYTES) == 0) return node;
    }
    return nullptr;
}

ORVA_LISTNODE* item_at(ORVA_LINKLIST* items, uint32_t index) {
    if (!items || index >= ORVA_LinkList_GetCount(items)) return nullptr;
    ORVA_LISTNODE* node = ORVA_LinkList_GetTop(items);
    for (uint32_t i = 0; node && i < index; ++i) node = ORVA_LinkList_Next(items, node);
    return node;
}

ORVA_TAG_FIELD* set_bytes(ORVA_LINKLIST* items, const char* name, const void* data, uint32_t bytes,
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
    if (!ORVA_LinkList_PushTop(items, reinterpret_cast<uintptr_t>(field))) {
        ORVA_Tag_FreeField(field);
        return nullptr;
    }
    return field;
}

ORVA_TAG_FIELD* set_text(ORVA_LINKLIST* items, const char* name, const void* text, uint32_t source_type,
                         uint32_t stored_type, uint32_t record_size) {
    if (!text) return nullptr;
    uint32_t size = 0;
    void* converted = ORVA_Text_EncodingEx(text, source_type, stored_type, &size);
    if (!converted) return nullptr;
    ORVA_TAG_FIELD* field = set_bytes(items, name, converted, size, record_size);
    ORVA_Text_Release(converted);
    return field;
}

ORVA_TAG_FIELD* set_decimal(ORVA_LINKLIST* items, const char* name, uint32_t value, uint32_t stored_type,
                            uint32_t record_size) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(value));
    return set_text(items, name, digits, ORVA_TEXT_OS_DEFAULT2, stored_type, record_size);
}

uint32_t get_text(const ORVA_TAG_FIELD* field, void* buffer, uint32_t bytes, uint32_t stored_type,
                  uint32_t wanted_type) {
    if (!field) return ORVA_TAG_NO_ITEM;
    if (!ORVA_Text_FindCoderByType(stored_type) || !ORVA_Text_FindCoderByType(wanted_type)) return ORVA_TAG_NO_ITEM;
    const uint32_t element = element_bytes(wanted_type);
    void* converted = nullptr;
    uint32_t converted_size = 0;
    uint32_t length = 0;
    if (field->Data && field->Size >= element_bytes(stored_type)) {
        converted = ORVA_Text_Encoding3(field->Data, field->Size, stored_type, wanted_type, &converted_size);
        if (!converted) return ORVA_TAG_NO_ITEM;
        length = length_within(static_cast<const unsigned char*>(converted), converted_size, element);
    }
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
    const uint32_t size = field->Data ? field->Size : 0;
    if (!buffer) return size;
    const uint32_t copied = bytes < size ? bytes : size;
    if (copied) std::memcpy(buffer, field->Data, copied);
    return copied;
}

bool get_decimal(const ORVA_TAG_FIELD* field, uint32_t stored_type, int32_t* out) {
    if (!field || !out) return false;
    char digits[24] = {};
    const uint32_t got = get_text(field, digits, sizeof digits - 1, stored_type, ORVA_TEXT_OS_DEFAULT2);
    if (got == ORVA_TAG_NO_ITEM) return false;
    const char* p = digits;
    while (*p == ' ' || *p == '\t') ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + uint32_t(*p - '0');
    *out = static_cast<int32_t>(negative ? 0u - value : value);
    return true;
}

bool put_record(ORVA_LINKLIST* items, const char* name, ORVA_TAG_FIELD* field) {
    if (!items || !usable_name(name) || !field) return false;
    if (field->RecordSize < sizeof(ORVA_TAG_FIELD)) return false;
    // The name may be the record's own: copy it before the record changes.
    char own_name[ORVA_TAG_NAME_BYTES] = {};
    std::memcpy(own_name, name, std::strlen(name));
    if (ORVA_LISTNODE* node = find_item(items, name)) {
        ORVA_TAG_FIELD* old = field_of(items, node);
        if (old == field) return true;
        ORVA_LinkList_SetItemData(items, node, reinterpret_cast<uintptr_t>(field));
        ORVA_Tag_FreeField(old);
    } else if (!ORVA_LinkList_PushTop(items, reinterpret_cast<uintptr_t>(field))) {
        return false;
    }
    std::memcpy(field->Name, own_name, sizeof own_name);
    return true;
}

ORVA_TAG_FIELD* make_field(const char* name, const void* data, uint32_t bytes, uint32_t zero_bytes,
                           uint32_t record_size) {
    if (!usable_name(name) || uint64_t(bytes) + zero_bytes == 0 || uint64_t(bytes) + zero_bytes > UINT32_MAX) {
        return nullptr;
    }
    ORVA_TAG_FIELD* field = ORVA_Tag_AllocField(name, record_size, bytes + zero_bytes);
    if (!field) return nullptr;
    if (bytes) std::memcpy(field->Data, data, bytes);  // the zero bytes come zeroed
    return field;
}

uint32_t text_bytes_without_terminator(const ORVA_TAG_FIELD* field, uint32_t coder_type) {
    const uint32_t element = element_bytes(coder_type);
    if (!field->Data || field->Size < element) return field->Data ? field->Size : 0;
    const auto* end = static_cast<const unsigned char*>(field->Data) + field->Size - element;
    for (uint32_t b = 0; b < element; ++b) {
        if (end[b] != 0) return field->Size;
    }
    return field->Size - element;
}

bool erase_item(ORVA_LINKLIST* items, ORVA_LISTNODE* node) {
    if (!items || !node) return false;
    ORVA_TAG_FIELD* field = field_of(items, node);
    ORVA_LinkList_Erase(items, node);
    ORVA_Tag_FreeField(field);
    return true;
}

void clear_items(ORVA_LINKLIST* items) {
    if (!items) return;
    while (ORVA_LISTNODE* node = ORVA_LinkList_GetTop(items)) erase_item(items, node);
}

}  // namespace orva::tags
