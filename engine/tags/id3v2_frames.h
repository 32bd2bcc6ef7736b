// ID3v2 frames as items: the item record of an ID3v2 tag, decoding a
// frame's data into a value of its kind, and building the data back from
// the value (always as version 2.4 with UTF-8 text).
#pragma once

#include <cstdint>

#include "orva.h"
#include "tags/id3v2_frame_ids.h"
#include "tags/id3v2_text.h"

namespace orva::tags::id3v2 {

// Frame format flags in the version 2.4 layout (the second flag byte).
constexpr uint8_t kFormatGrouping = 0x40;
constexpr uint8_t kFormatCompression = 0x08;
constexpr uint8_t kFormatEncryption = 0x04;
constexpr uint8_t kFormatUnsync = 0x02;
constexpr uint8_t kFormatLengthIndicator = 0x01;

// A text list or comment holds at most this many values. A frame with more
// (a hostile one: a million empty strings cost a record each) keeps the
// first ones as its value and is written back exactly as read until a setter
// changes it.
constexpr uint32_t kMostTextValues = 1024;

// The item record. The common part's name is the version 2.4 frame ID and
// its data block the frame's data as read (after undoing unsynchronisation)
// or as last built.
struct Frame {
    ORVA_TAG_FIELD field;
    char read_id[5];          // the ID as it stood in the file
    uint32_t frame_size;      // data bytes of the frame in the file
    uint16_t flags;           // version 2.4 layout: status byte low, format byte high
    uint8_t obsolete;         // read from a frame with no version 2.4 counterpart
    uint8_t unwritable;       // its data cannot be expressed in version 2.4
    uint8_t values_cut;       // the text list holds only the first kMostTextValues
    uint32_t table_index;     // in the frame ID table, 0 when absent
    FrameKind kind;
    char language[3];         // comments
    TextList texts;           // text lists and comments
    TextValue* single;        // single texts
    ORVA_ID3V2_IMAGE* image;  // pictures
};

inline Frame* frame_of(ORVA_TAG_FIELD* field) { return reinterpret_cast<Frame*>(field); }

inline uint8_t format_flags(const Frame* frame) { return uint8_t(frame->flags >> 8); }

// A new frame record of that ID and kind with no value; 0 when memory runs
// out or the ID is not a usable name.
Frame* new_frame(const char* id, FrameKind kind);

// Frees the value, the data and the record.
void free_frame(Frame* frame);

// Frees the value alone.
void clear_value(Frame* frame);

// Takes a copy of `size` bytes as the frame's data and decodes them by the
// frame's kind; `pic22` reads the version 2.2 picture layout. Data that does
// not hold a value of the kind turns the frame into a raw one. False only
// when memory runs out.
bool decode_frame(Frame* frame, const unsigned char* data, uint32_t size, uint32_t default_coder, bool pic22);

enum class BuildResult { kBuilt, kKept, kCannot, kNoMemory };

// Rebuilds the frame's data from its value. Raw frames keep their data
// (kKept); a frame whose ID cannot stand in a version 2.4 tag or a picture
// without image cannot be built.
BuildResult build_frame(Frame* frame);

}  // namespace orva::tags::id3v2
