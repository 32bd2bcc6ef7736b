/*
 * Turns a test case into a job block of text lines for the mutagen side, and parses the lines it
 * sends back into one Seen per case. Bytes and text travel as lowercase hex, with "-" for empty,
 * or as "@path" naming a side file once a value exceeds kInlineBytes. Lists join such tokens with
 * commas and use "*" when empty. write_job emits a header line, then item lines and a v1 line for
 * write jobs only, then "end". read_results files every result line under the most recent "case N"
 * line.
 */
#include "tags/tests/tag_interchange_lines.h"

#include <fstream>
#include <sstream>

namespace tag_diff {

namespace {

// Values longer than this travel in files of their own.
constexpr size_t kInlineBytes = 4096;

// Two lowercase digits per byte, high nibble first: the byte 0x2a becomes "2a". Empty input gives
// "-" so that every field stays one whitespace-free token the reader can split on.
std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    if (bytes.empty()) return "-";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string hex(const Bytes& bytes) { return hex(std::string(bytes.begin(), bytes.end())); }

// A file that cannot be opened yields an empty vector, because the stream's iterator range is then
// empty.
Bytes read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Inverse of hex: "-" gives no bytes, and each pair of lowercase digits gives one byte, so "2a"
// gives (2 << 4) | 10 = 0x2a. The i + 1 < size bound drops a trailing unpaired digit.
Bytes unhex(const std::string& token) {
    Bytes out;
    if (token == "-") return out;
    auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    for (size_t i = 0; i + 1 < token.size(); i += 2) out.push_back(uint8_t(nibble(token[i]) << 4 | nibble(token[i + 1])));
    return out;
}

// A token starting with '@' names a side file as written by BlobWriter::out, and the file's
// content is the value; any other token is hex.
Bytes blob_in(const std::string& token) { return token[0] == '@' ? read_all(token.substr(1)) : unhex(token); }

std::string text_in(const std::string& token) {
    const Bytes bytes = blob_in(token);
    return std::string(bytes.begin(), bytes.end());
}

// Turns a value into inline hex, or into a side file named after the job's file plus ".jobN.bin"
// whose token is "@" and the file name. N counts up from 1 within one writer, so the side files of
// one job never share a name.
class BlobWriter {
public:
    explicit BlobWriter(const std::filesystem::path& file) : file_(file) {}
    std::string out(const Bytes& data) {
        // A 4096-byte value still goes inline as 8192 hex digits; a 4097-byte value goes to a side
        // file.
        if (data.size() <= kInlineBytes) return hex(data);
        const std::string name = file_.string() + ".job" + std::to_string(++count_) + ".bin";
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        return "@" + name;
    }
    std::string out(const std::string& text) { return out(Bytes(text.begin(), text.end())); }

private:
    std::filesystem::path file_;
    int count_ = 0;
};

// An empty list becomes "*" rather than an empty token, which the reader's word split would lose,
// leaving the line one field short. A list holding one empty string becomes "-", which stays
// distinct from "*".
std::string list_out(BlobWriter& blobs, const std::vector<std::string>& values) {
    if (values.empty()) return "*";
    std::string out;
    for (const std::string& v : values) out += (out.empty() ? "" : ",") + blobs.out(v);
    return out;
}

// Splits at commas and decodes each part with text_in, so "61,-" gives the two values "a" and "".
std::vector<std::string> list_in(const std::string& token) {
    std::vector<std::string> values;
    if (token == "*") return values;
    std::istringstream parts(token);
    for (std::string part; std::getline(parts, part, ',');) values.push_back(text_in(part));
    return values;
}

// One line per item, with fields space-separated in the order parse_item expects. Names,
// descriptions, languages and MIME types go as hex because they may hold spaces, while frame IDs
// and numbers go as they are. ape text, xiph and url items read values[0], so they need at least
// one value. URL values are always hex inline and never become side files.
void write_item(std::ostream& out, BlobWriter& blobs, const Item& item) {
    if (item.kind == "ape") {
        out << "ape " << item.ape_kind << ' ' << hex(item.name) << ' '
            << (item.ape_kind == "text" ? blobs.out(item.values[0]) : blobs.out(item.data));
    } else if (item.kind == "xiph") {
        out << "xiph " << hex(item.name) << ' ' << blobs.out(item.values[0]);
    } else if (item.kind == "text") {
        out << "text " << item.name << ' ' << item.encoding << ' ' << list_out(blobs, item.values);
    } else if (item.kind == "txxx") {
        out << "txxx " << item.encoding << ' ' << hex(item.description) << ' ' << list_out(blobs, item.values);
    } else if (item.kind == "comm") {
        out << "comm " << item.encoding << ' ' << hex(item.language) << ' ' << hex(item.description) << ' '
            << list_out(blobs, item.values);
    } else if (item.kind == "apic") {
        out << "apic " << item.encoding << ' ' << hex(item.mime) << ' ' << item.picture_type << ' '
            << hex(item.description) << ' ' << blobs.out(item.data);
    } else if (item.kind == "url") {
        out << "url " << item.name << ' ' << hex(item.values[0]);
    }
    out << '\n';
}

// The word count must match the kind exactly; otherwise the kind becomes "bad" and the caller
// reports the line. TXXX, COMM and APIC lines carry no frame ID, so the name is filled in here.
// Integer fields go through std::stoi, which throws on a non-number.
Item parse_item(const std::vector<std::string>& f) {
    Item item;
    item.kind = f[0];
    if (item.kind == "ape" && f.size() == 4) {
        item.ape_kind = f[1];
        item.name = text_in(f[2]);
        if (item.ape_kind == "text") {
            item.values.push_back(text_in(f[3]));
        } else {
            item.data = blob_in(f[3]);
        }
    } else if (item.kind == "xiph" && f.size() == 3) {
        item.name = text_in(f[1]);
        item.values.push_back(text_in(f[2]));
    } else if (item.kind == "text" && f.size() == 4) {
        item.name = f[1];
        item.encoding = std::stoi(f[2]);
        item.values = list_in(f[3]);
    } else if (item.kind == "txxx" && f.size() == 4) {
        item.name = "TXXX";
        item.encoding = std::stoi(f[1]);
        item.description = text_in(f[2]);
        item.values = list_in(f[3]);
    } else if (item.kind == "comm" && f.size() == 5) {
        item.name = "COMM";
        item.encoding = std::stoi(f[1]);
        item.language = text_in(f[2]);
        item.description = text_in(f[3]);
        item.values = list_in(f[4]);
    } else if (item.kind == "apic" && f.size() == 6) {
        item.name = "APIC";
        item.encoding = std::stoi(f[1]);
        item.mime = text_in(f[2]);
        item.picture_type = std::stoi(f[3]);
        item.description = text_in(f[4]);
        item.data = blob_in(f[5]);
    } else if (item.kind == "url" && f.size() == 3) {
        item.name = f[1];
        item.values.push_back(text_in(f[2]));
    } else {
        item.kind = "bad";
    }
    return item;
}

}  // namespace

// The header line gives the index, read or write, the format, the file path and settings that
// depend on the format. A case whose writer is mutagen becomes a write job, and any other case a
// read job. For Xiph, offset is c.audio.size(), the same position orva seeks to before loading or
// saving the comment block.
void write_job(std::ostream& out, int index, const Case& c, const std::filesystem::path& file) {
    const bool write = c.writer == Writer::kMutagen;
    out << "job " << index << ' ' << (write ? "write" : "read") << ' ' << format_name(c.format) << ' '
        << file.string();
    switch (c.format) {
        case Format::kApe: out << " withv1 " << (c.extra_tail_tag ? 1 : 0); break;
        case Format::kXiph:
            out << " vendor " << hex(c.vendor) << " framing " << (c.framing ? 1 : 0) << " offset " << c.audio.size();
            break;
        case Format::kId3v2: out << " version " << c.id3v2_version; break;
        case Format::kId3v1: out << " withape " << (c.extra_tail_tag ? 1 : 0); break;
    }
    out << '\n';
    // Only write jobs carry items; a read job has mutagen read back a file it did not write.
    if (write) {
        BlobWriter blobs(file);
        for (const Item& item : c.items) write_item(out, blobs, item);
        // One v1 line of seven fields: five hex texts, then track and genre in decimal.
        // read_results accepts it back only as exactly 8 words.
        if (c.format == Format::kId3v1) {
            const Id3v1Fields& v1 = c.v1;
            out << "v1 " << hex(v1.title) << ' ' << hex(v1.artist) << ' ' << hex(v1.album) << ' ' << hex(v1.year)
                << ' ' << hex(v1.comment) << ' ' << v1.track << ' ' << v1.genre << '\n';
        }
    }
    out << "end\n";
}

// Result lines are grouped under the last "case N" line. Lines before the first case line, and
// "end" lines, are skipped. A one-argument "v1" line means no ID3v1 tag was found, and an
// eight-word one carries the fields. Every other line goes through parse_item, and an unparsable
// line becomes a problem quoting at most 200 characters of it.
std::map<int, Seen> read_results(const std::filesystem::path& path) {
    std::map<int, Seen> results;
    std::ifstream in(path);
    Seen* seen = nullptr;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> f;
        for (std::string w; words >> w;) f.push_back(w);
        if (f.empty()) continue;
        if (f[0] == "case" && f.size() == 2) {
            // A repeated case number reuses and extends the same entry. The pointer stays valid
            // across later inserts because std::map never moves its nodes.
            seen = &results[std::stoi(f[1])];
        } else if (!seen || f[0] == "end") {
            continue;
        } else if (f[0] == "error" && f.size() == 2) {
            seen->problems.push_back("mutagen failed: " + text_in(f[1]));
        } else if (f[0] == "other" && f.size() == 2) {
            seen->problems.push_back("mutagen read a frame of another kind: " + f[1]);
        } else if (f[0] == "rest" && f.size() == 2) {
            seen->has_rest = true;
            seen->rest = blob_in(f[1]);
        } else if (f[0] == "vendor" && f.size() == 2) {
            seen->has_vendor = true;
            seen->vendor = unhex(f[1]);
        } else if (f[0] == "consumed" && f.size() == 2) {
            seen->has_consumed = true;
            seen->consumed = std::stoull(f[1]);
        } else if (f[0] == "version" && f.size() == 2) {
            seen->id3v2_version = std::stoi(f[1]);
        } else if (f[0] == "v1" && f.size() == 2) {
            seen->problems.push_back("mutagen found no ID3v1 tag");
        } else if (f[0] == "v1" && f.size() == 8) {
            seen->has_v1 = true;
            seen->v1.title = unhex(f[1]);
            seen->v1.artist = unhex(f[2]);
            seen->v1.album = unhex(f[3]);
            seen->v1.year = unhex(f[4]);
            seen->v1.comment = unhex(f[5]);
            seen->v1.track = std::stoi(f[6]);
            seen->v1.genre = std::stoi(f[7]);
        } else {
            Item item = parse_item(f);
            if (item.kind == "bad") {
                seen->problems.push_back("unreadable result line: " + line.substr(0, 200));
            } else {
                seen->items.push_back(item);
            }
        }
    }
    return results;
}

}  // namespace tag_diff
