// The 3D link build: distance, cone, head shadow, Doppler, panning over the
// output's speakers and a low-pass, from the positions of source and
// listener.
#include <cfloat>
#include <cmath>

#include "mixer/pan_table.h"
#include "mixer/spatial.h"

namespace orva::mixer {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = 180.0f / kPi;
constexpr float kLowPassCorner = 5000.0f;  // Hz where the low-pass starts to cut
constexpr uint32_t kMaxStep = 1u << 30;    // as the plain link build
constexpr uint32_t kFrontCentre = 2;

struct Vec {
    float x, y, z;
};

Vec vec(const float v[3]) { return Vec{v[0], v[1], v[2]}; }
Vec operator-(Vec a, Vec b) { return Vec{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, float k) { return Vec{a.x * k, a.y * k, a.z * k}; }
float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float length(Vec a) { return std::sqrt(dot(a, a)); }
Vec cross(Vec a, Vec b) { return Vec{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// A zero (or unusable) vector stays zero.
Vec normalised(Vec a) {
    const float len = length(a);
    return len > 0.0f && std::isfinite(len) ? a * (1.0f / len) : Vec{0.0f, 0.0f, 0.0f};
}

// Degrees between two vectors; 0 when either has no direction.
float angle_between(Vec a, Vec b) {
    const float lengths = length(a) * length(b);
    if (!(lengths > 0.0f) || !std::isfinite(lengths)) return 0.0f;
    float cosine = dot(a, b) / lengths;
    cosine = cosine > 1.0f ? 1.0f : (cosine < -1.0f ? -1.0f : cosine);
    return std::acos(cosine) * kDegrees;
}

float clamp01(float value) {
    if (value > 1.0f) return 1.0f;
    return value > 0.0f ? value : 0.0f;  // NaN goes to 0
}

// Listener space: x to the right, y up, z behind the listener.
struct Basis {
    Vec right, up, forward;
    Vec to_listener_space(Vec v) const { return Vec{dot(v, right), dot(v, up), -dot(v, forward)}; }
};

float distance_gain(uint32_t model, float distance, float reference, float maximum, float rolloff) {
    const float clamped = std::fmin(std::fmax(distance, reference), maximum);
    float gain = 1.0f;
    switch (model) {
        case kDistanceInverseClamped:
            if (maximum >= reference && reference > 0.0f) {
                const float denominator = reference + rolloff * (clamped - reference);
                if (denominator > 0.0f) gain = reference / denominator;
            }
            break;
        case kDistanceLinearClamped:
            if (maximum >= reference && maximum != reference)
                gain = std::fmax(0.0f, 1.0f - rolloff * (clamped - reference) / (maximum - reference));
            break;
        case kDistanceExponentClamped:
            if (maximum >= reference && clamped > 0.0f && reference > 0.0f)
                gain = std::pow(clamped / reference, -rolloff);
            break;
        default: break;
    }
    return std::isfinite(gain) ? gain : 0.0f;
}

// A listener-relative speed held inside the open range (-m, m), so that the
// Doppler ratio never divides by zero or turns negative.
float limit_speed(float speed, float m) {
    if (speed <= -m) return 1.0f - m;
    if (speed >= m) return m - 1.0f;
    return speed;
}

uint32_t pan_index(float x, float z) {
    const float sum = std::fabs(x) + std::fabs(z);
    int32_t n = sum > 0.0f ? int32_t(std::lround(std::fabs(x) * 128.0f / sum)) : 0;
    if (-z < 0.0f) n = 256 - n;
    if (x < 0.0f) n = 512 - n;
    return uint32_t(n) % kPanDirections;
}

uint32_t step_from(float rate_ratio_times_pitch) {
    const double step = double(rate_ratio_times_pitch) * 16384.0;
    if (!(step >= 1.0)) return 1;
    if (step >= double(kMaxStep)) return kMaxStep;
    return uint32_t(step);
}

float low_pass_coefficient(float cone_high_gain, float output_rate) {
    const float g = std::fmax(0.01f, std::sqrt(clamp01(cone_high_gain)));
    if (!(g < 0.9999f) || !(output_rate > 0.0f)) return 0.0f;
    const float cos_w = std::cos(2.0f * kPi * kLowPassCorner / output_rate);
    const float root = std::sqrt(std::fmax(0.0f, 2.0f * g * (1.0f - cos_w) - g * g * (1.0f - cos_w * cos_w)));
    const float coefficient = (1.0f - g * cos_w - root) / (1.0f - g);
    return std::isfinite(coefficient) ? coefficient : 0.0f;
}

}  // namespace

bool is_front_centre_mono(const SpeakerLayout& layout) {
    return layout.channels == 1 && layout.speakers[0] == kFrontCentre;
}

Params3D default_params_3d() {
    Params3D params{};
    params.rolloff = 1.0f;
    params.doppler_gain = 1.0f;
    params.ref_distance = 1.0f;
    params.max_distance = FLT_MAX;
    params.cone_inner = 360.0f;
    params.cone_outer = 360.0f;
    params.cone_outer_gain = 0.0f;
    params.head_relative = 0;
    return params;
}

Placement place_source(const MixParams& input, const Params3D& spatial, const ListenerView& listener,
                       float head_dampen) {
    Placement placement{};
    // 1. Position, direction and velocities in listener space.
    Vec p = vec(spatial.position);
    Vec direction = vec(spatial.direction);
    Vec source_velocity = vec(spatial.velocity);
    Vec listener_velocity{0.0f, 0.0f, 0.0f};
    if (!spatial.head_relative) {
        Basis basis;
        basis.forward = normalised(vec(listener.forward));
        basis.up = normalised(vec(listener.up));
        basis.right = normalised(cross(basis.forward, basis.up));
        p = basis.to_listener_space(vec(spatial.position) - vec(listener.position));
        direction = basis.to_listener_space(direction);
        source_velocity = basis.to_listener_space(source_velocity);
        listener_velocity = basis.to_listener_space(vec(listener.velocity));
    }

    // 2. Distance and the unit vector from the source to the listener.
    const float distance = length(p);
    const Vec to_listener = distance > 0.0f ? p * (-1.0f / distance) : Vec{0.0f, 0.0f, 0.0f};

    // 3. Distance model.
    const float reference = spatial.ref_distance;
    placement.distance_gain =
        distance_gain(listener.distance_model, distance, reference, spatial.max_distance, spatial.rolloff);

    // 4. Sound cone around the source's direction.
    const float c = angle_between(direction, to_listener);
    const float inner = spatial.cone_inner;
    const float outer = spatial.cone_outer;
    placement.cone_gain = 1.0f;
    placement.cone_high_gain = 1.0f;
    if (c > inner) {
        if (c <= outer && outer > inner) {
            const float x = (c - inner) / (outer - inner);
            placement.cone_gain = 1.0f + (spatial.cone_outer_gain - 1.0f) * x;
            placement.cone_high_gain = 1.0f - x;
        } else {
            placement.cone_gain = spatial.cone_outer_gain;
            placement.cone_high_gain = 0.0f;
        }
    }

    // 5. Head shadow: a source behind the listener loses high frequencies;
    // near the head (inside the reference distance) less so.
    float h = angle_between(Vec{0.0f, 0.0f, -1.0f}, p);
    if (distance < reference && reference > 0.0f) h *= distance / reference;
    if (h > 90.0f) placement.cone_high_gain *= 1.0f - (h - 90.0f) / 90.1f * head_dampen;

    // 7. Doppler.
    placement.pitch = input.pitch;
    const float k = spatial.doppler_gain * listener.doppler_factor;
    const float sound = listener.speed_of_sound;
    if (k != 0.0f) {
        const float m = sound / k;
        const float a = limit_speed(dot(listener_velocity, to_listener), m);
        const float b = limit_speed(dot(source_velocity, to_listener), m);
        const float ratio = (sound - a * k) / (sound - b * k);
        if (std::isfinite(ratio)) placement.pitch *= ratio;
    }

    // 8. Direction on the output's ring of speakers, scaled so that a source
    // inside the reference distance is spread (less directional).
    const float scale_by = std::fmax(reference, distance);
    const Vec scaled = scale_by > 0.0f ? p * (1.0f / scale_by) : p;
    placement.pan_index = pan_index(scaled.x, scaled.z);
    placement.directional = clamp01(std::sqrt(scaled.x * scaled.x + scaled.z * scaled.z));
    return placement;
}

void build_link_3d(MixParams* input, const Params3D& spatial, const ListenerView* listener,
                   const OutputParams& output, uint32_t scale_mix, ConverterState* state) {
    if (!input || !state) return;
    const uint32_t ins = input->layout.channels <= kMaxChannels ? input->layout.channels : 0;
    const uint32_t outs = output.layout.channels <= kMaxChannels ? output.layout.channels : 0;
    state->in_channels = uint8_t(ins);
    state->out_channels = uint8_t(outs);
    state->fraction &= kStepOne - 1;
    state->lowpass_coeff = 0.0f;
    for (float& value : state->lowpass_state) value = 0.0f;
    for (float& entry : state->matrix) entry = 0.0f;
    const float rate_ratio = output.cinfo.rate > 0.0f ? input->cinfo.rate / output.cinfo.rate : 0.0f;
    if (!listener) {
        state->step = step_from(input->pitch * rate_ratio);
        input->dsp_gain = 0.0f;
        input->dsp_value2 = input->dsp_coeff[1];
        input->dsp_value3 = input->dsp_coeff[2];
        return;
    }

    const Placement placement = place_source(*input, spatial, *listener, output.head_dampen);

    // 6. Gains.
    const float shared = placement.cone_gain * input->volume * output.volume * listener->volume;
    const float dry = shared * placement.distance_gain;
    input->dsp_gain = input->dsp_coeff[0] * clamp01(shared);
    input->dsp_value2 = input->dsp_coeff[1] * placement.cone_high_gain;
    input->dsp_value3 = input->dsp_coeff[2];

    state->step = step_from(placement.pitch * rate_ratio);

    if (ins > 0 && outs > 0) {
        // One row: the source is mono. Any further input channel gets the
        // same row rather than being lost.
        const float ambient = std::sqrt(1.0f / float(outs));
        const float* pan = output.pan_table ? output.pan_table + size_t(placement.pan_index) * outs : nullptr;
        float row[kMaxChannels];
        float sum = 0.0f;
        for (uint32_t o = 0; o < outs; ++o) {
            const float panned = pan ? pan[o] : ambient;
            row[o] = clamp01(((panned - ambient) * placement.directional + ambient) * dry);
            sum += row[o];
        }
        if (scale_mix && sum > 1.0f)
            for (uint32_t o = 0; o < outs; ++o) row[o] /= sum;
        for (uint32_t i = 0; i < ins; ++i)
            for (uint32_t o = 0; o < outs; ++o) state->matrix[i * outs + o] = row[o];
    }

    // 9. Low-pass for what the cone and the head shadow take away.
    state->lowpass_coeff = low_pass_coefficient(placement.cone_high_gain, output.cinfo.rate);
}

}  // namespace orva::mixer
