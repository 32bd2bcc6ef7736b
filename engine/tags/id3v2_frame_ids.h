// ID3v2 frame IDs: the table of IDs the setters accept (with the kind an item
// created through them gets), the kind a frame read from a file gets, and the
// renaming of version 2.2 and 2.3 IDs to their version 2.4 names.
#pragma once

#include <cstdint>

namespace orva::tags::id3v2 {

enum class FrameKind : uint32_t {
    kTextList = 0,  // "T..." frames, "TXXX", "WXXX": strings in one coder type
    kComment = 1,   // "COMM", "USLT": language code, description, text
    kPicture = 2,   // "APIC"
    kSingleText = 3,  // URL links and other one-string frames
    kRaw = 4,       // kept as the data bytes alone
};

// The table index of an exactly equal ID, or 0.
uint32_t frame_table_index(const char* id);

// The kind an item created through the setters gets (table entries only).
FrameKind table_kind(uint32_t index);

// The kind of a frame read from a file, by its version 2.4 ID.
FrameKind read_kind(const char* id);

// Renames a frame ID read from a tag of that major version to its version
// 2.4 name in place (`id` holds up to four characters and a terminator).
// Returns false when the frame has no version 2.4 counterpart (obsolete).
bool rename_to_v24(char id[5], uint32_t major);

// The frame ID an item name stands for: a generic name's frame, else the
// name itself.
const char* frame_id_of_name(const char* name);

// The name an item is reported under: the generic name of its frame ID, or
// the ID itself.
const char* reported_name(const char* id);

// True for four characters A..Z or 0..9 (the characters of a frame ID).
bool is_frame_id(const unsigned char* bytes, uint32_t length);

}  // namespace orva::tags::id3v2
