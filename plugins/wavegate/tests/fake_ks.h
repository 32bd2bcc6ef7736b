// A scripted kernel-streaming driver behind a fake wave device: the
// interface path WinMME hands out, and the pin properties the driver
// answers, with one step that can be made to fail.
#ifndef WAVEGATE_FAKE_KS_H
#define WAVEGATE_FAKE_KS_H

#include "mme.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wavegate_test {

// The public KS constants, written out here on their own so that a wrong
// value in the module shows.
extern const GUID kKsPinSet;              // KSPROPSETID_Pin
extern const GUID kKsInterfaceStandard;   // KSINTERFACESETID_Standard
extern const GUID kKsMediumStandard;      // KSMEDIUMSETID_Standard
extern const GUID kKsTypeAudio;           // KSDATAFORMAT_TYPE_AUDIO
extern const GUID kKsSubtypePcm;          // KSDATAFORMAT_SUBTYPE_PCM
extern const GUID kKsSubtypeFloat;        // KSDATAFORMAT_SUBTYPE_IEEE_FLOAT
extern const GUID kKsSubtypeAc3;          // KSDATAFORMAT_SUBTYPE_AC3_AUDIO: not a wave format tag
extern const GUID kKsNull;

enum KsPinProperty : uint32_t {
    kKsCTypes = 1, kKsDataFlow = 2, kKsDataRanges = 3, kKsInterfaces = 5, kKsMediums = 6, kKsCommunication = 7
};
const uint32_t kKsFlowIn = 1, kKsFlowOut = 2;                       // KSPIN_DATAFLOW_...
const uint32_t kKsSink = 1, kKsSource = 2, kKsBoth = 3;              // KSPIN_COMMUNICATION_...
const uint32_t kKsStreaming = 0, kKsLoopedStreaming = 1, kKsControl = 2;   // KSINTERFACE_STANDARD_...
const uint32_t kKsAnyInstance = 0;                                   // KSMEDIUM_TYPE_ANYINSTANCE

struct KsId {
    GUID set;
    uint32_t id;
};

struct FakePin {
    uint32_t data_flow = kKsFlowIn;
    uint32_t communication = kKsSink;
    std::vector<KsId> interfaces;
    std::vector<KsId> mediums;
    std::vector<std::vector<char>> ranges;   // data range records, in the driver's order
};

// A KSDATARANGE_AUDIO record (84 bytes unless told otherwise).
std::vector<char> audio_range(const GUID& major, const GUID& sub, uint32_t max_channels, uint32_t format_size = 84);

// A pin WinMME streams through: standard streaming interface, any-instance
// medium, one PCM range per channel count.
FakePin streaming_pin(uint32_t data_flow, const std::vector<uint32_t>& channels);

// One step of the query answering wrongly.
struct KsFault {
    enum Kind { kNone, kFails, kWrongSize };
    Kind kind = kNone;
    uint32_t property = 0;
    uint32_t pin = 0;
    uint32_t error = 31;   // ERROR_GEN_FAILURE, for kFails
};

struct FakeKsDriver {
    std::u16string path = u"\\\\?\\fake#audio#0";
    bool size_message_fails = false;   // DRV_QUERYDEVICEINTERFACESIZE
    bool path_message_fails = false;   // DRV_QUERYDEVICEINTERFACE
    DWORD path_bytes = 0;              // size to report instead of the path's; 0 the true one
    bool opens = true;                 // CreateFileW
    uint32_t pin_types = UINT32_MAX;   // KSPROPERTY_PIN_CTYPES answer; UINT32_MAX: the number of pins
    std::vector<FakePin> pins;
    KsFault fault;
};

// The table's entries (fake_mme.cpp puts them in the fake WinMME table).
MMRESULT MME_CALL fake_wave_out_message(HWAVEOUT out, UINT message, DWORD_PTR param1, DWORD_PTR param2);
MMRESULT MME_CALL fake_wave_in_message(HWAVEIN in, UINT message, DWORD_PTR param1, DWORD_PTR param2);
HANDLE MME_CALL fake_open_driver(const WCHAR* path);
DWORD MME_CALL fake_device_io_control(HANDLE file, DWORD code, void* in, DWORD in_size, void* out, DWORD out_size,
                                      DWORD* returned);
void MME_CALL fake_close_driver(HANDLE file);

}  // namespace wavegate_test

#endif  // WAVEGATE_FAKE_KS_H
