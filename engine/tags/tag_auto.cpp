// Choosing, copying and saving tags by a tag read order: four type bytes,
// lowest first, ended early by 0xFF, where type 5 stands for any tag whose
// type is above ORVA_TAG_APE.
#include <cstring>

#include "core/handle.h"
#include "core/last_error.h"
#include "tags/union_tag.h"

namespace {

using orva::tags::is_union;
using orva::tags::item_count_of;
using orva::tags::type_of;

// Room for one value read as text in Duplicate; longer values are cut.
constexpr uint32_t kDuplicateBytes = 8192;

uint32_t order_byte(uint32_t order, int i) { return (order >> (8 * i)) & 0xFFu; }

bool type_matches(uint32_t wanted, uint32_t type) {
    return wanted == ORVA_TAG_ANY_LATER ? type > ORVA_TAG_APE : wanted == type;
}

bool wanted_by(uint32_t order, ORVA_TAG* tag) {
    uint32_t type = 0;
    if (!type_of(tag, &type)) return false;
    for (int i = 0; i < 4; ++i) {
        const uint32_t wanted = order_byte(order, i);
        if (wanted == ORVA_TAG_ORDER_END) break;
        if (type_matches(wanted, type)) return true;
    }
    return false;
}

uint32_t child_count(ORVA_TAG* tag) { return tag->GetChildNums ? tag->GetChildNums(tag) : 0; }

ORVA_TAG* child(ORVA_TAG* tag, uint32_t index) { return tag->GetChild ? tag->GetChild(tag, index) : nullptr; }

void clear(ORVA_TAG* tag) {
    if (tag && tag->Clear) tag->Clear(tag);
}

// 1 when the tag was saved; a tag without items only when forced.
uint32_t save_one(ORVA_TAG* tag, ORVA_STREAM* stream, uint32_t force) {
    if (!tag || !tag->Save) return 0;
    if (item_count_of(tag) == 0 && !force) return 0;
    return static_cast<int32_t>(tag->Save(tag, stream)) > 0 ? 1 : 0;
}

}  // namespace

ORVA_EXPORT(uint32_t) ORVA_Tag_Duplicate(ORVA_TAG* dst, ORVA_TAG* src) {
    if (!orva::check_typed(dst, ORVA_KIND_TAG) || !orva::check_typed(src, ORVA_KIND_TAG)) return 0;
    if (!dst->SetItemAsString || !src->GetItemNums || !src->GetItemNameByIndex || !src->GetItemAsString) {
        return orva::fail(ORVA_ERROR_NO_OPERATION);
    }
    // Two zero bytes past the room keep a value cut at the room terminated
    // for the setter, which reads up to the terminator.
    auto* value = static_cast<unsigned char*>(ORVA_Calloc(1, kDuplicateBytes + 2));
    if (!value) return orva::fail(ORVA_ERROR_OUT_OF_MEMORY);
    uint32_t copied = 0;
    const uint32_t count = src->GetItemNums(src);
    for (uint32_t i = 0; i < count; ++i) {
        const char* found = src->GetItemNameByIndex(src, i);
        if (!found) continue;
        // The name is copied first: setting items on dst may free src's
        // records when both are the same tag.
        char name[ORVA_TAG_NAME_BYTES] = {};
        std::memcpy(name, found, strnlen(found, ORVA_TAG_NAME_BYTES - 1));
        std::memset(value, 0, kDuplicateBytes + 2);
        const uint32_t got = src->GetItemAsString(src, name, value, kDuplicateBytes);
        if (got == 0 || got == ORVA_TAG_NO_ITEM) continue;
        if (dst->SetItemAsString(dst, name, reinterpret_cast<const ORVA_WCHAR*>(value)) > 0) ++copied;
    }
    ORVA_Free(value);
    return copied;
}

ORVA_EXPORT(ORVA_TAG*) ORVA_Tag_AutoChooseReadTag(ORVA_TAG* tag, uint32_t order, uint8_t* index) {
    if (index) *index = 0xFF;
    if (!orva::check_typed(tag, ORVA_KIND_TAG)) return nullptr;
    if (!is_union(tag)) {
        if (index) *index = 0;
        return tag;
    }
    const uint32_t children = child_count(tag);
    for (int i = 0; i < 4; ++i) {
        const uint32_t wanted = order_byte(order, i);
        if (wanted == ORVA_TAG_ORDER_END) break;
        for (uint32_t c = 0; c < children; ++c) {
            ORVA_TAG* candidate = child(tag, c);
            uint32_t type = 0;
            if (!type_of(candidate, &type) || !type_matches(wanted, type)) continue;
            // Only the first child of the type counts; an empty one passes
            // the choice on to the next type of the order.
            if (item_count_of(candidate) > 0) {
                if (index) *index = static_cast<uint8_t>(c < 0xFF ? c : 0xFF);
                return candidate;
            }
            break;
        }
    }
    return nullptr;
}

ORVA_EXPORT(uint32_t) ORVA_Tag_AutoChooseWriteTag(ORVA_TAG* tag, uint32_t order, ORVA_TAG** out, uint32_t capacity,
                                                  uint32_t clearOthers) {
    if (!orva::check_typed(tag, ORVA_KIND_TAG)) return ORVA_TAG_NO_ITEM;
    if (!is_union(tag)) {
        if (!wanted_by(order, tag)) {
            if (clearOthers) clear(tag);
            return 0;
        }
        if (!out) return 1;
        if (capacity == 0) return 0;
        out[0] = tag;
        return 1;
    }
    uint32_t count = 0;
    const uint32_t children = child_count(tag);
    for (uint32_t c = 0; c < children; ++c) {
        ORVA_TAG* candidate = child(tag, c);
        if (!candidate) continue;
        if (wanted_by(order, candidate)) {
            if (out && count < capacity) out[count] = candidate;
            ++count;
        } else if (clearOthers) {
            clear(candidate);
        }
    }
    return count;
}

ORVA_EXPORT(uint32_t) ORVA_Tag_AutoDuplicateTag(ORVA_TAG* src, ORVA_TAG** targets, uint32_t count) {
    if (!orva::check_typed(src, ORVA_KIND_TAG)) return 0;
    if (!targets && count) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    uint32_t filled = 0;
    for (uint32_t i = 0; i < count; ++i) {
        ORVA_TAG* target = targets[i];
        if (!target || target == src) continue;
        clear(target);
        if (ORVA_Tag_Duplicate(target, src) > 0) ++filled;
    }
    return filled;
}

ORVA_EXPORT(uint32_t) ORVA_Tag_AutoSave(ORVA_TAG* tag, ORVA_STREAM* stream, uint32_t force) {
    if (!orva::check_typed(tag, ORVA_KIND_TAG) || !orva::check_typed(stream, ORVA_KIND_STREAM)) {
        return ORVA_TAG_NO_ITEM;
    }
    if (!is_union(tag)) return save_one(tag, stream, force);
    uint32_t saved = 0;
    const uint32_t children = child_count(tag);
    for (uint32_t c = 0; c < children; ++c) saved += save_one(child(tag, c), stream, force);
    return saved;
}
