// Measuring ID3v2 tags and reading their frames.
#include "tags/id3v2_reader.h"

#include <cstring>

#include "tags/id3v2_frame_ids.h"
#include "tags/id3v2_frames.h"
#include "tags/stream_io.h"

namespace orva::tags::id3v2 {

namespace {

// Frame header flags of version 2.3 (the second byte: format; the first:
// status).
constexpr uint8_t kV23Compression = 0x80;
constexpr uint8_t kV23Encryption = 0x40;
constexpr uint8_t kV23Grouping = 0x20;

uint32_t big_endian(const unsigned char* b, uint32_t bytes) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < bytes; ++i) value = value << 8 | b[i];
    return value;
}

// Undoes unsynchronisation in place (every FF 00 becomes FF); the new size.
uint32_t undo_unsync(unsigned char* data, uint32_t size) {
    uint32_t out = 0;
    for (uint32_t in = 0; in < size; ++in) {
        data[out++] = data[in];
        if (data[in] == 0xFF && in + 1 < size && data[in + 1] == 0x00) ++in;
    }
    return out;
}

// True when a frame may end at `at`: the frames' end or the start of
// another frame ID.
bool frame_id_at(const unsigned char* body, uint32_t end, uint32_t at, uint32_t id_bytes) {
    return at <= end && end - at >= id_bytes && is_frame_id(body + at, id_bytes);
}

// Version 2.3 status flags (tag alter 0x80, file alter 0x40, read only 0x20)
// sit one bit higher than in version 2.4.
uint8_t status_to_v24(uint8_t v23) { return uint8_t((v23 >> 1) & 0x70); }

// A version 2.3 frame with compression, encryption or grouping: its added
// header bytes ([decompressed size][method][group]) are put in the version
// 2.4 order ([group][method][data length indicator]) and its flags in the
// version 2.4 layout. False when the added bytes do not fit the frame.
bool carry_v23_extras(Frame* frame, const unsigned char* data, uint32_t size, uint8_t status, uint8_t format) {
    uint32_t at = 0;
    uint32_t decompressed = 0;
    const bool compressed = format & kV23Compression;
    const bool encrypted = format & kV23Encryption;
    const bool grouped = format & kV23Grouping;
    if (compressed) {
        if (size - at < 4) return false;
        decompressed = big_endian(data + at, 4);
        at += 4;
    }
    const uint32_t method_at = at;
    if (encrypted) {
        if (size - at < 1) return false;
        ++at;
    }
    const uint32_t group_at = at;
    if (grouped) {
        if (size - at < 1) return false;
        ++at;
    }
    const uint32_t rest = size - at;
    // Version 2.4 wants more than the four indicator bytes in such a frame.
    if (compressed && rest == 0 && !encrypted && !grouped) return false;
    unsigned char extras[6];
    uint32_t n = 0;
    uint8_t v24 = 0;
    if (grouped) {
        extras[n++] = data[group_at];
        v24 |= kFormatGrouping;
    }
    if (encrypted) {
        extras[n++] = data[method_at];
        v24 |= kFormatEncryption;
    }
    if (compressed) {
        // Version 2.4 writes the length syncsafe: 28 bits at most.
        if (decompressed >= (1u << 28)) frame->unwritable = 1;
        put_syncsafe(extras + n, decompressed);
        n += 4;
        v24 |= kFormatCompression | kFormatLengthIndicator;
    }
    auto* block = static_cast<unsigned char*>(ORVA_Realloc(frame->field.Data, n + rest));
    if (!block) return false;
    std::memcpy(block, extras, n);
    std::memcpy(block + n, data + at, rest);
    frame->field.Data = block;
    frame->field.Size = n + rest;
    frame->flags = uint16_t(status_to_v24(status) | v24 << 8);
    frame->kind = FrameKind::kRaw;
    return true;
}

// One frame's header, read by the tag's major version.
struct FrameHeader {
    char id[5] = {};
    uint32_t size = 0;
    uint8_t status = 0;
    uint8_t format = 0;
    uint32_t header_bytes = 0;
};

// Reads the header of the frame at `at`; false when no frame is there
// (padding, a bad ID or a size that does not fit in the body). A frame is
// read whatever its size: the body, which the stream holds whole, bounds it.
bool read_frame_header(const unsigned char* body, uint32_t end, uint32_t at, uint32_t major, FrameHeader* out) {
    const uint32_t id_bytes = major <= 2 ? 3 : 4;
    out->header_bytes = major <= 2 ? 6 : 10;
    if (end - at < out->header_bytes) return false;
    const unsigned char* p = body + at;
    if (!is_frame_id(p, id_bytes)) return false;
    std::memcpy(out->id, p, id_bytes);
    if (major <= 2) {
        out->size = big_endian(p + 3, 3);
    } else if (major == 3) {
        out->size = big_endian(p + 4, 4);
    } else {
        out->size = read_size(p + 4);
        // Some writers put a plain number here. Take it instead when the
        // syncsafe reading does not end at a frame boundary and it does.
        const uint32_t data_at = at + out->header_bytes;
        if (out->size > 127) {
            const uint32_t plain = big_endian(p + 4, 4);
            const bool syncsafe_fits = out->size <= end - data_at;
            const uint32_t after = syncsafe_fits ? data_at + out->size : end;
            const bool syncsafe_ends =
                syncsafe_fits && (after == end || body[after] == 0 || frame_id_at(body, end, after, 4));
            if (!syncsafe_ends && plain <= end - data_at && frame_id_at(body, end, data_at + plain, 4)) {
                out->size = plain;
            }
        }
    }
    if (major >= 3) {
        out->status = p[8];
        out->format = p[9];
    }
    return out->size <= end - at - out->header_bytes;
}

// Turns one accepted frame into an item at the top of the list; false when
// memory runs out.
bool read_frame(ItemList* items, const FrameHeader& header, unsigned char* data, uint32_t size, uint32_t major,
                bool tag_unsync, uint32_t default_coder) {
    char id[5] = {};
    std::memcpy(id, header.id, sizeof id);
    const bool pic22 = major <= 2 && std::strcmp(id, "PIC") == 0;
    const bool obsolete = !rename_to_v24(id, major);
    Frame* frame = new_frame(id, obsolete ? FrameKind::kRaw : read_kind(id));
    if (!frame) return false;
    std::memcpy(frame->read_id, header.id, sizeof frame->read_id);
    frame->frame_size = size;
    frame->obsolete = obsolete ? 1 : 0;

    bool ok = true;
    if (major == 3 && (header.format & (kV23Compression | kV23Encryption | kV23Grouping))) {
        ok = carry_v23_extras(frame, data, size, header.status, header.format);
    } else {
        uint8_t format = major >= 4 ? header.format : 0;
        uint8_t status = major == 3 ? status_to_v24(header.status) : major >= 4 ? header.status : 0;
        if (major >= 4 && (tag_unsync || (format & kFormatUnsync))) {
            size = undo_unsync(data, size);
            format = uint8_t(format & ~kFormatUnsync);
        }
        const bool opaque = format & (kFormatGrouping | kFormatCompression | kFormatEncryption);
        if (!opaque && (format & kFormatLengthIndicator)) {
            // The indicator gives the length of data that is plain anyway.
            if (size > 4) {
                data += 4;
                size -= 4;
                format = uint8_t(format & ~kFormatLengthIndicator);
            } else {
                ok = false;
            }
        }
        // An opaque frame keeps its indicator, which must still be there.
        if (opaque && (format & kFormatLengthIndicator) && size <= 4) ok = false;
        if (opaque) frame->kind = FrameKind::kRaw;
        frame->flags = uint16_t(status | format << 8);
        ok = ok && decode_frame(frame, data, size, default_coder, pic22);
    }
    if (!ok || !push_top(items, &frame->field)) {
        free_frame(frame);
        return false;
    }
    return true;
}

}  // namespace

void put_syncsafe(unsigned char* out, uint32_t value) {
    out[0] = uint8_t(value >> 21 & 0x7F);
    out[1] = uint8_t(value >> 14 & 0x7F);
    out[2] = uint8_t(value >> 7 & 0x7F);
    out[3] = uint8_t(value & 0x7F);
}

uint32_t read_size(const unsigned char* b) {
    if ((b[0] | b[1] | b[2] | b[3]) & 0x80) return big_endian(b, 4);
    return uint32_t(b[0]) << 21 | uint32_t(b[1]) << 14 | uint32_t(b[2]) << 7 | b[3];
}

bool measure_header(const unsigned char* header, uint32_t* body_size, uint32_t* length) {
    if (std::memcmp(header, "ID3", 3) != 0) return false;
    const uint64_t size = read_size(header + 6);
    const uint64_t whole = kHeaderBytes + size + ((header[5] & kTagFooter) ? kHeaderBytes : 0);
    if (whole > UINT32_MAX - 1) return false;  // 0xFFFFFFFF means "no tag"
    *body_size = uint32_t(size);
    *length = uint32_t(whole);
    return true;
}

bool measure_tag(ORVA_STREAM* stream, unsigned char header[kHeaderBytes], uint32_t* body_size, uint32_t* length) {
    uint64_t start = 0;
    uint64_t stream_bytes = 0;
    if (!stream_tell(stream, &start) || !stream_length(stream, &stream_bytes)) return false;
    const bool read = read_exact(stream, header, kHeaderBytes);
    stream_seek(stream, start);
    if (!read || !measure_header(header, body_size, length)) return false;
    return start <= stream_bytes && *length <= stream_bytes - start;
}

bool read_body(ItemList* items, const unsigned char* header, unsigned char* body, uint32_t size,
               uint32_t default_coder, bool* whole) {
    const uint32_t major = header[3];
    const uint8_t flags = header[5];
    if (major < 2 || major > 4) return false;
    // Version 2.2 used the bit of the extended header for a compression
    // that was never defined: such a tag cannot be read.
    if (major == 2 && (flags & kTagExtendedHeader)) return false;
    if (major <= 3 && (flags & kTagUnsync)) size = undo_unsync(body, size);

    // A footer follows the body: the body's size never counts it.
    uint32_t at = 0;
    const uint32_t end = size;
    if (flags & kTagExtendedHeader) {
        if (end < 4) return false;
        const uint32_t extended = read_size(body);
        // Version 2.3 counts the bytes after the size, 2.4 the whole header.
        const uint64_t skip = major == 3 ? uint64_t(extended) + 4 : extended;
        if ((major >= 4 && extended < 6) || skip > end) return false;
        at = uint32_t(skip);
    }

    *whole = true;
    while (at < end) {
        FrameHeader frame;
        if (!read_frame_header(body, end, at, major, &frame)) {
            // Zero padding ends the frames; anything else is a frame that
            // cannot be read, and what follows it is lost to the items.
            *whole = body[at] == 0;
            break;
        }
        unsigned char* data = body + at + frame.header_bytes;
        // An empty frame holds nothing to keep; the frames after it still
        // count.
        if (frame.size > 0 &&
            !read_frame(items, frame, data, frame.size, major, (flags & kTagUnsync) != 0, default_coder)) {
            *whole = false;
            break;
        }
        at += frame.header_bytes + frame.size;
    }
    return true;
}

}  // namespace orva::tags::id3v2
