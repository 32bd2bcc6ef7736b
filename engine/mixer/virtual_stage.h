// The virtual stage of an input: a converter between what the input's kind
// delivers (the raw side) and the channel format the engine is to see (the
// virtual side). While it exists the mixer reads raw frames into the slot's
// decode buffer and converts them into the input's frame queue, and every
// link of the input starts from the virtual format.
#pragma once

#include <cstdint>

#include "mixer/link.h"
#include "mixer/mix_params.h"
#include "orva.h"

namespace orva::mixer {

struct Input;

struct VirtualStage {
    MixParams raw;               // the kind's channel info; volume, pitch, matrix and gains of the stage
    ConverterState converter;    // raw -> virtual
    OutputParams virtual_side;   // the virtual channel info and its volume
    uint32_t scale_mix;
};

// Gives the input a stage converting to `format` (or re-targets the stage it
// has), with the stage's scale-mix flag and matrix mode, and makes the
// input's mix parameters describe the virtual format. Input lock held; the
// caller empties the input's queues, whose frames change width. False with
// the last error set (9, or 25 for a format of more than 8 channels).
bool enable_virtual_stage(Input* input, const ORVA_CINFO& format, uint32_t scale_mix, uint32_t matrix_mode);

// Frees the stage, if any, and gives the input back its raw format. Input
// lock held; the caller empties the input's queues.
void disable_virtual_stage(Input* input);

}  // namespace orva::mixer
