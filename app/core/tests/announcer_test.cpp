// The announcement player against the real engine, pack, decoder plug-in and
// recordings. The engine runs no thread of its own here: the player's
// polling wait advances a test clock by one step and runs the mixer's
// cycles that this much time calls for, as a real-time output would. The
// rendering is then the same on every run, and every word can be looked
// for at the one frame where it must begin.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>


#include "announcer.h"
#include "lingpak_binding.h"
#include "program_folder.h"
#include "threadless_engine.h"
#include "orva.h"
#include "word_match.h"

namespace horavox {
namespace {

namespace fs = std::filesystem;
using word_match::CorrelationAt;
using word_match::Found;

constexpr float kRate = 22050.0f;
// What one cycle mixes into an output of 0.1 s buffer length: a quarter.
constexpr uint32_t kPeriod = 551;
constexpr uint32_t kFramesPerPoll = 220;  // 10 ms at 22050 Hz, rounded down
constexpr size_t kRenderFrames = 22050 * 12;

// Sound indexes of the pack's table.
constexpr int32_t kTen = 12;
constexpr int32_t kHourUnit = 19;
constexpr int32_t kMinuteUnit = 20;
constexpr int32_t kSecondUnit = 18;
constexpr int32_t Digit(int d) { return d + 2; }

const char* const kRecordingOf[21] = {"AM",   "PM",  "00",   "01",    "02",     "03",     "04",
                                      "05",   "06",  "07",   "08",    "09",     "10",     "week",
                                      "day",  "year", "month", "day",  "second", "hour",   "minute"};

HvString TextOfPath(const fs::path& path) {
#if defined(_WIN32)
    return path.wstring();
#else
    return path.u16string();
#endif
}

// The samples of one of the pack's recordings (16-bit mono PCM) as the
// mixer sees them.
std::vector<float> Recording(int32_t sound_index) {
    const fs::path path = TestProgramFolder() / "lingpak" / (std::string(kRecordingOf[sound_index]) + ".wav");
    word_match::Wav wav = word_match::ReadWav16(path);
    EXPECT_FALSE(wav.samples.empty()) << path.string();
    return wav.samples;
}

// The best match of `word` within `reach` frames of `around`.
Found FindWord(const std::vector<float>& rendering, const std::vector<float>& word, size_t around, size_t reach) {
    return word_match::FindWord(rendering, word, around > reach ? around - reach : 0, around + reach);
}

size_t NextCycleBoundary(size_t frame) { return (frame + kPeriod - 1) / kPeriod * kPeriod; }

// A pack whose phrase the test chooses; its paths are the real pack's.
std::vector<SoundSegment> g_test_phrase;
int32_t g_test_parse_result = 1;
int32_t g_test_count_override = 0;  // nonzero: the count the pack reports

int32_t ZPL_CALL TestParse(const uint8_t*, const ZplLocalTime*, SoundSegment** segments, int32_t* count) {
    *segments = nullptr;
    *count = 0;
    if (!g_test_parse_result) return 0;
    auto* array = static_cast<SoundSegment*>(std::malloc((g_test_phrase.size() + 1) * sizeof(SoundSegment)));
    std::copy(g_test_phrase.begin(), g_test_phrase.end(), array);
    *segments = array;
    *count = g_test_count_override != 0 ? g_test_count_override : int32_t(g_test_phrase.size());
    return 1;
}

void ZPL_CALL TestRelease(SoundSegment* segments) { std::free(segments); }

class AnnouncerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TestProgramFolder();
        ASSERT_TRUE(BindLanguagePack(binding_, TextOfPath(folder_ / "lingpak.dat")));
        rendering_.assign(kRenderFrames, 0.0f);
        ThreadlessEngine made;
        StartThreadlessEngine(rendering_, kRate, &made);
        instance_ = made.instance;
        engine_ = made.engine;
        output_ = made.output;
        ASSERT_FALSE(HasFatalFailure());

        settings_ = std::make_unique<ConfigRecord>();
        const SpeakOrder order = {{ZPL_FIELD_HOUR, ZPL_FIELD_MINUTE, ZPL_FIELD_SECOND, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFF, 1, 0};
        settings_->speak_order = order;
        settings_->volume = 1.0f;
        clock_ = ZplLocalTime{2026, 12, 0, 13, 15, 7, 9, 0};
    }

    void TearDown() override {
        if (engine_) ORVA_CloseHandle(engine_);
        if (instance_) ORVA_CloseHandle(instance_);
        ReleaseLanguagePack(binding_);
    }

    AnnouncerContext Context(const LangPackBinding* binding, const fs::path& program_folder) {
        AnnouncerContext context;
        context.binding = binding;
        context.settings = settings_.get();
        context.instance = instance_;
        context.engine = engine_;
        context.program_folder = TextOfPath(program_folder);
        context.local_time = [this] { return clock_; };
        context.poll_wait = [this] { Wait(); };
        return context;
    }

    // One polling step of the test clock, and the cycles a real-time output
    // would have mixed by then.
    void Wait() {
        ++waits_;
        while (cycles_ * kPeriod < waits_ * kFramesPerPoll) RunCycle();
        if (on_wait_) on_wait_();
    }

    void RunCycle() {
        RunMixerCycle(engine_);
        ++cycles_;
    }

    size_t Rendered() const { return cycles_ * kPeriod; }

    // Checks that the words of `phrase` follow each other from frame
    // `first` on, each starting at the cycle after the one in which the
    // previous word ended, and returns the frame after the last word.
    size_t ExpectWordsInOrder(const std::vector<int32_t>& phrase, size_t first) {
        size_t expected = first;
        size_t previous_end = first;
        for (size_t i = 0; i < phrase.size(); ++i) {
            const std::vector<float> word = Recording(phrase[i]);
            const Found found = FindWord(rendering_, word, expected, kPeriod);
            EXPECT_EQ(found.offset, expected) << "word " << i << " (" << kRecordingOf[phrase[i]] << ")";
            EXPECT_GT(found.correlation, 0.9999) << "word " << i << " (" << kRecordingOf[phrase[i]] << ")";
            if (i > 0) {
                const size_t gap = found.offset - std::min(found.offset, previous_end);
                EXPECT_LE(gap, kFramesPerPoll + kPeriod) << "gap before word " << i;
            }
            std::printf("  word %zu %-6s at frame %6zu (%.4f s), correlation %.6f, gap %zu frames\n", i,
                        kRecordingOf[phrase[i]], found.offset, found.offset / double(kRate), found.correlation,
                        i == 0 ? size_t(0) : found.offset - std::min(found.offset, previous_end));
            previous_end = found.offset + word.size();
            expected = NextCycleBoundary(previous_end);
        }
        return previous_end;
    }

    static bool Silent(const std::vector<float>& rendering, size_t from, size_t to) {
        for (size_t i = from; i < to && i < rendering.size(); ++i) {
            if (rendering[i] != 0.0f) return false;
        }
        return true;
    }

    fs::path folder_;
    LangPackBinding binding_;
    ORVA_INSTANCE* instance_ = nullptr;
    ORVA_HANDLE engine_ = nullptr;
    ORVA_HANDLE output_ = nullptr;
    std::vector<float> rendering_;
    std::unique_ptr<ConfigRecord> settings_;
    ZplLocalTime clock_ = {};
    size_t waits_ = 0;
    size_t cycles_ = 0;
    std::function<void()> on_wait_;
};

TEST_F(AnnouncerTest, SpeaksEveryWordOfTheTimeInOrderAndNothingElse) {
    Announcer announcer(Context(&binding_, folder_));
    announcer.Start();
    announcer.Wait();
    EXPECT_FALSE(announcer.Running());
    EXPECT_EQ(announcer.CurrentInput(), nullptr);

    // 15:07:09, 24-hour, hour minute second: ten 5 hour 7 minute 9 second.
    const std::vector<int32_t> phrase = {kTen, Digit(5), kHourUnit, Digit(7), kMinuteUnit, Digit(9), kSecondUnit};
    const size_t end = ExpectWordsInOrder(phrase, 0);
    // The last word ends the announcement in the cycle that read its end.
    EXPECT_EQ(Rendered(), NextCycleBoundary(end));
    std::printf("  spoken: %zu frames (%.4f s), rendered %zu frames\n", end, end / double(kRate), Rendered());
    for (int i = 0; i < 3; ++i) RunCycle();
    EXPECT_TRUE(Silent(rendering_, end, Rendered()));
}

TEST_F(AnnouncerTest, StartAndEndFractionsPlayThatPartOfTheSound) {
    LangPackBinding test_pack = binding_;
    test_pack.parse = TestParse;
    test_pack.release = TestRelease;
    g_test_phrase = {SoundSegment{kTen, 0.5, -1.0}, SoundSegment{Digit(5), -1.0, 0.25}};
    g_test_parse_result = 1;
    g_test_count_override = 0;

    Announcer announcer(Context(&test_pack, folder_));
    announcer.Start();
    announcer.Wait();
    for (int i = 0; i < 3; ++i) RunCycle();

    const std::vector<float> ten = Recording(kTen);
    const std::vector<float> second_half(ten.begin() + ten.size() / 2, ten.end());
    const Found half = FindWord(rendering_, second_half, 0, kPeriod);
    EXPECT_LE(half.offset, 1u);
    EXPECT_GT(half.correlation, 0.9999);
    // Nothing of the first half comes before it.
    EXPECT_TRUE(Silent(rendering_, 0, half.offset));

    // The quarter starts at the next cycle and is cut at the first check
    // after the end position passed: within one cycle, since a check
    // follows every cycle here.
    const std::vector<float> five = Recording(Digit(5));
    const size_t start = NextCycleBoundary(half.offset + second_half.size());
    const size_t quarter = five.size() / 4;
    const size_t played = (quarter / kPeriod + 1) * kPeriod;
    const std::vector<float> head(five.begin(), five.begin() + played);
    EXPECT_EQ(FindWord(rendering_, head, start, kPeriod).offset, start);
    EXPECT_GT(CorrelationAt(rendering_, head, start), 0.9999);
    EXPECT_TRUE(Silent(rendering_, start + played, Rendered()));
    std::printf("  second half of %zu frames at %zu; quarter %zu of %zu frames played as %zu frames from %zu\n",
                second_half.size(), half.offset, quarter, five.size(), played, start);
}

TEST_F(AnnouncerTest, AMissingRecordingIsLeftOutAndTheRestIsSpoken) {
    // A program folder whose "lingpak" folder lacks the hour unit.
    const fs::path program = fs::temp_directory_path() / ("announcer-" + std::to_string(std::rand()) + "-" +
                                                          std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(program / "lingpak");
    for (const char* name : kRecordingOf) {
        if (std::string(name) == "hour") continue;
        fs::copy_file(folder_ / "lingpak" / (std::string(name) + ".wav"), program / "lingpak" / (std::string(name) + ".wav"),
                      fs::copy_options::overwrite_existing);
    }
    {
        Announcer announcer(Context(&binding_, program));
        announcer.Start();
        announcer.Wait();
    }
    fs::remove_all(program);

    ExpectWordsInOrder({kTen, Digit(5), Digit(7), kMinuteUnit, Digit(9), kSecondUnit}, 0);
}

TEST_F(AnnouncerTest, ASecondRequestStopsTheFirstWithinOnePollAndSpeaksTheNewTimeFromItsFirstWord) {
    Announcer announcer(Context(&binding_, folder_));
    std::atomic<bool> cut_reached{false};
    std::atomic<size_t> waits_after_stop{0};
    std::thread::id first_thread;
    size_t cut_frame = 0;
    // In the third word of the first phrase, the test's second request
    // comes while the player waits.
    const size_t cut_wait = 80;
    on_wait_ = [&] {
        if (std::this_thread::get_id() == first_thread && announcer.StopRequested()) ++waits_after_stop;
        if (waits_ != cut_wait) return;
        first_thread = std::this_thread::get_id();
        cut_frame = Rendered();
        cut_reached = true;
        while (!announcer.StopRequested()) std::this_thread::yield();
    };
    announcer.Start();
    while (!cut_reached) std::this_thread::yield();
    clock_ = ZplLocalTime{2026, 12, 0, 13, 8, 30, 0, 0};
    announcer.Start();
    announcer.Wait();

    EXPECT_EQ(waits_after_stop.load(), 0u) << "the first announcement waited again after the stop request";
    // The first phrase up to the cut: ten 5, then part of the hour unit.
    const std::vector<float> ten = Recording(kTen);
    EXPECT_EQ(FindWord(rendering_, ten, 0, kPeriod).offset, 0u);
    const size_t five_at = NextCycleBoundary(ten.size());
    const std::vector<float> five = Recording(Digit(5));
    EXPECT_EQ(FindWord(rendering_, five, five_at, kPeriod).offset, five_at);
    const size_t hour_at = NextCycleBoundary(five_at + five.size());
    ASSERT_GT(cut_frame, hour_at);
    ASSERT_LT(cut_frame, hour_at + Recording(kHourUnit).size());
    std::printf("  first phrase cut at frame %zu, in its third word (from %zu)\n", cut_frame, hour_at);

    // 8:30:00: 8 hour 3 ten minute, and the second unit of the zero seconds,
    // from the cycle after the cut.
    ExpectWordsInOrder({Digit(8), kHourUnit, Digit(3), kTen, kMinuteUnit, kSecondUnit}, cut_frame);
}

TEST_F(AnnouncerTest, StoppingDuringAWordRemovesItsInputAndEnds) {
    Announcer announcer(Context(&binding_, folder_));
    std::atomic<bool> playing{false};
    std::atomic<bool> reached{false};
    on_wait_ = [&] {
        if (waits_ != 5) return;
        playing = announcer.CurrentInput() != nullptr;
        reached = true;
        while (!announcer.StopRequested()) std::this_thread::yield();
    };
    announcer.Start();
    while (!reached) std::this_thread::yield();
    announcer.Stop();
    EXPECT_TRUE(playing);
    EXPECT_FALSE(announcer.Running());
    EXPECT_EQ(announcer.CurrentInput(), nullptr);
    uint32_t id = 0;
    // The engine holds only the output again: the next input gets slot 0.
    ORVA_HANDLE probe = nullptr;
    const float block[64] = {};
    const ORVA_CINFO format = {ORVA_SFMT_F32, 0x01000000u, kRate};
    ASSERT_EQ(ORVA_Input_CreateByStatic(instance_, block, sizeof block, &format, &probe), 1u);
    ASSERT_EQ(ORVA_Engine_AddSource(engine_, probe), 1u);
    EXPECT_EQ(ORVA_Source_GetID(probe, &id), 1u);
    EXPECT_EQ(id, 0u);
    ORVA_Engine_DeleteSource(engine_, probe);
}

TEST_F(AnnouncerTest, PhraseBuildingFailsSafely) {
    LangPackBinding test_pack = binding_;
    test_pack.parse = TestParse;
    test_pack.release = TestRelease;
    const SpeakOrder order = settings_->speak_order;
    std::vector<SoundSegment> phrase = {SoundSegment{1, 0, 0}};

    g_test_phrase = {SoundSegment{kTen, -1.0, -1.0}};
    g_test_parse_result = 0;
    EXPECT_FALSE(BuildPhrase(test_pack, order, clock_, &phrase));

    g_test_parse_result = 1;
    g_test_count_override = -3;
    EXPECT_FALSE(BuildPhrase(test_pack, order, clock_, &phrase));
    g_test_count_override = 0;

    LangPackBinding unbound = test_pack;
    unbound.live = 0;
    EXPECT_FALSE(BuildPhrase(unbound, order, clock_, &phrase));
    EXPECT_FALSE(BuildPhrase(test_pack, order, clock_, nullptr));

    ASSERT_TRUE(BuildPhrase(test_pack, order, clock_, &phrase));
    ASSERT_EQ(phrase.size(), 1u);
    EXPECT_EQ(phrase[0].sound_index, kTen);

    // A failing pack speaks nothing and ends.
    g_test_parse_result = 0;
    Announcer announcer(Context(&test_pack, folder_));
    announcer.Start();
    announcer.Wait();
    EXPECT_EQ(waits_, 0u);
    g_test_parse_result = 1;
}

TEST_F(AnnouncerTest, OpenSoundRefusesMissingFilesAndIndexes) {
    ORVA_STREAM* stream = reinterpret_cast<ORVA_STREAM*>(1);
    EXPECT_FALSE(OpenSound(instance_, binding_, 21, TextOfPath(folder_), &stream));
    EXPECT_EQ(stream, nullptr);
    EXPECT_FALSE(OpenSound(instance_, binding_, kTen, TextOfPath(folder_ / "no-such-folder"), &stream));
    EXPECT_FALSE(OpenSound(instance_, binding_, kTen, TextOfPath(folder_), nullptr));
    ASSERT_TRUE(OpenSound(instance_, binding_, kTen, TextOfPath(folder_), &stream));
    ORVA_CloseHandle(stream);
}

}  // namespace
}  // namespace horavox
