// orva-tags as a user runs it: tags set, listed, removed and erased, with
// the audio around them untouched; clear failures that leave the file as it
// was, even when the disk fails part-way through an edit; listings that name
// items as users know them, also as JSON for scripts.
#include <gtest/gtest.h>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "prerequisite.h"
#include "program_run.h"
#include "write_failures.h"

namespace {

namespace fs = std::filesystem;

std::string tool_path() {
    char path[PATH_MAX];
    const ssize_t bytes = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return (fs::path(std::string(path, bytes > 0 ? size_t(bytes) : 0)).parent_path() / "orva-tags").string();
}

// The tool behind the build's launcher (the emulator of a 32-bit build,
// which cannot start it by itself).
ProgramRun run(const std::vector<std::string>& arguments, const std::function<bool()>& in_child = nullptr) {
    std::vector<std::string> argv;
    const std::string launcher = HORAVOX_TEST_LAUNCHER;
    if (!launcher.empty()) argv.push_back(launcher);
    argv.push_back(tool_path());
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_program(argv, in_child);
}

// A Python that can parse JSON; "" when there is none.
std::string python() {
    for (const char* candidate : {"python3", "/usr/bin/python3"}) {
        if (run_program({candidate, "-c", "import json"}).exit_code == 0) return candidate;
    }
    return "";
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

std::string le32(uint32_t value) {
    return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

std::string syncsafe(uint32_t value) {
    return {char((value >> 21) & 0x7F), char((value >> 14) & 0x7F), char((value >> 7) & 0x7F), char(value & 0x7F)};
}

std::string id3v24_frame(const std::string& id, const std::string& body) {
    return id + syncsafe(uint32_t(body.size())) + std::string(2, '\0') + body;
}

std::string id3v24_tag(const std::string& frames) {
    return "ID3" + std::string{4, 0, 0} + syncsafe(uint32_t(frames.size())) + frames;
}

std::string ape_item(const std::string& key, const std::string& value, uint32_t flags) {
    return le32(uint32_t(value.size())) + le32(flags) + key + '\0' + value;
}

// An APE tag with a footer and no header, as at the end of a file.
std::string ape_tag(const std::string& items, uint32_t count) {
    return items + "APETAGEX" + le32(2000) + le32(uint32_t(items.size() + 32)) + le32(count) + le32(0) +
           std::string(8, '\0');
}

class OrvaTagsTool : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("orva-tags-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        song = folder / "song.mp3";
        std::ofstream(song, std::ios::binary) << kAudio;
    }
    void TearDown() override { fs::remove_all(folder); }

    const std::string kAudio = std::string(500, 'a') + "TAG inside the audio" + std::string(500, 'z');
    fs::path folder;
    fs::path song;
};

TEST_F(OrvaTagsTool, SetListRemoveAndEraseKeepTheAudio) {
    const std::string file = song.string();
    EXPECT_EQ(run({"set", "ape", "title", "Zürich nights", file}).exit_code, 0);
    EXPECT_EQ(run({"set", "ape", "Catalog", "CAT-9", file}).exit_code, 0);
    EXPECT_EQ(run({"set", "id3v2", "artist", "Somebody", file}).exit_code, 0);
    EXPECT_EQ(run({"set", "id3v2", "TPE2", "Band", file}).exit_code, 0);
    EXPECT_EQ(run({"set", "id3v1", "artist", "Someone", file}).exit_code, 0);
    EXPECT_EQ(run({"set", "id3v1", "genre", "Jazz", file}).exit_code, 0);

    const ProgramRun listed = run({file});
    EXPECT_EQ(listed.exit_code, 0);
    for (const char* line : {"  ID3v2, 2 items\n", "    artist (TPE1) = Somebody\n", "    TPE2 = Band\n",
                             "  APE, 2 items\n", "    title (Title) = Zürich nights\n", "    Catalog = CAT-9\n",
                             "    artist = Someone\n", "    genre = Jazz\n"}) {
        EXPECT_NE(listed.out.find(line), std::string::npos) << line << "\n" << listed.out;
    }
    EXPECT_EQ(listed.out.find("ORVA_"), std::string::npos) << listed.out;

    EXPECT_EQ(run({"remove", "ape", "Catalog", file}).exit_code, 0);
    EXPECT_EQ(run({file}).out.find("Catalog"), std::string::npos);
    for (const char* format : {"id3v2", "ape", "id3v1"}) EXPECT_EQ(run({"erase", format, file}).exit_code, 0);
    EXPECT_EQ(contents(song), kAudio);
    EXPECT_NE(run({file}).out.find("  no tags\n"), std::string::npos);
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"song.mp3"});
}

// A tag that could be read only in part is not written back: the edit would
// drop what follows the damage. Erasing it first makes room for a new one.
TEST_F(OrvaTagsTool, ATagReadOnlyInPartIsNotRewritten) {
    const std::string frame = std::string("TIT2\0\0\0\x03\0\0\x03" "ok", 13);
    const std::string body = frame + "\x01 damaged frame header";
    const std::string tagged = std::string("ID3\x04\0\0\0\0\0", 9) + char(body.size()) + body + kAudio;
    std::ofstream(song, std::ios::binary | std::ios::trunc) << tagged;
    const ProgramRun refused = run({"set", "id3v2", "title", "New", song.string()});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find("could be read only in part"), std::string::npos) << refused.err;
    EXPECT_EQ(contents(song), tagged);
    EXPECT_EQ(run({"erase", "id3v2", song.string()}).exit_code, 0);
    EXPECT_EQ(run({"set", "id3v2", "title", "New", song.string()}).exit_code, 0);
    EXPECT_NE(run({song.string()}).out.find("title (TIT2) = New"), std::string::npos);
}

TEST_F(OrvaTagsTool, FailuresSayWhyAndLeaveTheFileAlone) {
    const std::string file = song.string();
    const struct {
        std::vector<std::string> arguments;
        int exit_code;
        const char* message;
    } cases[] = {
        {{"set", "flac", "title", "x", file}, 2, "unknown tag format 'flac'"},
        {{"set", "ape", "title", file}, 2, "wrong number of arguments for set"},
        {{"--json"}, 2, "usage: orva-tags"},
        {{"remove", "ape", "title", file}, 1, "has no APE tag"},
        {{"erase", "id3v1", file}, 1, "has no ID3v1 tag"},
        {{"set", "id3v1", "title", "x", folder.string()}, 1, "for writing"},  // a folder is no file
        {{"set", "id3v1", "title", "x", (folder / "missing.mp3").string()}, 1, "for writing"},
        {{(folder / "missing.mp3").string()}, 1, "cannot open"},
        {{}, 2, "usage: orva-tags"},
    };
    std::ofstream(folder / "sound.wav", std::ios::binary) << "RIFF....WAVEfmt ";
    const ProgramRun riff = run({"set", "id3v2", "title", "x", (folder / "sound.wav").string()});
    EXPECT_EQ(riff.exit_code, 1);
    EXPECT_NE(riff.err.find("is a RIFF file"), std::string::npos) << riff.err;
    EXPECT_EQ(contents(folder / "sound.wav"), "RIFF....WAVEfmt ");
    for (const auto& c : cases) {
        const std::string shown = c.arguments.empty() ? "(no arguments)" : c.arguments[0];
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exit_code, c.exit_code) << shown;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << shown << "\n" << result.err;
        EXPECT_EQ(contents(song), kAudio) << shown;
    }
    EXPECT_EQ(names_in(folder).size(), 2u);  // song.mp3 and sound.wav, no copies left behind
}

// An edit that grows the ID3v2 tag at the front of a file, so that all the
// audio behind it moves, on a disk that fails part-way through.
class OrvaTagsFailingDisk : public OrvaTagsTool {
protected:
    void SetUp() override {
        OrvaTagsTool::SetUp();
        std::string audio;
        for (int i = 0; i < 40000; ++i) audio += char('a' + i % 26);
        std::ofstream(song, std::ios::binary) << audio;
        ASSERT_EQ(run({"set", "id3v2", "title", "Short", song.string()}).exit_code, 0);
        before = contents(song);
    }

    void expect_failed_without_trace(const ProgramRun& result, const std::string& failing, const char* message) {
        EXPECT_EQ(result.exit_code, 1) << failing;
        EXPECT_NE(result.err.find(message), std::string::npos) << failing << "\n" << result.err;
        EXPECT_TRUE(contents(song) == before) << failing;
        EXPECT_EQ(names_in(folder), std::vector<std::string>{"song.mp3"}) << failing;
    }

    const std::string kLongTitle = std::string(2000, 'T');
    std::vector<std::string> grow() const { return {"set", "id3v2", "title", kLongTitle, song.string()}; }
    std::string before;
};

TEST_F(OrvaTagsFailingDisk, AFullDiskLeavesTheFileAsItWas) {
    const struct {
        const char* failing;
        rlim_t limit;
        const char* message;
    } cases[] = {
        {"making the copy", rlim_t(before.size() / 2), "cannot copy "},
        {"making room in the copy", rlim_t(before.size() + 100), "could not write the ID3v2 tag into "},
    };
    for (const auto& c : cases) {
        expect_failed_without_trace(run(grow(), [&] { return limit_file_size(c.limit); }), c.failing, c.message);
    }

    // Without the limit the same edit goes through and needs more room.
    ASSERT_EQ(run(grow()).exit_code, 0);
    EXPECT_GT(fs::file_size(song), before.size() + 100);
    EXPECT_NE(run({song.string()}).out.find("    title (TIT2) = " + kLongTitle + "\n"), std::string::npos);
}

// Edited in place, the file would keep the room made for the tag with the
// audio not moved into it.
TEST_F(OrvaTagsFailingDisk, AnIOErrorWhileTheAudioMovesLeavesTheFileAsItWas) {
    // The engine moves the audio in writes of 4096 bytes; the copy of this
    // file is made in one write of another size.
    const auto failing_moves = [] { return fail_writes_of_size(4096); };
    if (run_program({"true"}, failing_moves).exit_code != 0) GTEST_SKIP() << "writes cannot be made to fail here";
    expect_failed_without_trace(run(grow(), failing_moves), "moving the audio", "could not write the ID3v2 tag into ");
}

TEST_F(OrvaTagsTool, EditsKeepPermissionsOwnerAndSymbolicLinks) {
    const fs::path link = folder / "link.mp3";
    fs::create_symlink(song.filename(), link);
    ASSERT_EQ(chmod(song.c_str(), 0640), 0);
    // Only root may give a file away; as any other user the owner stays ours.
    struct stat original {};
    if (geteuid() == 0) {
        ASSERT_EQ(chown(song.c_str(), 4321, 4322), 0);
    }
    ASSERT_EQ(stat(song.c_str(), &original), 0);

    const std::vector<std::vector<std::string>> edits = {
        {"set", "id3v2", "title", "Through the link", link.string()},
        {"set", "ape", "artist", "Directly", song.string()},
        {"remove", "ape", "artist", link.string()},
        {"erase", "id3v2", song.string()},
        {"erase", "ape", link.string()},
    };
    for (const auto& edit : edits) {
        ASSERT_EQ(run(edit).exit_code, 0) << edit[0] << " " << edit[1];
        struct stat now {};
        ASSERT_EQ(stat(song.c_str(), &now), 0);
        EXPECT_EQ(now.st_mode & 07777, 0640u) << edit[0] << " " << edit[1];
        EXPECT_EQ(now.st_uid, original.st_uid) << edit[0] << " " << edit[1];
        EXPECT_EQ(now.st_gid, original.st_gid) << edit[0] << " " << edit[1];
        EXPECT_TRUE(fs::is_symlink(link)) << edit[0] << " " << edit[1];
        if (edit[0] == "set" && edit[1] == "id3v2") {
            EXPECT_NE(run({song.string()}).out.find("    title (TIT2) = Through the link\n"), std::string::npos);
        }
    }
    EXPECT_EQ(contents(song), kAudio);
    EXPECT_EQ(names_in(folder).size(), 2u);
}

// A small file made byte by byte: an ID3v2.4 tag with a title full of
// characters that need care and a picture, and an APE tag with a text item
// and a binary one. Listings show items in the engine's order, the newest
// at the top, which for items read from a file is the file's order reversed.
class OrvaTagsListing : public OrvaTagsTool {
protected:
    void SetUp() override {
        OrvaTagsTool::SetUp();
        const std::string picture = std::string("\x03image/png\0\x03\0", 13) + "\x89PNG";
        const std::string id3v2 = id3v24_tag(id3v24_frame("TIT2", "\x03" + kTitle) + id3v24_frame("APIC", picture));
        const std::string ape_items = ape_item("Artist", "Zürich", 0) + ape_item("Cover Art (Front)", "12345", 2);
        const std::string ape = ape_tag(ape_items, 2);
        std::ofstream(song, std::ios::binary) << id3v2 << kAudio << ape;
    }

    const std::string kTitle = "say \"hi\" \\ \x01 Zürich";
};

TEST_F(OrvaTagsListing, TextNamesItemsAsUsersKnowThem) {
    const ProgramRun listed = run({song.string()});
    EXPECT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_EQ(listed.out, song.string() +
                              "\n"
                              "  ID3v2, 2 items\n"
                              "    APIC = picture image/png, type 3, 4 bytes\n"
                              "    title (TIT2) = " + kTitle + "\n"
                              "  APE, 2 items\n"
                              "    Cover Art (Front) = binary, 5 bytes\n"
                              "    artist (Artist) = Zürich\n");
}

TEST_F(OrvaTagsListing, JsonParsesWithEveryValueIntact) {
    const std::string parser = python();
    SKIP_WITHOUT_PREREQUISITE(!parser.empty(), "python3");
    const fs::path old = folder / "old.mp3";
    std::ofstream(old, std::ios::binary) << kAudio;
    ASSERT_EQ(run({"set", "id3v1", "title", "Old", old.string()}).exit_code, 0);
    // A name that is no UTF-8 must not make the document invalid.
    const std::string missing = (folder / "missing-\xff.mp3").string();

    const ProgramRun listed = run({"--json", song.string(), old.string(), missing});
    EXPECT_EQ(listed.exit_code, 1);
    EXPECT_NE(listed.err.find("cannot open"), std::string::npos) << listed.err;
    const fs::path json = folder.parent_path() / (folder.filename().string() + ".json");
    std::ofstream(json, std::ios::binary) << listed.out;
    // Python's ascii() shows what was parsed with every character spelled out.
    const ProgramRun parsed = run_program({parser, "-c",
                                           "import json, sys\n"
                                           "for f in json.load(open(sys.argv[1], encoding='utf-8'))['files']:\n"
                                           "    print('file', ascii(f['path']), ascii(f.get('error')))\n"
                                           "    for tag in f.get('tags', []):\n"
                                           "        print(' ', tag['format'])\n"
                                           "        for item in tag['items']:\n"
                                           "            print('   ', ascii(item))\n",
                                           json.string()});
    fs::remove(json);
    ASSERT_EQ(parsed.exit_code, 0) << parsed.err << "\n" << listed.out;

    const std::string song_part =
        "file '" + song.string() + "' None\n"
        "  ID3v2\n"
        R"(    {'name': 'APIC', 'format_name': 'APIC', )"
        R"('value': {'kind': 'picture', 'mime': 'image/png', 'picture_type': 3, 'size': 4}})" "\n"
        R"(    {'name': 'title', 'format_name': 'TIT2', 'value': 'say "hi" \\ \x01 Z\xfcrich'})" "\n"
        "  APE\n"
        R"(    {'name': 'Cover Art (Front)', 'format_name': 'Cover Art (Front)', )"
        R"('value': {'kind': 'binary', 'size': 5}})" "\n"
        R"(    {'name': 'artist', 'format_name': 'Artist', 'value': 'Z\xfcrich'})" "\n"
        "file '" + old.string() + "' None\n"
        "  ID3v1\n";
    EXPECT_EQ(parsed.out.substr(0, song_part.size()), song_part) << parsed.out;
    EXPECT_NE(parsed.out.find(R"(    {'name': 'title', 'format_name': None, 'value': 'Old'})" "\n"), std::string::npos)
        << parsed.out;
    const std::string shown_missing = (folder / "missing-\\ufffd.mp3").string();
    EXPECT_NE(parsed.out.find("file '" + shown_missing + "' 'cannot open " + shown_missing + "'\n"), std::string::npos)
        << parsed.out;
}

}  // namespace
