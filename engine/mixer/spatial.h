// 3D placement of a mono source around a listener: the source's 3D
// parameters, what a link build reads of a listener, and the 3D link build
// that replaces the channel matrix of a 3D source's links.
#pragma once

#include <cstdint>

#include "mixer/link.h"
#include "mixer/mix_params.h"

namespace orva::mixer {

// What a 3D source delivers: one channel on the front-centre speaker.
constexpr uint32_t kMonoFrontCentre = 0x01000004u;
// Whether a layout is that mono format.
bool is_front_centre_mono(const SpeakerLayout& layout);

enum DistanceModel : uint32_t {
    kDistanceNone = 0,
    kDistanceInverseClamped = 1,
    kDistanceLinearClamped = 2,
    kDistanceExponentClamped = 3,
};

// The 3D parameters of an input or input group.
struct Params3D {
    float rolloff;           // 1.0
    float doppler_gain;      // 1.0
    float position[3];
    float velocity[3];
    float direction[3];      // (0, 0, 0): no cone
    float ref_distance;      // 1.0, at least 1.0
    float max_distance;      // largest f32, at least 1.0
    float cone_inner;        // degrees, 360
    float cone_outer;        // degrees, 360
    float cone_outer_gain;   // 0
    uint32_t head_relative;  // 0: position and velocity are in world space
};
Params3D default_params_3d();

// A copy of the listener's values, taken under its lock.
struct ListenerView {
    uint32_t distance_model;
    float doppler_factor;
    float speed_of_sound;
    float position[3];
    float velocity[3];
    float forward[3];
    float up[3];
    float volume;
};

// Where a source ends up for one output: the direction index into the
// output's pan table, the gains of the distance model, the cone and head
// shadow, and the pitch after Doppler.
struct Placement {
    uint32_t pan_index;
    float directional;      // weight of the direction against the ambient share, 0..1
    float distance_gain;
    float cone_gain;
    float cone_high_gain;   // the share of high frequencies left: cone and head shadow
    float pitch;
};
Placement place_source(const MixParams& input, const Params3D& spatial, const ListenerView& listener,
                       float head_dampen);

// Builds a 3D source's converter for an output: one matrix row from the pan
// table, step with Doppler, the low-pass of the cone and head shadow, and
// the input's DSP gain and values. Without a listener the link stays silent
// (matrix 0) but keeps its step, so that binding a listener later relinks a
// source that went on playing.
void build_link_3d(MixParams* input, const Params3D& spatial, const ListenerView* listener,
                   const OutputParams& output, uint32_t scale_mix, ConverterState* state);

}  // namespace orva::mixer
