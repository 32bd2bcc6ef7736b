/*
 * Drives a WinMME wave device, output or input, through a ring of WAVEHDR buffers behind the ORVA
 * device interface, with every WinMME call going through an MmeApi table. Startup turns a setting
 * into a WAVEFORMATEXTENSIBLE and buffer sizes, creates an event, opens the device with that event
 * as callback and allocates, prepares and queues the whole ring. Process runs on the mixer thread:
 * it copies frames into or out of the current header, waits on the event while WinMME still owns
 * it, hands full buffers back and advances the frame time. Terminate, from the host thread, sets
 * the shared stop words, for playback may let the queue drain, and releases every buffer, the
 * device and the event. create_wave_device fills the operation table; closing an open object
 * terminates it immediately before freeing it.
 */
#include "wave_device.h"

#include <cmath>
#include <cstring>

namespace wavegate {
namespace {

// The ring's total length in seconds is clamped to this range before it is split over the ring
// buffers.
const float kMinBufferSeconds = 0.01f;
const float kMaxBufferSeconds = 1.0f;
// At 0.1 s over four buffers, one look waits 25 ms × 5 = 125 ms on the event.
const uint32_t kLooksPerBuffer = 5;          // Process waits 5 buffer durations per look
const uint32_t kDrainLooks = 20;             // Terminate(0) gives a stuck device five ring lengths
// Upper bound on one buffer's bytes, checked in double so that frames × frame_bytes cannot wrap
// before it is stored as uint32_t.
const uint32_t kMaxBufferBytes = 0x40000000u;

const GUID kSubtypePcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const GUID kSubtypeFloat = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// stop and stop_mode are the words a Process on the mixer thread and a
// Terminate on the host thread share.
uint32_t load(const uint32_t& word) { return __atomic_load_n(&word, __ATOMIC_ACQUIRE); }
// The release store pairs with the acquire load above, so a Process on another thread sees
// Terminate's words.
void store(uint32_t& word, uint32_t value) { __atomic_store_n(&word, value, __ATOMIC_RELEASE); }

WaveDevice* device_of(ORVA_HANDLE handle) { return static_cast<WaveDevice*>(handle); }
// The owning instance supplies allocation, last error and time arithmetic for every device call.
ORVA_INSTANCE* instance_of(const WaveDevice* device) { return device->ops.Header.Header.Owner; }

void set_last_error(const WaveDevice* device, uint32_t code) { instance_of(device)->SetLastError(code); }

bool playback(const WaveDevice* device) { return device->direction == ORVA_DIRECTION_PLAYBACK; }

// Called on creation, Startup and Terminate, so GetCurTime reads zero frames while the device is
// closed.
void reset_time(WaveDevice* device) {
    device->time.unit = ORVA_TIME_FRAMES;
    device->time.value = 0.0;
}

// ---- WinMME calls by direction ----

MMRESULT prepare(WaveDevice* d, WAVEHDR* h) {
    // Chooses waveOut or waveIn by the direction stored in Startup.
    return playback(d) ? d->mme->waveOutPrepareHeader(d->out, h, sizeof *h) : d->mme->waveInPrepareHeader(d->in, h, sizeof *h);
}
MMRESULT unprepare(WaveDevice* d, WAVEHDR* h) {
    return playback(d) ? d->mme->waveOutUnprepareHeader(d->out, h, sizeof *h) : d->mme->waveInUnprepareHeader(d->in, h, sizeof *h);
}
MMRESULT queue(WaveDevice* d, WAVEHDR* h) {
    return playback(d) ? d->mme->waveOutWrite(d->out, h, sizeof *h) : d->mme->waveInAddBuffer(d->in, h, sizeof *h);
}

// Takes back every buffer WinMME still holds, unprepares and frees all of
// them and closes the device and the event.
void release_all(WaveDevice* d) {
    if (playback(d)) {
        // Reset hands back every queued buffer so that all of them can be unprepared; for capture,
        // recording is stopped first.
        d->mme->waveOutReset(d->out);
    } else {
        d->mme->waveInStop(d->in);
        d->mme->waveInReset(d->in);
    }
    ORVA_INSTANCE* instance = instance_of(d);
    for (WAVEHDR& header : d->headers) {
        // Headers never prepared or allocated are skipped; zeroing each one afterwards leaves the
        // ring empty for the next Startup.
        if (header.dwFlags & (WHDR_DONE | WHDR_PREPARED)) unprepare(d, &header);
        if (header.lpData) instance->Free(header.lpData);
        std::memset(&header, 0, sizeof header);
    }
    if (playback(d)) d->mme->waveOutClose(d->out);
    else d->mme->waveInClose(d->in);
    d->out = nullptr;
    d->in = nullptr;
    // The event goes last, after the device that signals it is closed.
    d->mme->closeEvent(d->event);
    d->event = nullptr;
}

// WinMME sets WHDR_DONE from its own thread.
bool is_done(const WAVEHDR* h) { return (__atomic_load_n(&h->dwFlags, __ATOMIC_ACQUIRE) & WHDR_DONE) != 0; }

// True once WinMME holds no buffer; the drain in terminate loops on it.
bool all_done(const WaveDevice* d) {
    for (const WAVEHDR& header : d->headers)
        if (!is_done(&header)) return false;
    return true;
}

void advance_ring(WaveDevice* d) {
    // Next header index, wrapping to 0 after the last; with four headers, headers[3] is followed
    // by headers[0].
    uint32_t next = uint32_t(d->current - d->headers + 1) % kRingBuffers;
    d->current = &d->headers[next];
    d->frames_in_current = 0;
    ++d->buffers_handed;
}

DWORD look_milliseconds(const WaveDevice* d) {
    // Buffer duration in milliseconds times the looks per buffer: 0.025 s gives 125 ms.
    return DWORD(double(d->buffer_seconds) * 1000.0 * kLooksPerBuffer);
}

// The wave format and ring sizes of a setting; false when the channel info
// cannot describe a wave stream (no channels, no bytes, no usable rate, or
// buffers too large to address).
bool plan(WaveDevice* d, const ORVA_DEVICE_SETTING* setting, WAVEFORMATEXTENSIBLE* format) {
    const ORVA_CINFO& cinfo = setting->CInfo;
    uint32_t channels = ORVA_CHANNEL_COUNT(cinfo.mode);
    uint32_t sample_bytes = ORVA_SFMT_BYTES(cinfo.sfmt);
    // Negated comparisons make a NaN rate fail; the upper bound keeps the later DWORD conversion
    // in range.
    if (channels == 0 || sample_bytes == 0 || !(cinfo.rate >= 1.0f) || !(cinfo.rate < 4294967296.0f)) return false;

    float length = setting->BufferLength;
    // A NaN length fails the comparison and so is clamped to the maximum too.
    if (!(length <= kMaxBufferSeconds)) length = kMaxBufferSeconds;   // also a length that is not a number
    if (length < kMinBufferSeconds) length = kMinBufferSeconds;
    float seconds = length / kRingBuffers;
    // Floors to whole frames: 0.1 s gives 0.025 s × 44100 = 1102.5, so 1102; 0.01 s at 100 Hz
    // gives 0.25, so 0 and the setting is refused below.
    double frames = std::floor(double(seconds) * double(cinfo.rate));
    uint32_t frame_bytes = sample_bytes * channels;
    if (frames < 1.0 || frames * frame_bytes > kMaxBufferBytes) return false;

    std::memset(format, 0, sizeof *format);
    format->Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    format->Format.nChannels = WORD(channels);
    // A fractional rate is truncated for the wave format; buffer sizes above use the exact rate.
    format->Format.nSamplesPerSec = DWORD(cinfo.rate);
    format->Format.nBlockAlign = WORD(frame_bytes);
    format->Format.nAvgBytesPerSec = format->Format.nSamplesPerSec * frame_bytes;
    // Container size against valid bits: S24 gives 32 and 24.
    format->Format.wBitsPerSample = WORD(ORVA_SFMT_CONTAINER(cinfo.sfmt));
    // The extra bytes of WAVEFORMATEXTENSIBLE after its WAVEFORMATEX part.
    format->Format.cbSize = 22;
    format->Samples.wValidBitsPerSample = WORD(ORVA_SFMT_BITS(cinfo.sfmt));
    // The low 24 bits of the mode become the speaker mask; 0x02000003 gives 3.
    format->dwChannelMask = cinfo.mode & 0x00FFFFFFu;
    format->SubFormat = (cinfo.sfmt & ORVA_SFMT_FLOAT) ? kSubtypeFloat : kSubtypePcm;

    // Sizes are stored only once the setting is accepted, so a refused setting leaves the previous
    // ones in place.
    d->buffer_seconds = seconds;
    d->frame_bytes = frame_bytes;
    d->buffer_frames = uint32_t(frames);
    d->buffer_bytes = d->buffer_frames * frame_bytes;
    return true;
}

// ---- header forwarding ----

const ORVA_MODULE_DESCRIPTOR* ORVA_CALLBACK get_module_info(ORVA_HANDLE object) {
    // Header calls are forwarded to the module main; a null object or main gives null or 0.
    ORVA_MODULE_MAIN* main = object ? device_of(object)->ops.Header.Main : nullptr;
    return main ? main->GetInfo(main) : nullptr;
}
uint32_t ORVA_CALLBACK has_window(ORVA_HANDLE object, uint32_t window) {
    ORVA_MODULE_MAIN* main = object ? device_of(object)->ops.Header.Main : nullptr;
    return main ? main->HasWindow(main, window) : 0;
}
uint32_t ORVA_CALLBACK show_window(ORVA_HANDLE object, uintptr_t a, uintptr_t b, uintptr_t c) {
    ORVA_MODULE_MAIN* main = object ? device_of(object)->ops.Header.Main : nullptr;
    return main ? main->ShowWindow(main, a, b, c) : 0;
}

// ---- device operations ----

uint32_t ORVA_CALLBACK get_device_nums(ORVA_HANDLE object) {
    return object ? device_of(object)->devices->count : 0;
}

const ORVA_DEVICE_DESCRIPTION* ORVA_CALLBACK get_device(ORVA_HANDLE object, uint32_t index) {
    if (!object || index >= device_of(object)->devices->count) return nullptr;
    return &device_of(object)->devices->devices[index];
}

uint32_t ORVA_CALLBACK is_open(ORVA_HANDLE object) { return object ? device_of(object)->opened : 0; }

uint32_t ORVA_CALLBACK startup(ORVA_HANDLE object, const ORVA_DEVICE_SETTING* setting) {
    WaveDevice* d = device_of(object);
    // Null object or setting returns 0 without setting an error.
    if (!d || !setting) return 0;
    if (d->opened) {
        set_last_error(d, ORVA_ERROR_NOT_STOPPED);
        return 0;
    }
    if (setting->Direction != ORVA_DIRECTION_PLAYBACK && setting->Direction != ORVA_DIRECTION_CAPTURE) {
        set_last_error(d, ORVA_ERROR_INVALID_ARGUMENT);
        return 0;
    }
    // Stored before opening, because prepare, queue and release_all all choose their WinMME calls
    // by it.
    d->direction = setting->Direction;
    WAVEFORMATEXTENSIBLE format;
    if (!plan(d, setting, &format)) {
        set_last_error(d, ORVA_ERROR_NO_OPERATION);   // no wave device takes such a format
        return 0;
    }

    // WinMME signals this event whenever it hands a buffer back; Process waits on it.
    d->event = d->mme->createEvent();
    if (!d->event) {
        set_last_error(d, ORVA_ERROR_OUT_OF_MEMORY);
        return 0;
    }
    // Zeroed headers let release_all on a failure below skip buffers that were never allocated.
    std::memset(d->headers, 0, sizeof d->headers);
    MMRESULT opened = playback(d)
        ? d->mme->waveOutOpen(&d->out, setting->DeviceId, &format.Format, DWORD_PTR(d->event), 0, CALLBACK_EVENT)
        : d->mme->waveInOpen(&d->in, setting->DeviceId, &format.Format, DWORD_PTR(d->event), 0, CALLBACK_EVENT);
    if (opened != MMSYSERR_NOERROR) {
        // Nothing was queued yet, so only the event needs closing; release_all is not used here.
        d->out = nullptr;
        d->in = nullptr;
        d->mme->closeEvent(d->event);
        d->event = nullptr;
        set_last_error(d, ORVA_ERROR_NO_OPERATION);
        return 0;
    }

    // Playback starts with the whole ring of silence queued; capture with
    // the whole ring of empty buffers.
    ORVA_INSTANCE* instance = instance_of(d);
    for (WAVEHDR& header : d->headers) {
        // Calloc gives zero bytes, so playback starts with the whole ring of silence queued.
        header.lpData = static_cast<char*>(instance->Calloc(1, d->buffer_bytes));
        if (!header.lpData) {
            release_all(d);
            set_last_error(d, ORVA_ERROR_OUT_OF_MEMORY);
            return 0;
        }
        header.dwBufferLength = d->buffer_bytes;
        // A failed prepare stops before queueing; release_all takes back and unprepares the
        // buffers queued so far.
        if (prepare(d, &header) != MMSYSERR_NOERROR || queue(d, &header) != MMSYSERR_NOERROR) {
            release_all(d);
            set_last_error(d, ORVA_ERROR_DEVICE_BUFFERS);
            return 0;
        }
    }
    // Input must be started explicitly; output plays as soon as buffers are written.
    if (!playback(d) && d->mme->waveInStart(d->in) != MMSYSERR_NOERROR) {
        release_all(d);
        set_last_error(d, ORVA_ERROR_NO_OPERATION);
        return 0;
    }

    // The channel info is stored and opened set last, only after every step succeeded.
    d->cinfo = setting->CInfo;
    d->current = &d->headers[0];
    d->frames_in_current = 0;
    d->buffers_handed = 0;
    // Clears the stop words left by an earlier Terminate; without this Process would return 0 at
    // once.
    store(d->stop, 0);
    store(d->stop_mode, 0);
    reset_time(d);
    // A non-zero second word makes process refuse every call.
    d->user_words[0] = setting->UserWords[0];
    d->user_words[1] = setting->UserWords[1];
    d->opened = 1;
    return 1;
}

// Copies frames into the current buffer; a full buffer goes back to WinMME and the ring advances,
// while a partly filled one keeps its frames for the next call. Returns fewer than asked only when
// the stop mode ends the loop.
uint32_t write_frames(WaveDevice* d, const char* source, uint32_t frames) {
    uint32_t taken = 0;
    while (taken < frames && load(d->stop_mode) == 0) {
        WAVEHDR* h = d->current;
        // WinMME still owns this buffer: wait up to one look on the event, then check it and the
        // stop mode again.
        if (!is_done(h)) {
            d->mme->waitEvent(d->event, look_milliseconds(d));
            continue;
        }
        d->mme->waveOutUnprepareHeader(d->out, h, sizeof *h);
        uint32_t n = d->buffer_frames - d->frames_in_current;
        // Never more than the rest of the buffer: with 1000 frames already in a 1102-frame buffer,
        // at most 102 go in.
        if (n > frames - taken) n = frames - taken;
        std::memcpy(h->lpData + size_t(d->frames_in_current) * d->frame_bytes,
                    source + size_t(taken) * d->frame_bytes, size_t(n) * d->frame_bytes);
        d->frames_in_current += n;
        taken += n;
        if (d->frames_in_current == d->buffer_frames) {
            h->dwBufferLength = d->buffer_bytes;
            d->mme->waveOutPrepareHeader(d->out, h, sizeof *h);
            d->mme->waveOutWrite(d->out, h, sizeof *h);
            // Time advances only by whole buffers handed back, so frames held in a partial buffer
            // are not yet counted.
            instance_of(d)->Time_AddFrameNums(&d->cinfo, &d->time, d->buffer_frames);
            advance_ring(d);
        }
    }
    return taken;
}

uint32_t read_frames(WaveDevice* d, char* target, uint32_t frames) {
    uint32_t taken = 0;
    while (taken < frames && load(d->stop_mode) == 0) {
        WAVEHDR* h = d->current;
        if (!is_done(h)) {
            d->mme->waitEvent(d->event, look_milliseconds(d));
            continue;
        }
        // Unprepared only on the first visit; later calls resume reading the same buffer at
        // frames_in_current.
        if (d->frames_in_current == 0) d->mme->waveInUnprepareHeader(d->in, h, sizeof *h);
        // A buffer may come back with fewer frames than it holds; more than buffer_frames is cut
        // off.
        uint32_t recorded = h->dwBytesRecorded / d->frame_bytes;
        if (recorded > d->buffer_frames) recorded = d->buffer_frames;
        // Nothing left to copy when the frames recorded have all been read already.
        uint32_t n = recorded > d->frames_in_current ? recorded - d->frames_in_current : 0;
        if (n > frames - taken) n = frames - taken;
        std::memcpy(target + size_t(taken) * d->frame_bytes,
                    h->lpData + size_t(d->frames_in_current) * d->frame_bytes, size_t(n) * d->frame_bytes);
        d->frames_in_current += n;
        taken += n;
        // Using >= also requeues a buffer that came back with nothing recorded instead of visiting
        // it forever.
        if (d->frames_in_current >= recorded) {
            h->dwBufferLength = d->buffer_bytes;
            d->mme->waveInPrepareHeader(d->in, h, sizeof *h);
            d->mme->waveInAddBuffer(d->in, h, sizeof *h);
            // Time counts the frames actually recorded, not the buffer size.
            instance_of(d)->Time_AddFrameNums(&d->cinfo, &d->time, recorded);
            advance_ring(d);
        }
    }
    return taken;
}

uint32_t ORVA_CALLBACK process(ORVA_HANDLE object, void* buffer, uint32_t frames) {
    WaveDevice* d = device_of(object);
    // Misuse returns ORVA_FRAMES_FAILED without setting a last error.
    if (!d || !buffer || frames == 0 || !d->opened || d->user_words[1] != 0) return ORVA_FRAMES_FAILED;
    // After Terminate has begun, Process moves nothing and returns 0, which is not a failure.
    if (load(d->stop) || load(d->stop_mode)) return 0;
    return playback(d) ? write_frames(d, static_cast<const char*>(buffer), frames)
                       : read_frames(d, static_cast<char*>(buffer), frames);
}

uint32_t ORVA_CALLBACK terminate(ORVA_HANDLE object, uint32_t immediate) {
    WaveDevice* d = device_of(object);
    if (!d) return 0;
    if (!d->opened) {
        set_last_error(d, ORVA_ERROR_ALREADY_STOPPED);
        return 0;
    }
    // With immediate 0 the stop mode stays zero, so a Process already inside its loop is not cut
    // short; any new call returns 0 on the stop word.
    store(d->stop, 1);
    store(d->stop_mode, immediate);
    // Only playback drains; capture is stopped at once by release_all.
    if (playback(d) && immediate == 0) {
        // The queued buffers play out; the partly filled current one is
        // dropped. A device that never completes them is not waited for
        // forever.
        DWORD pause = DWORD(double(d->buffer_seconds) * 1000.0);
        // The partly filled current buffer is never requeued, so it already counts as done and is
        // dropped; after kDrainLooks looks the rest are abandoned to the reset.
        for (uint32_t look = 0; look < kDrainLooks && !all_done(d); ++look) d->mme->sleep(pause);
    }
    // Buffers still queued are reset, unprepared and freed, and the device and the event are
    // closed.
    release_all(d);
    d->opened = 0;
    reset_time(d);
    return 1;
}

const ORVA_CINFO* ORVA_CALLBACK get_channel_info(ORVA_HANDLE object) {
    // Points into the object; the contents change at each Startup.
    return object ? &device_of(object)->cinfo : nullptr;
}

const ORVA_TIME* ORVA_CALLBACK get_cur_time(ORVA_HANDLE object) {
    // The pointer stays valid for the object's life while its value changes as buffers complete.
    return object ? &device_of(object)->time : nullptr;
}

void ORVA_CALLBACK close_device(ORVA_HANDLE object) {
    WaveDevice* d = device_of(object);
    if (!d) return;
    // An open device is stopped without draining before its memory goes.
    if (d->opened) terminate(d, 1);
    // The object is freed with its owner's allocator; the handle must not be used afterwards.
    instance_of(d)->Free(d);
}

}  // namespace

WaveDevice* create_wave_device(ORVA_INSTANCE* instance, ORVA_MODULE_MAIN* main, const MmeApi* mme,
                               const DeviceList* devices) {
    if (!instance) return nullptr;
    // Calloc zeroes every field, so the object starts closed with empty headers and no WinMME
    // handles.
    WaveDevice* d = static_cast<WaveDevice*>(instance->Calloc(1, sizeof(WaveDevice)));
    if (!d) return nullptr;
    d->ops.Header.Header.Close = close_device;
    d->ops.Header.Header.Kind = ORVA_KIND_DEVICE;
    d->ops.Header.Header.Owner = instance;
    d->ops.Header.GetModuleInfo = get_module_info;
    d->ops.Header.HasWindow = has_window;
    d->ops.Header.ShowWindow = show_window;
    d->ops.Header.Main = main;
    d->ops.GetDeviceNums = get_device_nums;
    d->ops.GetDevice = get_device;
    d->ops.IsOpen = is_open;
    d->ops.Startup = startup;
    d->ops.Terminate = terminate;
    d->ops.GetChannelInfo = get_channel_info;
    d->ops.GetCurTime = get_cur_time;
    d->ops.Process = process;
    // Playback until a Startup stores the requested direction.
    d->direction = ORVA_DIRECTION_PLAYBACK;
    reset_time(d);
    d->mme = mme;
    d->devices = devices;
    return d;
}

}  // namespace wavegate
