// What a listing shows of a file: its tags and their items, read through
// orva without writing anything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "item_names.h"
#include "orva.h"

namespace orva_tags {

struct ItemValue {
    enum class Kind { kText, kPicture, kBinary };
    Kind kind = Kind::kText;
    std::string text;           // kText: UTF-8; the values of a list joined by '/'
    std::string mime;           // kPicture
    uint32_t picture_type = 0;  // kPicture: the ID3v2 picture type byte
    uint32_t size = 0;          // kPicture, kBinary: bytes
};

struct ListedItem {
    ListedName name;
    ItemValue value;
};

struct ListedTag {
    const char* format;  // "ID3v2", "APE", "ID3v1"
    std::vector<ListedItem> items;
};

struct FileListing {
    std::string path;
    std::string error;  // why the file could not be read; "" when it was
    std::vector<ListedTag> tags;
};

// The tags of the file in the order of orva_tags::kFormats.
FileListing read_listing(ORVA_INSTANCE* instance, const std::string& path);

}  // namespace orva_tags
