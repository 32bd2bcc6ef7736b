// Decoding and building ID3v2 frame data by kind.
#include "tags/id3v2_frames.h"

#include <cstring>

#include "tags/id3v2_image.h"

namespace orva::tags::id3v2 {

namespace {

constexpr uint8_t kEncodingUtf8 = 3;

// Where a frame's text starts and in which coder type it is written.
struct TextStart {
    uint32_t coder;
    uint32_t offset;
    bool marked = false;  // each value opens with its own byte-order mark
};

// The byte-order mark at `at`, as a coder type with its length; false when
// none is there.
bool mark_at(const unsigned char* data, uint32_t size, uint32_t at, uint32_t* coder, uint32_t* length) {
    if (at > size) return false;
    const unsigned char* p = data + at;
    const uint32_t left = size - at;
    if (left >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        *coder = ORVA_TEXT_UTF16LE;
        *length = 2;
        return true;
    }
    if (left >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        *coder = ORVA_TEXT_UTF16BE;
        *length = 2;
        return true;
    }
    if (left >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        *coder = ORVA_TEXT_UTF8;
        *length = 3;
        return true;
    }
    return false;
}

// The coder type of the text at `at` by the frame's encoding byte (data[0]).
// Only encoding 1 is UTF-16 whose values open with a mark that gives the
// byte order (little-endian without one). Encodings 2, 3 and 4 name their
// coder: a mark there is the character U+FEFF, which is text and stays. An
// unknown encoding byte of a text list is the text's first byte, where a
// mark may stand.
TextStart text_start(const unsigned char* data, uint32_t size, uint32_t at, uint32_t default_coder,
                     bool text_list) {
    uint32_t mark_coder = 0;
    uint32_t mark_length = 0;
    const bool has_mark = mark_at(data, size, at, &mark_coder, &mark_length);
    switch (data[0]) {
        case 0:
            return {default_coder, at};
        case 1:
            if (has_mark && mark_coder != ORVA_TEXT_UTF8) return {mark_coder, at + mark_length, true};
            return {ORVA_TEXT_UTF16LE, at, true};
        case 2:
            return {ORVA_TEXT_UTF16BE, at};
        case 3:
            return {ORVA_TEXT_UTF8, at};
        case 4:
            return {ORVA_TEXT_UTF16LE, at};
        default:
            break;
    }
    if (text_list && mark_at(data, size, 0, &mark_coder, &mark_length)) {
        return {mark_coder, mark_length, mark_coder != ORVA_TEXT_UTF8};
    }
    return {default_coder, at};
}

bool zero_element(const unsigned char* p, uint32_t element) {
    for (uint32_t b = 0; b < element; ++b) {
        if (p[b]) return false;
    }
    return true;
}

// The offset of the first zero element from `from` (steps of the element
// size), or `size` when there is none.
uint32_t find_terminator(const unsigned char* data, uint32_t size, uint32_t from, uint32_t element) {
    for (uint32_t at = from; size >= element && at <= size - element; at += element) {
        if (zero_element(data + at, element)) return at;
    }
    return size;
}

// Adds one value; in a list whose values open with marks, a value after
// the first brings its own mark of the list's byte order, which is not text.
bool add_value(TextList* list, const unsigned char* p, uint32_t length, bool skip_mark) {
    uint32_t mark_coder = 0;
    uint32_t mark_length = 0;
    if (skip_mark && mark_at(p, length, 0, &mark_coder, &mark_length) && mark_coder == list->coder) {
        p += mark_length;
        length -= mark_length;
    }
    return append_value(list, make_text(list->coder, p, length));
}

// Cuts the text from `start.offset` to the end at every terminator, keeping
// at most kMostTextValues values (*cut tells when there were more).
bool decode_text_list(TextList* list, const unsigned char* data, uint32_t size, TextStart start, uint8_t* cut) {
    list->coder = start.coder;
    const uint32_t element = ORVA_Text_GetElemSize(start.coder);
    if (start.offset >= size) return true;
    // A trailing part of an element is no text.
    const uint32_t end = start.offset + (size - start.offset) / element * element;
    uint32_t from = start.offset;
    while (from < end) {
        if (list->count == kMostTextValues) {
            *cut = 1;
            return true;
        }
        const uint32_t stop = find_terminator(data, end, from, element);
        if (!add_value(list, data + from, stop - from, start.marked && list->count > 0)) return false;
        if (stop == end) return true;
        from = stop + element;
        if (from == end) break;
    }
    return true;
}

bool decode_text_frame(Frame* frame, const unsigned char* data, uint32_t size, uint32_t default_coder) {
    if (!decode_text_list(&frame->texts, data, size, text_start(data, size, 1, default_coder, true),
                          &frame->values_cut)) {
        return false;
    }
    if (frame->texts.count == 0 && std::strcmp(frame->field.Name, "TXXX") != 0 &&
        std::strcmp(frame->field.Name, "WXXX") != 0) {
        return append_value(&frame->texts, make_text(frame->texts.coder, nullptr, 0));
    }
    return true;
}

// False when the data holds no comment (too short); *ok false on memory.
bool decode_comment(Frame* frame, const unsigned char* data, uint32_t size, uint32_t default_coder, bool* ok) {
    if (size < 4) return false;
    std::memcpy(frame->language, data + 1, 3);
    *ok = decode_text_list(&frame->texts, data, size, text_start(data, size, 4, default_coder, false),
                           &frame->values_cut);
    return true;
}

bool decode_picture(Frame* frame, const unsigned char* data, uint32_t size, uint32_t default_coder, bool pic22,
                    bool* ok) {
    ORVA_ID3V2_IMAGE* image = new_image();
    if (!image) {
        *ok = false;
        return true;
    }
    uint32_t description_at = 0;
    if (pic22) {
        if (size < 5) {
            free_image(image);
            return false;
        }
        char mime[16] = "image/";
        for (uint32_t i = 0; i < 3 && data[1 + i]; ++i) {
            const char c = char(data[1 + i]);
            mime[6 + i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        }
        set_mime(image, mime, sizeof mime);
        image->PictureType = data[4];
        description_at = 5;
    } else {
        const auto* zero = static_cast<const unsigned char*>(std::memchr(data + 1, 0, size - 1));
        const uint32_t mime_end = zero ? uint32_t(zero - data) : size;
        if (mime_end + 1 >= size) {
            free_image(image);
            return false;
        }
        set_mime(image, reinterpret_cast<const char*>(data + 1), mime_end - 1);
        image->PictureType = data[mime_end + 1];
        description_at = mime_end + 2;
    }
    const TextStart start = text_start(data, size, description_at, default_coder, false);
    const uint32_t element = ORVA_Text_GetElemSize(start.coder);
    const uint32_t stop = find_terminator(data, size, start.offset, element);
    if (stop >= size) {
        free_image(image);
        return false;
    }
    image->Description = make_text(start.coder, data + start.offset, stop - start.offset);
    const uint32_t picture_at = stop + element;
    const uint32_t picture_size = size - picture_at;
    if (picture_size) {
        image->Data = ORVA_Malloc(picture_size);
        if (image->Data) {
            std::memcpy(image->Data, data + picture_at, picture_size);
            image->DataSize = picture_size;
        }
    }
    if (!image->Description || (picture_size && !image->Data)) {
        free_image(image);
        *ok = false;
        return true;
    }
    frame->image = image;
    return true;
}

// Growing output of a build.
struct Output {
    unsigned char* bytes = nullptr;
    uint32_t size = 0;
    uint32_t room = 0;
    bool failed = false;

    void put(const void* data, uint32_t n) {
        if (failed || n == 0) return;
        if (n > UINT32_MAX - size) {
            failed = true;
            return;
        }
        if (size + n > room) {
            uint32_t wanted = room ? room : 64;
            while (wanted < size + n) wanted = wanted > UINT32_MAX / 2 ? size + n : wanted * 2;
            auto* grown = static_cast<unsigned char*>(ORVA_Realloc(bytes, wanted));
            if (!grown) {
                failed = true;
                return;
            }
            bytes = grown;
            room = wanted;
        }
        std::memcpy(bytes + size, data, n);
        size += n;
    }
    void put_byte(unsigned char b) { put(&b, 1); }
    // The value in a single-byte coder type, with its terminator when asked.
    void put_text(const TextValue* value, uint32_t coder, bool terminated) {
        if (value) {
            TextValue* converted = convert_value(value, coder);
            if (!converted) {
                failed = true;
                return;
            }
            put(text_bytes(converted), text_length(converted, 1));
            free_text(converted);
        }
        if (terminated) put_byte(0);
    }
    void put_utf8(const TextValue* value, bool terminated) { put_text(value, ORVA_TEXT_UTF8, terminated); }
};

void put_values(Output* out, const TextList& list) {
    for (uint32_t i = 0; i < list.count; ++i) out->put_utf8(list.values[i], true);
}

}  // namespace

Frame* new_frame(const char* id, FrameKind kind) {
    ORVA_TAG_FIELD* field = ORVA_Tag_AllocField(id, sizeof(Frame), 1);
    if (!field) return nullptr;
    Frame* frame = frame_of(field);
    std::strncpy(frame->read_id, id, 4);
    frame->table_index = frame_table_index(id);
    frame->kind = kind;
    return frame;
}

void clear_value(Frame* frame) {
    clear_list(&frame->texts);
    free_text(frame->single);
    frame->single = nullptr;
    free_image(frame->image);
    frame->image = nullptr;
}

void free_frame(Frame* frame) {
    if (!frame) return;
    clear_value(frame);
    ORVA_Tag_FreeField(&frame->field);
}

bool decode_frame(Frame* frame, const unsigned char* data, uint32_t size, uint32_t default_coder, bool pic22) {
    if (size == 0) return false;
    void* copy = ORVA_Realloc(frame->field.Data, size);
    if (!copy) return false;
    std::memcpy(copy, data, size);
    frame->field.Data = copy;
    frame->field.Size = size;
    clear_value(frame);
    frame->values_cut = 0;

    bool ok = true;
    bool decoded = true;
    switch (frame->kind) {
        case FrameKind::kTextList:
            ok = decode_text_frame(frame, data, size, default_coder);
            break;
        case FrameKind::kComment:
            decoded = decode_comment(frame, data, size, default_coder, &ok);
            break;
        case FrameKind::kPicture:
            decoded = decode_picture(frame, data, size, default_coder, pic22, &ok);
            break;
        case FrameKind::kSingleText: {
            const auto* zero = static_cast<const unsigned char*>(std::memchr(data, 0, size));
            frame->single = make_text(ORVA_TEXT_OS_DEFAULT, data, zero ? uint32_t(zero - data) : size);
            ok = frame->single != nullptr;
            break;
        }
        case FrameKind::kRaw:
            break;
    }
    if (!ok) return false;
    if (!decoded) {
        clear_value(frame);
        frame->kind = FrameKind::kRaw;
    }
    return true;
}

BuildResult build_frame(Frame* frame) {
    if (std::strlen(frame->field.Name) != 4 || frame->unwritable) return BuildResult::kCannot;
    // Its value holds only part of its data, which stays as read.
    if (frame->values_cut) return BuildResult::kKept;
    Output out;
    switch (frame->kind) {
        case FrameKind::kRaw:
            return BuildResult::kKept;
        case FrameKind::kTextList:
            out.put_byte(kEncodingUtf8);
            put_values(&out, frame->texts);
            break;
        case FrameKind::kComment:
            out.put_byte(kEncodingUtf8);
            out.put(frame->language, 3);
            put_values(&out, frame->texts);
            break;
        case FrameKind::kPicture: {
            const ORVA_ID3V2_IMAGE* image = frame->image;
            if (!image) return BuildResult::kCannot;
            out.put_byte(kEncodingUtf8);
            out.put(image->Mime, uint32_t(strnlen(image->Mime, sizeof image->Mime - 1)));
            out.put_byte(0);
            out.put_byte(uint8_t(image->PictureType));
            out.put_utf8(description_of(image), true);
            if (image->Data) out.put(image->Data, image->DataSize);
            break;
        }
        case FrameKind::kSingleText:
            if (frame->field.Name[0] == 'W') {
                // A URL link: the text alone, in the system code page it is
                // read in; an empty one keeps one zero byte, since a frame
                // holds at least one byte.
                out.put_text(frame->single, ORVA_TEXT_OS_DEFAULT, false);
                if (out.size == 0) out.put_byte(0);
            } else {
                out.put_byte(kEncodingUtf8);
                out.put_utf8(frame->single, true);
            }
            break;
    }
    if (out.failed) {
        ORVA_Free(out.bytes);
        return BuildResult::kNoMemory;
    }
    ORVA_Free(frame->field.Data);
    frame->field.Data = out.bytes;
    frame->field.Size = out.size;
    // The data is plain now: no format flag describes it any more.
    frame->flags = uint16_t(frame->flags & 0x00FF);
    return BuildResult::kBuilt;
}

}  // namespace orva::tags::id3v2
