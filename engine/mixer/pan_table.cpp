// Building an output's pan table from its speaker layout.
#include "mixer/pan_table.h"

#include <cmath>

namespace orva::mixer {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kNoAngle = 1000.0;  // the low-frequency channel has no place on the ring

enum Speaker : uint32_t {
    kFrontLeft = 0, kFrontRight = 1, kFrontCentre = 2, kLowFrequency = 3, kBackLeft = 4, kBackRight = 5,
    kFrontLeftOfCentre = 6, kFrontRightOfCentre = 7, kBackCentre = 8, kSideLeft = 9, kSideRight = 10,
    kTopCentre = 11, kTopFrontLeft = 12, kTopFrontCentre = 13, kTopFrontRight = 14, kTopBackLeft = 15,
    kTopBackCentre = 16, kTopBackRight = 17,
};

bool has(uint32_t mask, uint32_t speaker) { return (mask >> speaker) & 1u; }

double clamp_half_turn(double degrees) {
    if (degrees < -180.0) return -180.0;
    return degrees > 180.0 ? 180.0 : degrees;
}

// Degrees of a speaker, negative to the left. Pairs of left and right
// speakers spread wider when the layout has few channels.
double speaker_angle(uint32_t speaker, uint32_t mask, uint32_t n) {
    const bool front_partner_right = has(mask, kFrontRight) || has(mask, kFrontRightOfCentre) || has(mask, kTopFrontRight);
    const bool front_partner_left = has(mask, kFrontLeft) || has(mask, kFrontLeftOfCentre) || has(mask, kTopFrontLeft);
    const bool back_partner_right = has(mask, kBackRight) || has(mask, kTopBackRight);
    const bool back_partner_left = has(mask, kBackLeft) || has(mask, kTopBackLeft);
    auto front = [n](bool partner) {
        if (!partner) return 30.0;
        if (n == 4) return 45.0;
        return n < 4 ? 90.0 : 30.0;
    };
    auto back = [n](bool partner) {
        if (!partner) return 150.0;
        if (n == 4) return 135.0;
        if (n < 4) return 90.0;
        return clamp_half_turn(110.0 + 10.0 * (double(n) - 5.0));
    };
    switch (speaker) {
        case kFrontLeft: case kFrontLeftOfCentre: case kTopFrontLeft: return -front(front_partner_right);
        case kFrontRight: case kFrontRightOfCentre: case kTopFrontRight: return front(front_partner_left);
        case kBackLeft: case kTopBackLeft: return -back(back_partner_right);
        case kBackRight: case kTopBackRight: return back(back_partner_left);
        case kSideLeft: return -90.0;
        case kSideRight: return 90.0;
        case kLowFrequency: return kNoAngle;
        default: return 0.0;  // the centre speakers
    }
}

// The angle of direction n in radians, in (-pi, pi].
double direction_angle(uint32_t n) {
    const double k = double(n);
    if (n < 128) return std::atan(k / (128.0 - k));
    if (n < 256) return kPi / 2 + std::atan((k - 128.0) / (256.0 - k));
    if (n < 384) return -kPi + std::atan((k - 256.0) / (384.0 - k));
    return -kPi / 2 + std::atan((k - 384.0) / (512.0 - k));
}

}  // namespace

// Channels on the ring are sorted by angle; a direction is shared between
// the two neighbours that enclose it (wrapping from the last to the first)
// with a constant-power split. Channels at the same angle take the gain of
// the first of them; the low-frequency channel is kept off the ring (a
// source in front would otherwise be panned into it) and gets 0.7 of the
// direction's largest gain.
void build_pan_table(const SpeakerLayout& layout, float* table) {
    const uint32_t channels = layout.channels;
    if (channels == 0 || channels > kMaxChannels || !table) return;
    uint32_t mask = 0;
    for (uint32_t c = 0; c < channels; ++c) mask |= 1u << layout.speakers[c];

    double angle[kMaxChannels];
    uint32_t ring[kMaxChannels];  // channels with a place, sorted by angle (stable)
    uint32_t on_ring = 0;
    int32_t lfe = -1;
    for (uint32_t c = 0; c < channels; ++c) {
        angle[c] = speaker_angle(layout.speakers[c], mask, channels) * kPi / 180.0;
        if (layout.speakers[c] == kLowFrequency) {
            lfe = int32_t(c);
            continue;
        }
        uint32_t at = on_ring++;
        while (at > 0 && angle[ring[at - 1]] > angle[c]) {
            ring[at] = ring[at - 1];
            --at;
        }
        ring[at] = c;
    }
    // The first channel of each run of equal angles stands for the run.
    auto first_of_run = [&](uint32_t index) {
        while (index > 0 && angle[ring[index - 1]] == angle[ring[index]]) --index;
        return index;
    };

    for (uint32_t n = 0; n < kPanDirections; ++n) {
        float* row = table + size_t(n) * channels;
        for (uint32_t c = 0; c < channels; ++c) row[c] = 0.0f;
        if (on_ring <= 1) {
            for (uint32_t c = 0; c < channels; ++c) row[c] = 1.0f;
        } else {
            double theta = direction_angle(n);
            uint32_t a = on_ring - 1;  // the wrapping pair unless an inner pair encloses theta
            for (uint32_t i = 0; i + 1 < on_ring; ++i)
                if (angle[ring[i]] <= theta && theta < angle[ring[i + 1]]) a = i;
            uint32_t b = (a + 1) % on_ring;
            const double from = angle[ring[a]];
            double to = angle[ring[b]];
            if (b == 0) {
                to += 2 * kPi;
                if (theta < from) theta += 2 * kPi;
            }
            const double alpha = to > from ? (theta - from) * (kPi / 2) / (to - from) : 0.0;
            a = first_of_run(a);
            b = first_of_run(b);
            if (a == b) {
                row[ring[a]] = 1.0f;  // every channel of the ring at one angle
            } else {
                row[ring[a]] = float(std::cos(alpha));
                row[ring[b]] = float(std::sin(alpha));
            }
            // Every channel at the angle of a run takes the run's gain.
            for (uint32_t i = 0; i < on_ring; ++i) {
                const uint32_t first = first_of_run(i);
                if (first != i) row[ring[i]] = row[ring[first]];
            }
        }
        if (lfe >= 0) {
            float largest = 0.0f;
            for (uint32_t c = 0; c < channels; ++c)
                if (int32_t(c) != lfe && row[c] > largest) largest = row[c];
            row[lfe] = on_ring == 0 ? 1.0f : 0.7f * largest;
        }
    }
}

float* create_pan_table(ORVA_INSTANCE* instance, const SpeakerLayout& layout) {
    if (!instance || layout.channels == 0 || layout.channels > kMaxChannels) return nullptr;
    auto* table = static_cast<float*>(instance->Malloc(uint32_t(kPanDirections * layout.channels * sizeof(float))));
    if (table) build_pan_table(layout, table);
    return table;
}

}  // namespace orva::mixer
