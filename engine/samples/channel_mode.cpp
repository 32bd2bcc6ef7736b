// Default speaker masks by channel count.
#include "orva.h"

namespace {

constexpr uint32_t kMaxChannels = 18;

// Masks in WAVEFORMATEXTENSIBLE bit order; counts 9..18 carry no mask.
constexpr uint32_t kDefaultMasks[9] = {
    0x000000FF,  // 0: the eight lowest positions
    0x00000004,  // 1: front centre
    0x00000003,  // 2: front left, right
    0x0000000B,  // 3: front left, right, low frequency
    0x00000033,  // 4: front left, right, back left, right
    0x0000003B,  // 5: front left, right, low frequency, back left, right
    0x0000003F,  // 6: 5.1
    0x0000070F,  // 7: front left, right, centre, LFE, back centre, side left, right
    0x0000063F,  // 8: 7.1 with side speakers
};

}  // namespace

ORVA_EXPORT(uint32_t) ORVA_GuessChannelMode(uint16_t channels, uint32_t* mode) {
    if (channels > kMaxChannels || !mode) return 0;
    const uint32_t mask = channels < 9 ? kDefaultMasks[channels] : 0;
    *mode = mask | (uint32_t(channels) << 24);
    return 1;
}
