// ALSA's file sink for tests: a default PCM that writes everything played
// into raw files, and reads what is recorded from a file of the test's own.
//
// Natively the test makes a HOME of its own with such an .asoundrc before
// anything touches ALSA (ALSA reads the file once, at its first use). Under
// Wine the Windows program cannot change the HOME that Wine's ALSA driver
// reads: the test registration gives Wine a HOME with the .asoundrc and
// tells the program where the files land (WAVEGATE_CAPTURE_DIR).
#ifndef WAVEGATE_ALSA_SINK_H
#define WAVEGATE_ALSA_SINK_H

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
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

inline fs::path& capture_folder() {
    static fs::path path;
    return path;
}

// The file the default PCM's capture side reads.
inline fs::path source_file() { return capture_folder().parent_path() / "source.raw"; }

inline void write_asoundrc(const fs::path& folder) {
    std::ofstream rc(folder / ".asoundrc");
    if (no_device_run()) {
        rc << "pcm.!default { type hw card 31 }\n";
        return;
    }
    rc << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n"
       << "  file \"" << (capture_folder() / "capture-%r-%c-%f.raw").string() << "\"\n"
       << "  infile \"" << source_file().string() << "\"\n"
       << "  format \"raw\"\n  truncate false\n}\n";
}

// Once per process, before the first ALSA call. Returns false when this run
// has no sink to look at (a Windows program started without one).
inline bool prepare() {
#if defined(_WIN32)
    const char* folder = getenv("WAVEGATE_CAPTURE_DIR");
    if (!folder || !*folder) return false;
    capture_folder() = folder;
    return true;
#else
    if (!home().empty()) return true;
    std::string pattern = (fs::temp_directory_path() / "wavegate-alsa-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    home() = pattern;
    capture_folder() = home() / "capture";
    fs::create_directories(capture_folder());
    std::ofstream(source_file(), std::ios::binary).close();
    write_asoundrc(home());
    setenv("HOME", home().c_str(), 1);
    return true;
#endif
}

// Everything played so far, the files in the order ALSA made them (each
// opening of the device starts a new one: name, name.0001, name.0002, ...).
inline std::vector<char> captured() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(capture_folder())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<char> bytes;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return bytes;
}

inline void clear_capture() {
    for (const auto& entry : fs::directory_iterator(capture_folder())) fs::remove(entry.path());
}

// What the capture side reads from its next opening on.
inline void set_source(const std::vector<char>& bytes) {
    std::ofstream out(source_file(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Removes the folder the process made for itself when the run ends.
class HomeCleanup : public ::testing::Environment {
public:
    void TearDown() override {
        std::error_code ignored;
        if (!home().empty()) fs::remove_all(home(), ignored);
    }
};

// A signal whose every byte differs from its neighbours', so a lost,
// doubled or shifted frame shows.
inline std::vector<char> known_signal(size_t bytes, uint32_t seed = 0x12345678u) {
    std::vector<char> signal(bytes);
    uint32_t state = seed;
    for (auto& byte : signal) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return signal;
}

// Where a signal sits in what a device moved, in whole frames.
struct Placement {
    bool found = false;
    size_t offset_frames = 0;      // silence before it
    size_t trailing_frames = 0;    // silence after it
};

inline bool all_zero(std::vector<char>::const_iterator from, std::vector<char>::const_iterator to) {
    return std::all_of(from, to, [](char c) { return c == 0; });
}

// Checks that `got` is the signal, sample for sample, with nothing but
// whole frames of silence before and after it: the device may pad the
// stream, but never lose, reorder or alter a frame.
inline Placement find_signal(const std::vector<char>& got, const std::vector<char>& signal, size_t frame_bytes) {
    Placement placement;
    // Aligned on the signal's first frames; a fault further on then shows
    // as the first frame that differs.
    size_t head = std::min(signal.size(), size_t(64) * frame_bytes);
    auto at = std::search(got.begin(), got.end(), signal.begin(), signal.begin() + head);
    if (at == got.end()) {
        ADD_FAILURE() << "the signal's first frames are not in the " << got.size() << " bytes captured";
        return placement;
    }
    size_t offset = size_t(at - got.begin());
    EXPECT_EQ(offset % frame_bytes, 0u) << "the signal starts inside a frame";
    EXPECT_TRUE(all_zero(got.begin(), at)) << "something other than silence before the signal";
    size_t available = std::min(signal.size(), got.size() - offset);
    auto differs = std::mismatch(signal.begin(), signal.begin() + available, at);
    if (differs.first != signal.begin() + available || available < signal.size()) {
        ADD_FAILURE() << "the signal differs from frame " << size_t(differs.first - signal.begin()) / frame_bytes
                      << " of " << signal.size() / frame_bytes << " on";
        return placement;
    }
    auto end = at + std::ptrdiff_t(signal.size());
    EXPECT_TRUE(all_zero(end, got.end())) << "something other than silence after the signal";
    EXPECT_EQ(size_t(got.end() - end) % frame_bytes, 0u);
    placement.found = true;
    placement.offset_frames = offset / frame_bytes;
    placement.trailing_frames = size_t(got.end() - end) / frame_bytes;
    return placement;
}

}  // namespace alsa_sink

#endif  // WAVEGATE_ALSA_SINK_H
