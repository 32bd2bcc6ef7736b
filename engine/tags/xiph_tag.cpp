// Xiph (Vorbis) comments: a bare comment block at the stream's position,
// placed there by the codec that owns the container. Items keep the field
// names written in the block; the generic names are mapped on every call.
#include "tags/xiph_tag.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tags/file_tail.h"
#include "tags/generic_names.h"
#include "tags/item_list.h"
#include "tags/item_tag.h"
#include "tags/stream_io.h"
#include "tags/tail_tags.h"
#include "tags/union_tag.h"

static_assert(sizeof(ORVA_XIPH_HEADER) == 76, "vendor, vendor length, comment count, framing flag");

namespace orva::tags {

namespace {

constexpr char kDefaultVendor[] = "Xiph.Org libVorbis I 20020717";
// One comment larger than this is not a comment but damage.
constexpr uint32_t kLargestComment = 16u << 20;

struct XiphTag {
    ItemTag base;
    ORVA_XIPH_HEADER header;
};

XiphTag* self(ORVA_TAG* tag) { return reinterpret_cast<XiphTag*>(tag); }

const char* field_name(const char* name) {
    const GenericName* generic = find_generic(name, &GenericName::generic);
    return generic ? generic->xiph : name;
}

uint32_t ORVA_CALLBACK get_type(ORVA_TAG*) { return ORVA_TAG_XIPH; }

void* ORVA_CALLBACK get_header(ORVA_TAG* tag) { return &self(tag)->header; }

uint32_t ORVA_CALLBACK get_string_ex(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes,
                                     uint32_t stored_type, uint32_t wanted_type) {
    return item_get_string_ex(tag, field_name(name), buffer, bytes, stored_type, wanted_type);
}

uint32_t ORVA_CALLBACK get_int(ORVA_TAG* tag, const char* name, int32_t* out) {
    return item_get_int(tag, field_name(name), out);
}

uint32_t ORVA_CALLBACK get_binary(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes) {
    return item_get_binary(tag, field_name(name), buffer, bytes);
}

uint32_t ORVA_CALLBACK set_string_ex(ORVA_TAG* tag, const char* name, const void* text, uint32_t source_type,
                                     uint32_t stored_type) {
    return item_set_string_ex(tag, field_name(name), text, source_type, stored_type);
}

uint32_t ORVA_CALLBACK set_int(ORVA_TAG* tag, const char* name, uint32_t value) {
    return item_set_int(tag, field_name(name), value);
}

uint32_t ORVA_CALLBACK set_binary(ORVA_TAG* tag, const char* name, const void* data, uint32_t bytes) {
    return item_set_binary(tag, field_name(name), data, bytes);
}

uint32_t ORVA_CALLBACK del_by_name(ORVA_TAG* tag, const char* name) {
    return item_del_by_name(tag, field_name(name));
}

ORVA_TAG_FIELD* ORVA_CALLBACK get_item(ORVA_TAG* tag, const char* name) {
    return item_get_item(tag, field_name(name));
}

uint32_t ORVA_CALLBACK set_item(ORVA_TAG* tag, const char* name, ORVA_TAG_FIELD* field) {
    return item_set_item(tag, field_name(name), field);
}

const char* ORVA_CALLBACK name_at(ORVA_TAG* tag, uint32_t index) {
    const char* name = item_name_at(tag, index);
    const GenericName* generic = find_generic(name, &GenericName::xiph);
    return generic ? generic->generic : name;
}

// Reads a 32-bit length and checks that many bytes are left in the block's
// stream; false for a short read or a length past the end.
bool read_length(ORVA_STREAM* stream, uint64_t stream_end, uint32_t* out) {
    unsigned char bytes[4];
    uint64_t at = 0;
    if (!read_exact(stream, bytes, 4) || !stream_tell(stream, &at)) return false;
    *out = read_le32(bytes);
    return *out <= stream_end - std::min(at, stream_end);
}

// Adds one comment "NAME=value" at the top. An empty comment holds nothing
// to keep; a comment without "=", with an empty name or a name too long for
// an item cannot be kept (false).
bool add_comment(ItemTag* t, const char* text, uint32_t bytes) {
    if (bytes == 0) return true;  // the text of an empty comment may be a null pointer
    const char* equals = static_cast<const char*>(std::memchr(text, '=', bytes));
    if (!equals || equals == text) return false;
    const uint32_t name_bytes = uint32_t(equals - text);
    if (name_bytes > ORVA_TAG_NAME_MAX) return false;
    char name[ORVA_TAG_NAME_BYTES] = {};
    std::memcpy(name, text, name_bytes);
    if (std::strlen(name) != name_bytes) return false;  // a zero byte inside the name
    // A block that spells a generic name ("ORVA_YEAR=") means its field:
    // kept under the generic name, the item could never be looked up.
    ORVA_TAG_FIELD* field = make_field(field_name(name), equals + 1, bytes - name_bytes - 1, ORVA_Text_GetElemSize(t->coder_type),
                                       t->record_size);
    if (field && push_top(t->items, field)) return true;
    ORVA_Tag_FreeField(field);
    return false;
}

uint32_t ORVA_CALLBACK load(ORVA_TAG* tag, ORVA_STREAM* stream) {
    XiphTag* t = self(tag);
    uint64_t end = 0;
    if (!stream_length(stream, &end)) return 0;
    uint32_t vendor_length = 0;
    if (!read_length(stream, end, &vendor_length)) return 0;
    std::vector<char> vendor(vendor_length);
    uint32_t count = 0;
    if (!read_exact(stream, vendor.data(), vendor_length) || !read_length(stream, end, &count)) return 0;
    // The vendor field holds 64 bytes; a longer vendor string is cut.
    ORVA_XIPH_HEADER& header = t->header;
    std::memset(header.Vendor, 0, sizeof header.Vendor);
    header.VendorLength = std::min(vendor_length, ORVA_XIPH_VENDOR_BYTES);
    // The data of an empty vendor string may be a null pointer.
    if (header.VendorLength) std::memcpy(header.Vendor, vendor.data(), header.VendorLength);
    header.CommentCount = count;
    // Each comment takes at least its 4-byte length, so the count read
    // above (checked against the bytes left) bounds the loop.
    // A comment that cannot be kept, or one reading stops at, leaves the tag
    // read in part: writing it back would drop that comment and the rest.
    std::vector<char> text;
    bool whole = true;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t bytes = 0;
        if (!read_length(stream, end, &bytes) || bytes > kLargestComment) {
            whole = false;
            break;
        }
        text.resize(bytes);
        if (!read_exact(stream, text.data(), bytes)) {
            whole = false;
            break;
        }
        if (!add_comment(&t->base, text.data(), bytes)) whole = false;
    }
    if (!whole) t->base.incomplete = 1;
    mark_loaded(&t->base);
    return 1;
}

void put_length(std::vector<unsigned char>* out, uint32_t value) {
    unsigned char bytes[4];
    write_le32(bytes, value);
    out->insert(out->end(), bytes, bytes + 4);
}

uint32_t ORVA_CALLBACK save(ORVA_TAG* tag, ORVA_STREAM* stream) {
    XiphTag* t = self(tag);
    if (!may_save(&t->base)) return 0;
    ORVA_XIPH_HEADER& header = t->header;
    std::vector<unsigned char> block;
    const uint32_t vendor_length = std::min(header.VendorLength, ORVA_XIPH_VENDOR_BYTES);
    put_length(&block, vendor_length);
    block.insert(block.end(), header.Vendor, header.Vendor + vendor_length);
    ItemList* items = t->base.items;
    put_length(&block, item_count(items));
    for (ORVA_LISTNODE* node = top_item(items); node; node = next_item(items, node)) {
        const ORVA_TAG_FIELD* field = field_of(items, node);
        const uint32_t value_bytes = text_bytes_without_terminator(field, t->base.coder_type);
        const uint32_t name_bytes = uint32_t(std::strlen(field->Name));
        put_length(&block, name_bytes + 1 + value_bytes);
        block.insert(block.end(), field->Name, field->Name + name_bytes);
        block.push_back('=');
        const auto* value = static_cast<const unsigned char*>(field->Data);
        block.insert(block.end(), value, value + value_bytes);
    }
    if (header.Framing) block.push_back(1);
    if (!write_exact(stream, block.data(), uint32_t(block.size()))) return 0;
    header.VendorLength = vendor_length;
    header.CommentCount = item_count(items);
    mark_loaded(&t->base);
    return 1;
}

// The block's length by its own lengths, without reading the comments.
bool measure_block(ORVA_STREAM* stream, uint64_t start, uint64_t* length) {
    uint64_t end = 0;
    uint32_t vendor_length = 0;
    uint32_t count = 0;
    if (!stream_length(stream, &end) || !read_length(stream, end, &vendor_length)) return false;
    if (!stream_seek(stream, start + 4 + vendor_length) || !read_length(stream, end, &count)) return false;
    uint64_t at = start + 8 + uint64_t(vendor_length);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t bytes = 0;
        if (!read_length(stream, end, &bytes)) return false;
        at += 4 + uint64_t(bytes);
        if (!stream_seek(stream, at)) return false;
    }
    *length = at - start;
    return true;
}

uint32_t ORVA_CALLBACK erase(ORVA_TAG* tag, ORVA_STREAM* stream, uint32_t cut, uint64_t* position,
                             uint64_t* length) {
    uint64_t start = 0;
    uint64_t bytes = 0;
    if (!stream_tell(stream, &start) || !measure_block(stream, start, &bytes)) return 0;
    if (position) *position = start;
    if (length) *length = bytes;
    if (cut && !stream_move_tail(stream, start + bytes, -int64_t(bytes))) return 0;
    stream_seek(stream, start);
    mark_erased(&self(tag)->base, cut != 0);
    return 1;
}

bool is_xiph(ORVA_TAG* tag) {
    uint32_t type = 0;
    return tag && type_of(tag, &type) && type == ORVA_TAG_XIPH;
}

}  // namespace

uint32_t ORVA_CALL xiph_read_block(ORVA_TAG* tag, ORVA_STREAM* stream) {
    return is_xiph(tag) && stream ? tag->Load(tag, stream) : 0;
}

uint32_t ORVA_CALL xiph_write_block(ORVA_TAG* tag, ORVA_STREAM* stream) {
    return is_xiph(tag) && stream ? tag->Save(tag, stream) : 0;
}

uint32_t ORVA_CALL xiph_locate_block(ORVA_TAG* tag, ORVA_STREAM* stream, uint32_t cut, uint64_t* position,
                                     uint64_t* length) {
    return is_xiph(tag) && stream ? tag->Erase(tag, stream, cut, position, length) : 0;
}

}  // namespace orva::tags

ORVA_EXPORT(ORVA_TAG*) ORVA_Tag_CreateXiph(ORVA_INSTANCE* instance) {
    using namespace orva::tags;
    auto* tag = reinterpret_cast<XiphTag*>(
        create_item_tag(instance, sizeof(XiphTag), item_tag_close, ORVA_TEXT_UTF8, sizeof(ORVA_TAG_FIELD)));
    if (!tag) return nullptr;
    ORVA_TAG& ops = tag->base.ops;
    ops.GetType = get_type;
    ops.GetItemAsStringEx = get_string_ex;
    ops.GetItemAsInt = get_int;
    ops.GetItemAsBinary = get_binary;
    ops.SetItemAsStringEx = set_string_ex;
    ops.SetItemAsInt = set_int;
    ops.SetItemAsBinary = set_binary;
    ops.DelItemByName = del_by_name;
    ops.GetItemNameByIndex = name_at;
    ops.GetItem = get_item;
    ops.SetItem = set_item;
    ops.Load = load;
    ops.Save = save;
    ops.Erase = erase;
    ops.GetHeader = get_header;
    // The vendor text is plain ASCII, the same in the system code page and
    // in UTF-8.
    ORVA_XIPH_HEADER& header = tag->header;
    header.VendorLength = uint32_t(sizeof kDefaultVendor - 1);
    std::memcpy(header.Vendor, kDefaultVendor, header.VendorLength);
    header.Framing = 1;
    return &tag->base.ops;
}
