// Horavox in the notification area, on a machine whose sound card is ALSA's
// file sink: the hotkey's message speaks the time, and the words reach the
// sound card in order; interval announcements speak on their boundary.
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
#include "prerequisite.h"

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
                        format) != 3)
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::vector<float> part =
            word_match::FirstChannelAt22050(bytes, std::strcmp(format, "FLOAT_LE") == 0, channels, rate, phase);
        frames.insert(frames.end(), part.begin(), part.end());
    }
    return frames;
}

constexpr UINT kSpeakTime = WM_USER + 1;

// Whether the capture holds sound yet.
bool SinkHeardSound() {
    for (float sample : CapturedAt22050(0))
        if (std::fabs(sample) >= 0.01f) return true;
    return false;
}

ULONGLONG MillisecondsNow() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return (ULONGLONG(now.dwHighDateTime) << 32 | now.dwLowDateTime) / 10000;
}

class HoravoxSpeech : public ProgramTest {};

// Started with "/tray", the program hides at once with its hook on; the
// hook's message makes it speak, and the words hour, minute and second of
// the default order reach the sink in order.
TEST_F(HoravoxSpeech, TheHotkeyMessageSpeaksTheTime) {
    SKIP_WITHOUT_PREREQUISITE(alsa_sink::prepare(), "started without ALSA's file sink (WAVEGATE_CAPTURE_DIR)");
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
        const word_match::Heard heard =
            word_match::HearWord(capture, odd_phase, recordings[i].samples, previous_end, 3 * 22050);
        EXPECT_TRUE(heard.heard) << words[i] << ": " << heard.pieces_matched << " of 8 pieces";
        std::printf("  %-6s at frame %zu, %d of 8 pieces\n", words[i], heard.start, heard.pieces_matched);
        previous_end = heard.end;
    }

    PostMessageW(settings, WM_COMMAND, kExitCommand, 0);
    EXPECT_TRUE(Ended(process));
}

// With announcements every minute (a divisor of the hour that the side file
// accepts, so the test need not wait a quarter of an hour), the program speaks
// on its own at the next full minute: nothing before it, sound within a
// second or two after it.
TEST_F(HoravoxSpeech, IntervalAnnouncementsSpeakOnTheBoundary) {
    SKIP_WITHOUT_PREREQUISITE(alsa_sink::prepare(), "started without ALSA's file sink (WAVEGATE_CAPTURE_DIR)");
    alsa_sink::clear_capture();
    AddRecordings();
    std::ofstream(folder / "hvc-interval.ini", std::ios::binary) << "interval=1\r\n";
    const PROCESS_INFORMATION process = Start(L"/tray");
    HWND settings = WaitForSettingsWindow(process.dwProcessId, true);
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(settings); })) << "the window stayed shown";

    // The program takes the minute it started in as spoken, so the first
    // sound comes at one of the next full minutes, never between them.
    // Polled every 100 ms or so: the capture may grow by silence meanwhile.
    ASSERT_TRUE(WaitFor([] { Sleep(80); return SinkHeardSound(); }, 75000)) << "nothing was spoken at the full minute";
    const ULONGLONG into_minute = (MillisecondsNow() + 250) % 60000;
    EXPECT_LE(into_minute, 2750u) << "first sound heard " << into_minute << " ms into a minute";

    PostMessageW(settings, WM_COMMAND, kExitCommand, 0);
    EXPECT_TRUE(Ended(process));
}

}  // namespace
