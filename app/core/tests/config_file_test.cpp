// The settings file: defaults, the load fall-backs, saving that never leaves
// a damaged file, and records that disagree with themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "alarm_table.h"
#include "config_file.h"
#include "system_io.h"
#include "test_folder.h"

namespace horavox {
namespace {

using Bytes = std::vector<unsigned char>;

// Reads a little-endian 32-bit value. The top byte is widened to uint32_t before the 24-bit shift,
// so a byte above 0x7F cannot land in the sign bit of an int.
uint32_t U32At(const Bytes& bytes, size_t offset) {
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | uint32_t(bytes[offset + 3]) << 24;
}

// Decodes up to `chars` little-endian 16-bit units and stops at the first zero unit. For example,
// bytes 'a',0,'b',0,0,0 give "ab", and the rest of the field is ignored.
HvString TextAt(const Bytes& bytes, size_t offset, size_t chars) {
    HvString text;
    for (size_t i = 0; i < chars; ++i) {
        const HvChar c = static_cast<HvChar>(bytes[offset + 2 * i] | bytes[offset + 2 * i + 1] << 8);
        if (c == 0) break;
        text += c;
    }
    return text;
}

// The raw in-memory bytes of the record. The tests compare them with file contents, which pins the
// file format to the record's memory layout byte for byte.
Bytes ImageOf(const ConfigRecord& config) {
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(&config);
    return Bytes(raw, raw + sizeof config);
}

// The record is 3318318 bytes, the file size checked below, so tests keep it on the heap.
std::unique_ptr<ConfigRecord> NewRecord() {
    return std::make_unique<ConfigRecord>();
}

// Fields that are not set, including the seconds, stay zero from the value-initialisation.
ZplLocalTime At(int year, int month, int day, int hour = 8, int minute = 0) {
    ZplLocalTime time{};
    time.year = uint16_t(year), time.month = uint16_t(month), time.day = uint16_t(day);
    time.hour = uint16_t(hour), time.minute = uint16_t(minute);
    return time;
}

// A record as the user left it: changed settings and one event in slot 0.
std::unique_ptr<ConfigRecord> UserRecord(const HvString& folder) {
    // Starts from the reset record and then changes the hotkey, volume and alarm system switch.
    // This lets a test tell a record loaded from the file apart from fresh defaults.
    auto config = NewRecord();
    ResetConfig(*config, folder);
    config->hotkey = 0xA2A40041;
    config->volume = 0.5f;
    config->alarm_system_on = 1;
    AddAlarmEvent(*config, HV_TEXT("起床"), HV_TEXT("desc"), At(2030, 1, 10), kAlarmShowPopup, nullptr, nullptr);
    return config;
}

class ConfigFileTest : public ::testing::Test {
protected:
    // Each test has its own TestFolder, so every test starts with no config file.
    HvString ConfigPath() const { return folder.File("hvc.config"); }
    TestFolder folder;
};

TEST_F(ConfigFileTest, FirstStartWritesTheDefaultsAtTheirOffsets) {
    // Uses a folder name with a space and capitals. The expected pack path below is lowercased, so
    // LoadConfig stores the pack path with its ASCII letters lowercased.
    const HvString program_folder = folder.Subfolder("Horavox Dir");
    auto config = NewRecord();
    ASSERT_EQ(LoadConfig(*config, program_folder), LoadResult::Fresh);

    const Bytes file = ReadFileBytes(ConfigFilePath(program_folder));
    ASSERT_EQ(file.size(), 3318318u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0x48, 0x56, 0x43, 0x46}));
    // The 32-bit value at offset 4 follows the four bytes at offset 0.
    EXPECT_EQ(U32At(file, 4), 1011u);
    HvString expected_pack = program_folder + HV_TEXT("\\lingpak.dat");
    LowercaseAscii(&expected_pack[0], expected_pack.size());
    // The pack path has 260 16-bit units (520 bytes) starting at offset 8, so it ends at offset
    // 528, where the hotkey field begins.
    EXPECT_EQ(TextAt(file, 8, 260), expected_pack);
    EXPECT_EQ(U32At(file, 528), 0x7Bu);
    EXPECT_EQ(Bytes(file.begin() + 532, file.begin() + 542),
              (Bytes{3, 4, 5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0}));
    EXPECT_EQ(U32At(file, 542), 1u);           // autorun
    EXPECT_EQ(U32At(file, 546), 0x3F800000u);  // volume 1.0f
    EXPECT_EQ(U32At(file, 550), 0u);           // alarm system off
    EXPECT_EQ(U32At(file, 554), 0u);           // no events
    // Every byte from offset 558 to the end is zero, so a fresh record has an entirely empty event
    // table.
    EXPECT_EQ(std::count(file.begin() + 558, file.end(), 0), static_cast<long>(file.size() - 558));
    // The in-memory record equals the file. Also, the first save leaves no ".tmp" file behind.
    EXPECT_EQ(ImageOf(*config), file);
    EXPECT_FALSE(FileExists(ConfigFilePath(program_folder) + HV_TEXT(".tmp")));
}

TEST_F(ConfigFileTest, DefaultsKeepTheAlarmTable) {
    auto config = UserRecord(folder.path());
    config->autorun = 0;
    // ApplyDefaults resets the hotkey and autorun, but leaves the alarm switch, event_count and
    // the events themselves as they were.
    ApplyDefaults(*config, folder.path());
    EXPECT_EQ(config->hotkey, 0x7Bu);
    EXPECT_EQ(config->autorun, 1);
    EXPECT_EQ(config->alarm_system_on, 1);
    EXPECT_EQ(config->event_count, 1);
    EXPECT_TRUE(AlarmTitleExists(*config, HV_TEXT("起床")));
}

struct LoadCase {
    const char* name;
    // Builds a case's file contents from the saved image; the returned bytes are written as the
    // file.
    std::function<Bytes(Bytes)> file_from_image;  // null: no file at all
    LoadResult result;
};

TEST_F(ConfigFileTest, LoadAcceptsOnlyAWholeRecordWithTheMagic) {
    // Only files shorter than a whole record, or with different first four bytes, are refused. A
    // different version number still loads, and bytes past the record's end are ignored.
    const LoadCase cases[] = {
        {"missing", nullptr, LoadResult::Fresh},
        {"empty", [](Bytes) { return Bytes(); }, LoadResult::Fresh},
        {"magic only", [](Bytes b) { return Bytes(b.begin(), b.begin() + 4); }, LoadResult::Fresh},
        {"1000 bytes", [](Bytes b) { return Bytes(b.begin(), b.begin() + 1000); }, LoadResult::Fresh},
        {"one byte short", [](Bytes b) { b.pop_back(); return b; }, LoadResult::Fresh},
        {"wrong magic", [](Bytes b) { b[3] = 'X'; return b; }, LoadResult::Fresh},
        {"version 999", [](Bytes b) { b[4] = 999 & 0xFF; b[5] = 999 >> 8; return b; }, LoadResult::FromFile},
        {"10 bytes longer", [](Bytes b) { b.resize(b.size() + 10, 0xEE); return b; }, LoadResult::FromFile},
    };
    const Bytes saved = ImageOf(*UserRecord(folder.path()));
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file so each case starts clean and the "missing" case finds no file at all.
        RemoveFile(ConfigPath());
        Bytes file;
        if (c.file_from_image) {
            file = c.file_from_image(saved);
            ASSERT_TRUE(WriteFileBytes(ConfigPath(), file));
        }
        auto config = NewRecord();
        // Filling the record with 0x5A shows that LoadConfig overwrites the whole record in both
        // outcomes, instead of relying on memory that is already zero.
        std::memset(config.get(), 0x5A, sizeof *config);  // whatever was in memory before
        ASSERT_EQ(LoadConfig(*config, folder.path()), c.result);

        const Bytes on_disk = ReadFileBytes(ConfigPath());
        if (c.result == LoadResult::FromFile) {
            EXPECT_EQ(on_disk, file) << "a loaded file is not rewritten";
            const Bytes loaded = ImageOf(*config);
            // Compares only from offset 8 on, so the magic and the version (which the "version
            // 999" case alters in the file) are left out of this check.
            EXPECT_EQ(Bytes(loaded.begin() + 8, loaded.end()), Bytes(saved.begin() + 8, saved.end()));
            EXPECT_EQ(config->hotkey, 0xA2A40041u);
            EXPECT_TRUE(AlarmTitleExists(*config, HV_TEXT("起床")));
        } else {
            // On a Fresh result, whatever was on disk (or nothing) is replaced at once by the
            // fresh record.
            EXPECT_EQ(on_disk, ImageOf(*config)) << "the fresh record is saved at once";
            EXPECT_EQ(config->hotkey, 0x7Bu);
            EXPECT_EQ(config->alarm_system_on, 0);
            EXPECT_EQ(config->event_count, 0);
            EXPECT_EQ(CountUsedAlarmSlots(*config), 0);
        }
    }
}

TEST_F(ConfigFileTest, SavedRecordLoadsBackUnchanged) {
    auto saved = UserRecord(folder.path());
    ASSERT_TRUE(SaveConfig(*saved, folder.path()));
    auto loaded = NewRecord();
    ASSERT_EQ(LoadConfig(*loaded, folder.path()), LoadResult::FromFile);
    EXPECT_EQ(ImageOf(*loaded), ImageOf(*saved));
}

TEST_F(ConfigFileTest, LoadRepairsCountsAndUnterminatedTexts) {
    struct CountCase {
        int32_t stored_count;
        std::vector<int> used_slots;
    };
    // The stored counts are too high, zero, negative, beyond the table, or right with the last
    // slot (1023) in use. Each list of used slots is in ascending order.
    const CountCase cases[] = {
        {5, {3, 700}}, {0, {0, 1, 1023}}, {-7, {2}}, {5000, {}}, {2, {1023}},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.stored_count);
        auto config = NewRecord();
        ResetConfig(*config, folder.path());
        for (int slot : c.used_slots) config->events[slot].in_use = 1;
        config->event_count = c.stored_count;
        ASSERT_TRUE(SaveConfig(*config, folder.path()));

        auto loaded = NewRecord();
        ASSERT_EQ(LoadConfig(*loaded, folder.path()), LoadResult::FromFile);
        // After loading, the count equals the number of slots marked in_use, whatever count was
        // stored.
        ASSERT_EQ(loaded->event_count, static_cast<int32_t>(c.used_slots.size()));
        // The alarm manager's walk: n-th used slot for n below the count.
        for (int n = 0; n < loaded->event_count; ++n) {
            // NthUsedAlarmEvent walks the slots in index order, so the n-th used slot is
            // c.used_slots[n] only because each list is ascending.
            ASSERT_EQ(NthUsedAlarmEvent(*loaded, n), &loaded->events[c.used_slots[n]]);
        }
        // Asking for the slot at index event_count returns nullptr, one past the last used slot.
        EXPECT_EQ(NthUsedAlarmEvent(*loaded, loaded->event_count), nullptr);
    }

    auto config = NewRecord();
    ResetConfig(*config, folder.path());
    config->events[5].in_use = 1;
    // Fills the title, command line and pack path completely, leaving no terminating zero.
    for (HvChar& c : config->events[5].title) c = 'T';
    for (HvChar& c : config->events[5].command_line) c = 'C';
    for (HvChar& c : config->pack_path) c = 'P';
    ASSERT_TRUE(SaveConfig(*config, folder.path()));
    ASSERT_EQ(LoadConfig(*config, folder.path()), LoadResult::FromFile);
    // After loading, each text is cut to capacity minus one unit, which leaves room for a
    // terminator.
    EXPECT_EQ(TextLength(config->events[5].title, kTitleChars), kTitleChars - 1);
    EXPECT_EQ(TextLength(config->events[5].command_line, kPathChars), kPathChars - 1);
    EXPECT_EQ(TextLength(config->pack_path, kPathChars), kPathChars - 1);
}

// Writes `fail_at` whole pieces, then half of the next one, then fails.
class FailingWriter : public FileWriter {
public:
    explicit FailingWriter(int fail_at) : fail_at_(fail_at) {}
    size_t Write(std::FILE* file, const void* data, size_t size) override {
        // pieces_ counts every call. The first fail_at_ calls write in full; the next one writes
        // half of its piece and returns that short count.
        if (pieces_++ < fail_at_) return std::fwrite(data, 1, size, file);
        return std::fwrite(data, 1, size / 2, file);
    }

private:
    int fail_at_;
    int pieces_ = 0;
};

TEST_F(ConfigFileTest, FailedSaveLeavesThePreviousFile) {
    auto old_record = UserRecord(folder.path());
    ASSERT_TRUE(SaveConfig(*old_record, folder.path()));
    auto new_record = UserRecord(folder.path());
    AddAlarmEvent(*new_record, HV_TEXT("second"), nullptr, At(2031, 2, 3), kAlarmShowPopup, nullptr, nullptr);

    // With 51 pieces, fail_at 0 fails on the first piece and 50 fails on the last.
    for (int fail_at : {0, 1, 25, 50}) {  // the image is written in 51 pieces
        SCOPED_TRACE(fail_at);
        FailingWriter writer(fail_at);
        EXPECT_FALSE(SaveConfig(*new_record, folder.path(), &writer));
        // After every failed save, the real file still holds the old image and no temporary file
        // is left.
        EXPECT_EQ(ReadFileBytes(ConfigPath()), ImageOf(*old_record));
        EXPECT_FALSE(FileExists(ConfigPath() + HV_TEXT(".tmp")));
    }
    // Once the failures are over, a normal save succeeds, so a failed save leaves nothing that
    // blocks the next one.
    EXPECT_TRUE(SaveConfig(*new_record, folder.path()));
    EXPECT_EQ(ReadFileBytes(ConfigPath()), ImageOf(*new_record));
}

TEST_F(ConfigFileTest, LeftoverTemporaryFileIsIgnoredAndReplaced) {
    auto old_record = UserRecord(folder.path());
    ASSERT_TRUE(SaveConfig(*old_record, folder.path()));
    // Places a stale 1000-byte ".tmp" beside a good config file.
    ASSERT_TRUE(WriteFileBytes(ConfigPath() + HV_TEXT(".tmp"), Bytes(1000, 0x48)));

    auto loaded = NewRecord();
    // Loading reads only the real file; the stale temporary file has no effect on the result.
    ASSERT_EQ(LoadConfig(*loaded, folder.path()), LoadResult::FromFile);
    EXPECT_EQ(ImageOf(*loaded), ImageOf(*old_record));

    loaded->hotkey = 0x42;
    ASSERT_TRUE(SaveConfig(*loaded, folder.path()));
    EXPECT_EQ(ReadFileBytes(ConfigPath()), ImageOf(*loaded));
    // The save replaces the stale temporary file and leaves none behind.
    EXPECT_FALSE(FileExists(ConfigPath() + HV_TEXT(".tmp")));
}

TEST_F(ConfigFileTest, SaveIntoAMissingFolderFailsQuietly) {
    auto config = UserRecord(folder.path());
    // The folder does not exist: the save returns false and creates no file in the test folder.
    EXPECT_FALSE(SaveConfig(*config, folder.File("no such folder")));
    EXPECT_FALSE(FileExists(ConfigPath()));
}

#if !defined(_WIN32)
// Tells the parent that half the image is on disk, then waits to be killed.
class StallingWriter : public FileWriter {
public:
    // ready_fd is the write end that signals the parent. never_fd is the read end of a pipe that
    // never receives data.
    StallingWriter(int ready_fd, int never_fd) : ready_fd_(ready_fd), never_fd_(never_fd) {}
    size_t Write(std::FILE* file, const void* data, size_t size) override {
        // When the 25th piece arrives, 24 pieces are already written. The flush pushes them to the
        // file before the parent is told, so the parent sees 24 × 64 KiB (1572864 bytes).
        if (++pieces_ == 25) {
            std::fflush(file);
            const char byte = 1;
            // _exit is used so the forked copy skips destructors and atexit handlers.
            if (::write(ready_fd_, &byte, 1) != 1) ::_exit(2);
            char ignored;
            while (true) {
                // The parent keeps never[1] open until after the kill, so this read blocks rather
                // than returning end of file.
                if (::read(never_fd_, &ignored, 1) <= 0) ::_exit(3);
            }
        }
        return std::fwrite(data, 1, size, file);
    }

private:
    int ready_fd_;
    int never_fd_;
    int pieces_ = 0;
};

TEST_F(ConfigFileTest, ProcessKilledDuringSaveLeavesThePreviousFile) {
    auto old_record = UserRecord(folder.path());
    ASSERT_TRUE(SaveConfig(*old_record, folder.path()));
    auto new_record = UserRecord(folder.path());
    new_record->hotkey = 0x42;

    int ready[2];
    int never[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(never), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        StallingWriter writer(ready[1], never[0]);
        // The return value is never used: the child is killed inside this call.
        SaveConfig(*new_record, folder.path(), &writer);
        ::_exit(4);  // not reached: the writer stalls until killed
    }
    char byte = 0;
    // Blocks until the child signals that half the image is on disk, so the kill lands in the
    // middle of the write.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], never[0], never[1]}) ::close(fd);
    // Confirms the child died from the signal and not through one of its _exit paths.
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(ReadFileBytes(ConfigPath() + HV_TEXT(".tmp")).size(), 24u * 64 * 1024) << "killed mid-write";
    auto loaded = NewRecord();
    ASSERT_EQ(LoadConfig(*loaded, folder.path()), LoadResult::FromFile);
    // The loaded data is the old record, so the save writes to ".tmp" and leaves the real file
    // untouched until the write is complete.
    EXPECT_EQ(ImageOf(*loaded), ImageOf(*old_record));
}
#endif

}  // namespace
}  // namespace horavox
