/*
 * Renders file listings in two ways: indented text for one file, or a single JSON document for all
 * files built with JsonWriter. text_of and write_value render the same three value kinds, one as a
 * line of text and one as JSON. A file that could not be read yields empty text but keeps its
 * entry in JSON, with an error member.
 */
#include "listing_output.h"

#include "json_writer.h"

namespace orva_tags {

namespace {

// Pictures and binary data are summarized rather than shown, e.g. "picture image/jpeg, type 3,
// 1200 bytes".
std::string text_of(const ItemValue& value) {
    switch (value.kind) {
    case ItemValue::Kind::kPicture:
        return "picture " + value.mime + ", type " + std::to_string(value.picture_type) + ", " +
               std::to_string(value.size) + " bytes";
    case ItemValue::Kind::kBinary: return "binary, " + std::to_string(value.size) + " bytes";
    // Text values leave the switch and are returned as they are.
    case ItemValue::Kind::kText: break;
    }
    return value.text;
}

void write_value(JsonWriter& json, const ItemValue& value) {
    // Text values are bare JSON strings and the other kinds are objects, so readers must check the
    // value's type.
    if (value.kind == ItemValue::Kind::kText) {
        json.string(value.text);
        return;
    }
    json.begin_object();
    json.key("kind");
    if (value.kind == ItemValue::Kind::kPicture) {
        json.string("picture");
        json.key("mime");
        json.string(value.mime);
        json.key("picture_type");
        json.number(value.picture_type);
    } else {
        json.string("binary");
    }
    json.key("size");
    json.number(value.size);
    json.end_object();
}

void write_tag(JsonWriter& json, const ListedTag& tag) {
    json.begin_object();
    json.key("format");
    json.string(tag.format);
    json.key("items");
    json.begin_array();
    for (const ListedItem& item : tag.items) {
        json.begin_object();
        json.key("name");
        json.string(item.name.name);
        json.key("format_name");
        // An empty format name is written as null rather than "".
        if (item.name.format_name.empty()) {
            json.null();
        } else {
            json.string(item.name.format_name);
        }
        json.key("value");
        write_value(json, item.value);
        json.end_object();
    }
    json.end_array();
    json.end_object();
}

}  // namespace

std::string text_listing(const FileListing& listing) {
    if (!listing.error.empty()) return "";
    std::string text = listing.path + "\n";
    for (const ListedTag& tag : listing.tags) {
        const size_t count = tag.items.size();
        // "item" is singular only for exactly one; an empty tag reads "  ID3v2, 0 items".
        text += "  " + std::string(tag.format) + ", " + std::to_string(count) + (count == 1 ? " item\n" : " items\n");
        for (const ListedItem& item : tag.items) {
            text += "    " + item.name.name;
            // The parenthesized name appears only when it adds something: never for ID3v1, and not
            // for items outside the table, whose two names are equal.
            if (!item.name.format_name.empty() && item.name.format_name != item.name.name) {
                text += " (" + item.name.format_name + ")";
            }
            text += " = " + text_of(item.value) + "\n";
        }
    }
    // A readable file with no tags still gets a line saying so.
    if (listing.tags.empty()) text += "  no tags\n";
    return text;
}

std::string json_listing(const std::vector<FileListing>& listings) {
    JsonWriter json;
    json.begin_object();
    json.key("files");
    json.begin_array();
    for (const FileListing& listing : listings) {
        json.begin_object();
        json.key("path");
        json.string(listing.path);
        // Each file entry has either "tags" or "error", never both.
        if (listing.error.empty()) {
            json.key("tags");
            json.begin_array();
            for (const ListedTag& tag : listing.tags) write_tag(json, tag);
            json.end_array();
        } else {
            json.key("error");
            json.string(listing.error);
        }
        json.end_object();
    }
    json.end_array();
    json.end_object();
    // The trailing newline ends the output line on a terminal.
    return json.text() + "\n";
}

}  // namespace orva_tags
