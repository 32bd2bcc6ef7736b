// UTF-16 engine paths to the UTF-8 paths of the POSIX API and back.
#pragma once

#include <string>

#include "orva.h"

namespace orva::platform {

// A backslash is taken as a separator, so Windows-style paths built by the
// engine (a folder with a backslash appended) work unchanged. False for an
// empty path or one that is not well-formed UTF-16 (a lone surrogate): such
// a path names no file, and guessing one could name the wrong file.
bool native_path(const ORVA_WCHAR* path, std::string* out);

// A UTF-8 name from the file system as UTF-16; invalid bytes become U+FFFD.
std::u16string utf16_from_native(const char* name);

}  // namespace orva::platform
