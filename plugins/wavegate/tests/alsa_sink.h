// ALSA's file sink for tests: a HOME of the test's own whose .asoundrc sends
// the default PCM into raw files. ALSA reads the file once, at its first
// use, so a test sets this up before anything touches ALSA.
#ifndef WAVEGATE_ALSA_SINK_H
#define WAVEGATE_ALSA_SINK_H

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace alsa_sink {

namespace fs = std::filesystem;

// Set (by the test registration) for the run with a default PCM that does not exist.
inline bool no_device_run() { return getenv("WAVEGATE_ALSA_NO_DEVICE") != nullptr; }

inline fs::path& home() {
    static fs::path path;
    return path;
}

// Once per process, before the first ALSA call.
inline void prepare_home() {
    if (!home().empty()) return;
    std::string pattern = (fs::temp_directory_path() / "wavegate-alsa-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home() = pattern;
    fs::create_directories(home() / "capture");
    std::ofstream rc(home() / ".asoundrc");
    if (no_device_run()) {
        rc << "pcm.!default { type hw card 31 }\n";
    } else {
        rc << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n"
           << "  file \"" << (home() / "capture").string() << "/capture-%r-%c-%f.raw\"\n"
           << "  format \"raw\"\n  truncate false\n}\n";
    }
    rc.close();
    setenv("HOME", home().c_str(), 1);
}

// Everything captured so far, the files in the order ALSA made them.
inline std::vector<char> captured() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(home() / "capture")) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<char> bytes;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return bytes;
}

inline void clear_capture() {
    for (const auto& entry : fs::directory_iterator(home() / "capture")) fs::remove(entry.path());
}

// Removes the folder when the run ends.
class HomeCleanup : public ::testing::Environment {
public:
    void TearDown() override {
        std::error_code ignored;
        if (!home().empty()) fs::remove_all(home(), ignored);
    }
};

// A signal whose every byte differs from its neighbours', so a lost,
// doubled or shifted frame shows.
inline std::vector<char> known_signal(size_t bytes) {
    std::vector<char> signal(bytes);
    uint32_t state = 0x12345678u;
    for (auto& byte : signal) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return signal;
}

}  // namespace alsa_sink

#endif  // WAVEGATE_ALSA_SINK_H
