// Text values of ID3v2 frames: one converted text (coder type, size in
// bytes with its terminator, the bytes) and lists of them in one coder type.
// All blocks come from the engine's memory functions.
#pragma once

#include <cstdint>

namespace orva::tags::id3v2 {

struct TextValue {
    uint32_t coder;  // coder type of the bytes
    uint32_t size;   // bytes, the terminator included
    // `size` bytes follow the record
};

inline unsigned char* text_bytes(TextValue* value) { return reinterpret_cast<unsigned char*>(value + 1); }
inline const unsigned char* text_bytes(const TextValue* value) {
    return reinterpret_cast<const unsigned char*>(value + 1);
}

struct TextList {
    uint32_t coder;
    uint32_t count;
    uint32_t room;  // values the array has room for
    TextValue** values;
};

// A value holding `length` bytes of text in the coder type and a terminator
// of the coder's element size added behind (the text must not hold its own).
// 0 when memory runs out.
TextValue* make_text(uint32_t coder, const void* text, uint32_t length);

// A terminated text converted from one coder type to another, or 0 on a bad
// text, type or memory shortage. Equal types copy.
TextValue* convert_terminated(const void* text, uint32_t from, uint32_t to);

// The value converted to another coder type (terminator kept), or 0.
TextValue* convert_value(const TextValue* value, uint32_t to);

void free_text(TextValue* value);

// Appends a value the list then owns; false when memory runs out (the value
// is then freed).
bool append_value(TextList* list, TextValue* value);

// Replaces the first value, or adds it to an empty list; the list owns it.
void set_first_value(TextList* list, TextValue* value);

void clear_list(TextList* list);

// Bytes of the text before its terminator.
inline uint32_t text_length(const TextValue* value, uint32_t element) {
    return value->size >= element ? value->size - element : 0;
}

}  // namespace orva::tags::id3v2
