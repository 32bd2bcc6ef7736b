// Asks a wave device's kernel-streaming driver for the largest channel count
// its streaming pins take: WinMME's capability record only ever counts two.
// Any failure on the way means "no answer" (0).
#include "mme.h"

#include <cstring>
#include <vector>

namespace wavegate {
namespace {

const UINT kQueryDeviceInterface = 0x80C;       // DRV_QUERYDEVICEINTERFACE
const UINT kQueryDeviceInterfaceSize = 0x80D;   // DRV_QUERYDEVICEINTERFACESIZE
const DWORD kIoctlKsProperty = 0x2F0003;        // IOCTL_KS_PROPERTY
const ULONG kPropertyGet = 1;                   // KSPROPERTY_TYPE_GET

enum PinProperty : ULONG { kCTypes = 1, kDataFlow = 2, kDataRanges = 3, kInterfaces = 5, kMediums = 6, kCommunication = 7 };
const ULONG kDataFlowIn = 1, kDataFlowOut = 2;
const ULONG kCommunicationSink = 1, kCommunicationBoth = 3;
const ULONG kStandardStreaming = 0, kStandardLoopedStreaming = 1, kMediumAnyInstance = 0;
const ULONG kIgnoredChannels = 0xFFFF;

const GUID kPinSet = {0x8C134960, 0x51AD, 0x11CF, {0x87, 0x8A, 0x94, 0xF8, 0x01, 0xC1, 0x00, 0x00}};
const GUID kInterfaceSetStandard = {0x1A8766A0, 0x62CE, 0x11CF, {0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00}};
const GUID kMediumSetStandard = {0x4747B320, 0x62CE, 0x11CF, {0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00}};
const GUID kTypeAudio = {0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const GUID kNullGuid = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// The KS records, laid out as the driver expects them.
struct PinRequest {            // KSP_PIN: 32 bytes
    GUID Set;
    ULONG Id;
    ULONG Flags;
    ULONG PinId;
    ULONG Reserved;
};
struct Identifier {            // KSIDENTIFIER (KSPIN_INTERFACE, KSPIN_MEDIUM)
    GUID Set;
    ULONG Id;
    ULONG Flags;
};
struct MultipleItem {          // KSMULTIPLE_ITEM, the head of every list
    ULONG Size;
    ULONG Count;
};
struct DataRange {             // KSDATARANGE: 64 bytes
    ULONG FormatSize;
    ULONG Flags;
    ULONG SampleSize;
    ULONG Reserved;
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

PinRequest request(ULONG property, ULONG pin) { return PinRequest{kPinSet, property, kPropertyGet, pin, 0}; }

bool get_value(HANDLE file, ULONG property, ULONG pin, ULONG* value) {
    PinRequest r = request(property, pin);
    DWORD returned = 0;
    return DeviceIoControl(file, kIoctlKsProperty, &r, sizeof r, value, sizeof *value, &returned, nullptr) &&
           returned == sizeof *value;
}

bool get_list(HANDLE file, ULONG property, ULONG pin, std::vector<unsigned char>* list) {
    PinRequest r = request(property, pin);
    DWORD size = 0;
    if (!DeviceIoControl(file, kIoctlKsProperty, &r, sizeof r, nullptr, 0, &size, nullptr) &&
        GetLastError() != ERROR_MORE_DATA)
        return false;
    if (size < sizeof(MultipleItem)) return false;
    list->assign(size, 0);
    DWORD returned = 0;
    return DeviceIoControl(file, kIoctlKsProperty, &r, sizeof r, list->data(), size, &returned, nullptr) &&
           returned == size;
}

// Whether a KSMULTIPLE_ITEM list of identifiers holds {set, id}.
bool holds(const std::vector<unsigned char>& list, const GUID& set, ULONG id) {
    MultipleItem head;
    std::memcpy(&head, list.data(), sizeof head);
    size_t count = (list.size() - sizeof head) / sizeof(Identifier);
    if (head.Count < count) count = head.Count;
    for (size_t i = 0; i < count; ++i) {
        Identifier item;
        std::memcpy(&item, list.data() + sizeof head + i * sizeof item, sizeof item);
        if (same(item.Set, set) && item.Id == id) return true;
    }
    return false;
}

bool is_streaming_pin(HANDLE file, ULONG pin, UINT direction) {
    ULONG flow = 0, communication = 0;
    if (!get_value(file, kDataFlow, pin, &flow) || flow != (direction == 1 ? kDataFlowIn : kDataFlowOut)) return false;
    if (!get_value(file, kCommunication, pin, &communication) ||
        (communication != kCommunicationSink && communication != kCommunicationBoth))
        return false;
    std::vector<unsigned char> list;
    if (!get_list(file, kInterfaces, pin, &list) ||
        !(holds(list, kInterfaceSetStandard, kStandardStreaming) || holds(list, kInterfaceSetStandard, kStandardLoopedStreaming)))
        return false;
    return get_list(file, kMediums, pin, &list) && holds(list, kMediumSetStandard, kMediumAnyInstance);
}

ULONG pin_max_channels(HANDLE file, ULONG pin) {
    std::vector<unsigned char> list;
    if (!get_list(file, kDataRanges, pin, &list)) return 0;
    MultipleItem head;
    std::memcpy(&head, list.data(), sizeof head);
    ULONG best = 0;
    size_t at = sizeof head;
    for (ULONG i = 0; i < head.Count && at + sizeof(DataRange) <= list.size(); ++i) {
        DataRange range;
        std::memcpy(&range, list.data() + at, sizeof range);
        bool counts = is_wave_format_tag(range.SubFormat) ||
                      (same(range.MajorFormat, kTypeAudio) && same(range.SubFormat, kNullGuid));
        if (counts && at + sizeof range + sizeof(ULONG) <= list.size()) {
            ULONG channels;
            std::memcpy(&channels, list.data() + at + sizeof range, sizeof channels);
            if (channels < kIgnoredChannels && channels > best) best = channels;
        }
        if (range.FormatSize < sizeof range) break;   // a damaged list would never advance
        at += range.FormatSize;
    }
    return best;
}

bool interface_path(UINT id, UINT direction, std::vector<WCHAR>* path) {
    ULONG bytes = 0;
    MMRESULT r = direction == 1
        ? waveOutMessage(reinterpret_cast<HWAVEOUT>(UINT_PTR(id)), kQueryDeviceInterfaceSize, DWORD_PTR(&bytes), 0)
        : waveInMessage(reinterpret_cast<HWAVEIN>(UINT_PTR(id)), kQueryDeviceInterfaceSize, DWORD_PTR(&bytes), 0);
    if (r != MMSYSERR_NOERROR || bytes < sizeof(WCHAR)) return false;
    path->assign(bytes / sizeof(WCHAR) + 1, 0);
    r = direction == 1
        ? waveOutMessage(reinterpret_cast<HWAVEOUT>(UINT_PTR(id)), kQueryDeviceInterface, DWORD_PTR(path->data()), bytes)
        : waveInMessage(reinterpret_cast<HWAVEIN>(UINT_PTR(id)), kQueryDeviceInterface, DWORD_PTR(path->data()), bytes);
    return r == MMSYSERR_NOERROR;
}

}  // namespace

UINT WINAPI ks_channel_limit(UINT id, UINT direction) {
    std::vector<WCHAR> path;
    if (!interface_path(id, direction, &path)) return 0;
    HANDLE file = CreateFileW(path.data(), FILE_READ_DATA | FILE_WRITE_DATA, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    ULONG pins = 0;
    if (!get_value(file, kCTypes, 0, &pins)) pins = 0;
    ULONG best = 0;
    for (ULONG pin = 0; pin < pins; ++pin) {
        if (!is_streaming_pin(file, pin, direction)) continue;
        ULONG channels = pin_max_channels(file, pin);
        if (channels > best) best = channels;
    }
    CloseHandle(file);
    return UINT(best);
}

}  // namespace wavegate
