/*
 * Translates item names between the short names users type, the engine's generic names and each
 * format's own names, using one table. engine_item_name maps user input to the engine's name, and
 * listed_name maps an engine name back for listings. Names outside the table pass through
 * unchanged.
 */
#include "item_names.h"

#include "orva.h"

namespace orva_tags {

namespace {

// One row per common item, holding every spelling of that item.
struct CommonItem {
    const char* name;    // as users know it
    const char* engine;  // as the engine reports it
    const char* id3v2;   // frame id
    const char* ape;     // item key
    const char* xiph;    // comment field
};

const CommonItem kCommonItems[] = {
    {"title", "ORVA_TITLE", "TIT2", "Title", "TITLE"},
    {"artist", "ORVA_ARTIST", "TPE1", "Artist", "ARTIST"},
    {"album", "ORVA_ALBUM", "TALB", "Album", "ALBUM"},
    {"year", "ORVA_YEAR", "TDRC", "Year", "DATE"},
    {"track", "ORVA_TRACK", "TRCK", "Track", "TRACKNUMBER"},
    {"genre", "ORVA_GENRE", "TCON", "Genre", "GENRE"},
    {"comment", "ORVA_COMMENT", "COMM", "Comment", "COMMENT"},
};

// ID3v1 and any other unknown type give "", so a listing shows no format name for them.
const char* own_name(const CommonItem& item, uint32_t tag_type) {
    switch (tag_type) {
    case ORVA_TAG_ID3V2: return item.id3v2;
    case ORVA_TAG_APE: return item.ape;
    case ORVA_TAG_XIPH: return item.xiph;
    default: return "";
    }
}

}  // namespace

// Matching is exact and case-sensitive: "Title" passes through unchanged.
std::string engine_item_name(const std::string& typed) {
    for (const CommonItem& item : kCommonItems) {
        if (typed == item.name) return item.engine;
    }
    return typed;
}

ListedName listed_name(uint32_t tag_type, const std::string& engine_name) {
    for (const CommonItem& item : kCommonItems) {
        if (engine_name == item.engine) return {item.name, own_name(item, tag_type)};
    }
    // Outside the table the engine's name is already the format's own, except in ID3v1, which has
    // no names of its own.
    return {engine_name, tag_type == ORVA_TAG_ID3V1 ? "" : engine_name};
}

}  // namespace orva_tags
