// The announcement as the program plays it: orva with its own mixer thread,
// wavegate's platform device as the output, pcmfeed decoding the
// recordings. ALSA's file sink stands in for the sound card (natively
// through wavegate's ALSA layer, under Wine through winmm), and what it
// receives must hold the words of the time in order.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "alsa_sink.h"
#include "announcer.h"
#include "engine_session.h"
#include "lingpak_binding.h"
#include "orva.h"
#include "word_match.h"
#include "prerequisite.h"

namespace horavox {
namespace {

namespace fs = std::filesystem;

::testing::Environment* const cleanup = ::testing::AddGlobalTestEnvironment(new alsa_sink::HomeCleanup);

HvString TextOfPath(const fs::path& path) {
#if defined(_WIN32)
    return path.wstring();
#else
    return path.u16string();
#endif
}

TEST(AnnouncerThroughTheSoundCard, TheDeviceReceivesTheWordsOfTheTimeInOrder) {
    SKIP_WITHOUT_PREREQUISITE(alsa_sink::prepare(), "started without ALSA's file sink (WAVEGATE_CAPTURE_DIR)");
    alsa_sink::clear_capture();
    const fs::path folder = fs::current_path();

    LangPackBinding binding;
    ASSERT_TRUE(BindLanguagePack(binding, TextOfPath(folder / "lingpak.dat")));
    EngineHandles handles;
    StartEngine(TextOfPath(folder), &handles);
    ASSERT_NE(handles.output, nullptr) << ORVA_GetLastError();
    ORVA_HANDLE output = handles.output;
    uint32_t status = 0;
    ASSERT_EQ(ORVA_Source_GetStatus(output, &status), 1u);
    ASSERT_EQ(status, ORVA_SOURCE_PLAYING);

    auto settings = std::make_unique<ConfigRecord>();
    settings->speak_order = SpeakOrder{{ZPL_FIELD_HOUR, ZPL_FIELD_MINUTE, ZPL_FIELD_SECOND, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFF, 1, 0};
    settings->volume = 1.0f;
    AnnouncerContext context;
    context.binding = &binding;
    context.settings = settings.get();
    context.instance = handles.instance;
    context.engine = handles.engine;
    context.program_folder = TextOfPath(folder);
    context.local_time = [] { return ZplLocalTime{2026, 12, 0, 13, 15, 7, 9, 0}; };
    {
        Announcer announcer(context);
        announcer.Start();
        announcer.Wait();
    }

    // Everything mixed so far is in the device's queue; once the device has
    // played a second more (more than its queue holds), the last word has
    // reached the sink.
    ORVA_CINFO format = {};
    ASSERT_EQ(ORVA_Output_GetChannelFormat(output, &format), 1u);
    ORVA_TIME played = {};
    ASSERT_EQ(ORVA_Source_GetCurTime(output, &played), 1u);
    const ORVA_TIME target = {played.unit, 0, played.value + format.rate};
    ASSERT_EQ(played.unit, ORVA_TIME_FRAMES);
    // A device that stopped playing would never get there: give up after
    // ten seconds of waiting.
    ORVA_TIME now = played;
    for (int polls = 0; polls < 2000 && ORVA_Time_Compare(&format, &now, &target) < 0; ++polls) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(ORVA_Source_GetCurTime(output, &now), 1u);
    }
    EXPECT_GE(now.value, target.value) << "the device stopped playing";
    CloseEngine(&handles);
    ReleaseLanguagePack(binding);

    ASSERT_TRUE(format.rate == 22050.0f || format.rate == 44100.0f) << format.rate;
    ASSERT_TRUE(format.sfmt == ORVA_SFMT_F32 || format.sfmt == ORVA_SFMT_S16) << std::hex << format.sfmt;
    const std::vector<char> captured = alsa_sink::captured();
    const bool is_float = format.sfmt == ORVA_SFMT_F32;
    const uint32_t channels = format.mode >> 24;
    const auto rate = uint32_t(format.rate);
    const std::vector<float> capture = word_match::FirstChannelAt22050(captured, is_float, channels, rate, 0);
    const std::vector<float> odd_phase = word_match::FirstChannelAt22050(captured, is_float, channels, rate, 1);

    // ten 5 hour 7 minute 9 second, each after the one before.
    const char* const words[] = {"10", "05", "hour", "07", "minute", "09", "second"};
    size_t previous_end = 0;
    for (const char* name : words) {
        const word_match::Wav word = word_match::ReadWav16(folder / "lingpak" / (std::string(name) + ".wav"));
        ASSERT_FALSE(word.samples.empty());
        const word_match::Heard heard =
            word_match::HearWord(capture, odd_phase, word.samples, previous_end, word.rate / 2);
        EXPECT_TRUE(heard.heard) << name << ": " << heard.pieces_matched << " of 8 pieces";
        std::printf("  %-6s at frame %6zu of %zu, %d of 8 pieces\n", name, heard.start, capture.size(),
                    heard.pieces_matched);
        previous_end = heard.end;
    }
    EXPECT_LE(previous_end, capture.size()) << "the last word did not reach the sink whole";
}

// The program's start-up in a folder without plug-ins on a machine without a
// sound card: the engine still exists, the device steps leave their handles
// null, and closing clears everything.
TEST(ProgramEngine, RunsOnWithoutPluginsOrDevice) {
    const fs::path empty = fs::temp_directory_path() / "horavox-no-plugins";
    fs::create_directories(empty);
    EngineHandles handles;
    StartEngine(TextOfPath(empty), &handles);
    EXPECT_NE(handles.instance, nullptr);
    EXPECT_NE(handles.engine, nullptr);
    EXPECT_EQ(handles.device, nullptr);
    EXPECT_EQ(handles.output, nullptr);
    uint32_t modules = 1;
    ASSERT_EQ(ORVA_Ins_GetModuleCount(handles.instance, &modules), 1u);
    EXPECT_EQ(modules, 0u);
    CloseEngine(&handles);
    EXPECT_EQ(handles.instance, nullptr);
    EXPECT_EQ(handles.engine, nullptr);
    fs::remove(empty);
}

}  // namespace
}  // namespace horavox
