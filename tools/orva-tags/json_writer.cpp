/*
 * Escapes text into JSON string literals and builds a JSON document by appending to one string.
 * JsonWriter keeps one flag per open object or array telling whether anything has been written in
 * it yet, plus a flag set right after a key. Every value, key and opening bracket goes through
 * before_value, which decides whether a comma comes first. Callers must balance the begin and end
 * calls themselves.
 */
#include "json_writer.h"

#include <cstdio>

namespace orva_tags {

namespace {

// The length of the valid UTF-8 sequence that starts at `at`, or 0. Over-long
// forms, surrogates and code points above U+10FFFF are not valid.
size_t utf8_sequence_length(const std::string& text, size_t at) {
    // Reads through unsigned char so that comparisons against 0x80 and up work.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    // Leads C0 and C1 are excluded because they could only encode ASCII in over-long form.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 the second byte must be at least A0, which rejects over-long forms; after ED it
        // must be at most 9F, which rejects the surrogates D800 to DFFF.
        if (lead == 0xE0) second_low = 0xA0;
        if (lead == 0xED) second_high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After F0 the second byte must be at least 90, which rejects over-long forms; after F4 at
        // most 8F, which caps the code point at U+10FFFF.
        if (lead == 0xF0) second_low = 0x90;
        if (lead == 0xF4) second_high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < second_low || byte(at + 1) > second_high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

std::string json_string(const std::string& utf8) {
    std::string out = "\"";
    for (size_t at = 0; at < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[at]);
        const size_t length = utf8_sequence_length(utf8, at);
        if (length == 0) {
            // Only the lead byte is replaced and scanning resumes at the next byte, so a truncated
            // "\xE2\x82" becomes two U+FFFD.
            out += "\xEF\xBF\xBD";
            ++at;
            continue;
        }
        if (length > 1) {
            out.append(utf8, at, length);
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
        at += length;
    }
    return out + "\"";
}

void JsonWriter::before_value() {
    // A value right after its key takes no comma, because key() already placed one if needed.
    if (after_key_) {
        after_key_ = false;
        return;
    }
    // A top-level value has no enclosing level and so no comma.
    if (empty_levels_.empty()) return;
    // Only the first entry of a level goes without a comma; the level is then marked as used.
    if (!empty_levels_.back()) text_ += ',';
    empty_levels_.back() = false;
}

void JsonWriter::open(char bracket) {
    before_value();
    text_ += bracket;
    // Runs after before_value, so a nested container is separated from its siblings in the parent,
    // and its own level starts empty.
    empty_levels_.push_back(true);
}

void JsonWriter::close(char bracket) {
    text_ += bracket;
    empty_levels_.pop_back();
}

void JsonWriter::begin_object() { open('{'); }
void JsonWriter::end_object() { close('}'); }
void JsonWriter::begin_array() { open('['); }
void JsonWriter::end_array() { close(']'); }

// The comma between members comes before the key, not before the value.
void JsonWriter::key(const std::string& name) {
    before_value();
    text_ += json_string(name);
    text_ += ':';
    after_key_ = true;
}

void JsonWriter::string(const std::string& utf8) {
    before_value();
    text_ += json_string(utf8);
}

void JsonWriter::number(uint64_t value) {
    before_value();
    text_ += std::to_string(value);
}

void JsonWriter::null() {
    before_value();
    text_ += "null";
}

}  // namespace orva_tags
