/*
 * Implements the WinMME function table over one global FakeMme that install_fake recreates, so
 * install_fake must run before any entry is used. Each entry logs its name in calls and then works
 * on the shared state: opens record the device and format, prepare and unprepare track
 * WHDR_PREPARED and the prepared count, writes and adds append headers to queued, and reset hands
 * them all back as done. Buffers finish only through FakeMme::complete, which the test's on_wait
 * script calls from waits and sleeps. If the script leaves a nonempty queue untouched
 * kMaxIdleLooks times running, the fake completes everything itself and sets starved.
 */
#include "fake_mme.h"

#include <algorithm>
#include <cstring>

namespace wavegate_test {
namespace {

// install_fake deletes the previous fake, so a reference taken from fake() does not outlive the
// next install.
FakeMme* g_fake = nullptr;

// A wait nobody answers this often in a row means the device code would
// hang: the fake then completes everything itself and records it.
const int kMaxIdleLooks = 1000;

// Every wave entry ignores its handle argument, so the fake models one open device at a time.
HWAVEOUT const kOut = reinterpret_cast<HWAVEOUT>(0x0D0D);
HWAVEIN const kIn = reinterpret_cast<HWAVEIN>(0x0E0E);

template <typename Caps>
MMRESULT caps_of(UINT_PTR id, Caps* caps, bool output) {
    const FakeDevice* device = find_device(id, output);
    fake().calls.push_back(output ? "waveOutGetDevCaps" : "waveInGetDevCaps");
    if (!device || device->caps_fail) return MMSYSERR_BADDEVICEID;
    std::memset(caps, 0, sizeof *caps);
    for (size_t i = 0; i < device->name.size() && i < MAXPNAMELEN - 1; ++i) caps->szPname[i] = WCHAR(device->name[i]);
    caps->dwFormats = device->formats;
    caps->wChannels = device->channels;
    return MMSYSERR_NOERROR;
}

// An injected open_result fails before any state changes; on the way through, open, direction and
// id are recorded before the flags are checked.
MMRESULT open_any(UINT id, LPCWAVEFORMATEX format, DWORD flags, const char* name) {
    FakeMme& f = fake();
    f.calls.push_back(name);
    if (f.open_result != MMSYSERR_NOERROR) return f.open_result;
    f.open = true;
    f.capturing = std::strcmp(name, "waveInOpen") == 0;
    f.opened_id = id;
    if (format->wFormatTag == WAVE_FORMAT_EXTENSIBLE)
        std::memcpy(&f.opened_format, format, sizeof f.opened_format);
    return (flags & CALLBACK_TYPEMASK) == CALLBACK_EVENT ? MMSYSERR_NOERROR : MMSYSERR_INVALFLAG;
}

MMRESULT prepare_any(LPWAVEHDR h, const char* name) {
    FakeMme& f = fake();
    f.calls.push_back(name);
    // prepare_calls_before_failure counts the prepares still allowed: 2 lets two calls through and
    // fails the third and every later one with MMSYSERR_NOMEM, while -1 never reaches zero.
    if (f.prepare_calls_before_failure == 0) return MMSYSERR_NOMEM;
    if (f.prepare_calls_before_failure > 0) --f.prepare_calls_before_failure;
    // The allowance is used up before this check, so a refused call on a queued header still
    // counts against it. A header prepared twice is counted once.
    if (h->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    if (!(h->dwFlags & WHDR_PREPARED)) ++f.prepared;
    h->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT unprepare_any(LPWAVEHDR h, const char* name) {
    FakeMme& f = fake();
    f.calls.push_back(name);
    // A queued header cannot be unprepared; an unprepared one succeeds without touching the count.
    if (h->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    if (h->dwFlags & WHDR_PREPARED) --f.prepared;
    h->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT queue_any(LPWAVEHDR h, const char* name) {
    FakeMme& f = fake();
    f.calls.push_back(name);
    if (!(h->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (h->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    // WHDR_DONE and dwBytesRecorded are cleared so a reused header starts fresh; queued keeps the
    // order complete takes them in.
    h->dwFlags = (h->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    h->dwBytesRecorded = 0;
    f.queued.push_back(h);
    return MMSYSERR_NOERROR;
}

// Returns every queued buffer without playing it.
MMRESULT reset_any(const char* name) {
    FakeMme& f = fake();
    f.calls.push_back(name);
    // Marks headers done without copying into completed or filling capture data, so capture
    // headers returned this way keep dwBytesRecorded 0.
    for (WAVEHDR* h : f.queued) h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    f.queued.clear();
    return MMSYSERR_NOERROR;
}

MMRESULT close_any(const char* name) {
    FakeMme& f = fake();
    f.calls.push_back(name);
    // Closing with buffers still queued fails and leaves the fake open, so the code under test
    // must reset before closing.
    if (!f.queued.empty()) return WAVERR_STILLPLAYING;
    f.open = false;
    return MMSYSERR_NOERROR;
}

// Runs the script once and counts the look as idle only when the queue was nonempty and did not
// shrink; any completion, or an empty queue, resets the count. At the thousandth idle look in a
// row every queued buffer is completed and starved is set, so a script that never answers cannot
// hang the code under test.
void look() {
    FakeMme& f = fake();
    size_t before = f.queued.size();
    if (f.on_wait) f.on_wait();
    if (f.queued.size() < before || f.queued.empty()) {
        f.idle_looks = 0;
        return;
    }
    if (++f.idle_looks >= kMaxIdleLooks) {
        f.starved = true;
        f.complete(f.queued.size());
    }
}

UINT MME_CALL out_count() { return UINT(fake().outputs.size()); }
UINT MME_CALL in_count() { return UINT(fake().inputs.size()); }
MMRESULT MME_CALL out_caps(UINT_PTR id, LPWAVEOUTCAPSW caps, UINT) { return caps_of(id, caps, true); }
MMRESULT MME_CALL in_caps(UINT_PTR id, LPWAVEINCAPSW caps, UINT) { return caps_of(id, caps, false); }
// The handle is written only on success, leaving the caller's variable alone on failure.
MMRESULT MME_CALL out_open(LPHWAVEOUT out, UINT id, LPCWAVEFORMATEX format, DWORD_PTR, DWORD_PTR, DWORD flags) {
    MMRESULT r = open_any(id, format, flags, "waveOutOpen");
    if (r == MMSYSERR_NOERROR) *out = kOut;
    return r;
}
MMRESULT MME_CALL in_open(LPHWAVEIN in, UINT id, LPCWAVEFORMATEX format, DWORD_PTR, DWORD_PTR, DWORD flags) {
    MMRESULT r = open_any(id, format, flags, "waveInOpen");
    if (r == MMSYSERR_NOERROR) *in = kIn;
    return r;
}
MMRESULT MME_CALL out_prepare(HWAVEOUT, LPWAVEHDR h, UINT) { return prepare_any(h, "waveOutPrepareHeader"); }
MMRESULT MME_CALL out_write(HWAVEOUT, LPWAVEHDR h, UINT) { return queue_any(h, "waveOutWrite"); }
MMRESULT MME_CALL out_unprepare(HWAVEOUT, LPWAVEHDR h, UINT) { return unprepare_any(h, "waveOutUnprepareHeader"); }
MMRESULT MME_CALL out_reset(HWAVEOUT) { return reset_any("waveOutReset"); }
MMRESULT MME_CALL out_close(HWAVEOUT) { return close_any("waveOutClose"); }
MMRESULT MME_CALL in_prepare(HWAVEIN, LPWAVEHDR h, UINT) { return prepare_any(h, "waveInPrepareHeader"); }
MMRESULT MME_CALL in_add(HWAVEIN, LPWAVEHDR h, UINT) { return queue_any(h, "waveInAddBuffer"); }
// Start and stop only log; capture buffers still complete only through complete().
MMRESULT MME_CALL in_start(HWAVEIN) { fake().calls.push_back("waveInStart"); return MMSYSERR_NOERROR; }
MMRESULT MME_CALL in_stop(HWAVEIN) { fake().calls.push_back("waveInStop"); return MMSYSERR_NOERROR; }
MMRESULT MME_CALL in_reset(HWAVEIN) { return reset_any("waveInReset"); }
MMRESULT MME_CALL in_unprepare(HWAVEIN, LPWAVEHDR h, UINT) { return unprepare_any(h, "waveInUnprepareHeader"); }
MMRESULT MME_CALL in_close(HWAVEIN) { return close_any("waveInClose"); }

// event_fails makes creation return null; events_open counts creates minus closes, so a test can
// check they balance.
HANDLE MME_CALL create_event() {
    FakeMme& f = fake();
    if (f.event_fails) return nullptr;
    ++f.events_open;
    return reinterpret_cast<HANDLE>(0xE7E7);
}
// Signalled only when the look shrank the queue, by the script or by the starvation fallback;
// otherwise WAIT_TIMEOUT whatever ms was.
DWORD MME_CALL wait_event(HANDLE, DWORD ms) {
    fake().waits.push_back(ms);
    size_t before = fake().queued.size();
    look();
    return fake().queued.size() < before ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}
void MME_CALL close_event(HANDLE) { --fake().events_open; }
void MME_CALL sleep_ms(DWORD ms) {
    fake().sleeps.push_back(ms);
    look();
}
// Aggregate initialization is positional, so this order must follow the field order of
// wavegate::MmeApi.
const wavegate::MmeApi kFake = {
    out_count, out_caps, out_open, out_prepare, out_write, out_unprepare, out_reset, out_close,
    in_count, in_caps, in_open, in_prepare, in_add, in_start, in_stop, in_reset, in_unprepare, in_close,
    create_event, wait_event, close_event, sleep_ms,
    fake_wave_out_message, fake_wave_in_message, fake_open_driver, fake_device_io_control, fake_close_driver,
};

}  // namespace

// Takes headers oldest first. Playback copies each buffer's full dwBufferLength into completed;
// capture fills it from the front of capture_source and records how much it got, so 100 source
// bytes over two 64-byte buffers give 64 and then 36. Every header taken is then marked done and
// out of the queue.
void FakeMme::complete(size_t n) {
    for (; n > 0 && !queued.empty(); --n) {
        WAVEHDR* h = queued.front();
        queued.pop_front();
        if (!capturing) {
            completed.emplace_back(h->lpData, h->lpData + h->dwBufferLength);
        } else {
            size_t bytes = std::min<size_t>(h->dwBufferLength, capture_source.size());
            std::memcpy(h->lpData, capture_source.data(), bytes);
            capture_source.erase(capture_source.begin(), capture_source.begin() + bytes);
            h->dwBytesRecorded = DWORD(bytes);
        }
        h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    }
}

// Dereferences without a check, so install_fake must have run.
FakeMme& fake() { return *g_fake; }

const FakeDevice* find_device(UINT_PTR id, bool output) {
    FakeMme& f = fake();
    const auto& list = output ? f.outputs : f.inputs;
    // As winmm: without devices there is no default device either.
    if (id == UINT_PTR(WAVE_MAPPER) || UINT(id) == WAVE_MAPPER)
        return list.empty() ? nullptr : output ? &f.output_mapper : &f.input_mapper;
    return id < list.size() ? &list[id] : nullptr;
}

// A scripted driver is shared as it is; otherwise a new one is built on each call from
// driver_channels, its path made from the direction and the id as UINT, so input 1 gives
// fake#in#1. Its single pin takes data in on outputs and gives data out on inputs.
std::shared_ptr<const FakeKsDriver> driver_of(UINT_PTR id, bool output) {
    const FakeDevice* device = find_device(id, output);
    if (!device) return nullptr;
    if (device->driver) return device->driver;
    if (device->driver_channels == 0) return nullptr;
    auto driver = std::make_shared<FakeKsDriver>();
    std::string number = std::to_string(UINT(id));
    driver->path = output ? u"fake#out#" : u"fake#in#";
    driver->path.append(number.begin(), number.end());
    driver->pins = {streaming_pin(output ? kKsFlowIn : kKsFlowOut, {device->driver_channels})};
    return driver;
}

// Deleting first keeps one fake alive at a time; the table returned is the same static one on
// every call.
const wavegate::MmeApi& install_fake() {
    delete g_fake;
    g_fake = new FakeMme;
    return kFake;
}

}  // namespace wavegate_test
