// One case of the randomised interchange test with mutagen: a tag of one
// format, which tool writes it, and the audio bytes around it, all made
// from one seed so that a failing case can be made again.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tags/tests/tag_streams.h"

namespace tag_diff {

using tag_test::Bytes;

enum class Format { kApe, kXiph, kId3v2, kId3v1 };
enum class Writer { kMutagen, kOrva };

const char* format_name(Format format);

// One item as a format holds it. Which members mean something depends on
// the kind, the keyword of its line in the exchange with the Python side:
//   "ape"  name = key, ape_kind "text"/"binary"/"external", values[0] or data
//   "xiph" name = field name, values[0]
//   "text" name = frame ID, values (a text list)
//   "txxx" description, values
//   "comm" language, description, values
//   "apic" mime, picture_type, description, data
//   "url"  name = frame ID, values[0] (ASCII)
struct Item {
    std::string kind;
    std::string name;
    std::string ape_kind;
    int encoding = 3;  // the ID3v2 text encoding byte the writer uses
    std::string language;
    std::string description;
    std::string mime;
    int picture_type = 0;
    std::vector<std::string> values;  // UTF-8
    Bytes data;
    // How orva is asked to set the item when it writes: under the generic
    // name (for the seven common items) and through SetItem with frame data
    // built here rather than the text setter.
    bool generic_name = false;
    bool raw_frame = false;
};

// The fixed fields of ID3v1 as raw bytes (Latin-1); track 0 and genre 255
// stand for none.
struct Id3v1Fields {
    Bytes title, artist, album, year, comment;
    int track = 0;
    int genre = 255;
    // How orva is asked to set them.
    bool track_as_text = false;
    bool year_as_int = false;
    bool genre_as_index = false;
};

struct Case {
    uint64_t seed = 0;
    Format format = Format::kApe;
    Writer writer = Writer::kMutagen;
    std::vector<Item> items;
    Id3v1Fields v1;
    Bytes audio;
    int id3v2_version = 4;
    std::string vendor;        // Xiph
    bool framing = true;       // Xiph
    bool extra_tail_tag = false;  // an ID3v1 tag behind the APE tag, or an APE tag in front of ID3v1
};

// The case of that seed. Everything about it comes from the seed alone.
Case make_case(uint64_t seed);

// What a case is, in a line, for messages.
std::string describe(const Case& c);

}  // namespace tag_diff
