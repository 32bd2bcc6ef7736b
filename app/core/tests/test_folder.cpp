/*
 * Each TestFolder makes a uniquely named folder under the temporary root. Paths are joined with
 * "\" throughout and turned into "/" only on their way into the POSIX calls. The destructor
 * deletes only the file names in kKnownFiles: first from each subfolder, newest first, then from
 * the folder itself, removing each folder after its files. A folder that still holds other files
 * fails to be removed and stays behind. The file helpers read and write whole files through
 * OpenFile, and an open failure reads as an absent or empty file.
 */
#include "test_folder.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#if defined(_WIN32)
#include <direct.h>
#include <process.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "system_io.h"

namespace horavox {

namespace {

// The file names tests in this folder use; the destructor removes them.
const char* const kKnownFiles[] = {"hvc.config", "hvc.config.tmp", "lingpak.dat", "loop", "out.txt", "x.bin"};

bool MakeFolder(const HvString& path) {
#if defined(_WIN32)
    return _wmkdir(path.c_str()) == 0;
#else
    // mkdir does not take "\" as a separator, so it is turned into "/" first.
    HvString native = path;
    for (HvChar& c : native) {
        if (c == '\\') c = '/';
    }
    return ::mkdir(Utf8FromText(native).c_str(), 0700) == 0;
#endif
}

void RemoveFolder(const HvString& path) {
#if defined(_WIN32)
    _wrmdir(path.c_str());
#else
    HvString native = path;
    for (HvChar& c : native) {
        if (c == '\\') c = '/';
    }
    ::rmdir(Utf8FromText(native).c_str());
#endif
}

// On Windows the root is TEMP, or "." when TEMP is unset. Elsewhere it is gtest's temporary
// folder.
HvString TempRoot() {
#if defined(_WIN32)
    const wchar_t* temp = _wgetenv(L"TEMP");
    HvString root = temp != nullptr ? temp : L".";
#else
    HvString root = TextFromUtf8(::testing::TempDir());
#endif
    while (!root.empty() && (root.back() == '\\' || root.back() == '/')) root.pop_back();
    return root;
}

}  // namespace

TestFolder::TestFolder(const char* name) {
    // The serial keeps apart folders made by one process within the same second.
    static int serial = 0;
#if defined(_WIN32)
    const long process = static_cast<long>(_getpid());
#else
    const long process = static_cast<long>(::getpid());
#endif
    // The folder name has the form name-pid-seconds-serial, for example
    // "horavox-start-<pid>-<seconds>-3".
    const std::string unique = std::string(name) + "-" + std::to_string(process) + "-" +
                               std::to_string(static_cast<long long>(std::time(nullptr))) + "-" +
                               std::to_string(++serial);
    path_ = TempRoot() + HV_TEXT("\\") + TextFromUtf8(unique);
    // A failed mkdir marks the test failed but still leaves path_ set.
    if (!MakeFolder(path_)) ADD_FAILURE() << "cannot make the test folder " << unique;
}

TestFolder::~TestFolder() {
    // Subfolders are emptied and removed before the folder itself, because a folder with anything
    // in it cannot be removed.
    for (auto it = subfolders_.rbegin(); it != subfolders_.rend(); ++it) {
        for (const char* file : kKnownFiles) RemoveFile(*it + HV_TEXT("\\") + TextFromUtf8(file));
        RemoveFolder(*it);
    }
    for (const char* file : kKnownFiles) RemoveFile(File(file));
    RemoveFolder(path_);
}

HvString TestFolder::File(const char* name) const {
    return path_ + HV_TEXT("\\") + TextFromUtf8(name);
}

HvString TestFolder::Subfolder(const char* name) {
    const HvString sub = File(name);
    if (!MakeFolder(sub)) ADD_FAILURE() << "cannot make a subfolder " << name;
    subfolders_.push_back(sub);
    return sub;
}

bool FileExists(const HvString& path) {
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

std::vector<unsigned char> ReadFileBytes(const HvString& path) {
    std::vector<unsigned char> bytes;
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr) return bytes;
    // The file is read in 64 KiB pieces until fread returns 0, at end of file or on an error.
    unsigned char piece[65536];
    size_t got = 0;
    while ((got = std::fread(piece, 1, sizeof piece, file)) > 0) bytes.insert(bytes.end(), piece, piece + got);
    std::fclose(file);
    return bytes;
}

bool WriteFileBytes(const HvString& path, const std::vector<unsigned char>& bytes) {
    std::FILE* file = OpenFile(path, "wb");
    if (file == nullptr) return false;
    // An empty vector counts as written, since fwrite would report 0 for it.
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // A failed close also fails the write, as buffered bytes may not have reached the file.
    return std::fclose(file) == 0 && ok;
}

}  // namespace horavox
