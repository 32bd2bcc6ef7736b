// The seven items every tag format knows, and the name each format gives
// them in its files. Names match exactly, case and all.
#pragma once

#include <cstdint>

namespace orva::tags {

struct GenericName {
    const char* generic;  // "ORVA_TITLE", ...
    const char* ape;      // APE item key
    const char* id3v2;    // ID3v2 frame id
    const char* xiph;     // Xiph comment field
};

constexpr uint32_t kGenericNameCount = 7;
extern const GenericName kGenericNames[kGenericNameCount];

// The entry whose name in the given column equals `name`, or 0.
const GenericName* find_generic(const char* name, const char* GenericName::*column);

}  // namespace orva::tags
