// Horavox in the notification area, on a machine whose sound card is ALSA's
// file sink: the hotkey's message speaks the time, and the words reach the
// sound card in order.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "alsa_sink.h"
#include "program_driver.h"
#include "word_match.h"

namespace {

using namespace program_driver;

// What the sink wrote, as the first channel at the recordings' 22050 Hz:
// from a 44100 Hz capture every second frame from `phase` (0 or 1) on. The
// file names carry the format: capture-<rate>-<channels>-<format>.raw.
std::vector<float> CapturedAt22050(unsigned phase) {
    std::vector<float> frames;
    for (const auto& entry : fs::directory_iterator(alsa_sink::capture_folder())) {
        unsigned rate = 0, channels = 0;
        char format[32] = {};
        if (std::sscanf(entry.path().filename().string().c_str(), "capture-%u-%u-%31[A-Z0-9_]", &rate, &channels,
                        format) != 3 || channels == 0)
            continue;
        const bool is_float = std::strcmp(format, "FLOAT_LE") == 0;
        const size_t sample_bytes = is_float ? 4 : 2;
        const unsigned step = rate == 44100 ? 2 : 1;
        const std::vector<char> bytes = [&] {
            std::ifstream in(entry.path(), std::ios::binary);
            return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }();
        const size_t frame_bytes = sample_bytes * channels;
        for (size_t at = 0, i = 0; at + frame_bytes <= bytes.size(); at += frame_bytes, ++i) {
            if (i % step != (step == 2 ? phase : 0)) continue;
            if (is_float) {
                float value;
                std::memcpy(&value, &bytes[at], sizeof value);
                frames.push_back(value);
            } else {
                int16_t value;
                std::memcpy(&value, &bytes[at], sizeof value);
                frames.push_back(value / 32768.0f);
            }
        }
    }
    return frames;
}

constexpr UINT kSpeakTime = WM_USER + 1;

class HoravoxSpeech : public ProgramTest {};

// Started with "/tray", the program hides at once with its hook on; the
// hook's message makes it speak, and the words hour, minute and second of
// the default order reach the sink in order.
TEST_F(HoravoxSpeech, TheHotkeyMessageSpeaksTheTime) {
    if (!alsa_sink::prepare()) GTEST_SKIP() << "started without ALSA's file sink (WAVEGATE_CAPTURE_DIR)";
    alsa_sink::clear_capture();
    AddRecordings();
    const PROCESS_INFORMATION process = Start(L"/tray");
    HWND settings = WaitForSettingsWindow(process.dwProcessId, true);
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(settings); })) << "the window stayed shown";

    // The hook's own tests show a key release becoming this message; keys
    // injected from this test do not reach the program's hook under Wine.
    PostMessageW(settings, kSpeakTime, 0, 0);

    // The words as recorded; the capture holds them once the program has
    // spoken, with silence before and between.
    const char* const words[] = {"hour", "minute", "second"};
    std::vector<word_match::Wav> recordings;
    for (const char* name : words) recordings.push_back(word_match::ReadWav16(folder / "lingpak" / (std::string(name) + ".wav")));
    // Whole announcements last a few seconds; the sink plays faster than
    // real time, so the wait is for audio, not for the clock.
    constexpr size_t kAnnouncementFrames = 6 * 22050;
    std::vector<float> capture;
    size_t onset = 0;
    const bool spoken = WaitFor([&] {
        capture = CapturedAt22050(0);
        for (onset = 0; onset < capture.size() && std::fabs(capture[onset]) < 0.01f; ++onset) {
        }
        return onset < capture.size() && capture.size() > onset + kAnnouncementFrames;
    });
    ASSERT_TRUE(spoken) << "the sink received " << capture.size() << " frames, sound from frame " << onset;
    const std::vector<float> odd_phase = CapturedAt22050(1);
    size_t previous_end = onset;
    for (size_t i = 0; i < recordings.size(); ++i) {
        const size_t to = previous_end + 3 * 22050;
        const word_match::Found found =
            word_match::FindWordInPhases(capture, odd_phase, recordings[i].samples, previous_end, to);
        EXPECT_GT(found.correlation, 0.99) << words[i];
        std::printf("  %-6s at frame %zu, correlation %.6f\n", words[i], found.offset, found.correlation);
        previous_end = found.offset + recordings[i].samples.size();
    }

    PostMessageW(settings, WM_COMMAND, kExitCommand, 0);
    EXPECT_TRUE(Ended(process));
}

}  // namespace
