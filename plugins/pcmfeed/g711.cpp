/*
 * Expands single G.711 A-law and mu-law codes to signed 16-bit samples arithmetically, from each
 * code's sign, segment and step bits.
 */
#include "g711.h"

namespace pcmfeed {

int16_t alaw_to_linear(uint8_t code) {
    const int value = code ^ 0x55;                // even bits are stored inverted
    const int segment = (value & 0x70) >> 4;
    int magnitude = (value & 0x0F) << 4;
    if (segment == 0) {
        // Code 0xD5 flips to 0x80: segment 0, step 0, magnitude 8, sign set, so +8.
        magnitude += 8;
    } else {
        magnitude += 0x108;
        magnitude <<= segment - 1;
    }
    return int16_t((value & 0x80) ? magnitude : -magnitude);
}

int16_t mulaw_to_linear(uint8_t code) {
    const int bias = 0x84;
    const int value = ~code & 0xFF;               // stored complemented
    int magnitude = ((value & 0x0F) << 3) + bias;
    magnitude <<= (value & 0x70) >> 4;
    return int16_t((value & 0x80) ? bias - magnitude : magnitude - bias);
}

}  // namespace pcmfeed
