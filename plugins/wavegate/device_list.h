// The wave devices wavegate offers: listed once, when the module is set up,
// and never changed afterwards.
#ifndef WAVEGATE_DEVICE_LIST_H
#define WAVEGATE_DEVICE_LIST_H

#include "mme.h"
#include "orva.h"

namespace wavegate {

const uint32_t kMaxDevices = 10;

struct DeviceList {
    ORVA_DEVICE_DESCRIPTION devices[kMaxDevices];
    uint32_t count;
};

// Capture devices first, then playback, each group starting with the
// system's default device (WAVE_MAPPER); devices whose capabilities cannot
// be read are left out.
void build_device_list(const MmeApi& mme, DeviceList* list);

// Highest rate in kHz a capability record's dwFormats allows.
uint32_t max_rate_khz(DWORD formats);

}  // namespace wavegate

#endif  // WAVEGATE_DEVICE_LIST_H
