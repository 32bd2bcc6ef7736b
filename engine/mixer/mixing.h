// The pump's per-input steps, shared with input groups, which mix their
// members the same way the pump mixes an engine's inputs.
#pragma once

#include <cstdint>

#include "mixer/engine.h"
#include "mixer/input.h"

namespace orva::mixer {

// Adds `shortfall` frames to the slot's queue: what the input yields (or,
// for a group, the mix of its members), and silence for the rest. The
// input's lock is held.
void fill_queue(Engine* engine, InputSlot* slot, Input* input, uint32_t shortfall);

// Mixes one input through a link into `frames` frames at destination, in
// the link's output format, at the weight (input lock held). The link's
// read position moves on by the input frames used.
void mix_input(Engine* engine, InputSlot* slot, Input* input, Link* link, const KernelSet& kernels,
               const ORVA_CINFO& output_format, float* destination, uint32_t frames, float weight);

}  // namespace orva::mixer
