// Item names as users know them and as the engine and the formats name them.
// The engine reports the seven items every format knows under generic names
// (ORVA_TITLE ...); each format has its own name for them in its files.
#pragma once

#include <cstdint>
#include <string>

namespace orva_tags {

// An item's name in a listing.
struct ListedName {
    std::string name;         // title, artist, ... for the common items, else the format's own name
    std::string format_name;  // the format's own name; "" for a format without one (ID3v1)
};

// The engine's name for what the user typed: the short names title, artist,
// album, year, track, genre and comment stand for the items every format
// knows; anything else is the format's own name.
std::string engine_item_name(const std::string& typed);

// How a listing names the item the engine reports as `engine_name` in a tag
// of the given type (ORVA_TAG_ID3V2, ...).
ListedName listed_name(uint32_t tag_type, const std::string& engine_name);

}  // namespace orva_tags
