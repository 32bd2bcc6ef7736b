#include "tags/tests/tag_interchange_compare.h"

#include <algorithm>
#include <cstdio>

#include "tags/tests/tag_interchange_orva.h"

namespace tag_diff {

namespace {

constexpr size_t kLongestName = ORVA_TAG_NAME_MAX;
// Lines longer than this are cut in messages (never in comparisons).
constexpr size_t kShownChars = 240;

uint64_t fnv1a(const Bytes& data) {
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t b : data) hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

// Bytes as a size and a hash when long, as hex when short.
std::string summary(const Bytes& data) {
    char text[64];
    if (data.size() > 32) {
        std::snprintf(text, sizeof text, "<%zu bytes, hash %016llx>", data.size(),
                      static_cast<unsigned long long>(fnv1a(data)));
        return text;
    }
    std::string out = "<";
    for (uint8_t b : data) {
        std::snprintf(text, sizeof text, "%02x", b);
        out += text;
    }
    return out + ">";
}

// Text in quotes with control characters escaped; other characters as
// they are.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c < 0x20 || c == '"' || c == '\\') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

std::string quoted(const std::vector<std::string>& values) {
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + quoted(values[i]);
    return out + "]";
}

// A list whose last value is terminated cannot be told from one with an
// empty value after it (mutagen reads the second, orva the first): trailing
// empty values are left out on both sides.
std::vector<std::string> without_trailing_empty(std::vector<std::string> values) {
    while (!values.empty() && values.back().empty()) values.pop_back();
    return values;
}

std::string item_line(Format format, const Item& item) {
    const std::string name = reported_name(format, item.name);
    if (item.kind == "ape") {
        return name + " (" + item.ape_kind + ") " +
               (item.ape_kind == "text" ? quoted(item.values.at(0)) : summary(item.data));
    }
    if (item.kind == "xiph") return name + " = " + quoted(item.values.at(0));
    if (item.kind == "text" || item.kind == "url") return name + " " + quoted(without_trailing_empty(item.values));
    if (item.kind == "txxx") return "TXXX " + quoted(item.description) + " " + quoted(without_trailing_empty(item.values));
    if (item.kind == "comm") {
        return name + " " + quoted(item.language) + " " + quoted(item.description) + " " +
               quoted(without_trailing_empty(item.values));
    }
    if (item.kind == "apic") {
        return "APIC " + quoted(item.mime) + " type " + std::to_string(item.picture_type) + " " +
               quoted(item.description) + " " + summary(item.data);
    }
    return "unknown item kind " + item.kind;
}

std::string genre_name(int index) {
    std::basic_string<ORVA_WCHAR> name = ORVA_TagGenre_GetW(uint32_t(index));
    return utf8(name);
}

// The lines of one side. `orva_reads` says whether orva is the reader the
// expected side is compared with, so that orva's conventions apply to it.
std::vector<std::string> lines_of(const Case& c, const Seen& seen, bool expected_side, bool orva_reads) {
    std::vector<std::string> lines;
    for (const Item& item : seen.items) {
        // Item names hold 30 characters: orva passes longer APE keys and
        // Xiph field names over by design.
        if (expected_side && orva_reads && (item.kind == "ape" || item.kind == "xiph") &&
            item.name.size() > kLongestName) {
            continue;
        }
        // mutagen passes over a TXXX frame or comment that ends after its
        // description, which is what orva's text setter makes of them.
        if (expected_side && !orva_reads && (item.kind == "txxx" || item.kind == "comm") && item.values.empty()) {
            continue;
        }
        lines.push_back(item_line(c.format, item));
    }
    if (seen.has_vendor) {
        Bytes vendor = seen.vendor;
        // orva keeps 64 bytes of the vendor string.
        if (expected_side && orva_reads && vendor.size() > ORVA_XIPH_VENDOR_BYTES) vendor.resize(ORVA_XIPH_VENDOR_BYTES);
        lines.push_back("vendor " + quoted(std::string(vendor.begin(), vendor.end())));
    }
    if (seen.has_v1) {
        const Id3v1Fields& v1 = seen.v1;
        lines.push_back("title " + summary(v1.title));
        lines.push_back("artist " + summary(v1.artist));
        lines.push_back("album " + summary(v1.album));
        lines.push_back("year " + summary(v1.year));
        lines.push_back("comment " + summary(v1.comment));
        lines.push_back("track " + std::to_string(v1.track));
        int genre = v1.genre;
        // orva has no "no genre": a genre byte past its table, 255 too,
        // reads as index 148, "Other".
        if (expected_side && orva_reads && genre >= int(ORVA_TAG_GENRE_COUNT)) genre = ORVA_TAG_GENRE_COUNT;
        lines.push_back("genre " + std::to_string(genre));
        if (orva_reads) {
            if (v1.track) lines.push_back("track as text " + (expected_side ? std::to_string(v1.track) : seen.v1_track_text));
            lines.push_back("genre as text " + (expected_side ? genre_name(genre) : seen.v1_genre_name));
        }
    }
    // What is around the tag and the version are checked when mutagen reads
    // what orva wrote.
    if (!orva_reads && seen.has_rest) lines.push_back("file less its tags " + summary(seen.rest));
    if (!orva_reads && seen.id3v2_version) lines.push_back("version 2." + std::to_string(seen.id3v2_version));
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Lines of `from` that `other` lacks, counting repeats.
std::vector<std::string> lacking(const std::vector<std::string>& from, const std::vector<std::string>& other) {
    std::vector<std::string> out;
    std::set_difference(from.begin(), from.end(), other.begin(), other.end(), std::back_inserter(out));
    return out;
}

std::string shown(const std::string& line) {
    return line.size() <= kShownChars ? line : line.substr(0, kShownChars) + "...";
}

}  // namespace

Seen seen_in_case(const Case& c) {
    Seen seen;
    seen.items = c.items;
    if (c.format == Format::kId3v1) {
        seen.has_v1 = true;
        seen.v1 = c.v1;
    }
    if (c.format == Format::kXiph) {
        seen.has_vendor = true;
        seen.vendor.assign(c.vendor.begin(), c.vendor.end());
    }
    if (c.format == Format::kId3v2) seen.id3v2_version = 4;
    seen.has_rest = true;
    seen.rest = c.audio;
    return seen;
}

Verdict compare(const Case& c, const Seen& expected, const Seen& actual) {
    const bool orva_reads = c.writer == Writer::kMutagen;
    std::vector<std::string> want = lines_of(c, expected, true, orva_reads);
    std::vector<std::string> got = lines_of(c, actual, false, orva_reads);
    std::vector<std::string> missing = lacking(want, got);
    std::vector<std::string> extra = lacking(got, want);
    Verdict verdict;
    for (const std::string& problem : expected.problems) verdict.failures.push_back(problem);
    for (const std::string& problem : actual.problems) verdict.failures.push_back(problem);

    const char* reader = orva_reads ? "orva" : "mutagen";
    for (const std::string& line : missing) verdict.failures.push_back(std::string(reader) + " lacks   " + shown(line));
    for (const std::string& line : extra) verdict.failures.push_back(std::string(reader) + " also has " + shown(line));
    return verdict;
}

}  // namespace tag_diff
