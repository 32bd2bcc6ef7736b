// The orva side of the interchange test: a tag loaded from a file and every
// item reported as orva names it, and a case's tag written into a file
// through the setters and Save.
#pragma once

#include <filesystem>
#include <string>

#include "orva.h"
#include "tags/tests/tag_interchange_case.h"
#include "tags/tests/tag_interchange_lines.h"

namespace tag_diff {

// What orva reads from the file: items under the names orva reports (the
// generic names for the seven common items), Xiph's vendor, ID3v1's
// fields. Problems (a failed Load, an item that cannot be read) go to
// seen->problems.
Seen orva_reads(ORVA_INSTANCE* instance, const Case& c, const std::filesystem::path& file);

// Writes the case's tag with orva into the file, which holds the case's
// audio. "" on success, else what went wrong.
std::string orva_writes(ORVA_INSTANCE* instance, const Case& c, const std::filesystem::path& file);

// The generic name of one of the seven common items of the format, or the
// name itself.
std::string reported_name(Format format, const std::string& name);

// UTF-8 and UTF-16 (the engine's wide text) converted into each other.
std::basic_string<ORVA_WCHAR> utf16(const std::string& utf8);
std::string utf8(const std::basic_string<ORVA_WCHAR>& text);

}  // namespace tag_diff
