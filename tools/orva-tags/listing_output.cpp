#include "listing_output.h"

namespace orva_tags {

namespace {

std::string text_of(const ItemValue& value) {
    switch (value.kind) {
    case ItemValue::Kind::kPicture:
        return "picture " + value.mime + ", type " + std::to_string(value.picture_type) + ", " +
               std::to_string(value.size) + " bytes";
    case ItemValue::Kind::kBinary: return "binary, " + std::to_string(value.size) + " bytes";
    case ItemValue::Kind::kText: break;
    }
    return value.text;
}

}  // namespace

std::string text_listing(const FileListing& listing) {
    if (!listing.error.empty()) return "";
    std::string text = listing.path + "\n";
    for (const ListedTag& tag : listing.tags) {
        const size_t count = tag.items.size();
        text += "  " + std::string(tag.format) + ", " + std::to_string(count) + (count == 1 ? " item\n" : " items\n");
        for (const ListedItem& item : tag.items) {
            text += "    " + item.name.name;
            if (!item.name.format_name.empty() && item.name.format_name != item.name.name) {
                text += " (" + item.name.format_name + ")";
            }
            text += " = " + text_of(item.value) + "\n";
        }
    }
    if (listing.tags.empty()) text += "  no tags\n";
    return text;
}

}  // namespace orva_tags
