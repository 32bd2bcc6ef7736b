// The two sides of a link: what an input (or input group, or the raw side of
// a virtual stage) delivers, and what an output (or the virtual side of a
// stage) takes. Links are built from one of each.
#pragma once

#include <cstdint>

#include "orva.h"

namespace orva::mixer {

constexpr uint32_t kMaxChannels = 8;
constexpr uint32_t kSpeakerPositions = 18;  // bits 0..17 of a channel mode word

// Matrix modes of a link (entry (i, o) for input channel i, output channel o).
enum MatrixMode : uint32_t {
    kMatrixAllSpeakers = 0,      // every pair; 0.707107 between different speakers
    kMatrixSameSpeaker = 1,      // only a channel's own speaker
    kMatrixInputInOutput = 2,    // mode 0 for input speakers the output has
    kMatrixOutputInInput = 3,    // mode 0 for output speakers the input has
    kMatrixWrapChannels = 4,     // output o takes input (o mod inputs); no base gain
};

// Interpolation modes of the resampler.
enum ResamplerMode : uint32_t {
    kResampleNearest = 0,
    kResampleLinear = 1,
    kResampleCatmullRom = 2,
    kResampleQuadratic = 3,
};
constexpr uint32_t kResamplerModes = 4;

// Speakers of a channel mode word: the set bits among 0..17 in ascending
// order, one per channel. The channel count is the count byte, or the
// number of set bits when that byte is 0; with no bit set the default mask
// of the count is used. More than 8 channels (or none) is refused.
struct SpeakerLayout {
    uint8_t channels;
    uint32_t speakers[kMaxChannels];  // bit number of each channel's speaker
};
bool build_speaker_layout(uint32_t mode, SpeakerLayout* layout);

// Input side of a link: the mix parameters of an input or input group.
struct MixParams {
    ORVA_CINFO cinfo;
    SpeakerLayout layout;
    float pitch;           // rate factor, 1.0
    uint32_t resampler;    // ResamplerMode, 1
    float volume;          // 1.0
    float dsp_gain;        // set at each link build: dsp_coeff[0] x base gain
    float dsp_value2;      // set at each link build: dsp_coeff[1]
    float dsp_value3;      // set at each link build: dsp_coeff[2]
    float dsp_coeff[3];    // 1.0 each
    uint32_t matrix_mode;  // MatrixMode, 4
    float speaker_gains[kSpeakerPositions];  // by speaker bit number, 1.0 each
};

// Output side of a link: the output parameters of an output, or the virtual
// side of an input's virtual stage.
struct OutputParams {
    ORVA_CINFO cinfo;
    SpeakerLayout layout;
    float* pan_table;      // 512 x channels gains for 3D links: an output's own; none on a virtual side
    float head_dampen;     // 0.25
    float volume;          // 1.0
    float dsp_gain;        // 1.0
    float dsp_value2;      // 1.0
    float dsp_value3;      // 1.0
};

// Bytes of one frame as a kind stores it: bytes per sample x the mode's
// count byte.
inline uint32_t frame_size_of(const ORVA_CINFO& cinfo) {
    return ORVA_SFMT_BYTES(cinfo.sfmt) * ORVA_CHANNEL_COUNT(cinfo.mode);
}

// Defaults for a fresh source of the given channel info; false (last error
// 25) when its mode word names more than 8 channels.
bool init_mix_params(const ORVA_CINFO& cinfo, MixParams* params);
bool init_output_params(const ORVA_CINFO& cinfo, OutputParams* params);

}  // namespace orva::mixer
