// A JSON document written into a string, for listings that scripts read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orva_tags {

// The text as a JSON string literal, quotes included. Control characters
// are escaped; other characters pass as UTF-8, and bytes that are no valid
// UTF-8 become U+FFFD so that the document stays valid.
std::string json_string(const std::string& utf8);

// Builds a document: the caller nests the begin and end calls as JSON nests
// objects and arrays and names each member with key() before its value; the
// writer places the commas.
class JsonWriter {
public:
    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    void key(const std::string& name);
    void string(const std::string& utf8);
    void number(uint64_t value);
    void null();
    const std::string& text() const { return text_; }

private:
    void before_value();
    void open(char bracket);
    void close(char bracket);

    std::string text_;
    std::vector<bool> empty_levels_;  // per open object or array: nothing written in it yet
    bool after_key_ = false;
};

}  // namespace orva_tags
