// orva-tags as a user runs it: tags set, listed, removed and erased, with
// the audio around them untouched, and clear failures that leave the file
// as it was.
#include <gtest/gtest.h>

#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int exit_code = -1;
    std::string output;  // stdout and stderr
};

std::string tool_path() {
    char path[PATH_MAX];
    const ssize_t bytes = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return (fs::path(std::string(path, bytes > 0 ? size_t(bytes) : 0)).parent_path() / "orva-tags").string();
}

// The tool behind the build's launcher (the emulator of a 32-bit build,
// which cannot start it by itself).
ToolRun run(const std::string& arguments) {
    ToolRun result;
    const std::string launcher = HORAVOX_TEST_LAUNCHER;
    const std::string tool = (launcher.empty() ? "" : "'" + launcher + "' ") + "'" + tool_path() + "'";
    std::FILE* pipe = popen((tool + " " + arguments + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[512];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
    const int status = pclose(pipe);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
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
    const std::string file = "'" + song.string() + "'";
    EXPECT_EQ(run("set ape title 'Zürich nights' " + file).exit_code, 0);
    EXPECT_EQ(run("set ape Catalog CAT-9 " + file).exit_code, 0);
    EXPECT_EQ(run("set id3v1 artist Someone " + file).exit_code, 0);
    EXPECT_EQ(run("set id3v1 genre Jazz " + file).exit_code, 0);

    const ToolRun listed = run(file);
    EXPECT_EQ(listed.exit_code, 0);
    EXPECT_NE(listed.output.find("  APE, 2 items\n"), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find("    ORVA_TITLE = Zürich nights\n"), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find("    Catalog = CAT-9\n"), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find("  ID3v1, "), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find("    ORVA_GENRE = Jazz\n"), std::string::npos) << listed.output;
    EXPECT_EQ(contents(song).substr(0, kAudio.size()), kAudio);

    EXPECT_EQ(run("remove ape Catalog " + file).exit_code, 0);
    EXPECT_EQ(run(file).output.find("Catalog"), std::string::npos);
    EXPECT_EQ(run("erase ape " + file).exit_code, 0);
    EXPECT_EQ(run("erase id3v1 " + file).exit_code, 0);
    EXPECT_EQ(contents(song), kAudio);
    EXPECT_NE(run(file).output.find("  no tags\n"), std::string::npos);
}

TEST_F(OrvaTagsTool, FailuresSayWhyAndLeaveTheFileAlone) {
    const std::string file = "'" + song.string() + "'";
    const struct {
        std::string arguments;
        int exit_code;
        const char* message;
    } cases[] = {
        {"set flac title x " + file, 2, "unknown tag format 'flac'"},
        {"set ape title " + file, 2, "wrong number of arguments for set"},
        {"remove ape title " + file, 1, "has no APE tag"},
        {"erase id3v1 " + file, 1, "has no ID3v1 tag"},
        {"set id3v1 title x '" + folder.string() + "'", 1, "for writing"},  // a folder is no file
        {"'" + (folder / "missing.mp3").string() + "'", 1, "cannot open"},
        {"", 2, "usage: orva-tags"},
    };
    std::ofstream(folder / "sound.wav", std::ios::binary) << "RIFF....WAVEfmt ";
    const ToolRun riff = run("set id3v2 title x '" + (folder / "sound.wav").string() + "'");
    EXPECT_EQ(riff.exit_code, 1);
    EXPECT_NE(riff.output.find("is a RIFF file"), std::string::npos) << riff.output;
    EXPECT_EQ(contents(folder / "sound.wav"), "RIFF....WAVEfmt ");
    for (const auto& c : cases) {
        const ToolRun result = run(c.arguments);
        EXPECT_EQ(result.exit_code, c.exit_code) << c.arguments;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments << "\n" << result.output;
        EXPECT_EQ(contents(song), kAudio) << c.arguments;
    }
}

}  // namespace
