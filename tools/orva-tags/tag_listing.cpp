/*
 * Builds a read-only listing of one file by opening it once and trying each format of kFormats in
 * turn. A format the file lacks is skipped. Each item of a loaded tag is recorded with its shown
 * name and a value sorted as picture, binary or text. A file that cannot be opened yields only an
 * error and no tags.
 */
#include "tag_listing.h"

#include "orva_objects.h"
#include "tag_formats.h"

namespace orva_tags {

namespace {

// True only for an item of an APE tag that carries the binary flag. The field is cast to the APE
// layout only after the type check passes.
bool is_binary_ape_item(ORVA_TAG* tag, uint32_t type, const char* name) {
    const ORVA_TAG_FIELD* field = ORVA_Tag_GetItem(tag, name);
    return type == ORVA_TAG_APE && field &&
           (reinterpret_cast<const ORVA_APE_FIELD*>(field)->Flags & ORVA_APE_ITEM_BINARY);
}

ItemValue value_of(ORVA_TAG* tag, uint32_t type, const char* name) {
    ItemValue value;
    // APIC counts as a picture only when the engine fills a whole image record. Otherwise it falls
    // through to the text or binary path.
    if (std::string(name) == "APIC") {
        ORVA_ID3V2_IMAGE image{};
        if (ORVA_Tag_GetItemAsBinary(tag, name, &image, sizeof image) == sizeof image) {
            value.kind = ItemValue::Kind::kPicture;
            value.mime = image.Mime;
            value.picture_type = image.PictureType;
            value.size = image.DataSize;
            return value;
        }
    }
    const uint32_t coder = ORVA_Tag_GetDefaultCoderType(tag);
    // A first call with no buffer asks for the size of the item's UTF-8 text. ORVA_TAG_NO_ITEM
    // means the item has no text form.
    const uint32_t size = ORVA_Tag_GetItemAsStringEx(tag, name, nullptr, 0, coder, ORVA_TEXT_UTF8);
    if (size == ORVA_TAG_NO_ITEM || is_binary_ape_item(tag, type, name)) {
        const uint32_t bytes = ORVA_Tag_GetItemAsBinary(tag, name, nullptr, 0);
        value.kind = ItemValue::Kind::kBinary;
        // A binary item whose size cannot be read is listed as 0 bytes.
        value.size = bytes == ORVA_TAG_NO_ITEM ? 0 : bytes;
        return value;
    }
    std::string text(size, '\0');
    ORVA_Tag_GetItemAsStringEx(tag, name, &text[0], size, coder, ORVA_TEXT_UTF8);
    // Lists of several values come out separated by zero bytes.
    while (!text.empty() && text.back() == '\0') text.pop_back();
    for (char& c : text) {
        if (c == '\0') c = '/';
    }
    value.text = text;
    return value;
}

}  // namespace

FileListing read_listing(ORVA_INSTANCE* instance, const std::string& path) {
    FileListing listing;
    listing.path = path;
    // One stream serves the tag loads of all three formats.
    FileStream file(instance, path, false);
    if (!file.get()) {
        listing.error = "cannot open " + path;
        return listing;
    }
    for (const Format& format : kFormats) {
        LoadedTag tag(instance, format, file.get());
        if (!tag.loaded()) continue;
        uint32_t type = 0;
        ORVA_Tag_GetType(tag.get(), &type);
        ListedTag listed{format.display, {}};
        const uint32_t count = ORVA_Tag_GetItemNums(tag.get());
        for (uint32_t i = 0; i < count; ++i) {
            char name[ORVA_TAG_NAME_BYTES] = {};
            // An index whose name cannot be read is skipped, so a tag may list fewer items than
            // count.
            if (!ORVA_Tag_GetItemNameByIndex(tag.get(), i, name, sizeof name)) continue;
            listed.items.push_back({listed_name(type, name), value_of(tag.get(), type, name)});
        }
        listing.tags.push_back(std::move(listed));
    }
    return listing;
}

}  // namespace orva_tags
