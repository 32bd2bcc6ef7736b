// The tag formats orva-tags works on in a file, by the name a user types.
#pragma once

#include <string>

#include "orva.h"

namespace orva_tags {

struct Format {
    const char* name;     // as typed: "ape", "id3v1", "id3v2"
    const char* display;  // as listed: "APE", "ID3v1", "ID3v2"
    ORVA_TAG* (*create)(ORVA_INSTANCE*);
};

// The formats in the order a listing shows them (ID3v2 is at the front of
// a file, APE and ID3v1 at its end).
extern const Format kFormats[3];

// The format of that name, or 0.
const Format* find_format(const std::string& name);

// A text in UTF-8 as the engine's UTF-16; empty for a text it cannot take.
std::u16string to_utf16(const std::string& utf8);

}  // namespace orva_tags
