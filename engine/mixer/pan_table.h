// The pan table of an output: for 512 directions around the listener, one
// gain per output channel. 3D links take the row of the direction a source
// lies in.
#pragma once

#include <cstdint>

#include "mixer/mix_params.h"

namespace orva::mixer {

// Directions: four quadrants of 128 steps, clockwise seen from above,
// starting straight ahead (0 ahead, 128 right, 256 behind, 384 left).
constexpr uint32_t kPanDirections = 512;

// Fills table[n * layout.channels + o] for every direction n and channel o.
void build_pan_table(const SpeakerLayout& layout, float* table);

// A new table for the layout in memory of the instance; none when memory
// runs out. Freed with the instance's Free.
float* create_pan_table(ORVA_INSTANCE* instance, const SpeakerLayout& layout);

}  // namespace orva::mixer
