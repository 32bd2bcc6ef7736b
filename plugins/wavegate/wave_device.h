// The device object of the WinMME module: 288 bytes on the 32-bit target,
// the device operations in words 7..14, then the state of one open wave
// device with its ring of four buffers.
#ifndef WAVEGATE_WAVE_DEVICE_H
#define WAVEGATE_WAVE_DEVICE_H

#include "device_list.h"
#include "mme.h"
#include "orva.h"

namespace wavegate {

const uint32_t kRingBuffers = 4;

struct WaveDevice {
    ORVA_DEVICE_OBJECT ops;                // words 0..14
    uint32_t direction;                    // ORVA_DIRECTION_...
    ORVA_CINFO cinfo;                      // as opened
    float buffer_seconds;                  // duration of one ring buffer
    uint32_t opened;
    HWAVEOUT out;
    HWAVEIN in;
    HANDLE event;                          // signalled by WinMME as buffers complete
    WAVEHDR headers[kRingBuffers];
    WAVEHDR* current;                      // the buffer Process fills or empties next
    uint32_t frames_in_current;
    uint32_t buffers_handed;
    uint32_t frame_bytes;
    uint32_t buffer_bytes;
    uint32_t buffer_frames;
    uint32_t stop;                         // set by Terminate
    uint32_t stop_mode;                    // Terminate's argument; read by a Process in progress
    ORVA_TIME time;                        // frames handed to (or taken from) WinMME
    uint32_t user_words[2];                // the setting's last two words
    const MmeApi* mme;
    const DeviceList* devices;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(WaveDevice) == 288, "the device object is 288 bytes");
static_assert(offsetof(WaveDevice, direction) == 15 * 4, "private state follows word 14");
#endif

// A closed device object of the module, allocated through the instance's
// services; 0 when memory is short.
WaveDevice* create_wave_device(ORVA_INSTANCE* instance, ORVA_MODULE_MAIN* main, const MmeApi* mme,
                               const DeviceList* devices);

}  // namespace wavegate

#endif  // WAVEGATE_WAVE_DEVICE_H
