// horavox-say: speaks the time the way Horavox does, from the command line.
// It binds the language pack, starts orva with the device and decoder
// plug-ins of its own folder, and plays the announcement through the sound
// card, or renders it into a WAV file through a stream output.
#include <limits.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "announcer.h"
#include "config_record.h"
#include "engine_session.h"
#include "lingpak_binding.h"
#include "local_time.h"
#include "options.h"
#include "orva.h"
#include "text.h"
#include "wav_header.h"

namespace {

using horavox::HvString;
using horavox_say::Options;

constexpr uint32_t kFileRate = 22050;
constexpr uint16_t kFileChannels = 1;
constexpr uint16_t kFileBits = 16;
constexpr uint32_t kMono = 0x01000000u;  // one channel, the default speaker
const ORVA_WCHAR kWriteMode[] = u"wb";
constexpr int kFilePollMilliseconds = 1;  // how often a word rendered into a file is checked for its end

// Exit codes: 1 something is missing or failed, 2 a bad command line,
// 3 no sound card (the announcement can still go into a file).
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoSoundCard = 3;

int Fail(const std::string& message, int code = kExitFailed) {
    std::fprintf(stderr, "horavox-say: %s\n", message.c_str());
    return code;
}

std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t bytes = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (bytes <= 0) return ".";
    const std::string program(path, static_cast<size_t>(bytes));
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? "." : program.substr(0, slash);
}

bool Readable(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

// Loads a plug-in of the program folder as the program does.
bool LoadPlugin(ORVA_INSTANCE* instance, const std::string& path) {
    return horavox::LoadProgramPlugin(instance, horavox::TextFromUtf8(path));
}

// The clock's local time, with the time of day from the command line when
// one was given.
ZplLocalTime TimeToSay(const Options& options) {
    ZplLocalTime now = {};
    horavox::SecondsToLocalTime(horavox::SystemSecondsNow(), &now);
    if (options.time_given) {
        now.hour = static_cast<uint16_t>(options.hour);
        now.minute = static_cast<uint16_t>(options.minute);
        now.second = static_cast<uint16_t>(options.second);
        now.milliseconds = 0;
    }
    return now;
}

// Owns what the tool opened; closes the engine before the instance.
struct Session {
    horavox::LangPackBinding binding;
    ORVA_INSTANCE* instance = nullptr;
    ORVA_HANDLE engine = nullptr;
    ~Session() {
        if (engine) ORVA_CloseHandle(engine);
        if (instance) ORVA_CloseHandle(instance);
        horavox::ReleaseLanguagePack(binding);
    }
};

// The started output of the platform's playback device, or an error.
bool AttachDevice(Session& session, float* queued_seconds, std::string* error) {
    ORVA_HANDLE device = nullptr;
    ORVA_DEVICE_SETTING setting = {};
    if (!ORVA_Ins_SelectPlatformDevice(session.instance, ORVA_DIRECTION_PLAYBACK, &device, &setting)) {
        *error = "no sound card: no playback device was found (orva error " + std::to_string(ORVA_GetLastError()) +
                 "). Use --out FILE.wav to write the announcement into a file instead.";
        return false;
    }
    ORVA_HANDLE output = nullptr;
    if (!ORVA_Output_CreateByDevice(session.instance, device, &setting, 0, &output)) {
        ORVA_CloseHandle(device);
        *error = "the sound card's output could not be made (orva error " + std::to_string(ORVA_GetLastError()) +
                 "). Use --out FILE.wav instead.";
        return false;
    }
    if (!ORVA_Engine_AddSource(session.engine, output)) {
        ORVA_CloseHandle(output);
        *error = "cannot attach the sound card's output (orva error " + std::to_string(ORVA_GetLastError()) + ")";
        return false;
    }
    // The engine started the output as it was added; the device opened then.
    uint32_t status = 0;
    if (!ORVA_Source_GetStatus(output, &status) || status != ORVA_SOURCE_PLAYING) {
        *error = "the sound card could not be opened (orva error " + std::to_string(ORVA_GetLastError()) +
                 "). Use --out FILE.wav instead.";
        return false;
    }
    *queued_seconds = setting.BufferLength;
    return true;
}

// A started output that writes 16-bit mono samples after a WAV header.
bool AttachFile(Session& session, const std::string& path, std::string* error) {
    ORVA_STREAM* stream = nullptr;
    if (!ORVA_Stream_Create(session.instance, ORVA_STREAM_FILE, &stream)) {
        *error = "cannot make a file stream";
        return false;
    }
    const std::vector<unsigned char> header = horavox_say::WavHeader(kFileRate, kFileChannels, kFileBits, 0);
    uint32_t written = 0;
    if (!ORVA_Stream_Open(stream, horavox::TextFromUtf8(path).c_str(), kWriteMode) ||
        !ORVA_Stream_Write(stream, header.data(), uint32_t(header.size()), &written) || written != header.size()) {
        ORVA_CloseHandle(stream);
        *error = "cannot write " + path;
        return false;
    }
    const ORVA_CINFO format = {ORVA_SFMT_S16, kMono, float(kFileRate)};
    ORVA_HANDLE output = nullptr;
    if (!ORVA_Output_CreateByStream(session.instance, stream, &format, nullptr, 0, &output)) {
        ORVA_CloseHandle(stream);
        *error = "cannot make a file output (orva error " + std::to_string(ORVA_GetLastError()) + ")";
        return false;
    }
    if (!ORVA_Engine_AddSource(session.engine, output)) {
        ORVA_CloseHandle(output);
        *error = "cannot attach the file output (orva error " + std::to_string(ORVA_GetLastError()) + ")";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!horavox_say::ParseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "horavox-say: %s\n%s", error.c_str(), horavox_say::Usage());
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(horavox_say::Usage(), stdout);
        return 0;
    }

    const std::string folder = ProgramFolder();
    const std::string pack = folder + "/lingpak.dat";
    const std::string decoder = folder + "/pcmfeed.dll";
    const std::string device_plugin = folder + "/wavegate.dll";
    Session session;
    if (!horavox::BindLanguagePack(session.binding, horavox::TextFromUtf8(pack))) {
        return Fail("the language pack " + pack + " is missing or is no language pack");
    }
    if (!Readable(folder + "/lingpak")) return Fail("the recordings folder " + folder + "/lingpak is missing");

    session.instance = ORVA_Initialize(0);
    if (session.instance == nullptr) return Fail("the audio engine did not start");
    if (!Readable(decoder) || !LoadPlugin(session.instance, decoder)) {
        return Fail("the decoder plug-in " + decoder + " is missing or did not load");
    }
    const bool to_file = !options.out_path.empty();
    if (!to_file && (!Readable(device_plugin) || !LoadPlugin(session.instance, device_plugin))) {
        return Fail("the device plug-in " + device_plugin + " is missing or did not load. Use --out FILE.wav instead.");
    }
    // A file waits for nothing: the engine renders each word as fast as it
    // can and rests while no word plays, so the file holds the words back to
    // back. The sound card keeps the engine paced as the program runs it.
    const uint32_t engine_flags = to_file ? ORVA_ENGINE_START_OUTPUTS | ORVA_ENGINE_PARK_NO_OUTPUT |
                                                ORVA_ENGINE_PARK_NO_INPUT | ORVA_ENGINE_OFFLINE
                                          : ORVA_ENGINE_START_OUTPUTS | ORVA_ENGINE_PARK_NO_OUTPUT;
    if (!ORVA_Engine_Create(session.instance, engine_flags, &session.engine)) {
        return Fail("the mixing engine did not start");
    }

    float queued_seconds = 0.0f;
    if (to_file && !AttachFile(session, options.out_path, &error)) return Fail(error);
    if (!to_file && !AttachDevice(session, &queued_seconds, &error)) return Fail(error, kExitNoSoundCard);

    auto settings = std::make_unique<horavox::ConfigRecord>();
    settings->speak_order = options.order;
    settings->volume = options.volume;
    const ZplLocalTime time = TimeToSay(options);

    horavox::AnnouncerContext context;
    context.binding = &session.binding;
    context.settings = settings.get();
    context.instance = session.instance;
    context.engine = session.engine;
    context.program_folder = horavox::TextFromUtf8(folder);
    context.local_time = [time] { return time; };
    if (to_file) {
        // A word renders in a millisecond or two: the program's polling step
        // would be most of the time the file takes.
        context.poll_wait = [] { std::this_thread::sleep_for(std::chrono::milliseconds(kFilePollMilliseconds)); };
    }
    {
        horavox::Announcer announcer(context);
        announcer.Start();
        announcer.Wait();
    }

    if (!to_file) {
        // The device still holds the last word in its queue.
        const float seconds = queued_seconds > 0.0f && queued_seconds < 5.0f ? queued_seconds : 0.5f;
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000.0f) + 100));
    }
    // Closing the engine stops its thread and closes the output, which
    // closes the file.
    ORVA_CloseHandle(session.engine);
    session.engine = nullptr;

    if (to_file) {
        if (!horavox_say::FinishWavFile(options.out_path, kFileRate, kFileChannels, kFileBits)) {
            return Fail("cannot finish " + options.out_path);
        }
        std::printf("horavox-say: wrote %s\n", options.out_path.c_str());
    }
    return 0;
}
