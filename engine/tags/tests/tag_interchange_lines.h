// The line format of the exchange with the mutagen side
// (tag_interchange.py, which describes it): jobs written for it, results
// read back from it.
#pragma once

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tags/tests/tag_interchange_case.h"

namespace tag_diff {

// What one tool found in a file.
struct Seen {
    std::vector<Item> items;
    bool has_v1 = false;
    Id3v1Fields v1;
    bool has_vendor = false;
    Bytes vendor;
    bool has_rest = false;
    Bytes rest;  // the file less its tags
    bool has_consumed = false;
    uint64_t consumed = 0;  // bytes of a Xiph comment block
    int id3v2_version = 0;
    // orva only: ID3v1's track and genre read as text.
    std::string v1_track_text;
    std::string v1_genre_name;
    std::vector<std::string> problems;  // an error of the tool, frames it read as something else
};

// The job of a case for the file: mutagen writes the tag when the case says
// so (big values go through files beside it), then reads the file back.
void write_job(std::ostream& out, int index, const Case& c, const std::filesystem::path& file);

// The results of every job, by case index.
std::map<int, Seen> read_results(const std::filesystem::path& path);

}  // namespace tag_diff
