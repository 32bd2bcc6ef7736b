// Which sample format the decoder delivers for a wave layout, and the few
// conversions it does itself: the file's own format wherever the engine
// has an SFmt for it, S16 for A-law and mu-law, F32 for 64-bit float.
#ifndef PCMFEED_SAMPLE_FORMAT_H
#define PCMFEED_SAMPLE_FORMAT_H

#include <cstdint>

#include "orva.h"
#include "riff_wave.h"

namespace pcmfeed {

const uint32_t kMaxChannels = 8;
const uint32_t kMaxRate = 384000;

enum class SampleConversion { copy, alaw_to_s16, mulaw_to_s16, f64_to_f32 };

struct DecodeFormat {
    ORVA_SFMT sfmt = 0;                  // what Decode delivers
    SampleConversion conversion = SampleConversion::copy;
    uint32_t channels = 0;
    uint32_t rate = 0;
    uint32_t speaker_mask = 0;           // 0: the file names no usable speakers
    uint32_t file_frame_bytes = 0;
    uint32_t out_frame_bytes = 0;
    const char* encoding = "";           // short name for the sound description
};

// False for anything outside what the decoder takes: an unknown format,
// 0 or more than 8 channels, a rate of 0 or above 384000 Hz, a block align
// that does not match the samples.
bool choose_decode_format(const WaveLayout& layout, DecodeFormat* format);

// Converts samples (frames x channels) from the file's bytes to the
// delivered format; copy is not handled here.
void convert_samples(SampleConversion conversion, const uint8_t* source, void* target, uint32_t samples);

}  // namespace pcmfeed

#endif  // PCMFEED_SAMPLE_FORMAT_H
