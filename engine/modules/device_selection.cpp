// ORVA_Ins_SelectPlatformDevice: the platform's playback or capture device
// 0 in one call, with a mixing format it takes.
#include "core/handle.h"
#include "core/last_error.h"
#include "orva.h"

using namespace orva;

namespace {

constexpr uint32_t kInstanceId = ORVA_KIND_INSTANCE;
constexpr uint32_t kDeviceId = ORVA_KIND_DEVICE & ORVA_KIND_ID_MASK;
constexpr uint32_t kMixingMask = 0x63F;  // the eight speakers of 7.1
// More devices than any machine has: a plug-in that claims more is faulty,
// and its list is not walked for billions of calls.
constexpr uint32_t kMaxDeviceCount = 4096;

uint32_t channel_mode(uint32_t mask) {
    uint32_t count = 0;
    for (uint32_t m = mask & 0x00FFFFFFu; m; m &= m - 1) ++count;
    return (count << 24) | mask;
}

// The first existing description of device 0 in that direction.
const ORVA_DEVICE_DESCRIPTION* find_device_0(ORVA_DEVICE_OBJECT* device, uint32_t direction) {
    if (!device->GetDeviceNums || !device->GetDevice) return nullptr;
    const uint32_t count = device->GetDeviceNums(device);
    if (count > kMaxDeviceCount) return nullptr;
    for (uint32_t index = 0; index < count; ++index) {
        const ORVA_DEVICE_DESCRIPTION* description = device->GetDevice(device, index);
        if (description && description->Id == 0 && description->Direction == uint16_t(direction)) return description;
    }
    return nullptr;
}

uint32_t refuse(ORVA_HANDLE object) {
    ORVA_CloseHandle(object);
    return fail(ORVA_ERROR_NO_DEVICE);
}

}  // namespace

ORVA_EXPORT(uint32_t) ORVA_Ins_SelectPlatformDevice(ORVA_INSTANCE* instance, uint32_t direction, ORVA_HANDLE* out,
                                                    ORVA_DEVICE_SETTING* setting) {
    if (out) *out = nullptr;
    if (!check_typed(instance, kInstanceId)) return 0;
    if (!out || !setting) return fail(ORVA_ERROR_INVALID_ARGUMENT);

    const ORVA_GUID platform_device = ORVA_PLATFORM_DEVICE_GUID_INIT;
    ORVA_HANDLE object = nullptr;
    ORVA_Ins_CreateObject(instance, &platform_device, &object);
    if (!object) return fail(ORVA_ERROR_NO_DEVICE);
    // A module of another type under that GUID has no device list to read.
    if (kind_id(header_of(object)->Kind) != kDeviceId) return refuse(object);

    auto* device = static_cast<ORVA_DEVICE_OBJECT*>(object);
    const ORVA_DEVICE_DESCRIPTION* chosen = find_device_0(device, direction);
    if (!chosen) return refuse(object);

    ORVA_DEVICE_SETTING proposal{};
    proposal.CInfo = ORVA_CINFO{ORVA_SFMT_F32, channel_mode(kMixingMask), 44100.0f};
    proposal.DeviceId = chosen->Id;
    proposal.BufferLength = 0.1f;
    proposal.Direction = uint8_t(direction);
    // A device that takes no channel info at all cannot be opened; saying
    // so now beats a setting that fails later in the device's start.
    if (!ORVA_Device_IsCInfoSupport(chosen, &proposal.CInfo) && !ORVA_Device_ChooseNearCInfo(chosen, &proposal.CInfo))
        return refuse(object);

    *setting = proposal;
    *out = object;
    return 1;
}
