// Makes a link to a folder for the directory-walk tests.
#pragma once

#include <filesystem>

// Makes `link` a link to the folder `target`; false when this system cannot.
bool make_folder_link(const std::filesystem::path& target, const std::filesystem::path& link);

// Removes the link itself (std::filesystem may walk into it on Windows).
bool remove_folder_link(const std::filesystem::path& link);
