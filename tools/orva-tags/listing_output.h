// A listing as people read it and as scripts read it.
#pragma once

#include <string>
#include <vector>

#include "tag_listing.h"

namespace orva_tags {

// The file's path, then per tag its format and item count, then one line
// per item: "    title (TIT2) = Morning". Empty for a file that could not
// be read (the error goes to the standard error instead).
std::string text_listing(const FileListing& listing);

// One JSON document for all the files:
// {"files":[{"path":..., "tags":[{"format":"ID3v2","items":[
//   {"name":"title","format_name":"TIT2","value":"Morning"}, ...]}]}]}
// format_name is null where the format has no names of its own. Pictures
// and raw bytes have an object as value: {"kind":"picture","mime":...,
// "picture_type":3,"size":...} or {"kind":"binary","size":...}. A file that
// could not be read has "error" in place of "tags".
std::string json_listing(const std::vector<FileListing>& listings);

}  // namespace orva_tags
