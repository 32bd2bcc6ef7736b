#include "tags/tests/tag_interchange_case.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <cstdio>
#include <sstream>

namespace tag_diff {

namespace {

// Only the engine's own operator() of mt19937_64 and % are used: the
// standard fixes the first, so a seed makes the same case everywhere.
class Random {
public:
    explicit Random(uint64_t seed) : engine_(seed) {}
    uint64_t below(uint64_t n) { return n ? engine_() % n : 0; }
    int between(int low, int high) { return low + int(below(uint64_t(high - low + 1))); }
    bool one_in(int n) { return below(uint64_t(n)) == 0; }
    template <typename T, size_t N>
    const T& pick(const T (&list)[N]) {
        return list[below(N)];
    }

private:
    std::mt19937_64 engine_;
};

void put_utf8(std::string* out, uint32_t c) {
    if (c < 0x80) {
        out->push_back(char(c));
    } else if (c < 0x800) {
        out->push_back(char(0xC0 | c >> 6));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(char(0xE0 | c >> 12));
        out->push_back(char(0x80 | (c >> 6 & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else {
        out->push_back(char(0xF0 | c >> 18));
        out->push_back(char(0x80 | (c >> 12 & 0x3F)));
        out->push_back(char(0x80 | (c >> 6 & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    }
}

struct Script {
    uint32_t first;
    uint32_t last;
};

// ASCII, Latin, Cyrillic, Arabic, CJK, emoji, a supplementary CJK plane,
// combining marks (after a letter), and a tab or a line break.
const Script kScripts[] = {
    {0x20, 0x7E},       {0xA0, 0x17F},     {0x400, 0x4FF},   {0x600, 0x6FF},     {0x4E00, 0x9FFF},
    {0x1F300, 0x1F64F}, {0x20000, 0x2A6DF}, {0x300, 0x36F},  {0x9, 0xA},
};
constexpr size_t kCombining = 7;
constexpr uint32_t kByteOrderMark = 0xFEFF;

// Text in a few scripts, now and then long or empty, now and then opening
// with U+FEFF (a character that looks like a byte-order mark).
std::string any_text(Random& r, bool may_be_empty = true) {
    int length = r.one_in(15) ? r.between(100, 1500) : r.between(0, 24);
    if (!may_be_empty && length == 0) length = 1;
    size_t palette[3];
    for (size_t& p : palette) p = r.below(sizeof kScripts / sizeof kScripts[0]);
    std::string out;
    if (length > 0 && r.one_in(30)) {
        put_utf8(&out, kByteOrderMark);
        --length;
    }
    for (int i = 0; i < length; ++i) {
        const size_t s = palette[r.below(3)];
        if (s == kCombining) put_utf8(&out, 'a' + uint32_t(r.below(26)));
        const Script& script = kScripts[s];
        put_utf8(&out, script.first + uint32_t(r.below(script.last - script.first + 1)));
    }
    return out;
}

// Printable ASCII from `first` to `last`, without the excluded character.
std::string ascii(Random& r, int length, char first = 0x20, char last = 0x7E, char excluded = 0) {
    std::string out;
    while (int(out.size()) < length) {
        const char c = char(first + r.below(uint64_t(last - first + 1)));
        if (c != excluded) out.push_back(c);
    }
    return out;
}

// Printable ASCII or Latin-1 bytes without blanks at either end (mutagen
// strips them from ID3v1 fields).
Bytes latin1(Random& r, int length) {
    Bytes out;
    const bool wide = r.one_in(2);
    while (int(out.size()) < length) {
        uint8_t c = uint8_t(r.between(0x20, wide ? 0xFF : 0x7E));
        if (c >= 0x7F && c < 0xA1) continue;
        if ((out.empty() || int(out.size()) == length - 1) && c == ' ') continue;
        out.push_back(c);
    }
    return out;
}

Bytes random_bytes(Random& r, size_t size) {
    Bytes out(size);
    for (size_t i = 0; i < size; i += 8) {
        const uint64_t word = r.below(UINT64_MAX);
        for (size_t b = 0; b < 8 && i + b < size; ++b) out[i + b] = uint8_t(word >> (8 * b));
    }
    return out;
}

// Random bytes standing for audio, with no 'T' (so that no "TAG" or
// "APETAGEX" appears by chance and makes a tag that was not written) and
// not opening with "ID3".
Bytes random_audio(Random& r, size_t size) {
    Bytes audio = random_bytes(r, size);
    for (uint8_t& b : audio) {
        if (b == 'T') b = 't';
    }
    if (!audio.empty()) audio[0] = 0xFF;
    return audio;
}

// A value of up to a few hundred bytes, or a big one of 0.9 to 3 MiB (both
// sides of the 1 MiB line).
Bytes binary_value(Random& r, bool big, bool may_be_empty) {
    if (big) return random_bytes(r, 900 * 1024 + r.below(2200 * 1024));
    return random_bytes(r, r.below(300) + (may_be_empty ? 0 : 1));
}

std::string lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool is_ascii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Item counts: mostly a handful, now and then hundreds or a thousand.
int item_count(Random& r, bool many) { return many ? r.between(200, 1200) : r.between(0, 10); }

const char* const kApeCommon[] = {"Title", "Artist", "Album", "Year", "Track", "Genre", "Comment"};
const char* const kXiphCommon[] = {"TITLE", "ARTIST", "ALBUM", "DATE", "TRACKNUMBER", "GENRE", "COMMENT"};
const char* const kId3v2Common[] = {"TIT2", "TPE1", "TALB", "TDRC", "TRCK", "TCON", "COMM"};

bool is_common(const char* const (&list)[7], const std::string& name) {
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

// ---- APE ---------------------------------------------------------------------

std::string ape_key(Random& r, bool orva_writes) {
    if (r.one_in(3)) return r.pick(kApeCommon);
    const int length = !orva_writes && r.one_in(10) ? r.between(31, 255) : r.between(2, 20);
    return ascii(r, length);
}

void make_ape(Random& r, Case* c, bool many) {
    const bool orva = c->writer == Writer::kOrva;
    std::set<std::string> keys;  // mutagen's keys ignore case
    const int count = item_count(r, many);
    bool big_left = r.one_in(8);
    for (int i = 0; i < count; ++i) {
        Item item;
        item.kind = "ape";
        item.name = ape_key(r, orva);
        const std::string folded = lower(item.name);
        if (folded.rfind("orva_", 0) == 0 || folded == "oggs" || folded == "tag" || folded == "id3" ||
            folded == "mp+" || !keys.insert(folded).second) {
            continue;
        }
        item.generic_name = is_common(kApeCommon, item.name) && r.one_in(2);
        const uint64_t kind = r.below(20);
        if (kind < 15) {
            item.ape_kind = "text";
            item.values.push_back(any_text(r));
        } else {
            if (kind < 19) {
                item.ape_kind = "binary";
                item.data = binary_value(r, big_left && r.one_in(2), !orva);
                if (item.data.size() > 1024 * 1024) big_left = false;
            } else {
                // A locator: mutagen takes UTF-8 text for it.
                item.ape_kind = "external";
                const std::string url = "http://example.org/" + ascii(r, r.between(0, 40), 0x21, 0x7E);
                item.data.assign(url.begin(), url.end());
            }
        }
        c->items.push_back(item);
    }
    c->extra_tail_tag = r.one_in(3);
}

// ---- Xiph --------------------------------------------------------------------

std::string xiph_name(Random& r, bool orva_writes) {
    if (r.one_in(3)) return r.pick(kXiphCommon);
    const int length = !orva_writes && r.one_in(10) ? r.between(31, 60) : r.between(1, 16);
    return ascii(r, length, 0x20, 0x7D, '=');
}

void make_xiph(Random& r, Case* c, bool many) {
    const bool orva = c->writer == Writer::kOrva;
    std::set<std::string> names;
    const int count = item_count(r, many);
    for (int i = 0; i < count; ++i) {
        Item item;
        item.kind = "xiph";
        // mutagen may write a field more than once; orva's setters keep one
        // item per name.
        item.name = !orva && !c->items.empty() && r.one_in(6) ? c->items[r.below(c->items.size())].name
                                                              : xiph_name(r, orva);
        if (lower(item.name).rfind("orva_", 0) == 0) continue;
        if (orva && !names.insert(item.name).second) continue;
        item.generic_name = is_common(kXiphCommon, item.name) && r.one_in(2);
        item.values.push_back(any_text(r));
        c->items.push_back(item);
    }
    c->vendor = any_text(r);
    if (orva) {
        // orva keeps 64 vendor bytes; give it whole characters that fit.
        while (c->vendor.size() > ORVA_XIPH_VENDOR_BYTES) {
            do c->vendor.pop_back();
            while (!c->vendor.empty() && (static_cast<unsigned char>(c->vendor.back()) & 0xC0) == 0x80);
            if (!c->vendor.empty()) c->vendor.pop_back();
        }
    }
    c->framing = !r.one_in(4);
}

// ---- ID3v2 -------------------------------------------------------------------

// Text frames of both versions that mutagen takes any text in.
const char* const kTextFrames[] = {
    "TALB", "TBPM", "TCOM", "TCON", "TCOP", "TDLY", "TENC", "TEXT", "TFLT", "TIT1", "TIT2",
    "TIT3", "TKEY", "TLAN", "TLEN", "TMED", "TOAL", "TOFN", "TOLY", "TOPE", "TOWN", "TPE1",
    "TPE2", "TPE3", "TPE4", "TPOS", "TPUB", "TRCK", "TRSN", "TRSO", "TSRC", "TSSE",
};
// Version 2.4 frames: text, and time stamps.
const char* const kV24TextFrames[] = {"TMOO", "TPRO", "TSOA", "TSOP", "TSOT", "TSST"};
const char* const kTimeFrames[] = {"TDRC", "TDOR", "TDRL", "TDEN", "TDTG"};
const char* const kUrlFrames[] = {"WCOM", "WCOP", "WOAF", "WOAR", "WOAS", "WORS", "WPAY", "WPUB"};
const char* const kMimes[] = {"image/jpeg", "image/png", "image/gif", "-->", "application/octet-stream"};

std::string time_stamp(Random& r) {
    std::ostringstream out;
    out << r.between(1000, 2099);
    char part[32];
    if (r.one_in(2)) {
        std::snprintf(part, sizeof part, "-%02d-%02d", r.between(1, 12), r.between(1, 28));
        out << part;
        if (r.one_in(2)) {
            std::snprintf(part, sizeof part, "T%02d:%02d:%02d", r.between(0, 23), r.between(0, 59), r.between(0, 59));
            out << part;
        }
    }
    return out.str();
}

// The encoding a text goes in: Latin-1 only for ASCII (orva reads
// encoding 0 in the system code page, UTF-8 on POSIX: a convention of
// its own, not a difference this test looks for).
int encoding_for(Random& r, const std::vector<std::string>& texts) {
    const bool plain = std::all_of(texts.begin(), texts.end(), is_ascii);
    return plain ? int(r.below(4)) : 1 + int(r.below(3));
}

std::vector<std::string> text_list(Random& r, int most) {
    std::vector<std::string> values;
    const int count = r.between(1, most);
    for (int i = 0; i < count; ++i) values.push_back(any_text(r));
    return values;
}

void make_id3v2(Random& r, Case* c, bool many) {
    const bool orva = c->writer == Writer::kOrva;
    c->id3v2_version = !orva && r.one_in(5) ? 3 : 4;
    const bool v24 = c->id3v2_version == 4;
    // Version 2.3 has no lists: mutagen would join them.
    const int most_values = v24 ? 3 : 1;
    std::set<std::string> used;  // frame IDs, and the keys mutagen tells frames apart by
    const int count = many && !orva ? item_count(r, true) : r.between(0, 14);
    bool big_left = r.one_in(6);
    for (int i = 0; i < count; ++i) {
        Item item;
        const uint64_t kind = many ? 10 : r.below(20);
        if (kind < 10) {
            item.kind = "text";
            if (r.one_in(5)) {
                item.name = r.pick(kTimeFrames);
                item.values.push_back(time_stamp(r));
            } else {
                item.name = v24 && r.one_in(5) ? r.pick(kV24TextFrames) : r.pick(kTextFrames);
                item.values = text_list(r, most_values);
            }
            if (!used.insert(item.name).second) continue;
            item.raw_frame = orva && (item.values.size() > 1 || r.one_in(3));
        } else if (kind < 13) {
            item.kind = "txxx";
            item.name = "TXXX";
            item.description = any_text(r);
            if (!used.insert(orva ? "TXXX" : "TXXX:" + item.description).second) continue;
            item.raw_frame = orva && !r.one_in(4);
            if (!orva || item.raw_frame) item.values = text_list(r, most_values);
        } else if (kind < 15) {
            item.kind = "comm";
            item.name = "COMM";
            item.description = any_text(r);
            item.language = ascii(r, 3, 'a', 'z');
            if (!used.insert(orva ? "COMM" : "COMM:" + item.description + ":" + item.language).second) continue;
            item.raw_frame = orva && !r.one_in(4);
            if (!orva || item.raw_frame) {
                item.values = text_list(r, most_values);
            } else {
                item.language = "XXX";  // what orva's setter gives a new comment
            }
        } else if (kind < 18) {
            item.kind = "apic";
            item.name = "APIC";
            item.description = any_text(r);
            if (!used.insert(orva ? "APIC" : "APIC:" + item.description).second) continue;
            item.mime = r.one_in(4) ? ascii(r, r.between(1, 31), 0x21, 0x7E) : r.pick(kMimes);
            item.picture_type = int(r.below(21));
            item.data = binary_value(r, big_left && r.one_in(2), true);
            if (item.data.size() > 1024 * 1024) big_left = false;
        } else {
            item.kind = "url";
            item.name = r.pick(kUrlFrames);
            if (!used.insert(item.name).second) continue;
            item.values.push_back("http://example.org/" + ascii(r, r.between(0, 30), 0x21, 0x7E));
        }
        std::vector<std::string> texts = item.values;
        texts.push_back(item.description);
        item.encoding = item.kind == "url" ? 0 : encoding_for(r, texts);
        item.generic_name = is_common(kId3v2Common, item.name) && r.one_in(2);
        c->items.push_back(item);
    }
}

// ---- ID3v1 -------------------------------------------------------------------

void make_id3v1(Random& r, Case* c) {
    const bool orva = c->writer == Writer::kOrva;
    Id3v1Fields& v1 = c->v1;
    v1.title = latin1(r, r.between(0, 30));
    v1.artist = latin1(r, r.between(0, 30));
    v1.album = latin1(r, r.between(0, 30));
    if (!r.one_in(4)) {
        const std::string year = std::to_string(r.between(1000, 2099));
        v1.year.assign(year.begin(), year.end());
    }
    v1.track = r.one_in(3) ? 0 : r.between(1, 255);
    // With a track the comment has 28 bytes (ID3v1.1), without it 29 that
    // mutagen reads; mutagen writes 28 at most.
    v1.comment = latin1(r, r.between(0, orva && v1.track == 0 ? 29 : 28));
    v1.genre = r.one_in(5) ? 255 : r.between(0, 147);
    v1.track_as_text = r.one_in(4);
    v1.year_as_int = !v1.year.empty() && r.one_in(6);
    v1.genre_as_index = r.one_in(2);
    c->extra_tail_tag = !orva && r.one_in(3);
}

}  // namespace

const char* format_name(Format format) {
    switch (format) {
        case Format::kApe: return "ape";
        case Format::kXiph: return "xiph";
        case Format::kId3v2: return "id3v2";
        case Format::kId3v1: return "id3v1";
    }
    return "?";
}

Case make_case(uint64_t seed) {
    Random r(seed);
    Case c;
    c.seed = seed;
    c.format = static_cast<Format>(r.below(4));
    c.writer = r.one_in(2) ? Writer::kMutagen : Writer::kOrva;
    const bool many = r.one_in(20);
    switch (c.format) {
        case Format::kApe: make_ape(r, &c, many); break;
        case Format::kXiph: make_xiph(r, &c, many); break;
        case Format::kId3v2: make_id3v2(r, &c, many); break;
        case Format::kId3v1: make_id3v1(r, &c); break;
    }
    c.audio = random_audio(r, r.one_in(10) ? 0 : r.below(20000));
    return c;
}

std::string describe(const Case& c) {
    std::ostringstream out;
    out << format_name(c.format) << " tag written by " << (c.writer == Writer::kOrva ? "orva" : "mutagen")
        << ", " << c.items.size() << " items, " << c.audio.size() << " audio bytes";
    if (c.format == Format::kId3v2) out << ", version 2." << c.id3v2_version;
    return out.str();
}

}  // namespace tag_diff
