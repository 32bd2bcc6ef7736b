// What device inputs and device outputs hold, and the source operations
// they share: both drive a device object opened with their setting.
#pragma once

#include "orva.h"

namespace orva::mixer {

struct DevicePart {
    ORVA_DEVICE_OBJECT* device;   // owned unless kept (kind bit 20)
    ORVA_DEVICE_SETTING setting;  // the setting the device is opened with, copied
};

// Opens the device with the setting; 0 with last error 10 when it fails.
uint32_t device_part_start(DevicePart& part);
// Closes the device, draining what it holds.
uint32_t device_part_stop(DevicePart& part);
uint32_t device_part_is_open(DevicePart& part);
// The device's current time; 0 with last error 25 when it has none.
uint32_t device_part_current_time(DevicePart& part, ORVA_TIME* out);
// What the device was opened with; before it opens, what it will be asked for.
uint32_t device_part_raw_channel_info(DevicePart& part, ORVA_CINFO* out);

}  // namespace orva::mixer
