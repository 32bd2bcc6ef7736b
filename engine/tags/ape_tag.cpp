// The APE tag (version 2): items of text or raw bytes at the end of a file,
// in front of an ID3v1 tag when the file has one. The seven common items are
// kept under their generic names and written under their APE keys.
#include <cstddef>
#include <cstring>
#include <vector>

#include "tags/file_tail.h"
#include "tags/generic_names.h"
#include "tags/item_list.h"
#include "tags/item_tag.h"
#include "tags/stream_io.h"
#include "tags/tail_tags.h"

static_assert(sizeof(ORVA_APE_HEADER) == 32, "the header record is the 32-byte block of the file");
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(ORVA_APE_FIELD, Flags) == 44 && sizeof(ORVA_APE_FIELD) == 48,
              "the item flags follow the 44-byte common part");
#endif

namespace orva::tags {

namespace {

constexpr uint32_t kApeVersion = 2000;
// Item flags bits 1..2: 0 text, anything else raw bytes.
constexpr uint32_t kItemKindMask = 0x06;
// Longest key the format allows, terminator excluded.
constexpr uint32_t kLongestKey = 255;

struct ApeTag {
    ItemTag base;
    ORVA_APE_HEADER header;
};

ApeTag* self(ORVA_TAG* tag) { return reinterpret_cast<ApeTag*>(tag); }

bool is_text(uint32_t flags) { return (flags & kItemKindMask) == 0; }

uint32_t ORVA_CALLBACK get_type(ORVA_TAG*) { return ORVA_TAG_APE; }

void* ORVA_CALLBACK get_header(ORVA_TAG* tag) { return &self(tag)->header; }

// Binary values are stored as given and marked binary; an item that held
// text before becomes binary too.
uint32_t ORVA_CALLBACK set_binary(ORVA_TAG* tag, const char* name, const void* data, uint32_t bytes) {
    ItemTag* t = &self(tag)->base;
    ORVA_TAG_FIELD* field = set_bytes(t->items, name, data, bytes, t->record_size);
    if (!field) return 0;
    reinterpret_cast<ORVA_APE_FIELD*>(field)->Flags |= ORVA_APE_ITEM_BINARY;
    mark_modified(t);
    return 1;
}

// A text setter clears the binary mark an older value of the item had.
uint32_t marked_text(ORVA_TAG* tag, const char* name, uint32_t set) {
    if (!set) return 0;
    if (ORVA_TAG_FIELD* field = item_get_item(tag, name)) {
        reinterpret_cast<ORVA_APE_FIELD*>(field)->Flags &= ~kItemKindMask;
    }
    return 1;
}

uint32_t ORVA_CALLBACK set_string_ex(ORVA_TAG* tag, const char* name, const void* text, uint32_t source_type,
                                     uint32_t stored_type) {
    return marked_text(tag, name, item_set_string_ex(tag, name, text, source_type, stored_type));
}

uint32_t ORVA_CALLBACK set_int(ORVA_TAG* tag, const char* name, uint32_t value) {
    return marked_text(tag, name, item_set_int(tag, name, value));
}

const char* generic_name_of_key(const char* key) {
    const GenericName* generic = find_generic(key, &GenericName::ape);
    return generic ? generic->generic : key;
}

const char* key_of_name(const char* name) {
    const GenericName* generic = find_generic(name, &GenericName::generic);
    return generic ? generic->ape : name;
}

bool all_zero(const unsigned char* bytes, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if (bytes[i]) return false;
    }
    return true;
}

// Reads items from the item area until the count is reached or an item
// does not fit in what is left of the area. Any value that lies within the
// area is read, whatever its size: the area is in memory whole. False when
// some of the area could not be kept as items (a damaged item, a key too
// long for an item name, items beyond the count).
bool read_items(ApeTag* tag, const unsigned char* area, uint32_t area_bytes, uint32_t count) {
    ItemTag* t = &tag->base;
    const uint32_t terminator = ORVA_Text_GetElemSize(t->coder_type);
    uint32_t at = 0;
    bool whole = true;
    for (uint32_t i = 0; i < count; ++i) {
        if (area_bytes - at < 9) return false;
        const uint32_t value_bytes = read_le32(area + at);
        const uint32_t flags = read_le32(area + at + 4);
        at += 8;
        const auto* key = reinterpret_cast<const char*>(area + at);
        const uint32_t key_room = area_bytes - at < kLongestKey + 1 ? area_bytes - at : kLongestKey + 1;
        const size_t key_length = strnlen(key, key_room);
        if (key_length == key_room) return false;  // no terminator within reach
        at += uint32_t(key_length) + 1;
        if (value_bytes > area_bytes - at) return false;
        const unsigned char* value = area + at;
        at += value_bytes;
        // A key longer than an item name can hold cannot be kept; the
        // items after it still can.
        ORVA_TAG_FIELD* field =
            make_field(generic_name_of_key(key), value, value_bytes, is_text(flags) ? terminator : 0, t->record_size);
        if (!field) {
            whole = false;
            continue;
        }
        reinterpret_cast<ORVA_APE_FIELD*>(field)->Flags = flags;
        if (!put_record(t->items, field->Name, field)) {
            ORVA_Tag_FreeField(field);
            whole = false;
        }
    }
    return whole && all_zero(area + at, area_bytes - at);
}

uint32_t ORVA_CALLBACK load(ORVA_TAG* tag, ORVA_STREAM* stream) {
    StreamPositionGuard keep_position(stream);
    TailTags tail;
    if (!find_tail_tags(stream, &tail) || !tail.ape.found) return 0;
    ApeTag* t = self(tag);
    const ApeLocation& ape = tail.ape;
    t->header = ape.block;
    // The tag lies within the stream (locating checked it), so its size
    // bounds the area; memory may still run short for a huge one.
    const uint32_t area_bytes = ape.block.Size - kApeBlockBytes;
    auto* area = static_cast<unsigned char*>(ORVA_Malloc(area_bytes ? area_bytes : 1));
    const bool whole = area && stream_seek(stream, ape.items) && read_exact(stream, area, area_bytes) &&
                       read_items(t, area, area_bytes, ape.block.ItemCount);
    ORVA_Free(area);
    if (!whole) t->base.incomplete = 1;
    mark_loaded(&t->base);
    return 1;
}

void put_block(std::vector<unsigned char>* out, const ORVA_APE_HEADER& block) {
    unsigned char bytes[kApeBlockBytes] = {};
    std::memcpy(bytes, "APETAGEX", 8);
    write_le32(bytes + 8, block.Version);
    write_le32(bytes + 12, block.Size);
    write_le32(bytes + 16, block.ItemCount);
    write_le32(bytes + 20, block.Flags);
    out->insert(out->end(), bytes, bytes + kApeBlockBytes);
}

// The whole tag as it goes into the file: header, items top down, footer.
std::vector<unsigned char> build_tag(ApeTag* tag) {
    ItemTag* t = &tag->base;
    std::vector<unsigned char> items;
    uint32_t count = 0;
    for (ORVA_LISTNODE* node = top_item(t->items); node; node = next_item(t->items, node)) {
        const ORVA_TAG_FIELD* field = field_of(t->items, node);
        const uint32_t flags = reinterpret_cast<const ORVA_APE_FIELD*>(field)->Flags;
        const uint32_t value_bytes = is_text(flags) ? text_bytes_without_terminator(field, t->coder_type) : field->Size;
        const char* key = key_of_name(field->Name);
        unsigned char head[8];
        write_le32(head, value_bytes);
        write_le32(head + 4, flags);
        items.insert(items.end(), head, head + 8);
        items.insert(items.end(), key, key + std::strlen(key) + 1);
        const auto* value = static_cast<const unsigned char*>(field->Data);
        items.insert(items.end(), value, value + value_bytes);
        ++count;
    }
    ORVA_APE_HEADER& header = tag->header;
    std::memcpy(header.Preamble, "APETAGEX", 8);
    header.Version = kApeVersion;
    header.Size = uint32_t(items.size()) + kApeBlockBytes;
    header.ItemCount = count;
    header.Flags |= ORVA_APE_HAS_HEADER | ORVA_APE_IS_HEADER;
    std::vector<unsigned char> bytes;
    bytes.reserve(items.size() + 2 * kApeBlockBytes);
    put_block(&bytes, header);
    bytes.insert(bytes.end(), items.begin(), items.end());
    ORVA_APE_HEADER footer = header;
    footer.Flags = ORVA_APE_HAS_HEADER;
    put_block(&bytes, footer);
    return bytes;
}

uint32_t ORVA_CALLBACK save(ORVA_TAG* tag, ORVA_STREAM* stream) {
    if (!may_save(&self(tag)->base)) return 0;
    StreamPositionGuard keep_position(stream);
    TailTags tail;
    if (!find_tail_tags(stream, &tail)) return 0;
    const std::vector<unsigned char> bytes = build_tag(self(tag));
    const uint64_t total = bytes.size();
    uint64_t at = tail.stream_length;
    if (tail.ape.found) {
        // The new tag takes the old one's place exactly.
        at = tail.ape.start;
        const uint64_t old_end = tail.ape.start + tail.ape.length;
        if (!stream_move_tail(stream, old_end, int64_t(total) - int64_t(tail.ape.length))) return 0;
    } else if (tail.has_id3v1) {
        at = tail.id3v1_position;
        if (!stream_move_tail(stream, at, int64_t(total))) return 0;
    }
    if (!stream_seek(stream, at) || !write_exact(stream, bytes.data(), uint32_t(total))) {
        // An append that failed part-way is taken back.
        if (at == tail.stream_length) ORVA_Stream_Truncate64(stream, tail.stream_length);
        return 0;
    }
    mark_loaded(&self(tag)->base);
    return 1;
}

uint32_t ORVA_CALLBACK erase(ORVA_TAG* tag, ORVA_STREAM* stream, uint32_t cut, uint64_t* position,
                             uint64_t* length) {
    StreamPositionGuard keep_position(stream);
    TailTags tail;
    if (!find_tail_tags(stream, &tail) || !tail.ape.found) return 0;
    if (position) *position = tail.ape.start;
    if (length) *length = tail.ape.length;
    if (cut && !stream_move_tail(stream, tail.ape.start + tail.ape.length, -int64_t(tail.ape.length))) return 0;
    mark_erased(&self(tag)->base, cut != 0);
    return 1;
}

}  // namespace

}  // namespace orva::tags

ORVA_EXPORT(ORVA_TAG*) ORVA_Tag_CreateAPE(ORVA_INSTANCE* instance) {
    using namespace orva::tags;
    auto* tag = reinterpret_cast<ApeTag*>(create_item_tag(instance, sizeof(ApeTag), item_tag_close, ORVA_TEXT_UTF8,
                                                          sizeof(ORVA_APE_FIELD)));
    if (!tag) return nullptr;
    ORVA_TAG& ops = tag->base.ops;
    ops.GetType = get_type;
    ops.SetItemAsStringEx = set_string_ex;
    ops.SetItemAsInt = set_int;
    ops.SetItemAsBinary = set_binary;
    ops.Load = load;
    ops.Save = save;
    ops.Erase = erase;
    ops.GetHeader = get_header;
    std::memcpy(tag->header.Preamble, "APETAGEX", 8);
    tag->header.Version = kApeVersion;
    tag->header.Size = kApeBlockBytes;
    tag->header.Flags = ORVA_APE_HAS_HEADER | ORVA_APE_IS_HEADER;
    return &tag->base.ops;
}
