// The decoder module "ORVA Decoder PCM Wave": its module main with the
// descriptor and the file description right behind it.
#ifndef PCMFEED_WAVE_MODULE_H
#define PCMFEED_WAVE_MODULE_H

#include "orva.h"

namespace pcmfeed {

struct WaveModule {
    ORVA_MODULE_MAIN main;                 // first: a main pointer is a module pointer
    ORVA_MODULE_DESCRIPTOR descriptor;
    ORVA_FILE_DESCRIPTION file_description;
};

// Fills the main, the descriptor and the file description.
void setup_wave_module(WaveModule* module);

// The module behind a main that setup_wave_module filled.
inline const WaveModule* module_of(const ORVA_MODULE_MAIN* main) {
    return reinterpret_cast<const WaveModule*>(main);
}

}  // namespace pcmfeed

#endif  // PCMFEED_WAVE_MODULE_H
