#include "announcer.h"

#include <chrono>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

#include "local_time.h"

namespace horavox {

namespace {

// A segment's start or end written as -1.0 means the sound's own beginning
// or end.
constexpr double kWholeSound = -1.0;

constexpr HvChar kReadMode[] = {'r', 'b', 0};

}  // namespace

bool BuildPhrase(const LangPackBinding& binding, const SpeakOrder& order, const ZplLocalTime& time,
                 std::vector<SoundSegment>* phrase) {
    if (!binding.live || binding.parse == nullptr || binding.release == nullptr || phrase == nullptr) return false;
    SoundSegment* segments = nullptr;
    int32_t count = 0;
    const int32_t built = binding.parse(reinterpret_cast<const uint8_t*>(&order), &time, &segments, &count);
    bool copied = false;
    if (built != 0 && count >= 0 && (segments != nullptr || count == 0)) {
        try {
            phrase->assign(segments, segments + count);
            copied = true;
        } catch (const std::bad_alloc&) {
            phrase->clear();
        }
    }
    binding.release(segments);
    return copied;
}

bool OpenSound(ORVA_INSTANCE* instance, const LangPackBinding& binding, int32_t sound_index,
               const HvString& program_folder, ORVA_STREAM** stream) {
    if (stream == nullptr) return false;
    *stream = nullptr;
    if (binding.get_sound_path == nullptr) return false;
    ORVA_STREAM* file = nullptr;
    if (!ORVA_Stream_Create(instance, ORVA_STREAM_FILE, &file) || file == nullptr) return false;
    // The pack's buffer is overwritten by its next call: take a copy first.
    HvChar path[kPathChars];
    CopyText(path, kPathChars, binding.get_sound_path(program_folder.c_str(), sound_index));
    if (path[0] == 0 || !ORVA_Stream_Open(file, path, kReadMode)) {
        ORVA_CloseHandle(file);
        return false;
    }
    *stream = file;
    return true;
}

Announcer::Announcer(AnnouncerContext context) : context_(std::move(context)) {}

Announcer::~Announcer() { Stop(); }

void Announcer::Start() {
    Stop();
    stop_request_.store(0);
    // The settings window may change the order and volume while a phrase
    // plays; the announcement keeps the values it started with.
    SpeakOrder order;
    std::memset(&order, 0xFF, sizeof order);
    float volume = 1.0f;
    if (context_.settings != nullptr) {
        order = context_.settings->speak_order;
        volume = context_.settings->volume;
    }
    running_.store(1);
    try {
        thread_ = std::thread(&Announcer::Run, this, order, volume);
    } catch (const std::system_error&) {
        running_.store(0);  // no thread to be had: this announcement is not spoken
    }
}

void Announcer::Stop() {
    if (!thread_.joinable()) return;
    stop_request_.store(1);
    thread_.join();
}

void Announcer::Wait() {
    if (thread_.joinable()) thread_.join();
}

void Announcer::Run(SpeakOrder order, float volume) {
    running_.store(1);
    ZplLocalTime now = LocalTimeNow();
    if (now.weekday == 0) now.weekday = 7;  // the pack counts Sunday as 7
    ORVA_Engine_SetVolume(context_.engine, volume);

    std::vector<SoundSegment> phrase;
    if (context_.binding != nullptr && BuildPhrase(*context_.binding, order, now, &phrase)) {
        for (const SoundSegment& segment : phrase) {
            if (stop_request_.load()) break;
            PlaySegment(segment);
        }
    }
    running_.store(0);
}

void Announcer::PlaySegment(const SoundSegment& segment) {
    ORVA_STREAM* stream = nullptr;
    if (!OpenSound(context_.instance, *context_.binding, segment.sound_index, context_.program_folder, &stream)) {
        return;
    }
    ORVA_HANDLE input = nullptr;
    if (!ORVA_Input_LoadByStream(context_.instance, stream, &input)) {
        ORVA_CloseHandle(stream);  // a failed load leaves the stream to us
        return;
    }
    input_.store(input);

    // Failures here show up as the end of the input at the first poll.
    ORVA_Engine_AddSource(context_.engine, input);
    ORVA_Input_Play(input, nullptr);
    ORVA_TIME duration = {};
    const bool has_duration = ORVA_Input_GetDuration(input, &duration) != 0;
    ORVA_CINFO cinfo = {};
    ORVA_Input_GetChannelFormat(input, &cinfo);

    // Playback has begun at the beginning already. A seek there anyway
    // would replay the frames the mixer took in between, so only a segment
    // that starts later seeks.
    if (has_duration && segment.start != kWholeSound) {
        const ORVA_TIME from = {duration.unit, 0, segment.start * duration.value};
        ORVA_Input_Seek(input, &from);
    }
    const ORVA_TIME end = {duration.unit, 0,
                           segment.end == kWholeSound ? duration.value : segment.end * duration.value};
    PollUntilDone(input, cinfo, has_duration ? &end : nullptr);

    ORVA_Input_Stop(input);
    // Deleting releases the input and its stream; one that never made it
    // into the engine is ours to close.
    if (!ORVA_Engine_DeleteSource(context_.engine, input)) ORVA_CloseHandle(input);
    input_.store(nullptr);
}

void Announcer::PollUntilDone(ORVA_HANDLE input, const ORVA_CINFO& cinfo, const ORVA_TIME* end_position) {
    for (;;) {
        uint32_t at_end = 0;
        if (!ORVA_Source_IsEof(input, &at_end) || at_end != 0 || stop_request_.load()) return;
        if (end_position != nullptr) {
            ORVA_TIME now = {};
            if (ORVA_Source_GetCurTime(input, &now) && ORVA_Time_Compare(&cinfo, &now, end_position) > 0) return;
        }
        PollWait();
    }
}

ZplLocalTime Announcer::LocalTimeNow() const {
    if (context_.local_time) return context_.local_time();
    return horavox::LocalTimeNow();
}

void Announcer::PollWait() const {
    if (context_.poll_wait) {
        context_.poll_wait();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kAnnouncerPollMilliseconds));
}

}  // namespace horavox
