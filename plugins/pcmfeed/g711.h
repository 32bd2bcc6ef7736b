// G.711 A-law and mu-law expansion to 16-bit linear samples, as in the
// ITU-T reference tables.
#ifndef PCMFEED_G711_H
#define PCMFEED_G711_H

#include <cstdint>

namespace pcmfeed {

int16_t alaw_to_linear(uint8_t code);
int16_t mulaw_to_linear(uint8_t code);

}  // namespace pcmfeed

#endif  // PCMFEED_G711_H
