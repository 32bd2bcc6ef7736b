// Path case folding on Windows covers every letter the system knows.
#include <gtest/gtest.h>

// The windows include their system headers before the core's: the core's
// names must survive the system's macros.
#include <windows.h>

#include "alarm_scheduler.h"
#include "alarm_table.h"
#include "autorun.h"
#include "config_file.h"
#include "local_time.h"
#include "system_io.h"

namespace horavox {
namespace {

TEST(LowercasePath, FoldsLettersBeyondAscii) {
    std::wstring path = L"C:\\Programme\\ÄÖÜ Uhr\\LINGPAK.DAT";
    LowercasePath(&path[0], path.size());
    EXPECT_EQ(path, L"c:\\programme\\äöü uhr\\lingpak.dat");

    HvChar pack_path[kPathChars];
    FormatDefaultPackPath(pack_path, L"D:\\Ωmega");
    EXPECT_EQ(TextOf(pack_path, kPathChars), L"d:\\ωmega\\lingpak.dat");
}

}  // namespace
}  // namespace horavox
