// A scripted WinMME for tests: devices as the test lists them, buffers that
// complete only when the test says, waits and sleeps that run the test's
// script instead of passing time.
#ifndef WAVEGATE_FAKE_MME_H
#define WAVEGATE_FAKE_MME_H

#include "fake_ks.h"
#include "mme.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wavegate_test {

struct FakeDevice {
    FakeDevice(std::u16string name, DWORD formats, WORD channels, UINT driver_channels, bool caps_fail,
               std::shared_ptr<const FakeKsDriver> driver = nullptr)
        : name(std::move(name)), formats(formats), channels(channels), driver_channels(driver_channels),
          caps_fail(caps_fail), driver(std::move(driver)) {}

    std::u16string name;
    DWORD formats;
    WORD channels;
    UINT driver_channels;                 // a driver with one streaming pin of that many channels; 0 none
    bool caps_fail;
    std::shared_ptr<const FakeKsDriver> driver;   // a driver scripted in full; wins over driver_channels
};

struct FakeMme {
    // What the machine has: index = device id; the mapper answers for WAVE_MAPPER.
    std::vector<FakeDevice> outputs, inputs;
    FakeDevice output_mapper{u"Default output", 0, 2, 0, false};
    FakeDevice input_mapper{u"Default input", 0, 2, 0, false};

    // Failures to inject.
    MMRESULT open_result = MMSYSERR_NOERROR;
    int prepare_calls_before_failure = -1;   // -1 never fails
    bool event_fails = false;

    // Called at every wait and sleep: the test completes buffers here.
    std::function<void()> on_wait;

    // What happened.
    bool open = false;
    bool capturing = false;
    UINT opened_id = 0;
    WAVEFORMATEXTENSIBLE opened_format = {};
    std::deque<WAVEHDR*> queued;                 // handed over, not yet done, oldest first
    std::vector<std::vector<char>> completed;    // playback: contents of completed buffers, in order
    std::vector<char> capture_source;            // capture: bytes the fake "records", consumed in order
    std::vector<DWORD> waits, sleeps;            // milliseconds asked for
    std::vector<std::string> calls;              // WinMME calls by name, in order
    int events_open = 0;
    int prepared = 0;                            // headers prepared now
    int idle_looks = 0;                          // waits in a row with nothing to do
    bool starved = false;                        // a wait that the script never answered
    std::vector<UINT_PTR> messaged_ids;          // device ids the driver messages named
    std::vector<std::u16string> opened_paths;    // driver paths opened
    int drivers_open = 0;
    std::shared_ptr<const FakeKsDriver> open_driver;   // the driver behind the open handle

    // Completes the n oldest queued buffers (all of them when n exceeds the queue).
    void complete(size_t n);
    size_t queued_count() const { return queued.size(); }
};

// The one fake the table's functions use; reset by install().
FakeMme& fake();
// The device a WinMME id names (WAVE_MAPPER the mapper), or null.
const FakeDevice* find_device(UINT_PTR id, bool output);
// The driver behind a device; null when it has none.
std::shared_ptr<const FakeKsDriver> driver_of(UINT_PTR id, bool output);
// Resets the fake and returns its table.
const wavegate::MmeApi& install_fake();

}  // namespace wavegate_test

#endif  // WAVEGATE_FAKE_MME_H
