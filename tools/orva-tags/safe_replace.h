// Changing a file so that it is never left half written: the change goes
// into a copy beside the file, which then takes the file's place in one
// rename.
#pragma once

#include <functional>
#include <string>

namespace orva_tags {

// Copies the file at `path` to a temporary file in the same folder and calls
// `change` with the copy's path. When `change` answers "" the copy is
// flushed to the disk, given the file's permission bits (and its owner and
// group where the process may) and renamed over the file; a symbolic link
// keeps pointing at the changed file. Otherwise, or when any step fails, the
// copy is removed and the file stays as it was.
// Answers "" on success, else what went wrong (the answer of `change`, or a
// message of its own that names the file).
std::string replace_through_copy(const std::string& path,
                                 const std::function<std::string(const std::string& copy)>& change);

}  // namespace orva_tags
