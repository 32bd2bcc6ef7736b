// Speaker layouts and the default mix and output parameters.
#include "mixer/mix_params.h"

#include "core/last_error.h"

namespace orva::mixer {

namespace {

// Selects speaker bits 0..17 of a mode word; the count byte, read below by shifting right 24, lies
// outside this mask.
constexpr uint32_t kSpeakerMask = (1u << kSpeakerPositions) - 1;
constexpr uint32_t kErrorChannelLayout = 25;

// Clears the lowest set bit on each pass, so the loop runs once per set bit: 0b1011 takes three
// passes and gives 3.
uint32_t count_bits(uint32_t mask) {
    uint32_t count = 0;
    for (; mask; mask &= mask - 1) ++count;
    return count;
}

}  // namespace

// Channels take the set bits of the mask in ascending order and stop once every channel has one,
// so extra bits are ignored. Example: mask bits 0, 1 and 3 with count byte 2 give speakers {0, 1}.
bool build_speaker_layout(uint32_t mode, SpeakerLayout* layout) {
    if (!layout) return false;
    uint32_t mask = mode & kSpeakerMask;
    uint32_t channels = mode >> 24;
    // A zero count byte takes the count from the mask: a mask with bits 0 and 1 gives 2 channels.
    if (channels == 0) channels = count_bits(mask);
    // A zero count (no count byte and no speaker bit) and a count above kMaxChannels both set
    // error 25 and leave the layout unwritten.
    if (channels == 0 || channels > kMaxChannels) {
        set_last_error(kErrorChannelLayout);
        return false;
    }
    // A mask naming fewer speakers than there are channels cannot place every
    // channel; the default speakers of the count can (they name exactly that
    // many for 1..8 channels).
    if (count_bits(mask) < channels) {
        uint32_t guessed = 0;
        ORVA_GuessChannelMode(uint16_t(channels), &guessed);
        mask = guessed & kSpeakerMask;
    }
    layout->channels = uint8_t(channels);
    uint32_t channel = 0;
    for (uint32_t bit = 0; bit < kSpeakerPositions && channel < channels; ++bit) {
        if (mask & (1u << bit)) layout->speakers[channel++] = bit;
    }
    // Slots past the channel count are zeroed so the whole array is defined.
    for (; channel < kMaxChannels; ++channel) layout->speakers[channel] = 0;
    return true;
}

bool init_mix_params(const ORVA_CINFO& cinfo, MixParams* params) {
    if (!params) return false;
    // Built in a local so that when the layout is refused the caller's record is left as it was.
    MixParams fresh{};
    fresh.cinfo = cinfo;
    if (!build_speaker_layout(cinfo.mode, &fresh.layout)) return false;
    fresh.pitch = 1.0f;
    fresh.resampler = kResampleLinear;
    fresh.volume = 1.0f;
    fresh.dsp_gain = 1.0f;
    fresh.dsp_value2 = 1.0f;
    fresh.dsp_value3 = 1.0f;
    for (float& coeff : fresh.dsp_coeff) coeff = 1.0f;
    fresh.matrix_mode = kMatrixWrapChannels;
    for (float& gain : fresh.speaker_gains) gain = 1.0f;
    *params = fresh;
    return true;
}

bool init_output_params(const ORVA_CINFO& cinfo, OutputParams* params) {
    if (!params) return false;
    // As with the mix parameters, the caller's record changes only once the layout is accepted.
    OutputParams fresh{};
    fresh.cinfo = cinfo;
    if (!build_speaker_layout(cinfo.mode, &fresh.layout)) return false;
    fresh.pan_table = nullptr;
    fresh.head_dampen = 0.25f;
    fresh.volume = 1.0f;
    fresh.dsp_gain = 1.0f;
    fresh.dsp_value2 = 1.0f;
    fresh.dsp_value3 = 1.0f;
    *params = fresh;
    return true;
}

}  // namespace orva::mixer
