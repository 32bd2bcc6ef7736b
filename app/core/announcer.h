// Speaks the current time: on request a thread of its own reads the local
// time, asks the bound language pack for the phrase and plays its words one
// after another, each as an input of the engine for as long as it plays.
// One announcement thread at a time; a new request stops and joins the
// running one first.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "config_record.h"
#include "lingpak.h"
#include "lingpak_binding.h"
#include "orva.h"
#include "text.h"

namespace horavox {

// How often a playing word is checked for its end and for a stop request.
constexpr int kAnnouncerPollMilliseconds = 10;

// What the announcer uses of the program. The binding, the settings, the
// instance and the engine belong to the program and outlive the announcer;
// the program rebinds the pack only while no announcement runs.
struct AnnouncerContext {
    const LangPackBinding* binding = nullptr;
    const ConfigRecord* settings = nullptr;  // volume and speak order
    ORVA_INSTANCE* instance = nullptr;
    ORVA_HANDLE engine = nullptr;
    HvString program_folder;  // without a trailing separator
    // The local time as the system fills it (weekday 0 is Sunday). Empty:
    // the system clock.
    std::function<ZplLocalTime()> local_time;
    // Waits one polling step. Empty: sleeps kAnnouncerPollMilliseconds.
    std::function<void()> poll_wait;
};

// The phrase for `time` in `order`, copied out of the pack's array, which
// goes back to the pack at once. False when the binding is not live, the
// pack fails, or it answers with a negative count or no array.
bool BuildPhrase(const LangPackBinding& binding, const SpeakOrder& order, const ZplLocalTime& time,
                 std::vector<SoundSegment>* phrase);

// A file stream opened for reading on the recording of `sound_index`, whose
// path the pack forms from the program folder. False (and no stream) when
// the stream cannot be made or the file does not open.
bool OpenSound(ORVA_INSTANCE* instance, const LangPackBinding& binding, int32_t sound_index,
               const HvString& program_folder, ORVA_STREAM** stream);

class Announcer {
public:
    explicit Announcer(AnnouncerContext context);
    // Stops and joins a running announcement.
    ~Announcer();
    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;

    // Starts an announcement of the current time with the volume and speak
    // order the settings hold now. A running announcement is stopped and
    // joined first. Called from one thread (the program's window thread).
    void Start();

    // Asks a running announcement to stop and waits until its thread has
    // ended; its word stops within one polling step. For shutdown and for
    // rebinding the pack.
    void Stop();

    // Waits until the current announcement has ended by itself.
    void Wait();

    bool Running() const { return running_.load() != 0; }
    bool StopRequested() const { return stop_request_.load() != 0; }
    // The input of the word being played, or null.
    ORVA_HANDLE CurrentInput() const { return input_.load(); }

private:
    void Run(SpeakOrder order, float volume);
    void PlaySegment(const SoundSegment& segment);
    // Polls the playing input until its end, its end position or a stop
    // request.
    void PollUntilDone(ORVA_HANDLE input, const ORVA_CINFO& cinfo, const ORVA_TIME* end_position);
    ZplLocalTime LocalTimeNow() const;
    void PollWait() const;

    AnnouncerContext context_;
    std::thread thread_;
    std::atomic<int32_t> running_{0};
    std::atomic<int32_t> stop_request_{0};
    std::atomic<ORVA_HANDLE> input_{nullptr};
};

}  // namespace horavox
