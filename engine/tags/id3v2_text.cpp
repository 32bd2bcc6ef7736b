// Text values and lists of ID3v2 frames.
#include "tags/id3v2_text.h"

#include <cstring>

#include "orva.h"

namespace orva::tags::id3v2 {

// The block holds the record, the text and one zeroed element as terminator. Because size counts
// that terminator, an empty text still has a size of one element.
TextValue* make_text(uint32_t coder, const void* text, uint32_t length) {
    const uint32_t element = ORVA_Text_GetElemSize(coder);
    // Keeps the block size from wrapping: for a length near UINT32_MAX the sum would come out
    // small.
    if (length > UINT32_MAX - element - sizeof(TextValue)) return nullptr;
    auto* value = static_cast<TextValue*>(ORVA_Malloc(sizeof(TextValue) + length + element));
    if (!value) return nullptr;
    value->coder = coder;
    value->size = length + element;
    if (length) std::memcpy(text_bytes(value), text, length);
    std::memset(text_bytes(value) + length, 0, element);
    return value;
}

TextValue* convert_terminated(const void* text, uint32_t from, uint32_t to) {
    if (!text || !ORVA_Text_FindCoderByType(from) || !ORVA_Text_FindCoderByType(to)) return nullptr;
    // One element is taken off the measured size because make_text adds its own terminator.
    if (from == to) return make_text(to, text, ORVA_Text_Size(text, from) - ORVA_Text_GetElemSize(from));
    uint32_t size = 0;
    void* converted = ORVA_Text_EncodingEx(text, from, to, &size);
    if (!converted) return nullptr;
    // The converted block holds its terminator; measure the text before it.
    TextValue* value = make_text(to, converted, ORVA_Text_Length(converted, to) * ORVA_Text_GetElemSize(to));
    ORVA_Text_Release(converted);
    return value;
}

TextValue* convert_value(const TextValue* value, uint32_t to) {
    if (!value) return nullptr;
    const uint32_t element = ORVA_Text_GetElemSize(value->coder);
    const uint32_t length = text_length(value, element);
    // The same coder copies the text; an empty value in another coder becomes a value holding only
    // the new coder's terminator.
    if (value->coder == to || length == 0) return make_text(to, text_bytes(value), value->coder == to ? length : 0);
    uint32_t size = 0;
    void* converted = ORVA_Text_Encoding3(text_bytes(value), length, value->coder, to, &size);
    if (!converted) return nullptr;
    // Conversions may stop early at a zero element; measure what came out.
    const uint32_t out_element = ORVA_Text_GetElemSize(to);
    uint32_t out_length = 0;
    const auto* bytes = static_cast<const unsigned char*>(converted);
    // A partial element left at the end of the block is not counted.
    while (out_length + out_element <= size) {
        bool zero = true;
        for (uint32_t b = 0; b < out_element; ++b) zero = zero && bytes[out_length + b] == 0;
        if (zero) break;
        out_length += out_element;
    }
    TextValue* result = make_text(to, converted, out_length);
    ORVA_Text_Release(converted);
    return result;
}

void free_text(TextValue* value) { ORVA_Free(value); }

bool append_value(TextList* list, TextValue* value) {
    if (!value) return false;
    if (list->count == list->room) {
        // Grows by half again: a frame may hold many short values.
        const uint32_t room = list->room < 4 ? 4 : list->room + list->room / 2;
        auto* grown = static_cast<TextValue**>(ORVA_Realloc(list->values, size_t(room) * sizeof(TextValue*)));
        if (!grown) {
            free_text(value);
            return false;
        }
        list->values = grown;
        list->room = room;
    }
    list->values[list->count++] = value;
    return true;
}

// On an empty list, a failed append frees the value and leaves the list empty; otherwise the old
// first value is freed and the new one takes its place.
void set_first_value(TextList* list, TextValue* value) {
    if (list->count == 0) {
        append_value(list, value);
        return;
    }
    free_text(list->values[0]);
    list->values[0] = value;
}

// The list's coder is kept, so an emptied list can be filled again in the same coder.
void clear_list(TextList* list) {
    for (uint32_t i = 0; i < list->count; ++i) free_text(list->values[i]);
    ORVA_Free(list->values);
    list->values = nullptr;
    list->count = 0;
    list->room = 0;
}

}  // namespace orva::tags::id3v2
