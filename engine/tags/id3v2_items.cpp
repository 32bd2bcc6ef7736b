// The item operations of ID3v2 tags: names are frame IDs (the generic names
// stand for their frames), values are read and written through the frame's
// kind, and every change rebuilds the frame's data.
#include <cstdio>
#include <cstring>

#include "tags/id3v2_image.h"
#include "tags/id3v2_tag.h"
#include "tags/item_list.h"

namespace orva::tags::id3v2 {

namespace {

// Room GetItemAsInt reads a number into: 15 UTF-16 characters and a
// terminator.
constexpr uint32_t kNumberBytes = 32;

ItemTag* base_of(ORVA_TAG* tag) { return item_tag_of(tag); }

// A null name finds nothing. Any other name is first mapped to its frame ID, so a generic name
// finds the frame it stands for.
ORVA_LISTNODE* node_named(ORVA_TAG* tag, const char* name) {
    if (!name) return nullptr;
    return find_item(base_of(tag)->items, frame_id_of_name(name));
}

Frame* frame_named(ORVA_TAG* tag, const char* name) {
    ORVA_LISTNODE* node = node_named(tag, name);
    return node ? frame_of(field_of(base_of(tag)->items, node)) : nullptr;
}

// The table index of the frame a setter may write under this name, or 0.
uint32_t settable_index(const char* name) {
    if (!name) return 0;
    return frame_table_index(frame_id_of_name(name));
}

// The frame a setter writes: the one of that name, turned back into its
// table kind when it was kept raw, or a new one at the bottom of the list.
Frame* writable_frame(ORVA_TAG* tag, const char* id, uint32_t index) {
    ItemList* items = base_of(tag)->items;
    if (ORVA_LISTNODE* node = find_item(items, id)) {
        Frame* frame = frame_of(field_of(items, node));
        // A raw frame is turned back into the kind its table entry gives. Its old value, the
        // obsolete and unwritable marks and the format byte of `flags` are cleared, because
        // build_frame will write plain data. A comment also gets the language "XXX".
        if (frame->kind == FrameKind::kRaw) {
            clear_value(frame);
            frame->kind = table_kind(index);
            frame->obsolete = 0;
            frame->unwritable = 0;
            frame->flags = uint16_t(frame->flags & 0x00FF);
            if (frame->kind == FrameKind::kComment) std::memcpy(frame->language, "XXX", 3);
        }
        return frame;
    }
    // A new frame goes to the bottom of the list; if linking it fails, it is freed and no frame is
    // returned.
    Frame* frame = new_frame(id, table_kind(index));
    if (!frame) return nullptr;
    if (frame->kind == FrameKind::kComment) std::memcpy(frame->language, "XXX", 3);
    if (!push_bottom(items, &frame->field)) {
        free_frame(frame);
        return nullptr;
    }
    return frame;
}

// Rebuilds the data after a change; a frame that cannot be built yet (a
// picture without image) keeps its old data until it can.
uint32_t finish_change(ORVA_TAG* tag, Frame* frame) {
    // Only an out-of-memory build fails. A kKept or kCannot result still counts as a change, so
    // the tag is marked modified.
    if (build_frame(frame) == BuildResult::kNoMemory) return 0;
    mark_modified(base_of(tag));
    return 1;
}

// Every value of a list converted to the wanted coder, each with its
// terminator.
uint32_t read_list(const TextList& list, void* buffer, uint32_t bytes, uint32_t wanted) {
    // Converts every value first to learn the total size, then copies. The pointer array gets at
    // least one slot, so an empty list still allocates.
    const uint32_t element = ORVA_Text_GetElemSize(wanted);
    TextValue** converted = static_cast<TextValue**>(ORVA_Calloc(list.count ? list.count : 1, sizeof(TextValue*)));
    if (!converted) return ORVA_TAG_NO_ITEM;
    uint64_t total = 0;
    bool ok = true;
    for (uint32_t i = 0; i < list.count && ok; ++i) {
        converted[i] = convert_value(list.values[i], wanted);
        ok = converted[i] != nullptr;
        if (ok) total += converted[i]->size;
    }
    uint32_t result = ORVA_TAG_NO_ITEM;
    // A total at or above ORVA_TAG_NO_ITEM cannot be returned, since that value means failure. A
    // null buffer just asks for the size needed.
    if (ok && total < ORVA_TAG_NO_ITEM) {
        if (!buffer) {
            result = uint32_t(total);
        } else {
            // The copy is cut to whole elements of the wanted coder. For example, 7 bytes of room,
            // a 10-byte UTF-16 total and 2-byte elements give room 6.
            const uint32_t room = uint32_t(bytes < total ? bytes : total) / element * element;
            auto* out = static_cast<unsigned char*>(buffer);
            uint32_t done = 0;
            for (uint32_t i = 0; i < list.count && done < room; ++i) {
                const uint32_t n = converted[i]->size < room - done ? converted[i]->size : room - done;
                std::memcpy(out + done, text_bytes(converted[i]), n);
                done += n;
            }
            // The last copied element is overwritten with zero, so a cut result still ends in a
            // terminator. With room 6, bytes 4–5 become zero and the count returned is 6.
            if (done >= element) std::memset(out + done - element, 0, element);
            result = done;
        }
    }
    for (uint32_t i = 0; i < list.count; ++i) free_text(converted[i]);
    ORVA_Free(converted);
    return result;
}

// Copies the converted text cut to `bytes` and adds no terminator of its own; a null buffer gives
// the full size.
uint32_t read_single(const TextValue* value, void* buffer, uint32_t bytes, uint32_t wanted) {
    TextValue* converted = convert_value(value, wanted);
    if (!converted) return ORVA_TAG_NO_ITEM;
    uint32_t result = converted->size;
    if (buffer) {
        result = bytes < converted->size ? bytes : converted->size;
        std::memcpy(buffer, text_bytes(converted), result);
    }
    free_text(converted);
    return result;
}

// The fifth parameter is ignored. Unknown coder types, pictures and raw frames all report
// ORVA_TAG_NO_ITEM.
uint32_t ORVA_CALLBACK get_string_ex(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes, uint32_t,
                                     uint32_t wanted) {
    const Frame* frame = frame_named(tag, name);
    if (!frame || !ORVA_Text_FindCoderByType(wanted)) return ORVA_TAG_NO_ITEM;
    switch (frame->kind) {
        case FrameKind::kTextList:
        case FrameKind::kComment:
            return read_list(frame->texts, buffer, bytes, wanted);
        case FrameKind::kSingleText:
            return frame->single ? read_single(frame->single, buffer, bytes, wanted) : ORVA_TAG_NO_ITEM;
        default:
            return ORVA_TAG_NO_ITEM;
    }
}

uint32_t ORVA_CALLBACK get_string(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes) {
    return get_string_ex(tag, name, buffer, bytes, base_of(tag)->coder_type, ORVA_TEXT_UTF16LE);
}

// Reads at most 15 UTF-16 units into a zeroed buffer. No item, fewer than 2 bytes or an empty text
// gives 0; otherwise the result is 1, even when no digits are found (value 0).
uint32_t ORVA_CALLBACK get_int(ORVA_TAG* tag, const char* name, int32_t* out) {
    unsigned char text[kNumberBytes] = {};
    const uint32_t got = get_string_ex(tag, name, text, sizeof text, 0, ORVA_TEXT_UTF16LE);
    if (got == ORVA_TAG_NO_ITEM || got < 2 || (text[0] == 0 && text[1] == 0)) return 0;
    // UTF-16 LE digits: the low byte of each unit, the high byte zero.
    uint32_t i = 0;
    // Reads past the buffer as 0, which ends every scan loop there.
    auto unit = [&](uint32_t k) { return k + 1 < sizeof text ? uint32_t(text[k] | text[k + 1] << 8) : 0u; };
    while (unit(i) == ' ' || unit(i) == '\t') i += 2;
    const bool negative = unit(i) == '-';
    if (unit(i) == '-' || unit(i) == '+') i += 2;
    uint32_t value = 0;
    // Parsing stops at the first non-digit, and the unsigned arithmetic wraps. For example, "
    // -42x" skips one space, sees '-', reads 4 and then 2, and stores -42.
    for (; unit(i) >= '0' && unit(i) <= '9'; i += 2) value = value * 10u + (unit(i) - '0');
    *out = static_cast<int32_t>(negative ? 0u - value : value);
    return 1;
}

// A picture with an image gives a byte copy of its image record. The pointers in that copy still
// lead to the frame's own description and data blocks. Any other frame gives its raw data block.
uint32_t ORVA_CALLBACK get_binary_op(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes) {
    const Frame* frame = frame_named(tag, name);
    if (!frame) return ORVA_TAG_NO_ITEM;
    if (frame->kind == FrameKind::kPicture && frame->image) {
        const uint32_t size = sizeof(ORVA_ID3V2_IMAGE);
        if (!buffer) return size;
        const uint32_t copied = bytes < size ? bytes : size;
        std::memcpy(buffer, frame->image, copied);
        return copied;
    }
    return get_binary(&frame->field, buffer, bytes);
}

// The text is converted from `source` into `stored` before any frame is touched. A list that is
// still empty takes `stored` as its coder; a list that already has values keeps its own coder and
// converts the new value to it.
uint32_t ORVA_CALLBACK set_string_ex(ORVA_TAG* tag, const char* name, const void* text, uint32_t source,
                                     uint32_t stored) {
    const uint32_t index = settable_index(name);
    if (!index) return 0;
    TextValue* value = convert_terminated(text, source, stored);
    if (!value) return 0;
    Frame* frame = writable_frame(tag, frame_id_of_name(name), index);
    if (!frame) {
        free_text(value);
        return 0;
    }
    switch (frame->kind) {
        case FrameKind::kTextList:
        case FrameKind::kComment: {
            if (frame->texts.count == 0) frame->texts.coder = stored;
            TextValue* in_list = convert_value(value, frame->texts.coder);
            free_text(value);
            if (!in_list) return 0;
            set_first_value(&frame->texts, in_list);
            // Written from the values held from now on.
            frame->values_cut = 0;
            break;
        }
        case FrameKind::kSingleText:
            free_text(frame->single);
            frame->single = value;
            break;
        default:
            free_text(value);  // a picture's value is set as binary
            break;
    }
    return finish_change(tag, frame);
}

uint32_t ORVA_CALLBACK set_string(ORVA_TAG* tag, const char* name, const ORVA_WCHAR* text) {
    return set_string_ex(tag, name, text, ORVA_TEXT_UTF16LE, ORVA_TEXT_UTF16LE);
}

// The value is read as signed, so 4294967295 is written as "-1". Sixteen characters hold even
// "-2147483648" with its terminator, and the zeroed wide buffer ends the copy.
uint32_t ORVA_CALLBACK set_int(ORVA_TAG* tag, const char* name, uint32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(static_cast<int32_t>(value)));
    ORVA_WCHAR wide[16] = {};
    for (uint32_t i = 0; digits[i]; ++i) wide[i] = static_cast<ORVA_WCHAR>(digits[i]);
    return set_string(tag, name, wide);
}

// The caller's record is copied byte for byte. The description is then copied in its own coder, so
// the frame owns separate blocks. Data replaces the old block only when both the pointer and the
// size are nonzero. The MIME type and picture type are always replaced.
uint32_t set_picture(ORVA_TAG* tag, Frame* frame, const void* data, uint32_t bytes) {
    if (bytes < sizeof(ORVA_ID3V2_IMAGE)) return 0;
    ORVA_ID3V2_IMAGE given;
    std::memcpy(&given, data, sizeof given);
    if (!frame->image) {
        frame->image = new_image();
        if (!frame->image) return 0;
    }
    ORVA_ID3V2_IMAGE* image = frame->image;
    if (given.Description) {
        const TextValue* description = description_of(&given);
        TextValue* copy = convert_value(description, description->coder);
        if (!copy) return 0;
        set_description(image, copy);
    }
    if (given.Data && given.DataSize) {
        void* block = ORVA_Malloc(given.DataSize);
        if (!block) return 0;
        std::memcpy(block, given.Data, given.DataSize);
        ORVA_Free(image->Data);
        image->Data = block;
        image->DataSize = given.DataSize;
    }
    set_mime(image, given.Mime, sizeof given.Mime);
    image->PictureType = given.PictureType;
    return finish_change(tag, frame);
}

uint32_t ORVA_CALLBACK set_binary(ORVA_TAG* tag, const char* name, const void* data, uint32_t bytes) {
    const uint32_t index = settable_index(name);
    if (!index || !data) return 0;
    const char* id = frame_id_of_name(name);
    Frame* found = frame_named(tag, name);
    // Whether the bytes are a picture is decided by an existing frame's kind, or else by the table
    // kind of the name.
    const bool picture = found ? found->kind == FrameKind::kPicture : table_kind(index) == FrameKind::kPicture;
    if (picture) {
        if (bytes < sizeof(ORVA_ID3V2_IMAGE)) return 0;
        Frame* frame = writable_frame(tag, id, index);
        return frame ? set_picture(tag, frame, data, bytes) : 0;
    }
    // Anything else takes the bytes as UTF-16 text, up to its terminator or
    // the end of the bytes.
    const auto* units = static_cast<const unsigned char*>(data);
    uint32_t length = 0;
    while (length + 2 <= bytes && (units[length] | units[length + 1])) length += 2;
    TextValue* text = make_text(ORVA_TEXT_UTF16LE, data, length);
    if (!text) return 0;
    const uint32_t done = set_string_ex(tag, name, text_bytes(text), ORVA_TEXT_UTF16LE, ORVA_TEXT_UTF16LE);
    free_text(text);
    return done;
}

uint32_t ORVA_CALLBACK del_by_index(ORVA_TAG* tag, uint32_t index) {
    ORVA_LISTNODE* node = item_at(base_of(tag)->items, index);
    if (!node) return 0;
    erase_frame(base_of(tag)->items, node);
    mark_modified(base_of(tag));
    return 1;
}

uint32_t ORVA_CALLBACK del_by_name(ORVA_TAG* tag, const char* name) {
    ORVA_LISTNODE* node = node_named(tag, name);
    if (!node) return 0;
    erase_frame(base_of(tag)->items, node);
    mark_modified(base_of(tag));
    return 1;
}

const char* ORVA_CALLBACK name_at(ORVA_TAG* tag, uint32_t index) {
    ORVA_LISTNODE* node = item_at(base_of(tag)->items, index);
    return node ? reported_name(field_of(base_of(tag)->items, node)->Name) : nullptr;
}

// The tag is marked modified only when it held frames, but the incomplete mark is reset in every
// case.
uint32_t ORVA_CALLBACK clear(ORVA_TAG* tag) {
    if (item_count(base_of(tag)->items)) mark_modified(base_of(tag));
    clear_frames(base_of(tag)->items);
    base_of(tag)->incomplete = 0;
    return 1;
}

// Returns the tag's own record, which stays owned by the tag.
ORVA_TAG_FIELD* ORVA_CALLBACK get_item(ORVA_TAG* tag, const char* name) {
    Frame* frame = frame_named(tag, name);
    return frame ? &frame->field : nullptr;
}

// The record's data becomes a frame of that name, decoded as version 2.4
// frame data; the tag takes the record over and frees it.
uint32_t ORVA_CALLBACK set_item(ORVA_TAG* tag, const char* name, ORVA_TAG_FIELD* record) {
    // The record must be at least a full ORVA_TAG_FIELD with nonempty data, and the name must map
    // to a four-character frame ID that is_frame_id accepts.
    if (!name || !record || record->RecordSize < sizeof(ORVA_TAG_FIELD) || !record->Data || !record->Size) return 0;
    const char* id = frame_id_of_name(name);
    if (std::strlen(id) != 4 || !is_frame_id(reinterpret_cast<const unsigned char*>(id), 4)) return 0;
    ItemList* items = base_of(tag)->items;
    // A record that is already in this tag is left as it is. The result is 1 when its name is this
    // ID and 0 otherwise, and the record is not freed.
    for (ORVA_LISTNODE* node = top_item(items); node; node = next_item(items, node)) {
        if (field_of(items, node) == record) return std::strcmp(record->Name, id) == 0 ? 1 : 0;
    }
    Frame* frame = new_frame(id, read_kind(id));
    if (!frame) return 0;
    // Decoded in the version 2.4 layout, so `pic22` is false.
    if (!decode_frame(frame, static_cast<const unsigned char*>(record->Data), record->Size,
                      base_of(tag)->coder_type, false)) {
        free_frame(frame);
        return 0;
    }
    // An existing frame of the same ID is replaced in place and freed; otherwise the new frame
    // goes to the top.
    if (ORVA_LISTNODE* node = find_item(items, id)) {
        Frame* old = frame_of(field_of(items, node));
        replace_item(items, node, &frame->field);
        free_frame(old);
    } else if (!push_top(items, &frame->field)) {
        free_frame(frame);
        return 0;
    }
    // The caller's record is freed only once the new frame is in the list; on any earlier failure
    // the caller still owns it.
    ORVA_Tag_FreeField(record);
    mark_modified(base_of(tag));
    return 1;
}

}  // namespace

void clear_frames(ItemList* items) {
    // Forgotten first: each removal would otherwise look for the next frame
    // of its name.
    index_clear(&items->names);
    while (ORVA_LISTNODE* node = top_item(items)) erase_frame(items, node);
}

void erase_frame(ItemList* items, ORVA_LISTNODE* node) {
    Frame* frame = frame_of(field_of(items, node));
    // The node is unlinked before its frame is freed, so the list never holds a freed record.
    unlink_item(items, node);
    free_frame(frame);
}

// Points every item operation of the tag's table at this file's functions.
void install_item_operations(ORVA_TAG* ops) {
    ops->GetItemAsString = get_string;
    ops->GetItemAsStringEx = get_string_ex;
    ops->GetItemAsInt = get_int;
    ops->GetItemAsBinary = get_binary_op;
    ops->SetItemAsString = set_string;
    ops->SetItemAsStringEx = set_string_ex;
    ops->SetItemAsInt = set_int;
    ops->SetItemAsBinary = set_binary;
    ops->DelItemByIndex = del_by_index;
    ops->DelItemByName = del_by_name;
    ops->GetItemNameByIndex = name_at;
    ops->Clear = clear;
    ops->GetItem = get_item;
    ops->SetItem = set_item;
}

}  // namespace orva::tags::id3v2
