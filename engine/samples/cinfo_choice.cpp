// Whether a device takes a channel info record, and the nearest one it
// takes: ORVA_Device_IsCInfoSupport and ORVA_Device_ChooseNearCInfo.
// Neither touches the last error.
#include <cmath>

#include "orva.h"

namespace {

constexpr uint32_t kMaskBits = 0x0003FFFFu;  // speaker positions 0..17

uint32_t bits_set(uint32_t value) {
    uint32_t count = 0;
    for (; value; value &= value - 1) ++count;
    return count;
}

uint32_t mask_channels(uint32_t mode) { return bits_set(mode & kMaskBits); }

// Integer samples: n is the widest the device takes. A device that takes n
// bits takes any narrower width in a container up to n bits; in a wider
// container only when n is not a whole number of bytes (a device of 20
// valid bits takes them in a 24- or 32-bit container).
bool integer_supported(uint32_t n, uint32_t valid, uint32_t container) {
    if (valid > n) return false;
    if (n >= container) return true;
    return n % 8 != 0;
}

// The capability bit of packed samples of that width, low byte first; the
// high-byte-first bit is the next one up. 0 for widths never packed.
uint32_t packed_caps_bit(uint32_t valid) {
    switch (valid) {
        case 24: return ORVA_DEVICE_CAPS_P24LE;
        case 40: return ORVA_DEVICE_CAPS_P40LE;
        case 48: return ORVA_DEVICE_CAPS_P48LE;
        case 56: return ORVA_DEVICE_CAPS_P56LE;
        default: return 0;
    }
}

bool format_supported(uint32_t caps, ORVA_SFMT f) {
    const uint32_t valid = ORVA_SFMT_BITS(f);
    const uint32_t container = ORVA_SFMT_CONTAINER(f);
    if (f & ORVA_SFMT_UNSIGNED) return integer_supported(ORVA_DEVICE_CAPS_UNSIGNED_BITS(caps), valid, container);
    if (f & ORVA_SFMT_FLOAT) {
        if (valid != container) return false;
        if (valid == 32) return (caps & ORVA_DEVICE_CAPS_F32) != 0;
        if (valid == 64) return (caps & ORVA_DEVICE_CAPS_F64) != 0;
        return false;
    }
    if (f & ORVA_SFMT_PACKED) {
        const uint32_t low_first = packed_caps_bit(valid);
        if (!low_first) return false;
        const uint32_t wanted = (f & ORVA_SFMT_BIG_ENDIAN) ? low_first << 1 : low_first;
        return (caps & wanted) != 0;
    }
    return integer_supported(ORVA_DEVICE_CAPS_SIGNED_BITS(caps), valid, container);
}

// n valid bits in the smallest whole-byte container.
ORVA_SFMT integer_format(uint32_t n, bool is_unsigned) {
    const uint32_t container = (n + 7) / 8 * 8;
    const ORVA_SFMT f = ((container / 8) << 24) | (n << 16) | (container << 8);
    return is_unsigned ? f | ORVA_SFMT_UNSIGNED : f;
}

// The device's own preferred format, or 0 when it names none.
ORVA_SFMT native_format(uint32_t caps) {
    if (caps & ORVA_DEVICE_CAPS_F32) return ORVA_SFMT_F32;
    if (const uint32_t n = ORVA_DEVICE_CAPS_SIGNED_BITS(caps)) return integer_format(n, false);
    if (const uint32_t n = ORVA_DEVICE_CAPS_UNSIGNED_BITS(caps)) return integer_format(n, true);
    if (caps & ORVA_DEVICE_CAPS_P24LE) return ORVA_SFMT_P24LE;
    if (caps & ORVA_DEVICE_CAPS_P24BE) return ORVA_SFMT_P24BE;
    if (caps & ORVA_DEVICE_CAPS_F64) return ORVA_SFMT_F64;
    return 0;
}

// Highest rate in frames per second; the description gives kHz in its low
// 16 bits.
float max_rate(const ORVA_DEVICE_DESCRIPTION& device) { return float(device.MaxRate & 0xFFFFu) * 1000.0f; }

}  // namespace

ORVA_EXPORT(uint32_t) ORVA_Device_IsCInfoSupport(const ORVA_DEVICE_DESCRIPTION* device, const ORVA_CINFO* cinfo) {
    if (!device || !cinfo) return 0;
    const uint32_t channels = ORVA_CHANNEL_COUNT(cinfo->mode);
    if (channels != mask_channels(cinfo->mode)) return 0;
    if (!format_supported(device->Capabilities, cinfo->sfmt)) return 0;
    if (!(max_rate(*device) >= cinfo->rate)) return 0;  // written so that NaN fails
    return ORVA_DEVICE_CAPS_CHANNELS(device->Capabilities) >= channels ? 1 : 0;
}

// Rewrites the record step by step, as far as it gets: on 0 the fields
// already chosen stay rewritten.
ORVA_EXPORT(uint32_t) ORVA_Device_ChooseNearCInfo(const ORVA_DEVICE_DESCRIPTION* device, ORVA_CINFO* cinfo) {
    if (!device || !cinfo) return 0;
    const uint32_t caps = device->Capabilities;

    if (!format_supported(caps, cinfo->sfmt)) {
        const ORVA_SFMT native = native_format(caps);
        if (native == 0) return 0;
        cinfo->sfmt = native;
    }

    // A rate above the device's limit drops to 44100 Hz when the device can
    // do that, else to its limit. A rate that is not a number or negative
    // is no rate at all and is replaced the same way.
    const float limit = max_rate(*device);
    if (std::isnan(cinfo->rate) || cinfo->rate < 0.0f || cinfo->rate > limit)
        cinfo->rate = limit >= 44100.0f ? 44100.0f : limit;
    if (cinfo->rate == 0.0f) return 0;

    // The speaker mask decides the channel count.
    const uint32_t counted = mask_channels(cinfo->mode);
    cinfo->mode = (cinfo->mode & 0x00FFFFFFu) | (counted << 24);

    // A device that cannot take every channel gets stereo (or mono), not
    // its maximum. An empty mask counts as no usable layout and is treated
    // the same way, never as a stream of zero channels.
    const uint32_t limit_channels = ORVA_DEVICE_CAPS_CHANNELS(caps);
    uint32_t channels = 0;
    if (counted > 0 && limit_channels >= counted) channels = counted;
    else if (limit_channels >= 2) channels = 2;
    else if (limit_channels == 1) channels = 1;
    else return 0;
    if (channels != counted) ORVA_GuessChannelMode(uint16_t(channels), &cinfo->mode);
    return 1;
}
