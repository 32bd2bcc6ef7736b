// horavox-say as a user runs it: the announcement rendered into a WAV file
// holds the words of the time in order, and a missing piece or a missing
// sound card is reported with a failing exit code.
#include <gtest/gtest.h>

#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "word_match.h"

namespace {

namespace fs = std::filesystem;

fs::path ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t bytes = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return fs::path(std::string(path, bytes > 0 ? size_t(bytes) : 0)).parent_path();
}

struct ToolRun {
    int exit_code = -1;
    std::string output;  // stdout and stderr
};

ToolRun RunCommand(const std::string& command) {
    ToolRun run;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[512];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
    const int status = pclose(pipe);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class SayTool : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("horavox-say-" + std::to_string(getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A HOME whose ALSA default device does not exist.
    std::string WithoutSoundCard() {
        std::ofstream(folder_ / ".asoundrc") << "pcm.!default { type hw card 31 }\n";
        return "HOME='" + folder_.string() + "' ";
    }

    std::string Tool() const { return Run(ProgramFolder() / "horavox-say"); }
    // A program of the build as a shell word, behind the build's launcher
    // (the emulator of a 32-bit build, which cannot start it by itself).
    static std::string Run(const fs::path& program) {
        const std::string launcher = HORAVOX_TEST_LAUNCHER;
        return (launcher.empty() ? "" : "'" + launcher + "' ") + "'" + program.string() + "'";
    }

    fs::path folder_;
};

// Checks that the rendering (22050 Hz, one channel) holds ten 5 hour 7
// minute 9 second, each less than `longest_gap` frames after the one before,
// and silence after the last.
void ExpectTheWordsOf150709(const std::vector<float>& rendering, double threshold, size_t longest_gap) {
    const char* const words[] = {"10", "05", "hour", "07", "minute", "09", "second"};
    const size_t rate = 22050;
    size_t previous_end = 0;
    for (size_t i = 0; i < 7; ++i) {
        const word_match::Wav word = word_match::ReadWav16(ProgramFolder() / "lingpak" / (std::string(words[i]) + ".wav"));
        ASSERT_FALSE(word.samples.empty());
        // A word follows the one before within half a second.
        const word_match::Found found =
            word_match::FindWord(rendering, word.samples, previous_end, previous_end + rate / 2);
        EXPECT_GT(found.correlation, threshold) << "word " << i << " (" << words[i] << ")";
        EXPECT_LT(found.offset - previous_end, longest_gap) << "word " << i << " (" << words[i] << ")";
        std::printf("  %-6s at frame %6zu, correlation %.6f, gap %5zu frames (%.1f ms)\n", words[i], found.offset,
                    found.correlation, found.offset - previous_end, (found.offset - previous_end) * 1000.0 / rate);
        previous_end = found.offset + word.samples.size();
    }
    ASSERT_LE(previous_end, rendering.size()) << "the last word is cut";
    size_t loud_after = 0;
    for (size_t i = previous_end + 1; i < rendering.size(); ++i) loud_after += std::fabs(rendering[i]) > 1e-4f;
    EXPECT_EQ(loud_after, 0u) << "sound after the last word";
    std::printf("  %zu frames in all, the last word ends at %zu\n", rendering.size(), previous_end);
}

std::vector<char> FileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The engine mixes a quarter of a file output's 0.1 s per cycle.
constexpr size_t kFilePeriodFrames = 551;

// A file is rendered without waiting for a clock: the words follow each
// other with no silence but the rest of the last period of each, and two
// renderings are the same to the byte.
TEST_F(SayTool, WritesTheAnnouncementOfAGivenTimeIntoAWavFile) {
    const fs::path wav_path = folder_ / "now.wav";
    const fs::path again_path = folder_ / "again.wav";
    const std::string say = WithoutSoundCard() + Tool() + " --time 15:07:09 --24h --order hour,minute,second --out ";
    const ToolRun run = RunCommand(say + "'" + wav_path.string() + "'");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const ToolRun again = RunCommand(say + "'" + again_path.string() + "'");
    ASSERT_EQ(again.exit_code, 0) << again.output;

    const word_match::Wav wav = word_match::ReadWav16(wav_path);
    ASSERT_EQ(wav.rate, 22050u);
    ASSERT_EQ(wav.channels, 1u);
    ExpectTheWordsOf150709(wav.samples, 0.9999, kFilePeriodFrames);
    EXPECT_EQ(wav.samples.size() % kFilePeriodFrames, 0u);
    EXPECT_TRUE(FileBytes(wav_path) == FileBytes(again_path));
}

TEST_F(SayTool, SpeaksThroughTheSoundCard) {
    // ALSA's default device writes everything played into a raw file.
    fs::create_directories(folder_ / "capture");
    std::ofstream(folder_ / ".asoundrc") << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \""
                                         << (folder_ / "capture" / "capture-%r-%c-%f.raw").string()
                                         << "\"\n  format \"raw\"\n  truncate false\n}\n";
    const ToolRun run = RunCommand("HOME='" + folder_.string() + "' " + Tool() + " --time 15:07:09");
    ASSERT_EQ(run.exit_code, 0) << run.output;

    // One opening of the device: one file, 44100 Hz stereo float.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder_ / "capture")) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    ASSERT_EQ(files[0].filename().string(), "capture-44100-2-FLOAT_LE.raw");
    std::ifstream file(files[0], std::ios::binary);
    std::vector<float> frames;
    float frame[2];
    // Every second frame of the left channel: the 22050 Hz words at their
    // own rate.
    for (size_t i = 0; file.read(reinterpret_cast<char*>(frame), sizeof frame); ++i) {
        if (i % 2 == 0) frames.push_back(frame[0]);
    }
    ExpectTheWordsOf150709(frames, 0.99, 22050 / 2);
}

TEST_F(SayTool, SaysWhatIsMissing) {
    // Without a sound card it names the problem and the way around it.
    const ToolRun no_card = RunCommand(WithoutSoundCard() + Tool() + " --time 8:30:00");
    EXPECT_EQ(no_card.exit_code, 3) << no_card.output;
    EXPECT_NE(no_card.output.find("no sound card"), std::string::npos) << no_card.output;
    EXPECT_NE(no_card.output.find("--out"), std::string::npos) << no_card.output;

    // A copy of the tool alone in a folder finds no language pack.
    fs::copy_file(ProgramFolder() / "horavox-say", folder_ / "horavox-say");
    const ToolRun alone = RunCommand(Run(folder_ / "horavox-say") + " --out '" + (folder_ / "x.wav").string() + "'");
    EXPECT_EQ(alone.exit_code, 1) << alone.output;
    EXPECT_NE(alone.output.find("language pack"), std::string::npos) << alone.output;

    const ToolRun bad_time = RunCommand(Tool() + " --time 25:00:00 --out x.wav");
    EXPECT_EQ(bad_time.exit_code, 2) << bad_time.output;
    const ToolRun bad_order = RunCommand(Tool() + " --order hour,fortnight --out x.wav");
    EXPECT_EQ(bad_order.exit_code, 2) << bad_order.output;
}

}  // namespace
