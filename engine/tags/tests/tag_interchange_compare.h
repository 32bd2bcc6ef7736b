// Comparing what two tools see in one file. Each side is turned into one
// line per item (and per ID3v1 field, vendor, leftover audio), with the
// differences of convention between orva and mutagen taken out, and the
// two multisets of lines are compared.
#pragma once

#include <string>
#include <vector>

#include "tags/tests/tag_interchange_case.h"
#include "tags/tests/tag_interchange_lines.h"

namespace tag_diff {

struct Verdict {
    std::vector<std::string> failures;  // differences nothing explains
};

// `expected` is what should be seen, `actual` what the reading tool saw:
// mutagen's reading of its own file against orva's when mutagen wrote it,
// the case itself against mutagen's reading when orva wrote it.
Verdict compare(const Case& c, const Seen& expected, const Seen& actual);

// The case as the file orva writes should show it to mutagen.
Seen seen_in_case(const Case& c);

}  // namespace tag_diff
