// The generic item names and their names in each format.
#include "tags/generic_names.h"

#include <cstring>

namespace orva::tags {

// Each row is one item: the generic name callers use, then its APE key, ID3v2 frame ID and Xiph
// field. A lookup matches a single column, and the first matching row wins.
const GenericName kGenericNames[kGenericNameCount] = {
    {"ORVA_TITLE", "Title", "TIT2", "TITLE"},
    {"ORVA_ARTIST", "Artist", "TPE1", "ARTIST"},
    {"ORVA_ALBUM", "Album", "TALB", "ALBUM"},
    {"ORVA_YEAR", "Year", "TDRC", "DATE"},
    {"ORVA_TRACK", "Track", "TRCK", "TRACKNUMBER"},
    {"ORVA_GENRE", "Genre", "TCON", "GENRE"},
    {"ORVA_COMMENT", "Comment", "COMM", "COMMENT"},
};

// Scans the rows in order, and the member pointer picks the column. For example, ("TIT2",
// &GenericName::id3v2) gives the title row. A null name returns null before strcmp is reached.
const GenericName* find_generic(const char* name, const char* GenericName::*column) {
    if (!name) return nullptr;
    for (const GenericName& entry : kGenericNames) {
        if (std::strcmp(entry.*column, name) == 0) return &entry;
    }
    return nullptr;
}

}  // namespace orva::tags
