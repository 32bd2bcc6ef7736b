// Open addressing with linear probing over the names of the records the
// nodes hold; removed slots are marked and reclaimed when the table grows.
#include "tags/name_index.h"

#include <cstring>

namespace orva::tags {

namespace {

ORVA_LISTNODE* const kRemovedSlot = reinterpret_cast<ORVA_LISTNODE*>(uintptr_t(1));
constexpr uint32_t kFirstCapacity = 16;
// More names than half of this (far more than any tag holds) are found by
// walking the list; the table's bytes stay within what one block can be.
constexpr uint32_t kLargestCapacity = 1u << 26;

const char* name_of(ORVA_LINKLIST* list, ORVA_LISTNODE* node) {
    const auto* field = reinterpret_cast<const ORVA_TAG_FIELD*>(ORVA_LinkList_GetItemData(list, node));
    return field ? field->Name : "";
}

bool same_name(const char* a, const char* b) { return std::strncmp(a, b, ORVA_TAG_NAME_BYTES) == 0; }

// FNV-1a over the name's bytes.
uint32_t hash_of(const char* name) {
    uint32_t hash = 2166136261u;
    for (uint32_t i = 0; i < ORVA_TAG_NAME_BYTES && name[i]; ++i) {
        hash = (hash ^ uint8_t(name[i])) * 16777619u;
    }
    return hash;
}

bool live(ORVA_LISTNODE* slot) { return slot && slot != kRemovedSlot; }

// The slot holding that name, or 0.
NameSlot* slot_of(NameIndex* index, ORVA_LINKLIST* list, const char* name) {
    if (!index->capacity) return nullptr;
    const uint32_t mask = index->capacity - 1;
    for (uint32_t at = hash_of(name) & mask;; at = (at + 1) & mask) {
        NameSlot* slot = &index->slots[at];
        if (!slot->node) return nullptr;
        if (slot->node != kRemovedSlot && same_name(name_of(list, slot->node), name)) return slot;
    }
}

void drop_table(NameIndex* index) {
    ORVA_Free(index->slots);
    index->slots = nullptr;
    index->capacity = 0;
    index->used = 0;
}

// Puts the name's slot in the first free place of its run; the name must
// not be in the table.
void place(NameIndex* index, ORVA_LINKLIST* list, NameSlot slot) {
    const uint32_t mask = index->capacity - 1;
    uint32_t at = hash_of(name_of(list, slot.node)) & mask;
    while (live(index->slots[at].node)) at = (at + 1) & mask;
    if (!index->slots[at].node) ++index->used;
    index->slots[at] = slot;
}

// Keeps at least one empty slot in four, so that probing stays short and
// always ends. False when memory runs out or the names outgrow the largest
// table (the table is then dropped and lookups walk the list).
bool make_room(NameIndex* index, ORVA_LINKLIST* list) {
    if (uint64_t(index->used + 1) * 4 <= uint64_t(index->capacity) * 3) return true;
    uint32_t live_names = 0;
    for (uint32_t i = 0; i < index->capacity; ++i) live_names += live(index->slots[i].node) ? 1 : 0;
    uint32_t capacity = kFirstCapacity;
    while (uint64_t(live_names + 1) * 2 > capacity && capacity < kLargestCapacity) capacity *= 2;
    auto* slots = uint64_t(live_names + 1) * 2 > capacity
                      ? nullptr
                      : static_cast<NameSlot*>(ORVA_Calloc(capacity, sizeof(NameSlot)));
    if (!slots) {
        drop_table(index);
        index->walking = true;
        return false;
    }
    NameSlot* old = index->slots;
    const uint32_t old_capacity = index->capacity;
    index->slots = slots;
    index->capacity = capacity;
    index->used = 0;
    for (uint32_t i = 0; i < old_capacity; ++i) {
        if (live(old[i].node)) place(index, list, old[i]);
    }
    ORVA_Free(old);
    return true;
}

ORVA_LISTNODE* walk_from(ORVA_LINKLIST* list, ORVA_LISTNODE* node, const char* name) {
    for (; node; node = ORVA_LinkList_Next(list, node)) {
        if (same_name(name_of(list, node), name)) return node;
    }
    return nullptr;
}

}  // namespace

ORVA_LISTNODE* index_find(NameIndex* index, ORVA_LINKLIST* list, const char* name) {
    if (index->walking) return walk_from(list, ORVA_LinkList_GetTop(list), name);
    NameSlot* slot = slot_of(index, list, name);
    return slot ? slot->node : nullptr;
}

void index_put_top(NameIndex* index, ORVA_LINKLIST* list, ORVA_LISTNODE* node) {
    if (index->walking) return;
    if (NameSlot* slot = slot_of(index, list, name_of(list, node))) {
        slot->node = node;
        ++slot->count;
    } else if (make_room(index, list)) {
        place(index, list, NameSlot{node, 1});
    }
}

void index_put_bottom(NameIndex* index, ORVA_LINKLIST* list, ORVA_LISTNODE* node) {
    if (index->walking) return;
    if (NameSlot* slot = slot_of(index, list, name_of(list, node))) {
        ++slot->count;
    } else if (make_room(index, list)) {
        place(index, list, NameSlot{node, 1});
    }
}

void index_remove(NameIndex* index, ORVA_LINKLIST* list, ORVA_LISTNODE* node) {
    if (index->walking) return;
    const char* name = name_of(list, node);
    NameSlot* slot = slot_of(index, list, name);
    if (!slot) return;
    if (--slot->count == 0) {
        slot->node = kRemovedSlot;
    } else if (slot->node == node) {
        // Only a name held by several items needs the walk to the next one,
        // which lies somewhere below.
        ORVA_LISTNODE* below = walk_from(list, ORVA_LinkList_Next(list, node), name);
        slot->node = below ? below : kRemovedSlot;
        if (!below) slot->count = 0;
    }
}

void index_clear(NameIndex* index) {
    drop_table(index);
    index->walking = false;
}

}  // namespace orva::tags
