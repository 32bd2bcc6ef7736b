/*
 * Drives the orva engine for the interchange test. orva_reads loads a tag from a file and turns
 * each item into an Item of a Seen, while orva_writes builds a tag from a Case and saves it. Both
 * open the file as an orva read-write stream, create a tag of the case's format, and release the
 * tag and then the stream. Names pass through kGeneric, which ties orva's common names to each
 * format's own names, and utf16/utf8 convert between the test's UTF-8 strings and the engine's
 * 16-bit units.
 */
#include "tags/tests/tag_interchange_orva.h"

#include <cstring>

#include "streams/tests/temp_folder.h"

namespace tag_diff {

namespace {

// One row of kGeneric: the name orva reports for a common item, and that item's name in APE, ID3v2
// and Xiph.
struct GenericRow {
    const char* generic;
    const char* ape;
    const char* id3v2;
    const char* xiph;
};

// The seven common items; a name maps only when it matches exactly.
const GenericRow kGeneric[] = {
    {"ORVA_TITLE", "Title", "TIT2", "TITLE"},         {"ORVA_ARTIST", "Artist", "TPE1", "ARTIST"},
    {"ORVA_ALBUM", "Album", "TALB", "ALBUM"},         {"ORVA_YEAR", "Year", "TDRC", "DATE"},
    {"ORVA_TRACK", "Track", "TRCK", "TRACKNUMBER"},   {"ORVA_GENRE", "Genre", "TCON", "GENRE"},
    {"ORVA_COMMENT", "Comment", "COMM", "COMMENT"},
};

// For ID3v1, which is reached only through the common names, the column is the orva name itself,
// so reported_name returns an ID3v1 name unchanged.
const char* format_column(const GenericRow& row, Format format) {
    switch (format) {
        case Format::kApe: return row.ape;
        case Format::kId3v2: return row.id3v2;
        case Format::kXiph: return row.xiph;
        case Format::kId3v1: return row.generic;
    }
    return row.generic;
}

// The frame ID behind a name orva reports.
std::string frame_id_of(const std::string& reported) {
    // "ORVA_COMMENT" gives "COMM"; a name outside the table, such as "TPE2" or "TXXX", comes back
    // as it is.
    for (const GenericRow& row : kGeneric) {
        if (reported == row.generic) return row.id3v2;
    }
    return reported;
}

// Opens the file for reading and writing; 0 on failure. The caller closes
// it with close_stream.
ORVA_STREAM* open_stream(ORVA_INSTANCE* instance, const std::filesystem::path& file) {
    ORVA_STREAM* s = nullptr;
    // Engine calls report success as 1. A stream that was created but could not be opened is
    // released before returning null.
    if (ORVA_Stream_Create(instance, ORVA_STREAM_FILE, &s) != 1) return nullptr;
    if (ORVA_Stream_Open(s, ::wide(file).c_str(), ::wide("rwb").c_str()) != 1) {
        ORVA_CloseHandle(s);
        return nullptr;
    }
    return s;
}

void close_stream(ORVA_STREAM* s) {
    // Close comes before releasing the handle, the reverse of Create then Open in open_stream.
    ORVA_Stream_Close(s);
    ORVA_CloseHandle(s);
}

// A new tag object of the format, which the caller releases with ORVA_CloseHandle; null only for a
// value outside the enum.
ORVA_TAG* create_tag(ORVA_INSTANCE* instance, Format format) {
    switch (format) {
        case Format::kApe: return ORVA_Tag_CreateAPE(instance);
        case Format::kXiph: return ORVA_Tag_CreateXiph(instance);
        case Format::kId3v2: return ORVA_Tag_CreateID3V2(instance);
        case Format::kId3v1: return ORVA_Tag_CreateID3V1(instance);
    }
    return nullptr;
}

// ---- reading -------------------------------------------------------------------

// The item's text through GetItemAsString (UTF-16), split at each
// terminator: one value for most items, every value of an ID3v2 list.
bool read_texts(ORVA_TAG* tag, const char* name, std::vector<std::string>* values) {
    // The first call passes no buffer and returns the size in bytes, terminators included.
    // ORVA_TAG_NO_ITEM, or fewer than 2 bytes (not even one terminator), means there is nothing to
    // read. Example: "a\0b\0" is 8 bytes, or 4 units, and gives the values "a" and "b". Units
    // after the last terminator are not kept.
    const uint32_t bytes = ORVA_Tag_GetItemAsString(tag, name, nullptr, 0);
    if (bytes == ORVA_TAG_NO_ITEM || bytes < 2) return false;
    std::basic_string<ORVA_WCHAR> units(bytes / 2, 0);
    if (ORVA_Tag_GetItemAsString(tag, name, &units[0], bytes) != bytes) return false;
    std::basic_string<ORVA_WCHAR> one;
    for (ORVA_WCHAR u : units) {
        if (u == 0) {
            values->push_back(utf8(one));
            one.clear();
        } else {
            one.push_back(u);
        }
    }
    return true;
}

// Uses the same size-then-fill pattern; the second call's return value trims the vector. An absent
// item and an empty one both give no bytes.
Bytes read_binary(ORVA_TAG* tag, const char* name) {
    const uint32_t size = ORVA_Tag_GetItemAsBinary(tag, name, nullptr, 0);
    if (size == ORVA_TAG_NO_ITEM || size == 0) return {};
    Bytes data(size);
    data.resize(ORVA_Tag_GetItemAsBinary(tag, name, data.data(), size));
    return data;
}

// The whole ORVA_ID3V2_IMAGE record comes out of GetItemAsBinary; the size check rejects any other
// answer. The data is copied into item->data. The description is fetched from the engine as
// UTF-16LE, converted to UTF-8, and the engine's text is released. Returns "" on success,
// otherwise the reason.
std::string read_picture(ORVA_TAG* tag, Item* item) {
    ORVA_ID3V2_IMAGE image{};
    if (ORVA_Tag_GetItemAsBinary(tag, "APIC", &image, sizeof image) != sizeof image) return "no picture record";
    item->mime = image.Mime;
    item->picture_type = int(image.PictureType);
    if (image.Data) item->data.assign(static_cast<uint8_t*>(image.Data), static_cast<uint8_t*>(image.Data) + image.DataSize);
    if (image.Description) {
        auto* text = static_cast<ORVA_WCHAR*>(ORVA_Tag_ID3V2_FieldImageGetDescribe(&image, ORVA_TEXT_UTF16LE));
        if (!text) return "no description text";
        item->description = utf8(text);
        ORVA_Text_Release(text);
    }
    return "";
}

// One item of the tag by its reported name; "" or what went wrong.
std::string read_item(ORVA_TAG* tag, Format format, const std::string& name, Item* item) {
    item->name = name;
    if (format == Format::kApe) {
        const auto* field = reinterpret_cast<const ORVA_APE_FIELD*>(ORVA_Tag_GetItem(tag, name.c_str()));
        if (!field) return "GetItem finds no record";
        item->kind = "ape";
        // The APE value kind sits in flag bits 1-2. Flags 0x04 gives (0x04 >> 1) & 3 = 2,
        // "external", which is what set_item writes for non-text, non-binary items.
        const uint32_t kind = (field->Flags >> 1) & 3;
        item->ape_kind = kind == 0 ? "text" : kind == 1 ? "binary" : kind == 2 ? "external" : "reserved";
        // A non-text kind is read as bytes. read_binary cannot fail, so this path always reports
        // success.
        if (kind != 0) {
            item->data = read_binary(tag, name.c_str());
            return "";
        }
        return read_texts(tag, name.c_str(), &item->values) ? "" : "GetItemAsString fails";
    }
    if (format == Format::kXiph) {
        item->kind = "xiph";
        return read_texts(tag, name.c_str(), &item->values) ? "" : "GetItemAsString fails";
    }
    // frame_id_of maps reported common names back to frame IDs, so ORVA_COMMENT is handled as COMM
    // and ORVA_TITLE as TIT2.
    const std::string id = frame_id_of(name);
    if (id == "APIC") {
        item->kind = "apic";
        return read_picture(tag, item);
    }
    std::vector<std::string> texts;
    if (!read_texts(tag, name.c_str(), &texts)) return "GetItemAsString fails";
    // The first terminated string is the description and the rest are the values, matching the
    // order frame_data writes.
    if (id == "TXXX" || id == "COMM") {
        item->kind = id == "TXXX" ? "txxx" : "comm";
        if (!texts.empty()) {
            item->description = texts[0];
            item->values.assign(texts.begin() + 1, texts.end());
        }
        if (id == "COMM") {
            // The language is the three bytes after the encoding byte, where frame_data places it.
            const Bytes data = read_binary(tag, name.c_str());
            if (data.size() >= 4) item->language.assign(data.begin() + 1, data.begin() + 4);
        }
        return "";
    }
    // Frame IDs starting with W are URL frames; every other remaining frame is read as a text
    // list.
    item->kind = id[0] == 'W' ? "url" : "text";
    item->values = texts;
    return "";
}

// The bytes of an ID3v1 text field up to its first zero byte; for ASCII the
// text setter's counterpart must give the same.
Bytes read_v1_text(ORVA_TAG* tag, const char* name, std::vector<std::string>* problems) {
    // Example: field bytes "Hi\0\0" give "Hi". Only all-ASCII fields are compared with the text
    // getter, because other bytes go through the code page. A mismatch is recorded as a problem,
    // but the raw bytes are still returned.
    Bytes raw = read_binary(tag, name);
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == 0) {
            raw.resize(i);
            break;
        }
    }
    bool plain = true;
    for (uint8_t b : raw) plain = plain && b < 0x80;
    std::vector<std::string> texts;
    if (plain && (!read_texts(tag, name, &texts) || texts.size() != 1 || texts[0] != std::string(raw.begin(), raw.end()))) {
        problems->push_back(std::string("GetItemAsString(") + name + ") differs from the field's bytes");
    }
    return raw;
}

void read_id3v1(ORVA_TAG* tag, Seen* seen) {
    seen->has_v1 = true;
    Id3v1Fields& v1 = seen->v1;
    v1.title = read_v1_text(tag, "ORVA_TITLE", &seen->problems);
    v1.artist = read_v1_text(tag, "ORVA_ARTIST", &seen->problems);
    v1.album = read_v1_text(tag, "ORVA_ALBUM", &seen->problems);
    v1.year = read_v1_text(tag, "ORVA_YEAR", &seen->problems);
    v1.comment = read_v1_text(tag, "ORVA_COMMENT", &seen->problems);
    int32_t number = 0;
    // The track is 0 when the item is absent or GetItemAsInt fails, and only a nonzero track has
    // its text read.
    v1.track = ORVA_Tag_GetItem(tag, "ORVA_TRACK") && ORVA_Tag_GetItemAsInt(tag, "ORVA_TRACK", &number) ? number : 0;
    if (v1.track) {
        std::vector<std::string> texts;
        read_texts(tag, "ORVA_TRACK", &texts);
        seen->v1_track_text = texts.empty() ? "" : texts[0];
    }
    // If GetItemAsInt fails, the genre becomes 255, the value write_id3v1 treats as unset.
    v1.genre = ORVA_Tag_GetItemAsInt(tag, "ORVA_GENRE", &number) ? number : 255;
    std::vector<std::string> genre;
    read_texts(tag, "ORVA_GENRE", &genre);
    seen->v1_genre_name = genre.empty() ? "" : genre[0];
}

// ---- writing -------------------------------------------------------------------

std::string setter_name(Format format, const Item& item) {
    // Items marked generic carry their format's own name and are set under orva's common name, so
    // Xiph "TITLE" is set as "ORVA_TITLE".
    return item.generic_name ? reported_name(format, item.name) : item.name;
}

// The text of one value in an ID3v2 encoding, with its terminator.
Bytes encoded(const std::string& text, int encoding) {
    // Encodings 0 and 3 copy the bytes and add one zero. Encoding 1 is UTF-16 little-endian behind
    // FF FE, and encoding 2 is big-endian with no mark; both end with two zeros. Example: "A" in
    // encoding 1 gives FF FE 41 00 00 00, and in encoding 2 gives 00 41 00 00.
    Bytes out;
    if (encoding == 0 || encoding == 3) {
        out.assign(text.begin(), text.end());
        out.push_back(0);
        return out;
    }
    if (encoding == 1) {
        out.push_back(0xFF);
        out.push_back(0xFE);
    }
    for (ORVA_WCHAR u : utf16(text)) {
        const uint8_t low = uint8_t(u & 0xFF);
        const uint8_t high = uint8_t(u >> 8);
        out.push_back(encoding == 1 ? low : high);
        out.push_back(encoding == 1 ? high : low);
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

// Version 2.4 frame data of a text list, TXXX or comment item.
Bytes frame_data(const Item& item) {
    // Layout: the encoding byte, the language (COMM only), the description (all kinds but text),
    // then each value with its terminator. Example: a COMM with encoding 0, language "eng",
    // description "d" and value "v" gives 00 'e' 'n' 'g' 'd' 00 'v' 00.
    Bytes data{uint8_t(item.encoding)};
    if (item.kind == "comm") data.insert(data.end(), item.language.begin(), item.language.end());
    std::vector<std::string> texts;
    if (item.kind != "text") texts.push_back(item.description);
    texts.insert(texts.end(), item.values.begin(), item.values.end());
    for (const std::string& text : texts) {
        const Bytes one = encoded(text, item.encoding);
        data.insert(data.end(), one.begin(), one.end());
    }
    return data;
}

// Allocates a record with record_size header bytes plus the data, copies the data in, and hands
// the record to SetItem. The record is freed here only when SetItem does not return 1. Nonzero
// flags are written as APE item flags, so record_size must then cover an ORVA_APE_FIELD.
uint32_t set_record(ORVA_TAG* tag, const std::string& name, const Bytes& data, uint32_t record_size, uint32_t flags) {
    ORVA_TAG_FIELD* field = ORVA_Tag_AllocField(name.c_str(), record_size, uint32_t(data.size()));
    if (!field) return 0;
    std::memcpy(field->Data, data.data(), data.size());
    if (flags) reinterpret_cast<ORVA_APE_FIELD*>(field)->Flags = flags;
    const uint32_t set = ORVA_Tag_SetItem(tag, name.c_str(), field);
    if (set != 1) ORVA_Tag_FreeField(field);
    return set;
}

uint32_t set_text(ORVA_TAG* tag, const std::string& name, const std::string& text) {
    return ORVA_Tag_SetItemAsString(tag, name.c_str(), utf16(text).c_str());
}

uint32_t set_bytes(ORVA_TAG* tag, const std::string& name, const Bytes& data) {
    return ORVA_Tag_SetItemAsBinary(tag, name.c_str(), data.data(), uint32_t(data.size()));
}

// The image record is created with room for the data and filled, then passed by value. It is
// deleted afterwards whatever SetItemAsBinary returned.
uint32_t set_picture(ORVA_TAG* tag, const Item& item) {
    ORVA_ID3V2_IMAGE* image = ORVA_Tag_ID3V2_FieldImageCreate(item.mime.c_str(), uint32_t(item.picture_type),
                                                              utf16(item.description).c_str(), uint32_t(item.data.size()));
    if (!image) return 0;
    if (!item.data.empty()) std::memcpy(image->Data, item.data.data(), item.data.size());
    const uint32_t done = ORVA_Tag_SetItemAsBinary(tag, "APIC", image, sizeof *image);
    ORVA_Tag_ID3V2_FieldImageDelete(image);
    return done;
}

// Sets one item as the case asks; 1 on success.
uint32_t set_item(ORVA_TAG* tag, Format format, const Item& item) {
    const std::string name = setter_name(format, item);
    if (item.kind == "ape") {
        if (item.ape_kind == "text") return set_text(tag, name, item.values[0]);
        if (item.ape_kind == "binary") return set_bytes(tag, name, item.data);
        return set_record(tag, name, item.data, sizeof(ORVA_APE_FIELD), 0x04);  // kind 2: external
    }
    if (item.kind == "xiph" || item.kind == "url") return set_text(tag, name, item.values[0]);
    if (item.kind == "apic") return set_picture(tag, item);
    // A raw_frame item is set as a complete frame record built by frame_data. The encoding byte
    // and every list value then reach the tag as the case gives them, rather than through the text
    // setter.
    if (item.raw_frame) return set_record(tag, name, frame_data(item), sizeof(ORVA_TAG_FIELD), 0);
    if (item.kind == "text") return set_text(tag, name, item.values[0]);
    return set_text(tag, name, item.description);  // TXXX and comments: the setter sets the description
}

bool is_ascii(const Bytes& bytes) {
    for (uint8_t b : bytes) {
        if (b >= 0x80) return false;
    }
    return true;
}

// ASCII through the text setter; other Latin-1 bytes as they are, since
// the text setter stores the system code page (UTF-8 on POSIX).
uint32_t set_v1_text(ORVA_TAG* tag, const char* name, const Bytes& bytes) {
    // An empty field is left unset and counts as success, so write_id3v1 goes on with the next
    // field.
    if (bytes.empty()) return 1;
    if (is_ascii(bytes)) return set_text(tag, name, std::string(bytes.begin(), bytes.end()));
    return set_bytes(tag, name, bytes);
}

// Each text field is set in turn. Year, track and genre are set only when present: an empty year,
// a zero track and genre 255 mean absent. year_as_int, track_as_text and genre_as_index choose
// which setter is used. A genre set by name passes the engine's own name for that index.
// std::stoul throws on a year that does not start with digits.
std::string write_id3v1(ORVA_TAG* tag, const Id3v1Fields& v1) {
    if (set_v1_text(tag, "ORVA_TITLE", v1.title) != 1 || set_v1_text(tag, "ORVA_ARTIST", v1.artist) != 1 ||
        set_v1_text(tag, "ORVA_ALBUM", v1.album) != 1 || set_v1_text(tag, "ORVA_COMMENT", v1.comment) != 1) {
        return "a text setter failed";
    }
    if (!v1.year.empty()) {
        const std::string year(v1.year.begin(), v1.year.end());
        const uint32_t set = v1.year_as_int ? ORVA_Tag_SetItemAsInt(tag, "ORVA_YEAR", uint32_t(std::stoul(year)))
                                            : set_text(tag, "ORVA_YEAR", year);
        if (set != 1) return "setting the year failed";
    }
    if (v1.track) {
        const uint32_t set = v1.track_as_text ? set_text(tag, "ORVA_TRACK", std::to_string(v1.track))
                                              : ORVA_Tag_SetItemAsInt(tag, "ORVA_TRACK", uint32_t(v1.track));
        if (set != 1) return "setting the track failed";
    }
    if (v1.genre != 255) {
        const uint32_t set = v1.genre_as_index
                                 ? ORVA_Tag_SetItemAsInt(tag, "ORVA_GENRE", uint32_t(v1.genre))
                                 : ORVA_Tag_SetItemAsString(tag, "ORVA_GENRE", ORVA_TagGenre_GetW(uint32_t(v1.genre)));
        if (set != 1) return "setting the genre failed";
    }
    return "";
}

}  // namespace

// Case-sensitive exact match: APE "Album" gives "ORVA_ALBUM", while ID3v2 "TPE2" comes back
// unchanged.
std::string reported_name(Format format, const std::string& name) {
    for (const GenericRow& row : kGeneric) {
        if (name == format_column(row, format)) return row.generic;
    }
    return name;
}

// Decodes UTF-8 by lead byte: one byte below 0x80, two below 0xE0, three below 0xF0, otherwise
// four. It keeps the lead's payload bits and six bits of each following byte. Code points from
// 0x10000 up become a surrogate pair. Example: U+1F600 minus 0x10000 is 0xF600, which gives 0xD800
// | 0x3D = 0xD83D and 0xDC00 | 0x200 = 0xDE00.
std::basic_string<ORVA_WCHAR> utf16(const std::string& text) {
    std::basic_string<ORVA_WCHAR> out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        uint32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
        for (int k = 1; k <= extra && i + k < text.size(); ++k) c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += size_t(extra) + 1;
        if (c >= 0x10000) {
            out.push_back(ORVA_WCHAR(0xD800 | (c - 0x10000) >> 10));
            out.push_back(ORVA_WCHAR(0xDC00 | (c & 0x3FF)));
        } else {
            out.push_back(ORVA_WCHAR(c));
        }
    }
    return out;
}

std::string utf8(const std::basic_string<ORVA_WCHAR>& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        // A high surrogate followed by a low one becomes one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10 | 0x200) = 0x1F600, which is then written in four bytes.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c & 0x3FF) << 10 | (text[i + 1] & 0x3FFu));
            ++i;
        }
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | c >> 6));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | c >> 12));
            out.push_back(char(0x80 | (c >> 6 & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | c >> 18));
            out.push_back(char(0x80 | (c >> 12 & 0x3F)));
            out.push_back(char(0x80 | (c >> 6 & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Failures become problems in the returned Seen, so the caller can still compare whatever was
// read.
Seen orva_reads(ORVA_INSTANCE* instance, const Case& c, const std::filesystem::path& file) {
    Seen seen;
    ORVA_STREAM* s = open_stream(instance, file);
    if (!s) {
        seen.problems.push_back("orva cannot open the file");
        return seen;
    }
    ORVA_TAG* tag = create_tag(instance, c.format);
    // The Xiph comment block sits after c.audio, so the stream is placed there before Load; other
    // formats load from the stream as it was opened.
    if (c.format == Format::kXiph) ORVA_Stream_Seek64(s, int64_t(c.audio.size()), ORVA_SEEK_BEGIN);
    if (ORVA_Tag_Load(tag, s) != 1) {
        seen.problems.push_back("orva's Load fails");
    } else if (c.format == Format::kId3v1) {
        read_id3v1(tag, &seen);
    } else {
        if (c.format == Format::kXiph) {
            const auto* header = static_cast<const ORVA_XIPH_HEADER*>(ORVA_Tag_GetHeader(tag));
            seen.has_vendor = true;
            // The vendor is copied from the tag header, VendorLength bytes of it.
            seen.vendor.assign(header->Vendor, header->Vendor + header->VendorLength);
        }
        // Reading the top item by name and then deleting it reaches every
        // item, also those that share a name with another.
        while (ORVA_Tag_GetItemNums(tag) > 0) {
            // The zeroed buffer keeps the name terminated if the engine writes nothing into it.
            char name[ORVA_TAG_NAME_BYTES] = {};
            ORVA_Tag_GetItemNameByIndex(tag, 0, name, sizeof name);
            Item item;
            const std::string problem = read_item(tag, c.format, name, &item);
            if (problem.empty()) {
                seen.items.push_back(item);
            } else {
                seen.problems.push_back(std::string("orva cannot read item ") + name + ": " + problem);
            }
            // Stopping on a failed delete keeps the loop from reading the same first item forever.
            if (ORVA_Tag_DelItemByIndex(tag, 0) != 1) {
                seen.problems.push_back("DelItemByIndex(0) fails");
                break;
            }
        }
    }
    ORVA_CloseHandle(tag);
    close_stream(s);
    return seen;
}

// Returns "" on success, otherwise the problem found. Save runs only while no problem has been
// found, so a failed setter leaves the file without the new tag.
std::string orva_writes(ORVA_INSTANCE* instance, const Case& c, const std::filesystem::path& file) {
    ORVA_STREAM* s = open_stream(instance, file);
    if (!s) return "orva cannot open the file";
    std::string problem;
    if (c.format == Format::kApe && c.extra_tail_tag) {
        // An ID3v1 tag first: the APE tag must go in front of it.
        ORVA_TAG* v1 = ORVA_Tag_CreateID3V1(instance);
        // A single title is enough to give the ID3v1 tag something to save.
        set_text(v1, "ORVA_TITLE", "tail");
        if (ORVA_Tag_Save(v1, s) != 1) problem = "saving the ID3v1 tag behind fails";
        ORVA_CloseHandle(v1);
    }
    ORVA_TAG* tag = create_tag(instance, c.format);
    if (c.format == Format::kId3v1) {
        problem = write_id3v1(tag, c.v1);
    } else {
        for (const Item& item : c.items) {
            if (set_item(tag, c.format, item) != 1) {
                problem = "setting " + item.kind + " item " + item.name + " fails";
                break;
            }
        }
    }
    // The vendor buffer is cleared, then it and its length and the framing flag are set from the
    // case. The stream is then moved past the audio so that Save writes the block where orva_reads
    // and mutagen look for it.
    if (c.format == Format::kXiph) {
        auto* header = static_cast<ORVA_XIPH_HEADER*>(ORVA_Tag_GetHeader(tag));
        std::memset(header->Vendor, 0, sizeof header->Vendor);
        std::memcpy(header->Vendor, c.vendor.data(), c.vendor.size());
        header->VendorLength = uint32_t(c.vendor.size());
        header->Framing = c.framing ? 1 : 0;
        ORVA_Stream_Seek64(s, int64_t(c.audio.size()), ORVA_SEEK_BEGIN);
    }
    if (problem.empty() && ORVA_Tag_Save(tag, s) != 1) problem = "orva's Save fails";
    ORVA_CloseHandle(tag);
    close_stream(s);
    return problem;
}

}  // namespace tag_diff
