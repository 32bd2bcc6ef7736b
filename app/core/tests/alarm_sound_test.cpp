// An alert's sound through the real engine, decoder plug-in and a
// recording of the program folder. The engine runs no thread: the test
// runs the mixer's cycles itself into a memory output, so what it hears is
// the same on every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "alarm_sound.h"
#include "orva.h"
#include "program_folder.h"
#include "threadless_engine.h"
#include "word_match.h"

namespace horavox {
namespace {

namespace fs = std::filesystem;

constexpr float kRate = 22050.0f;  // the recordings' rate: no resampling

class AlarmSound : public ::testing::Test {
protected:
    void SetUp() override {
        word_ = word_match::ReadWav16(TestProgramFolder() / "lingpak" / "AM.wav").samples;
        ASSERT_FALSE(word_.empty());
        rendering_.assign(word_.size() * 4, 0.0f);
        ThreadlessEngine made;
        StartThreadlessEngine(rendering_, kRate, &made);
        instance_ = made.instance;
        engine_ = made.engine;
        ASSERT_FALSE(HasFatalFailure());
    }

    void TearDown() override {
        if (engine_) ORVA_CloseHandle(engine_);
        if (instance_) ORVA_CloseHandle(instance_);
    }

    // Mixes until the output's block is full.
    void RenderAll() {
        for (size_t cycle = 0; cycle < 1000; ++cycle) RunMixerCycle(engine_);
    }

    static HvString Recording(const char* name) {
        return InTestProgramFolder((std::string("lingpak/") + name).c_str());
    }

    ORVA_INSTANCE* instance_ = nullptr;
    ORVA_HANDLE engine_ = nullptr;
    std::vector<float> word_;
    std::vector<float> rendering_;
};

// The sound starts over each time it ends, at the engine's volume, until
// it is stopped; stopping takes it out of the engine and clears the handle.
TEST_F(AlarmSound, PlaysWithoutEndUntilStopped) {
    ORVA_HANDLE input = StartAlarmSound(instance_, engine_, Recording("AM.wav"), 0.5f);
    ASSERT_NE(input, nullptr);
    RenderAll();

    uint32_t status = 0;
    ASSERT_EQ(ORVA_Source_GetStatus(input, &status), 1u);
    EXPECT_EQ(status, ORVA_SOURCE_PLAYING);
    std::vector<float> half(word_);
    for (float& sample : half) sample *= 0.5f;
    // The third repetition: within a mixing cycle of where two whole words end.
    const word_match::Found third = word_match::FindWord(rendering_, half, word_.size() * 2, word_.size() * 2 + 2048);
    EXPECT_GT(third.correlation, 0.999);
    const double peak = *std::max_element(rendering_.begin() + long(third.offset),
                                          rendering_.begin() + long(third.offset + word_.size()));
    EXPECT_NEAR(peak, *std::max_element(half.begin(), half.end()), 1e-6);

    StopAlarmSound(engine_, &input);
    EXPECT_EQ(input, nullptr);
    StopAlarmSound(engine_, &input);  // nothing left to stop
}

// A file the decoders cannot read gives no input; so does a missing file
// or an engine that is not there.
TEST_F(AlarmSound, AnUnplayableFileStaysSilent) {
    const fs::path text = fs::temp_directory_path() / "horavox-alarm-sound.wav";
    std::ofstream(text) << "not a sound\n";
#if defined(_WIN32)
    const HvString text_path = text.wstring();
#else
    const HvString text_path = text.u16string();
#endif
    EXPECT_EQ(StartAlarmSound(instance_, engine_, text_path, 1.0f), nullptr);
    EXPECT_EQ(StartAlarmSound(instance_, engine_, Recording("missing.wav"), 1.0f), nullptr);
    EXPECT_EQ(StartAlarmSound(instance_, nullptr, Recording("AM.wav"), 1.0f), nullptr);
    EXPECT_EQ(StartAlarmSound(instance_, engine_, HvString(), 1.0f), nullptr);

    EXPECT_TRUE(IsPlayableSoundFile(instance_, Recording("AM.wav")));
    EXPECT_FALSE(IsPlayableSoundFile(instance_, text_path));
    EXPECT_FALSE(IsPlayableSoundFile(instance_, Recording("missing.wav")));
    EXPECT_FALSE(IsPlayableSoundFile(nullptr, Recording("AM.wav")));
    fs::remove(text);
}

}  // namespace
}  // namespace horavox
