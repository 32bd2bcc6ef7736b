// ID3v2 tags: creation, Load, Save and Erase at the stream's position, the
// header record, and measuring a tag (ORVA_Tag_ID3V2_Skip).
#include "tags/id3v2_tag.h"

#include <cstring>

#include "core/handle.h"
#include "core/last_error.h"
#include "tags/file_tail.h"
#include "tags/id3v2_reader.h"
#include "tags/item_list.h"
#include "tags/stream_io.h"

// The header record is copied to and from the ten raw header bytes with memcpy in load and save,
// which holds only while it has exactly that size.
static_assert(sizeof(ORVA_ID3V2_HEADER) == 10, "the header record is the ten header bytes");

namespace orva::tags::id3v2 {

namespace {

// The largest number four syncsafe bytes can hold, 2^28 - 1 = 268435455; every frame size and the
// body size that save writes must stay at or below it.
constexpr uint32_t kLargestSyncsafe = (1u << 28) - 1;

// Handle close callback: the frames are freed through clear_frames before the shared item-tag body
// is destroyed.
void ORVA_CALLBACK close_tag(ORVA_HANDLE handle) {
    auto* tag = static_cast<Id3v2Tag*>(handle);
    clear_frames(tag->base.items);
    destroy_item_tag(&tag->base);
}

uint32_t ORVA_CALLBACK get_type(ORVA_TAG*) { return ORVA_TAG_ID3V2; }

void* ORVA_CALLBACK get_header(ORVA_TAG* tag) { return &id3v2_of(tag)->header; }

// Reads the tag at the stream's position, header then body, and leaves the stream after the body.
// Returns 1 on success and 0 when there is no ID3 header, the body is not all there or memory runs
// out. New frames go on top of any items already held.
uint32_t ORVA_CALLBACK load(ORVA_TAG* tag, ORVA_STREAM* stream) {
    unsigned char header[kHeaderBytes];
    if (!read_exact(stream, header, kHeaderBytes)) return 0;
    uint32_t body_size = 0;
    uint32_t length = 0;
    if (!measure_header(header, &body_size, &length)) return 0;
    // The body must be there before a block of its size is asked for.
    uint64_t at = 0;
    uint64_t stream_bytes = 0;
    // With the position at 10 in a 100-byte stream, a body of 95 bytes is refused because only 90
    // remain.
    if (!stream_tell(stream, &at) || !stream_length(stream, &stream_bytes) || at > stream_bytes ||
        body_size > stream_bytes - at) {
        return 0;
    }
    // A zero-byte body still asks for one byte, so a null result here means memory ran out.
    auto* body = static_cast<unsigned char*>(ORVA_Malloc(body_size ? body_size : 1));
    if (!body) return 0;
    if (!read_exact(stream, body, body_size)) {
        ORVA_Free(body);
        return 0;
    }
    Id3v2Tag* self = id3v2_of(tag);
    bool whole = true;
    const bool read = read_body(self->base.items, header, body, body_size, self->base.coder_type, &whole);
    ORVA_Free(body);
    if (!read) return 0;
    // Frames read before the unreadable one stay in the items; the tag is only flagged as
    // incomplete.
    if (!whole) self->base.incomplete = 1;
    // The header record changes only after the body was read, so a failed load keeps the previous
    // header.
    std::memcpy(&self->header, header, kHeaderBytes);
    mark_loaded(&self->base);
    return 1;
}

// Builds every frame's data; frames that cannot be written in version 2.4
// leave the tag. The size of the tag to write, or false when a frame could
// not be built for lack of memory or the tag grows past what its header can
// state.
bool build_frames(ItemList* items, uint32_t* tag_bytes) {
    uint64_t total = kHeaderBytes;
    // The next node is fetched first because erase_frame frees the current one.
    for (ORVA_LISTNODE* node = top_item(items); node;) {
        ORVA_LISTNODE* next = next_item(items, node);
        Frame* frame = frame_of(field_of(items, node));
        const BuildResult result = build_frame(frame);
        if (result == BuildResult::kNoMemory) return false;
        // A frame that version 2.4 cannot hold is removed from the tag object itself, so after a
        // save the items may be fewer than before.
        if (result == BuildResult::kCannot) {
            erase_frame(items, node);
        } else {
            if (frame->field.Size > kLargestSyncsafe) return false;
            // Each frame costs ten header bytes plus its data: two 100-byte frames give 10 + 110 +
            // 110 = 230, a body of 220. The total is 64-bit, so the sum cannot wrap before the
            // checks.
            total += kHeaderBytes + frame->field.Size;
        }
        node = next;
    }
    if (total - kHeaderBytes > kLargestSyncsafe) return false;
    *tag_bytes = uint32_t(total);
    return true;
}

// The whole tag as it goes to the stream.
unsigned char* render_tag(ItemList* items, const ORVA_ID3V2_HEADER& header, uint32_t tag_bytes) {
    // tag_bytes must come from build_frames on the same unchanged items, or the copies below would
    // not match the block.
    auto* out = static_cast<unsigned char*>(ORVA_Malloc(tag_bytes));
    if (!out) return nullptr;
    std::memcpy(out, "ID3", 3);
    // Always written as major version 4, revision 0, whatever version was loaded.
    out[3] = 4;
    out[4] = 0;
    // Unsynchronisation, an extended header and a footer are never written.
    out[5] = uint8_t(header.Flags & ~(kTagUnsync | kTagExtendedHeader | kTagFooter));
    // The size field counts the body only, not the ten header bytes.
    put_syncsafe(out + 6, tag_bytes - kHeaderBytes);
    uint32_t at = kHeaderBytes;
    for (ORVA_LISTNODE* node = top_item(items); node; node = next_item(items, node)) {
        const Frame* frame = frame_of(field_of(items, node));
        std::memcpy(out + at, frame->field.Name, 4);
        put_syncsafe(out + at + 4, frame->field.Size);
        // Status flags are the low byte and format flags the high byte, the same packing the
        // reader gives frame->flags.
        out[at + 8] = uint8_t(frame->flags & 0xFF);
        out[at + 9] = uint8_t(frame->flags >> 8);
        std::memcpy(out + at + kHeaderBytes, frame->field.Data, frame->field.Size);
        at += kHeaderBytes + frame->field.Size;
    }
    return out;
}

// The tag is written whole after the stream's tail has been moved; the move
// makes room by appending before it moves anything, so a stream that refuses
// to grow keeps its old bytes.
uint32_t ORVA_CALLBACK save(ORVA_TAG* tag, ORVA_STREAM* stream) {
    Id3v2Tag* self = id3v2_of(tag);
    if (!may_save(&self->base)) return 0;
    uint64_t position = 0;
    if (!stream_tell(stream, &position)) return 0;
    uint32_t tag_bytes = 0;
    if (!build_frames(self->base.items, &tag_bytes)) return 0;
    unsigned char* rendered = render_tag(self->base.items, self->header, tag_bytes);
    if (!rendered) return 0;

    unsigned char old_header[kHeaderBytes];
    uint32_t old_body = 0;
    uint32_t old_length = 0;
    // Looks for a tag already at the stream's position; measure_tag puts the position back where
    // it was.
    const bool has_old = measure_tag(stream, old_header, &old_body, &old_length);
    const uint64_t tail_at = has_old ? position + old_length : position;
    // Replacing a 1034-byte tag with a 530-byte one gives -504, so the tail moves back and follows
    // the new tag directly. With no old tag the tail moves forward by the whole new tag.
    const int64_t distance = int64_t(tag_bytes) - int64_t(has_old ? old_length : 0);
    bool written = stream_move_tail(stream, tail_at, distance) != 0;
    written = written && stream_seek(stream, position) && write_exact(stream, rendered, tag_bytes);
    // The stored header becomes the one just written, with version 4 and the cleared flags.
    if (written) std::memcpy(&self->header, rendered, kHeaderBytes);
    ORVA_Free(rendered);
    // The stream is left at the tag's start whether or not the write worked.
    stream_seek(stream, position);
    if (!written) return 0;
    mark_loaded(&self->base);
    return 1;
}

// Reports the position and whole length of the tag at the stream's position even when nothing is
// cut. With cut set, the tail moves back over the tag; otherwise only the tag object is marked.
uint32_t ORVA_CALLBACK erase(ORVA_TAG* tag, ORVA_STREAM* stream, uint32_t cut, uint64_t* position_out,
                             uint64_t* length_out) {
    Id3v2Tag* self = id3v2_of(tag);
    uint64_t position = 0;
    if (!stream_tell(stream, &position)) return 0;
    unsigned char header[kHeaderBytes];
    uint32_t body = 0;
    uint32_t length = 0;
    if (!measure_tag(stream, header, &body, &length)) return 0;
    if (position_out) *position_out = position;
    if (length_out) *length_out = length;
    if (cut) {
        const bool moved = stream_move_tail(stream, position + length, -int64_t(length)) != 0;
        stream_seek(stream, position);
        if (!moved) return 0;
    }
    mark_erased(&self->base, cut != 0);
    stream_seek(stream, position);
    return 1;
}

}  // namespace

}  // namespace orva::tags::id3v2

using namespace orva::tags::id3v2;

ORVA_EXPORT(ORVA_TAG*) ORVA_Tag_CreateID3V2(ORVA_INSTANCE* instance) {
    if (!instance) return orva::fail_null<ORVA_TAG>(ORVA_ERROR_INVALID_ARGUMENT);
    orva::tags::ItemTag* base = orva::tags::create_item_tag(instance, sizeof(Id3v2Tag), close_tag,
                                                            ORVA_TEXT_OS_DEFAULT2, sizeof(Frame));
    if (!base) return orva::fail_null<ORVA_TAG>(ORVA_ERROR_OUT_OF_MEMORY);
    // The block was sized for Id3v2Tag, so the header record lies right after the shared base; the
    // cast holds because base is the first member.
    auto* tag = reinterpret_cast<Id3v2Tag*>(base);
    std::memcpy(tag->header.Id, "ID3", 3);
    tag->header.Major = 4;
    // The shared item operations go in first, then the ID3v2 entries are set over them. The
    // returned pointer is the table inside base, which id3v2_of casts straight back to Id3v2Tag.
    ORVA_TAG& ops = base->ops;
    install_item_operations(&ops);
    ops.GetType = get_type;
    ops.Load = load;
    ops.Save = save;
    ops.Erase = erase;
    ops.GetHeader = get_header;
    return &ops;
}

// Returns the whole tag length (header, body and any footer), or ORVA_TAG_NO_ITEM when no tag lies
// at the position. With restore zero, the stream moves past the header and body.
ORVA_EXPORT(uint32_t) ORVA_Tag_ID3V2_Skip(ORVA_STREAM* stream, uint32_t restore) {
    if (!orva::check_typed(stream, ORVA_KIND_STREAM)) return ORVA_TAG_NO_ITEM;
    uint64_t position = 0;
    if (!orva::tags::stream_tell(stream, &position)) return ORVA_TAG_NO_ITEM;
    unsigned char header[kHeaderBytes];
    uint32_t body = 0;
    uint32_t length = 0;
    if (!measure_tag(stream, header, &body, &length)) return ORVA_TAG_NO_ITEM;
    if (!restore) orva::tags::stream_seek(stream, position + kHeaderBytes + body);
    return length;
}
