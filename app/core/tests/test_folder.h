// A fresh empty folder for one test, removed with the files it knows of.
#pragma once

#include <string>
#include <vector>

#include "text.h"

namespace horavox {

class TestFolder {
public:
    explicit TestFolder(const char* name = "horavox");
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The folder, with "\" before any file name appended to it.
    const HvString& path() const { return path_; }
    HvString File(const char* name) const;
    // Makes a subfolder that is removed with this one.
    HvString Subfolder(const char* name);

private:
    HvString path_;
    std::vector<HvString> subfolders_;
};

bool FileExists(const HvString& path);
std::vector<unsigned char> ReadFileBytes(const HvString& path);
bool WriteFileBytes(const HvString& path, const std::vector<unsigned char>& bytes);

}  // namespace horavox
