// The whole engine's cost, as a process sees it: an engine created through
// the public interface with its own mixer thread, offline (its cycles follow
// without pause, as horavox-say --out renders), mixing 32 playing stereo S16
// 22050 Hz inputs resampled with Catmull-Rom into one 44100 Hz 7.1 F32
// stream output, while the host thread polls every input's end and position
// the way the announcer waits for its words, sleeping between the rounds.
//
// The figure is "x real time": seconds of audio the output received per
// second of CPU time of the whole process (every thread: the mixer's and the
// host's), between two marks of the same run; each orva run also tells it
// for the mixer thread alone. Each round measures the engine with its two
// threads placed five ways (--placements chooses among them):
//   one       mixer and host on the first allowed processor (as taskset -c 0);
//   one2      both on the second;
//   split     mixer on the first, host on the second;
//   split2    mixer on the second, host on the first;
//   free      wherever the system puts them.
// On a virtual machine one processor may run slower than the other for a
// while, whatever runs on it, so the cross-core cost is each placement on
// two processors against both threads on the processor its mixer ran on,
// in the same round: 1.00 when the host on another core costs nothing.
//
// With OpenAL Soft found at build time (ALC_SOFT_loopback), each round also
// renders the same 32 inputs through OpenAL Soft's loopback device, its
// cubic resampler, into 7.1 F32 at 44100 Hz on the first processor, and the
// summary prints orva's one-core figure against it, round by round. OpenAL
// Soft is a peer to compare with, and only here.
//
//   orva_engine_bench [--seconds S] [--rounds R] [--inputs N] [--poll-ms M]
//                     [--placements one,one2,split,split2,free] [--no-status]
//                     [--no-openal]
//
// --poll-ms 0 polls without sleeping between the rounds (yielding only);
// --no-status keeps the host asleep between its rounds without asking.
// Every run also prints how much of a core other programs used meanwhile
// (on a shared machine, runs beside a busy neighbour are noise), and how
// often the host found itself on another processor than the mixer and the
// mixer on the first allowed one.
#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "orva.h"

#ifdef ORVA_BENCH_OPENAL
#include "al.h"
#include "alc.h"
#include "alext.h"
#endif

namespace {

constexpr float kInputRate = 22050.0f;
constexpr float kOutputRate = 44100.0f;
constexpr uint32_t kStereo = 0x02000003u;
constexpr uint32_t kSurround71 = 0x080000FFu;
constexpr uint32_t kOutputChannels = 8;
constexpr uint32_t kCatmullRom = 2;
constexpr double kWarmUpSeconds = 0.5;  // of audio, before the first mark
constexpr long kSampleEvery = 8;        // poll rounds between two looks at where the threads run

enum class Placement { kOneCore, kFree, kSplit, kOneCoreSecond, kSplitReversed };

const char* name_of(Placement placement) {
    switch (placement) {
        case Placement::kOneCore: return "one core";
        case Placement::kFree: return "free";
        case Placement::kSplit: return "split";
        case Placement::kOneCoreSecond: return "one core 2";
        case Placement::kSplitReversed: return "split 2";
    }
    return "?";
}

struct Options {
    double seconds = 60.0;  // of audio per measured run
    int rounds = 5;
    uint32_t inputs = 32;
    int poll_ms = 1;
    std::vector<Placement> placements{Placement::kOneCore, Placement::kOneCoreSecond, Placement::kSplit,
                                      Placement::kSplitReversed, Placement::kFree};
    bool status = true;  // the host asks for every input's end and position
    bool openal = true;
};

// ---- measuring --------------------------------------------------------------------

double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Seconds all processors of the machine spent busy, from /proc/stat;
// negative when unknown.
double machine_busy_seconds() {
    std::FILE* stat = std::fopen("/proc/stat", "r");
    if (!stat) return -1;
    unsigned long long v[8] = {};
    const int got = std::fscanf(stat, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2], &v[3],
                                &v[4], &v[5], &v[6], &v[7]);
    std::fclose(stat);
    if (got < 8) return -1;
    // user, nice, system, irq, softirq, steal: all but idle and I/O wait.
    return double(v[0] + v[1] + v[2] + v[5] + v[6] + v[7]) / double(sysconf(_SC_CLK_TCK));
}

long voluntary_switches() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

// What happened between the two marks of one run.
struct Figure {
    double audio = 0;       // s of audio
    double cpu = 0;         // s of process CPU time
    double host_cpu = 0;    // s of it on the host (calling) thread
    double wall = 0;
    double elsewhere = -1;  // s of CPU other programs used; negative when unknown
    long switches = 0;      // voluntary context switches of the process
    long polls = 0;
    int samples = 0;        // where the two threads were, sampled while polling
    int apart = 0;          // samples that found them on two processors
    int mixer_on_first = 0; // samples that found the mixer on the first allowed processor
    double x() const { return cpu > 0 ? audio / cpu : 0; }
    // The same without the host thread's share: what the mixer thread cost.
    double mixer_x() const { return cpu > host_cpu ? audio / (cpu - host_cpu) : 0; }
    double other_share() const { return elsewhere >= 0 && wall > 0 ? elsewhere / wall : -1; }
};

class Marks {
public:
    Marks()
        : cpu_(process_cpu_seconds()),
          host_(thread_cpu_seconds()),
          wall_(wall_seconds()),
          busy_(machine_busy_seconds()),
          switches_(voluntary_switches()) {}

    void end(double audio, Figure* figure) const {
        figure->audio = audio;
        figure->cpu = process_cpu_seconds() - cpu_;
        figure->host_cpu = thread_cpu_seconds() - host_;
        figure->wall = wall_seconds() - wall_;
        const double busy = machine_busy_seconds();
        if (busy_ >= 0 && busy >= 0) figure->elsewhere = std::max(0.0, busy - busy_ - figure->cpu);
        figure->switches = voluntary_switches() - switches_;
    }

private:
    double cpu_;
    double host_;
    double wall_;
    double busy_;
    long switches_;
};

// ---- placing the threads ----------------------------------------------------------

std::vector<int> allowed_cpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    return cpus;
}

bool set_cpus(const std::vector<int>& cpus) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus) CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

// The mixer thread starts with the affinity of the thread that creates the
// engine: the calling thread takes the mixer's processors, creates the
// engine, then moves to the host's.
struct ThreadPlaces {
    std::vector<int> mixer;
    std::vector<int> host;
};

ThreadPlaces places_for(Placement placement, const std::vector<int>& allowed) {
    switch (placement) {
        case Placement::kOneCore: return {{allowed[0]}, {allowed[0]}};
        case Placement::kSplit: return {{allowed[0]}, {allowed[1]}};
        case Placement::kOneCoreSecond: return {{allowed[1]}, {allowed[1]}};
        case Placement::kSplitReversed: return {{allowed[1]}, {allowed[0]}};
        case Placement::kFree: break;
    }
    return {allowed, allowed};
}

// The processor a thread of this process last ran on (field 39 of its
// stat line), or -1.
int processor_of(long tid) {
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return -1;
    char line[1024];
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    if (!read) return -1;
    const char* at = std::strrchr(line, ')');  // the name may hold spaces
    for (int field = 2; at && field < 39; ++field) at = std::strchr(at + 1, ' ');
    return at ? std::atoi(at + 1) : -1;
}

// The one thread of the process besides the caller: the mixer's. 0 when
// there is not exactly one.
long other_thread() {
    const long self = long(syscall(SYS_gettid));
    long other = 0;
    int others = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks)) {
            const long tid = std::atol(entry->d_name);
            if (tid > 0 && tid != self) {
                other = tid;
                ++others;
            }
        }
        closedir(tasks);
    }
    return others == 1 ? other : 0;
}

// ---- the inputs -------------------------------------------------------------------

// One second of a different tone per input, as pump_bench mixes.
std::vector<std::vector<int16_t>> make_blocks(uint32_t inputs) {
    std::vector<std::vector<int16_t>> blocks(inputs, std::vector<int16_t>(2 * 22050));
    for (uint32_t i = 0; i < inputs; ++i)
        for (size_t s = 0; s < blocks[i].size(); ++s)
            blocks[i][s] = int16_t(8000.0 * std::sin(0.01 * double(s) * double(i + 1)));
    return blocks;
}

// ---- orva -------------------------------------------------------------------------

// A stream that takes every byte, keeps none and counts them; only the
// mixer thread writes.
struct CountingSink {
    ORVA_STREAM stream;
    std::atomic<uint64_t> bytes{0};

    static void ORVA_CALLBACK close(ORVA_HANDLE) {}
    static uint32_t ORVA_CALLBACK write(ORVA_STREAM* s, const void*, uint32_t count) {
        reinterpret_cast<CountingSink*>(s)->bytes.fetch_add(count, std::memory_order_relaxed);
        return count;
    }
    double audio_seconds() const {
        return double(bytes.load(std::memory_order_relaxed)) / (kOutputChannels * 4.0) / double(kOutputRate);
    }
};

bool failed(const char* step) {
    std::fprintf(stderr, "orva_engine_bench: %s failed (error %u)\n", step, ORVA_GetLastError());
    return false;
}

// The engine and its sources; closing the engine joins the mixer thread
// and closes what is attached.
struct OrvaSetup {
    ORVA_INSTANCE* ins = nullptr;
    ORVA_HANDLE engine = nullptr;
    std::vector<ORVA_HANDLE> inputs;
    ~OrvaSetup() {
        if (engine) ORVA_CloseHandle(engine);
        if (ins) ORVA_CloseHandle(ins);
    }
};

bool run_orva(const Options& options, const std::vector<std::vector<int16_t>>& blocks, const ThreadPlaces& places,
              Figure* figure) {
    const std::vector<int> allowed = allowed_cpus();
    OrvaSetup setup;
    CountingSink sink;
    setup.ins = ORVA_Initialize(0);
    if (!setup.ins) return failed("ORVA_Initialize");
    std::memset(&sink.stream, 0, sizeof sink.stream);
    sink.stream.Header = ORVA_HANDLE_HEADER{CountingSink::close, ORVA_KIND_STREAM | ORVA_KIND_KEPT, setup.ins};
    sink.stream.Write = CountingSink::write;

    if (!set_cpus(places.mixer)) return failed("placing the mixer thread");
    const bool created = ORVA_Engine_Create(setup.ins, ORVA_ENGINE_OFFLINE, &setup.engine) != 0;
    if (!set_cpus(places.host)) return failed("placing the host thread");
    if (!created) return failed("ORVA_Engine_Create");

    const ORVA_CINFO out_info{ORVA_SFMT_F32, kSurround71, kOutputRate};
    ORVA_HANDLE output = nullptr;
    if (!ORVA_Output_CreateByStream(setup.ins, &sink.stream, &out_info, nullptr, 0, &output))
        return failed("the output");
    if (!ORVA_Engine_AddSource(setup.engine, output)) return failed("adding the output");
    // Inputs play only into a started output; the warm-up covers the
    // cycles mixed while they are added.
    if (!ORVA_Output_Startup(output)) return failed("starting the output");
    const ORVA_CINFO in_info{ORVA_SFMT_S16, kStereo, kInputRate};
    const uint8_t forever = ORVA_LOOP_FOREVER;
    for (const auto& block : blocks) {
        ORVA_HANDLE input = nullptr;
        if (!ORVA_Input_CreateByStatic(setup.ins, block.data(), uint32_t(block.size() * 2), &in_info, &input))
            return failed("an input");
        if (!ORVA_Input_SetResampler(input, kCatmullRom)) return failed("setting the resampler");
        if (!ORVA_Engine_AddSource(setup.engine, input)) return failed("adding an input");
        if (!ORVA_Input_Play(input, &forever)) return failed("playing an input");
        setup.inputs.push_back(input);
    }

    // The host: each round asks every input for its end and its position,
    // then sleeps. Inputs that loop for ever never report their end.
    uint64_t ended = 0;
    auto poll_round = [&] {
        if (options.status) {
            for (ORVA_HANDLE input : setup.inputs) {
                uint32_t at_end = 0;
                ORVA_TIME now{};
                ORVA_Source_IsEof(input, &at_end);
                ORVA_Source_GetCurTime(input, &now);
                ended += at_end;
            }
        }
        if (options.poll_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options.poll_ms));
        else std::this_thread::yield();
    };
    while (sink.audio_seconds() < kWarmUpSeconds) poll_round();

    // Every few rounds the host notes where it and the mixer last ran.
    const long mixer_tid = other_thread();
    const int first_cpu = allowed.front();
    const double audio0 = sink.audio_seconds();
    const Marks marks;
    long polls = 0;
    while (sink.audio_seconds() - audio0 < options.seconds) {
        poll_round();
        if (mixer_tid && ++polls % kSampleEvery == 0) {
            const int mixer_cpu = processor_of(mixer_tid);
            const int host_cpu = sched_getcpu();
            if (mixer_cpu >= 0 && host_cpu >= 0) {
                ++figure->samples;
                figure->apart += mixer_cpu != host_cpu;
                figure->mixer_on_first += mixer_cpu == first_cpu;
            }
        }
    }
    marks.end(sink.audio_seconds() - audio0, figure);
    figure->polls = polls;
    set_cpus(allowed);
    if (ended) {
        std::fprintf(stderr, "orva_engine_bench: a looping input reported its end %llu times\n",
                     static_cast<unsigned long long>(ended));
        return false;
    }
    return true;
}

// ---- OpenAL Soft ------------------------------------------------------------------

#ifdef ORVA_BENCH_OPENAL
// The loopback device renders on the calling thread, in the periods orva's
// memory outputs mix (a quarter of 0.1 s).
bool run_openal(const Options& options, const std::vector<std::vector<int16_t>>& blocks, Figure* figure) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto open_loopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open_loopback || !render) return false;
    ALCdevice* device = open_loopback(nullptr);
    if (!device) return false;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_7POINT1_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,     ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,            ALCint(kOutputRate),
                                 ALC_STEREO_SOURCES,       ALCint(blocks.size()),
                                 ALC_MONO_SOURCES,         0,
                                 ALC_HRTF_SOFT,            ALC_FALSE,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    // The cubic resampler, found by its name.
    ALint resampler = -1;
    if (alIsExtensionPresent("AL_SOFT_source_resampler")) {
        auto resampler_name = reinterpret_cast<LPALGETSTRINGISOFT>(alGetProcAddress("alGetStringiSOFT"));
        const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
        for (ALint i = 0; resampler_name && i < count; ++i) {
            const ALchar* name = resampler_name(AL_RESAMPLER_NAME_SOFT, i);
            if (name && std::strstr(name, "ubic")) resampler = i;
        }
    }
    bool ok = resampler >= 0;
    std::vector<ALuint> buffers(blocks.size());
    std::vector<ALuint> sources(blocks.size());
    alGenBuffers(ALsizei(buffers.size()), buffers.data());
    alGenSources(ALsizei(sources.size()), sources.data());
    for (size_t i = 0; ok && i < blocks.size(); ++i) {
        alBufferData(buffers[i], AL_FORMAT_STEREO16, blocks[i].data(), ALsizei(blocks[i].size() * 2),
                     ALsizei(kInputRate));
        alSourcei(sources[i], AL_BUFFER, ALint(buffers[i]));
        alSourcei(sources[i], AL_LOOPING, AL_TRUE);
        alSourcei(sources[i], AL_SOURCE_RESAMPLER_SOFT, resampler);
    }
    ok = ok && alGetError() == AL_NO_ERROR;
    if (ok) alSourcePlayv(ALsizei(sources.size()), sources.data());

    const ALCsizei period = ALCsizei(kOutputRate * 0.1f * 0.25f);
    std::vector<float> area(size_t(period) * kOutputChannels);
    const uint64_t warm_up = uint64_t(kWarmUpSeconds * kOutputRate / double(period)) + 1;
    const uint64_t periods = uint64_t(std::ceil(options.seconds * kOutputRate / double(period)));
    for (uint64_t i = 0; ok && i < warm_up; ++i) render(device, area.data(), period);
    const Marks marks;
    for (uint64_t i = 0; ok && i < periods; ++i) render(device, area.data(), period);
    marks.end(double(periods) * double(period) / double(kOutputRate), figure);

    ALint state = 0;
    alGetSourcei(sources[0], AL_SOURCE_STATE, &state);
    ok = ok && state == AL_PLAYING;
    alSourceStopv(ALsizei(sources.size()), sources.data());
    alDeleteSources(ALsizei(sources.size()), sources.data());
    alDeleteBuffers(ALsizei(buffers.size()), buffers.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return ok;
}
#endif

// ---- the report -------------------------------------------------------------------

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void print_run(const char* what, const Figure& f) {
    std::printf("  %-10s %7.1fx real time", what, f.x());
    if (f.polls) std::printf(" (mixer thread alone %.1fx)", f.mixer_x());
    std::printf("  cpu %.2f s (host %.3f s), wall %.2f s, %ld voluntary switches, %ld polls, "
                "other programs %.0f%% of a core",
                f.cpu, f.host_cpu, f.wall, f.switches, f.polls, 100.0 * f.other_share());
    if (f.samples)
        std::printf("; threads apart %.0f%%, mixer on the first processor %.0f%%", 100.0 * f.apart / f.samples,
                    100.0 * f.mixer_on_first / f.samples);
    std::printf("\n");
}

struct Series {
    Placement placement;
    const char* what;
    std::vector<Figure> runs;  // one a round
};

std::vector<double> xs_of(const Series& s) {
    std::vector<double> values;
    for (const Figure& f : s.runs) values.push_back(f.x());
    return values;
}

std::vector<double> others_of(const Series& s) {
    std::vector<double> values;
    for (const Figure& f : s.runs) values.push_back(f.other_share());
    return values;
}

std::vector<const Series*> all_of(const std::vector<Series>& series, const Series* extra) {
    std::vector<const Series*> list;
    for (const Series& s : series) list.push_back(&s);
    if (extra) list.push_back(extra);
    return list;
}

const Series* find(const std::vector<Series>& series, Placement placement) {
    for (const Series& s : series)
        if (s.placement == placement) return &s;
    return nullptr;
}

bool parse_placements(const std::string& list, std::vector<Placement>* out) {
    out->clear();
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string item = list.substr(start, comma - start);
        if (item == "one") out->push_back(Placement::kOneCore);
        else if (item == "free") out->push_back(Placement::kFree);
        else if (item == "split") out->push_back(Placement::kSplit);
        else if (item == "one2") out->push_back(Placement::kOneCoreSecond);
        else if (item == "split2") out->push_back(Placement::kSplitReversed);
        else return false;
        start = comma + 1;
    }
    return !out->empty();
}

int usage() {
    std::fprintf(stderr,
                 "usage: orva_engine_bench [--seconds S] [--rounds R] [--inputs N] [--poll-ms M]\n"
                 "                         [--placements one,one2,split,split2,free] [--no-status] [--no-openal]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--seconds" && has_value) options.seconds = std::atof(argv[++i]);
        else if (arg == "--rounds" && has_value) options.rounds = std::atoi(argv[++i]);
        else if (arg == "--inputs" && has_value) options.inputs = uint32_t(std::atoi(argv[++i]));
        else if (arg == "--poll-ms" && has_value) options.poll_ms = std::atoi(argv[++i]);
        else if (arg == "--placements" && has_value) {
            if (!parse_placements(argv[++i], &options.placements)) return usage();
        } else if (arg == "--no-status") options.status = false;
        else if (arg == "--no-openal") options.openal = false;
        else return usage();
    }
    if (!(options.seconds > 0) || options.inputs == 0 || options.inputs > 32 || options.rounds < 1) return usage();
    const std::vector<int> allowed = allowed_cpus();
    if (allowed.empty()) return usage();
    if (allowed.size() < 2) {
        // One processor allowed (taskset -c N): every placement is that one.
        options.placements = {Placement::kOneCore};
    }

    const auto blocks = make_blocks(options.inputs);
    std::printf("%u inputs, stereo S16 %.0f Hz, Catmull-Rom, into 7.1 F32 %.0f Hz; %.0f s of audio a run; "
                "the host polls %s every %d ms; %zu processors allowed\n",
                options.inputs, double(kInputRate), double(kOutputRate), options.seconds,
                options.status ? "end and position" : "nothing", options.poll_ms, allowed.size());

    std::vector<Series> series;
    for (Placement placement : options.placements) series.push_back(Series{placement, name_of(placement), {}});
    Series openal{Placement::kOneCore, "openal", {}};
    bool with_openal = false;
#ifdef ORVA_BENCH_OPENAL
    with_openal = options.openal;
#endif
    for (int round = 0; round < options.rounds; ++round) {
        std::printf("round %d\n", round + 1);
        for (Series& s : series) {
            Figure figure;
            if (!run_orva(options, blocks, places_for(s.placement, allowed), &figure)) return 1;
            print_run(s.what, figure);
            s.runs.push_back(figure);
        }
#ifdef ORVA_BENCH_OPENAL
        if (with_openal) {
            // On the first processor, as the one-core runs of orva.
            Figure figure;
            set_cpus({allowed[0]});
            const bool rendered = run_openal(options, blocks, &figure);
            set_cpus(allowed);
            if (!rendered) {
                std::fprintf(stderr, "orva_engine_bench: OpenAL Soft's loopback rendering failed\n");
                return 1;
            }
            print_run(openal.what, figure);
            openal.runs.push_back(figure);
        }
#endif
    }

    std::printf("medians of %d rounds: x real time (other programs' share of a core)\n", options.rounds);
    for (const Series* s : all_of(series, with_openal ? &openal : nullptr))
        std::printf("  %-10s %7.1fx  (%.0f%%)\n", s->what, median(xs_of(*s)), 100.0 * median(others_of(*s)));

    // A placement on two processors against both threads on the processor
    // its mixer ran on, round by round: a virtual machine's processors may
    // run at different speeds for a while, whatever runs on them.
    const Series* one = find(series, Placement::kOneCore);
    const Series* one2 = find(series, Placement::kOneCoreSecond);
    std::printf("cross-core cost: median of the rounds' ratios to both threads on the mixer's processor "
                "(1.00: none)\n");
    for (const Series& s : series) {
        std::vector<double> ratios;
        for (int round = 0; round < options.rounds; ++round) {
            const Figure& f = s.runs[size_t(round)];
            const bool mixer_first = s.placement == Placement::kOneCore || s.placement == Placement::kSplit ||
                                     (s.placement == Placement::kFree && 2 * f.mixer_on_first >= f.samples);
            const Series* reference = mixer_first ? one : one2;
            if (!reference || reference == &s || !f.samples) continue;
            const double base = reference->runs[size_t(round)].x();
            if (base > 0) ratios.push_back(f.x() / base);
        }
        if (!ratios.empty()) std::printf("  %-10s %.2f  (%zu rounds)\n", s.what, median(ratios), ratios.size());
    }
    if (with_openal && one) {
        std::vector<double> ratios;
        for (int round = 0; round < options.rounds; ++round) {
            const double peer = openal.runs[size_t(round)].x();
            if (peer > 0) ratios.push_back(one->runs[size_t(round)].x() / peer);
        }
        std::printf("orva / OpenAL Soft, both on the first processor: %.2f (median of the rounds' ratios)\n",
                    median(ratios));
    }
    std::fflush(stdout);
    return 0;
}
