// A listing as people read it.
#pragma once

#include <string>

#include "tag_listing.h"

namespace orva_tags {

// The file's path, then per tag its format and item count, then one line
// per item: "    title (TIT2) = Morning". Empty for a file that could not
// be read (the error goes to the standard error instead).
std::string text_listing(const FileListing& listing);

}  // namespace orva_tags
