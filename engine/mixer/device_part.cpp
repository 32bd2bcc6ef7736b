/*
 * Forwards the source operations of a device part to the optional callbacks of its device object,
 * so a device that leaves a callback null still gets a defined result. Start and current time
 * report an error through fail when the callback is absent, while stop and is-open return 0.
 * Channel info falls back to the copied setting.
 */
#include "mixer/device_part.h"

#include "core/last_error.h"

namespace orva::mixer {

uint32_t device_part_start(DevicePart& part) {
    ORVA_DEVICE_OBJECT* device = part.device;
    return device->Startup && device->Startup(device, &part.setting) ? 1 : fail(ORVA_ERROR_NO_DEVICE);
}

uint32_t device_part_stop(DevicePart& part) {
    ORVA_DEVICE_OBJECT* device = part.device;
    return device->Terminate ? device->Terminate(device, 1) : 0;
}

uint32_t device_part_is_open(DevicePart& part) {
    ORVA_DEVICE_OBJECT* device = part.device;
    return device->IsOpen ? device->IsOpen(device) : 0;
}

uint32_t device_part_current_time(DevicePart& part, ORVA_TIME* out) {
    ORVA_DEVICE_OBJECT* device = part.device;
    const ORVA_TIME* time = device->GetCurTime ? device->GetCurTime(device) : nullptr;
    if (!time) return fail(ORVA_ERROR_NO_OPERATION);
    *out = *time;
    return 1;
}

uint32_t device_part_raw_channel_info(DevicePart& part, ORVA_CINFO* out) {
    ORVA_DEVICE_OBJECT* device = part.device;
    const ORVA_CINFO* cinfo = device->GetChannelInfo ? device->GetChannelInfo(device) : nullptr;
    *out = cinfo ? *cinfo : part.setting.CInfo;
    return 1;
}

}  // namespace orva::mixer
