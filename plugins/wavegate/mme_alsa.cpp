// A WinMME-compatible layer over ALSA's "default" PCM: the part of the wave
// interface wavegate uses (one device besides WAVE_MAPPER, CALLBACK_EVENT,
// prepared headers completed in order with WHDR_DONE).
//
// Each open device has a worker thread that moves the queued buffers through
// the PCM one after the other, so the caller never blocks in ALSA. Only the
// worker touches the PCM while it runs; reset and close first wait until it
// is idle.
#include "mme.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

namespace wavegate {
namespace {

const char kPcmName[] = "default";
const char16_t kDeviceName[] = u"ALSA default";
const snd_pcm_uframes_t kChunkFrames = 1024;      // frames per ALSA call: bounds how long a reset waits
const unsigned kLatencyMicroseconds = 100000;
const DWORD kWaveFormatQuery = 0x00000001u;       // WAVE_FORMAT_QUERY: check the format, open nothing

const GUID kSubtypePcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const GUID kSubtypeFloat = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

bool same_guid(const GUID& a, const GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::equal(a.Data4, a.Data4 + 8, b.Data4);
}

void quiet_alsa_errors(const char*, int, const char*, int, const char*, ...) {}

void silence_alsa() {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(quiet_alsa_errors); });
}

// ---- events: auto-reset, as CreateEventW(nullptr, FALSE, FALSE, nullptr) ----

struct Event {
    std::mutex mutex;
    std::condition_variable changed;
    bool signalled = false;

    void signal() {
        std::lock_guard<std::mutex> lock(mutex);
        signalled = true;
        changed.notify_all();
    }
};

HANDLE create_event() { return new (std::nothrow) Event; }

DWORD wait_event(HANDLE handle, DWORD milliseconds) {
    Event* event = static_cast<Event*>(handle);
    if (!event) return WAIT_TIMEOUT;
    std::unique_lock<std::mutex> lock(event->mutex);
    auto is_set = [event] { return event->signalled; };
    if (milliseconds == INFINITE) {
        event->changed.wait(lock, is_set);
    } else if (!event->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), is_set)) {
        return WAIT_TIMEOUT;
    }
    event->signalled = false;
    return WAIT_OBJECT_0;
}

void close_event(HANDLE handle) { delete static_cast<Event*>(handle); }

void sleep_ms(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// ---- devices ----

bool device_exists(snd_pcm_stream_t stream) {
    silence_alsa();
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, kPcmName, stream, SND_PCM_NONBLOCK) < 0) return false;
    snd_pcm_close(pcm);
    return true;
}

bool valid_id(UINT_PTR id, snd_pcm_stream_t stream) {
    return (id == WAVE_MAPPER || id == 0) && device_exists(stream);
}

template <typename Caps>
void fill_caps(Caps* caps, UINT size) {
    Caps full = {};
    std::copy(kDeviceName, kDeviceName + sizeof kDeviceName / sizeof kDeviceName[0], full.szPname);
    full.dwFormats = 0x000FFFFFu;   // every rate and width up to 96 kHz: the plug layer converts
    full.wChannels = 2;
    std::memcpy(caps, &full, std::min<size_t>(size, sizeof full));
}

// The ALSA sample format of a WinMME format, or SND_PCM_FORMAT_UNKNOWN.
snd_pcm_format_t alsa_format(const WAVEFORMATEX& format) {
    bool is_float = false;
    if (format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT) {
        is_float = true;
    } else if (format.wFormatTag == WAVE_FORMAT_EXTENSIBLE) {
        if (format.cbSize < 22) return SND_PCM_FORMAT_UNKNOWN;
        const auto& extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format);
        GUID sub = extensible.SubFormat;
        if (same_guid(sub, kSubtypeFloat)) is_float = true;
        else if (!same_guid(sub, kSubtypePcm)) return SND_PCM_FORMAT_UNKNOWN;
    } else if (format.wFormatTag != WAVE_FORMAT_PCM) {
        return SND_PCM_FORMAT_UNKNOWN;
    }
    if (format.nChannels == 0 || format.nSamplesPerSec == 0 ||
        format.nBlockAlign != format.nChannels * (format.wBitsPerSample / 8))
        return SND_PCM_FORMAT_UNKNOWN;
    if (is_float) {
        if (format.wBitsPerSample == 32) return SND_PCM_FORMAT_FLOAT_LE;
        if (format.wBitsPerSample == 64) return SND_PCM_FORMAT_FLOAT64_LE;
        return SND_PCM_FORMAT_UNKNOWN;
    }
    switch (format.wBitsPerSample) {
        case 8: return SND_PCM_FORMAT_U8;
        case 16: return SND_PCM_FORMAT_S16_LE;
        case 24: return SND_PCM_FORMAT_S24_3LE;
        case 32: return SND_PCM_FORMAT_S32_LE;   // valid bits sit at the top, as WinMME has them
        default: return SND_PCM_FORMAT_UNKNOWN;
    }
}

// One open wave device, playback or capture.
struct Wave {
    snd_pcm_t* pcm = nullptr;
    snd_pcm_stream_t stream = SND_PCM_STREAM_PLAYBACK;
    DWORD frame_bytes = 0;
    Event* event = nullptr;                // CALLBACK_EVENT target, or null

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<WAVEHDR*> queue;            // front: the buffer the worker moves
    bool busy = false;                     // the worker is inside ALSA with queue.front()
    bool holding = false;                  // reset in progress: the worker leaves the PCM alone
    bool started = false;                  // capture only: waveInStart given
    bool lost = false;                     // the PCM stopped moving frames: later buffers stay queued
    bool quitting = false;
    std::thread worker;

    bool playback() const { return stream == SND_PCM_STREAM_PLAYBACK; }

    bool may_work() const {
        return !holding && !lost && !queue.empty() && (playback() || started);
    }

    void complete_front() {   // mutex held
        WAVEHDR* header = queue.front();
        queue.pop_front();
        // The device polls WHDR_DONE without this mutex (as it does with
        // winmm, which sets the flag from its own thread): publish the flag
        // and the recorded bytes with a release store.
        __atomic_store_n(&header->dwFlags, (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE, __ATOMIC_RELEASE);
        if (event) event->signal();
    }

    // Moves one buffer through the PCM, or as much of it as goes before a
    // reset, a stop or a lost device cuts it short.
    void move(WAVEHDR* header) {
        char* data = header->lpData;
        DWORD total = header->dwBufferLength / frame_bytes;
        DWORD done = 0;
        while (done < total) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (holding || quitting || (!playback() && !started)) break;
            }
            snd_pcm_uframes_t frames = std::min<snd_pcm_uframes_t>(total - done, kChunkFrames);
            char* at = data + size_t(done) * frame_bytes;
            snd_pcm_sframes_t moved = playback() ? snd_pcm_writei(pcm, at, frames) : snd_pcm_readi(pcm, at, frames);
            if (moved < 0 && snd_pcm_recover(pcm, int(moved), 1) == 0) continue;
            if (moved <= 0) {
                // The device is gone: this buffer ends with what it got, and
                // the rest wait for a reset as on a stalled card, so that
                // nobody spins on buffers that come back at once.
                std::lock_guard<std::mutex> lock(mutex);
                lost = true;
                break;
            }
            done += DWORD(moved);
        }
        if (!playback()) header->dwBytesRecorded = done * frame_bytes;
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return quitting || may_work(); });
            if (quitting) return;
            WAVEHDR* header = queue.front();
            busy = true;
            lock.unlock();
            move(header);
            lock.lock();
            busy = false;
            if (!queue.empty() && queue.front() == header) complete_front();
            changed.notify_all();
        }
    }

    // Returns every queued buffer as done and empties the PCM. When nothing
    // is queued any more, the audio already handed to ALSA is let out
    // (drain): that is what a caller waiting for WHDR_DONE before the reset
    // expects to hear.
    void reset() {
        std::unique_lock<std::mutex> lock(mutex);
        holding = true;
        changed.wait(lock, [this] { return !busy; });
        bool nothing_queued = queue.empty();
        while (!queue.empty()) complete_front();
        if (playback() && nothing_queued) snd_pcm_drain(pcm);
        else snd_pcm_drop(pcm);
        snd_pcm_prepare(pcm);
        if (!playback()) started = false;
        holding = false;
        changed.notify_all();
    }
};

Wave* wave_of(void* handle) { return static_cast<Wave*>(handle); }

MMRESULT open_wave(void** out, UINT id, LPCWAVEFORMATEX format, DWORD_PTR callback, DWORD flags,
                   snd_pcm_stream_t stream) {
    if (!format) return MMSYSERR_INVALPARAM;
    if (id != WAVE_MAPPER && id != 0) return MMSYSERR_BADDEVICEID;
    DWORD callback_type = flags & CALLBACK_TYPEMASK;
    if (callback_type != CALLBACK_NULL && callback_type != CALLBACK_EVENT) return MMSYSERR_INVALFLAG;
    snd_pcm_format_t alsa = alsa_format(*format);
    if (alsa == SND_PCM_FORMAT_UNKNOWN) return WAVERR_BADFORMAT;
    if (flags & kWaveFormatQuery) return valid_id(id, stream) ? MMSYSERR_NOERROR : MMSYSERR_BADDEVICEID;
    if (!out) return MMSYSERR_INVALPARAM;

    silence_alsa();
    Wave* wave = new (std::nothrow) Wave;
    if (!wave) return MMSYSERR_NOMEM;
    wave->stream = stream;
    wave->frame_bytes = format->nBlockAlign;
    wave->event = callback_type == CALLBACK_EVENT ? static_cast<Event*>(reinterpret_cast<HANDLE>(callback)) : nullptr;
    int opened = snd_pcm_open(&wave->pcm, kPcmName, stream, 0);
    if (opened < 0) {
        delete wave;
        return opened == -EBUSY ? MMSYSERR_ALLOCATED : MMSYSERR_BADDEVICEID;
    }
    if (snd_pcm_set_params(wave->pcm, alsa, SND_PCM_ACCESS_RW_INTERLEAVED, format->nChannels,
                           format->nSamplesPerSec, 1, kLatencyMicroseconds) < 0) {
        snd_pcm_close(wave->pcm);
        delete wave;
        return WAVERR_BADFORMAT;
    }
    try {
        wave->worker = std::thread(&Wave::run, wave);
    } catch (...) {
        snd_pcm_close(wave->pcm);
        delete wave;
        return MMSYSERR_NOMEM;
    }
    *out = wave;
    return MMSYSERR_NOERROR;
}

MMRESULT prepare(void* handle, LPWAVEHDR header, UINT size) {
    if (!handle) return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> lock(wave_of(handle)->mutex);
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT unprepare(void* handle, LPWAVEHDR header, UINT size) {
    if (!handle) return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> lock(wave_of(handle)->mutex);
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT enqueue(void* handle, LPWAVEHDR header, UINT size) {
    if (!handle) return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    Wave* wave = wave_of(handle);
    std::lock_guard<std::mutex> lock(wave->mutex);
    if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    header->dwBytesRecorded = 0;
    wave->queue.push_back(header);
    wave->changed.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT reset(void* handle) {
    if (!handle) return MMSYSERR_INVALHANDLE;
    wave_of(handle)->reset();
    return MMSYSERR_NOERROR;
}

MMRESULT close_wave(void* handle) {
    Wave* wave = wave_of(handle);
    if (!wave) return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> lock(wave->mutex);
        if (!wave->queue.empty()) return WAVERR_STILLPLAYING;
        wave->quitting = true;
        wave->changed.notify_all();
    }
    wave->worker.join();
    if (wave->playback()) snd_pcm_drain(wave->pcm);
    snd_pcm_close(wave->pcm);
    delete wave;
    return MMSYSERR_NOERROR;
}

MMRESULT set_started(void* handle, bool started) {
    if (!handle) return MMSYSERR_INVALHANDLE;
    Wave* wave = wave_of(handle);
    std::unique_lock<std::mutex> lock(wave->mutex);
    wave->started = started;
    wave->changed.notify_all();
    if (!started) wave->changed.wait(lock, [wave] { return !wave->busy; });
    return MMSYSERR_NOERROR;
}

// ---- the table's entries ----

UINT out_count() { return device_exists(SND_PCM_STREAM_PLAYBACK) ? 1 : 0; }
UINT in_count() { return device_exists(SND_PCM_STREAM_CAPTURE) ? 1 : 0; }

MMRESULT out_caps(UINT_PTR id, LPWAVEOUTCAPSW caps, UINT size) {
    if (!caps) return MMSYSERR_INVALPARAM;
    if (!valid_id(id, SND_PCM_STREAM_PLAYBACK)) return MMSYSERR_BADDEVICEID;
    fill_caps(caps, size);
    return MMSYSERR_NOERROR;
}

MMRESULT in_caps(UINT_PTR id, LPWAVEINCAPSW caps, UINT size) {
    if (!caps) return MMSYSERR_INVALPARAM;
    if (!valid_id(id, SND_PCM_STREAM_CAPTURE)) return MMSYSERR_BADDEVICEID;
    fill_caps(caps, size);
    return MMSYSERR_NOERROR;
}

MMRESULT out_open(LPHWAVEOUT out, UINT id, LPCWAVEFORMATEX format, DWORD_PTR callback, DWORD_PTR, DWORD flags) {
    return open_wave(reinterpret_cast<void**>(out), id, format, callback, flags, SND_PCM_STREAM_PLAYBACK);
}
MMRESULT in_open(LPHWAVEIN in, UINT id, LPCWAVEFORMATEX format, DWORD_PTR callback, DWORD_PTR, DWORD flags) {
    return open_wave(reinterpret_cast<void**>(in), id, format, callback, flags, SND_PCM_STREAM_CAPTURE);
}

MMRESULT out_prepare(HWAVEOUT out, LPWAVEHDR header, UINT size) { return prepare(out, header, size); }
MMRESULT out_write(HWAVEOUT out, LPWAVEHDR header, UINT size) { return enqueue(out, header, size); }
MMRESULT out_unprepare(HWAVEOUT out, LPWAVEHDR header, UINT size) { return unprepare(out, header, size); }
MMRESULT out_reset(HWAVEOUT out) { return reset(out); }
MMRESULT out_close(HWAVEOUT out) { return close_wave(out); }

MMRESULT in_prepare(HWAVEIN in, LPWAVEHDR header, UINT size) { return prepare(in, header, size); }
MMRESULT in_add(HWAVEIN in, LPWAVEHDR header, UINT size) { return enqueue(in, header, size); }
MMRESULT in_start(HWAVEIN in) { return set_started(in, true); }
MMRESULT in_stop(HWAVEIN in) { return set_started(in, false); }
MMRESULT in_reset(HWAVEIN in) { return reset(in); }
MMRESULT in_unprepare(HWAVEIN in, LPWAVEHDR header, UINT size) { return unprepare(in, header, size); }
MMRESULT in_close(HWAVEIN in) { return close_wave(in); }

// ALSA has no kernel-streaming drivers to ask.
MMRESULT out_message(HWAVEOUT, UINT, DWORD_PTR, DWORD_PTR) { return MMSYSERR_NOTSUPPORTED; }
MMRESULT in_message(HWAVEIN, UINT, DWORD_PTR, DWORD_PTR) { return MMSYSERR_NOTSUPPORTED; }
HANDLE open_driver(const WCHAR*) { return INVALID_HANDLE_VALUE; }
DWORD device_io_control(HANDLE, DWORD, void*, DWORD, void*, DWORD, DWORD*) { return 1; }   // ERROR_INVALID_FUNCTION
void close_driver(HANDLE) {}

const MmeApi kAlsa = {
    out_count, out_caps, out_open, out_prepare, out_write, out_unprepare, out_reset, out_close,
    in_count, in_caps, in_open, in_prepare, in_add, in_start, in_stop, in_reset, in_unprepare, in_close,
    create_event, wait_event, close_event, sleep_ms,
    out_message, in_message, open_driver, device_io_control, close_driver,
};

}  // namespace

const MmeApi& platform_mme() { return kAlsa; }

}  // namespace wavegate
