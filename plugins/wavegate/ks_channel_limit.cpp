// The kernel-streaming query: the device's interface path from WinMME, then
// the pin properties of the driver behind it, all through the WinMME table.
#include "ks_channel_limit.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace wavegate {
namespace {

const UINT kQueryDeviceInterface = 0x80C;       // DRV_QUERYDEVICEINTERFACE
const UINT kQueryDeviceInterfaceSize = 0x80D;   // DRV_QUERYDEVICEINTERFACESIZE
const DWORD kIoctlKsProperty = 0x2F0003;        // IOCTL_KS_PROPERTY
const DWORD kErrorMoreData = 234;               // ERROR_MORE_DATA
const uint32_t kPropertyGet = 1;                // KSPROPERTY_TYPE_GET

enum PinProperty : uint32_t { kCTypes = 1, kDataFlow = 2, kDataRanges = 3, kInterfaces = 5, kMediums = 6, kCommunication = 7 };
const uint32_t kDataFlowIn = 1, kDataFlowOut = 2;
const uint32_t kCommunicationSink = 1, kCommunicationBoth = 3;
const uint32_t kStandardStreaming = 0, kStandardLoopedStreaming = 1, kMediumAnyInstance = 0;
// A MaximumChannels of this value or more is not counted by pin_max_channels.
const uint32_t kIgnoredChannels = 0xFFFF;
// Larger answers are taken for damage, not allocated.
const DWORD kMaxListBytes = 1u << 20;
const DWORD kMaxPathBytes = 65536;
// A reported pin count above this is treated as no pins.
const uint32_t kMaxPinTypes = 1024;

// GUIDs here are compared byte for byte through same().
const GUID kPinSet = {0x8C134960, 0x51AD, 0x11CF, {0x87, 0x8A, 0x94, 0xF8, 0x01, 0xC1, 0x00, 0x00}};
const GUID kInterfaceSetStandard = {0x1A8766A0, 0x62CE, 0x11CF, {0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00}};
const GUID kMediumSetStandard = {0x4747B320, 0x62CE, 0x11CF, {0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00}};
const GUID kTypeAudio = {0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const GUID kNullGuid = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// The KS records, laid out as the driver expects them.
struct PinRequest {            // KSP_PIN: 32 bytes
    GUID Set;
    uint32_t Id;
    uint32_t Flags;
    uint32_t PinId;
    uint32_t Reserved;
};
struct Identifier {            // KSIDENTIFIER (KSPIN_INTERFACE, KSPIN_MEDIUM)
    GUID Set;
    uint32_t Id;
    uint32_t Flags;
};
struct MultipleItem {          // KSMULTIPLE_ITEM, the head of every list
    uint32_t Size;
    uint32_t Count;
};
struct DataRange {             // KSDATARANGE: 64 bytes
    // FormatSize is the size of the whole range including any trailing fields; pin_max_channels
    // steps to the next range by it.
    uint32_t FormatSize;
    uint32_t Flags;
    uint32_t SampleSize;
    uint32_t Reserved;
    GUID MajorFormat;
    GUID SubFormat;
    GUID Specifier;
};
static_assert(sizeof(PinRequest) == 32 && sizeof(DataRange) == 64, "KS record sizes");

bool same(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// {0000xxxx-0000-0010-8000-00AA00389B71}: a wave format tag as a subformat.
bool is_wave_format_tag(const GUID& g) {
    static const unsigned char tail[8] = {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    return (g.Data1 & 0xFFFF0000u) == 0 && g.Data2 == 0 && g.Data3 == 0x0010 && std::memcmp(g.Data4, tail, 8) == 0;
}

// A GET of one pin property for one pin, with Reserved zero.
PinRequest request(uint32_t property, uint32_t pin) { return PinRequest{kPinSet, property, kPropertyGet, pin, 0}; }

// An open driver and the table its requests go through.
struct Driver {
    // Only a reference: the table must outlive the Driver.
    const MmeApi& mme;
    HANDLE file;
};

// Succeeds only when the request returns 0 and exactly four bytes came back, so a short answer
// never counts as a value.
bool get_value(const Driver& driver, uint32_t property, uint32_t pin, uint32_t* value) {
    PinRequest r = request(property, pin);
    DWORD returned = 0;
    return driver.mme.deviceIoControl(driver.file, kIoctlKsProperty, &r, sizeof r, value, sizeof *value, &returned) == 0 &&
           returned == sizeof *value;
}

// Two requests: the first, with no output buffer, asks for the size (success or ERROR_MORE_DATA
// both do); the second fills a buffer of that size and must return exactly that many bytes. A size
// below the 8-byte head or above 1 MiB fails, so every list returned holds at least its head,
// which holds and pin_max_channels rely on.
bool get_list(const Driver& driver, uint32_t property, uint32_t pin, std::vector<unsigned char>* list) {
    PinRequest r = request(property, pin);
    DWORD size = 0;
    DWORD error = driver.mme.deviceIoControl(driver.file, kIoctlKsProperty, &r, sizeof r, nullptr, 0, &size);
    if (error != 0 && error != kErrorMoreData) return false;
    if (size < sizeof(MultipleItem) || size > kMaxListBytes) return false;
    list->assign(size, 0);
    DWORD returned = 0;
    return driver.mme.deviceIoControl(driver.file, kIoctlKsProperty, &r, sizeof r, list->data(), size, &returned) == 0 &&
           returned == size;
}

// Whether a KSMULTIPLE_ITEM list of identifiers holds {set, id}.
bool holds(const std::vector<unsigned char>& list, const GUID& set, uint32_t id) {
    MultipleItem head;
    std::memcpy(&head, list.data(), sizeof head);
    // The count is bounded by both the bytes present and head.Count: 8 + 48 bytes hold two 24-byte
    // identifiers, so a Count of 5 still reads only two.
    size_t count = (list.size() - sizeof head) / sizeof(Identifier);
    if (head.Count < count) count = head.Count;
    for (size_t i = 0; i < count; ++i) {
        Identifier item;
        std::memcpy(&item, list.data() + sizeof head + i * sizeof item, sizeof item);
        if (same(item.Set, set) && item.Id == id) return true;
    }
    return false;
}

bool is_streaming_pin(const Driver& driver, uint32_t pin, UINT direction) {
    uint32_t flow = 0, communication = 0;
    // Playback (1) needs a pin whose data flows in, capture one whose data flows out; then the pin
    // must be a sink or both, offer standard streaming or looped streaming, and the standard
    // any-instance medium. Any failed query rejects the pin.
    if (!get_value(driver, kDataFlow, pin, &flow) || flow != (direction == 1 ? kDataFlowIn : kDataFlowOut)) return false;
    if (!get_value(driver, kCommunication, pin, &communication) ||
        (communication != kCommunicationSink && communication != kCommunicationBoth))
        return false;
    std::vector<unsigned char> list;
    if (!get_list(driver, kInterfaces, pin, &list) ||
        !(holds(list, kInterfaceSetStandard, kStandardStreaming) || holds(list, kInterfaceSetStandard, kStandardLoopedStreaming)))
        return false;
    return get_list(driver, kMediums, pin, &list) && holds(list, kMediumSetStandard, kMediumAnyInstance);
}

// The largest MaximumChannels among the pin's audio data ranges; each
// range is a KSDATARANGE followed, for audio, by MaximumChannels.
uint32_t pin_max_channels(const Driver& driver, uint32_t pin) {
    std::vector<unsigned char> list;
    if (!get_list(driver, kDataRanges, pin, &list)) return 0;
    MultipleItem head;
    std::memcpy(&head, list.data(), sizeof head);
    uint32_t best = 0;
    size_t at = sizeof head;
    // The loop ends after Count ranges or once a whole KSDATARANGE no longer fits in the bytes
    // left; the FormatSize check below keeps at within the list.
    for (uint32_t i = 0; i < head.Count && sizeof(DataRange) <= list.size() - at; ++i) {
        DataRange range;
        std::memcpy(&range, list.data() + at, sizeof range);
        bool counts = is_wave_format_tag(range.SubFormat) ||
                      (same(range.MajorFormat, kTypeAudio) && same(range.SubFormat, kNullGuid));
        // MaximumChannels is read only when its four bytes follow the range inside the list.
        if (counts && sizeof range + sizeof(uint32_t) <= list.size() - at) {
            uint32_t channels;
            std::memcpy(&channels, list.data() + at + sizeof range, sizeof channels);
            if (channels < kIgnoredChannels && channels > best) best = channels;
        }
        // A damaged size would never advance, or would leave the list.
        if (range.FormatSize < sizeof range || range.FormatSize > list.size() - at) break;
        at += range.FormatSize;
    }
    return best;
}

// The device's interface path, NUL-terminated whatever the driver wrote.
bool interface_path(const MmeApi& mme, UINT id, UINT direction, std::vector<WCHAR>* path) {
    // The device id travels in the handle argument of the driver message.
    HWAVEOUT out = reinterpret_cast<HWAVEOUT>(UINT_PTR(id));
    HWAVEIN in = reinterpret_cast<HWAVEIN>(UINT_PTR(id));
    DWORD bytes = 0;
    MMRESULT r = direction == 1 ? mme.waveOutMessage(out, kQueryDeviceInterfaceSize, DWORD_PTR(&bytes), 0)
                                : mme.waveInMessage(in, kQueryDeviceInterfaceSize, DWORD_PTR(&bytes), 0);
    // A size under one WCHAR or over 64 KiB is no answer.
    if (r != MMSYSERR_NOERROR || bytes < sizeof(WCHAR) || bytes > kMaxPathBytes) return false;
    // One extra zeroed WCHAR past the reported size: for 80 bytes the vector holds 41, the driver
    // fills at most 40, and the last stays NUL.
    path->assign(bytes / sizeof(WCHAR) + 1, 0);
    r = direction == 1 ? mme.waveOutMessage(out, kQueryDeviceInterface, DWORD_PTR(path->data()), bytes)
                       : mme.waveInMessage(in, kQueryDeviceInterface, DWORD_PTR(path->data()), bytes);
    return r == MMSYSERR_NOERROR;
}

}  // namespace

UINT ks_channel_limit(const MmeApi& mme, UINT id, UINT direction) {
    std::vector<WCHAR> path;
    if (!interface_path(mme, id, direction, &path)) return 0;
    Driver driver{mme, mme.openDriver(path.data())};
    // Once the driver has opened, every path below reaches closeDriver.
    if (driver.file == INVALID_HANDLE_VALUE) return 0;
    uint32_t pins = 0;
    // A failed count or one over 1024 leaves pins at 0, so the loop is skipped and the driver is
    // still closed.
    if (!get_value(driver, kCTypes, 0, &pins) || pins > kMaxPinTypes) pins = 0;
    uint32_t best = 0;
    for (uint32_t pin = 0; pin < pins; ++pin) {
        if (!is_streaming_pin(driver, pin, direction)) continue;
        uint32_t channels = pin_max_channels(driver, pin);
        if (channels > best) best = channels;
    }
    mme.closeDriver(driver.file);
    // The largest count among all streaming pins, or 0 when none reported one.
    return UINT(best);
}

}  // namespace wavegate
