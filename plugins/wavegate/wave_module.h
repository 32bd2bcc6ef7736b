// The device module "ORVA Device WinMME": its module main with the
// descriptor right behind the four slots, the WinMME back end its objects
// use and the device list built when it is set up.
#ifndef WAVEGATE_WAVE_MODULE_H
#define WAVEGATE_WAVE_MODULE_H

#include "device_list.h"
#include "mme.h"
#include "orva.h"

namespace wavegate {

struct WaveModule {
    ORVA_MODULE_MAIN main;                 // first: a main pointer is a module pointer
    ORVA_MODULE_DESCRIPTOR descriptor;
    const MmeApi* mme;
    DeviceList devices;
};

// Fills the main and the descriptor and lists the devices of mme.
void setup_wave_module(WaveModule* module, const MmeApi& mme);

}  // namespace wavegate

#endif  // WAVEGATE_WAVE_MODULE_H
