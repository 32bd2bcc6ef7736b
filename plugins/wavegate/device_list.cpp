/*
 * Builds the fixed device list from WinMME capability records: each readable capture device, then
 * each playback device, becomes a device description with its name, direction, a capability word,
 * a top rate and two buffer lengths. The capability word puts the channel limit in bits 24..31
 * above the format flags. A channel count from the kernel-streaming driver is preferred over the
 * record's wChannels. Both loops visit WAVE_MAPPER first, then ids 0..n-1, and stop once ten
 * entries are filled.
 */
#include "device_list.h"

#include "ks_channel_limit.h"

#include <cstring>

namespace wavegate {
namespace {

const uint32_t kFormatCaps = 0x1020u;          // F32, and signed integers of up to 32 valid bits
const uint32_t kDefaultChannelLimit = 18;
const uint32_t kMaxChannelLimit = 255;         // what fits bits 24..31 of the capability word

uint32_t channel_limit(const MmeApi& mme, UINT id, uint32_t direction, WORD caps_channels) {
    // wChannels of 2 gives 2, and 0 gives 18; a driver answer then overrides it, capped: 24 stays
    // 24, 300 becomes 255.
    uint32_t limit = caps_channels >= 1 && caps_channels <= 255 ? caps_channels : kDefaultChannelLimit;
    uint32_t driver = ks_channel_limit(mme, id, direction);
    if (driver > 0) limit = driver < kMaxChannelLimit ? driver : kMaxChannelLimit;
    return limit;
}

template <typename Caps>
void describe(const MmeApi& mme, UINT id, uint32_t direction, const Caps& caps, ORVA_DEVICE_DESCRIPTION* out) {
    std::memset(out, 0, sizeof *out);
    out->Id = id;
    // The name stops at the first NUL or MAXPNAMELEN characters; the memset above leaves the rest
    // zero.
    for (uint32_t i = 0; i < MAXPNAMELEN && caps.szPname[i] != 0; ++i) out->Name[i] = ORVA_WCHAR(caps.szPname[i]);
    out->Direction = uint16_t(direction);
    // For a limit of 8 the word is 0x08001020.
    out->Capabilities = (channel_limit(mme, id, direction, caps.wChannels) << 24) | kFormatCaps;
    out->MaxRate = max_rate_khz(caps.dwFormats);
    out->BufferLengths[0] = 0.05f;
    out->BufferLengths[1] = 1.0f;
}

UINT at_most_ten(UINT n) { return n < kMaxDevices ? n : kMaxDevices; }

void add_capture(const MmeApi& mme, UINT id, DeviceList* list) {
    WAVEINCAPSW caps = {};
    if (mme.waveInGetDevCapsW(id, &caps, sizeof caps) != MMSYSERR_NOERROR) return;
    // count only advances once the record was read, so skipped devices leave no gap in the list.
    describe(mme, id, ORVA_DIRECTION_CAPTURE, caps, &list->devices[list->count++]);
}

void add_playback(const MmeApi& mme, UINT id, DeviceList* list) {
    WAVEOUTCAPSW caps = {};
    if (mme.waveOutGetDevCapsW(id, &caps, sizeof caps) != MMSYSERR_NOERROR) return;
    describe(mme, id, ORVA_DIRECTION_PLAYBACK, caps, &list->devices[list->count++]);
}

}  // namespace

uint32_t max_rate_khz(DWORD formats) {
    // The highest rate flag present decides; a record with none of these flags gets 192.
    if (formats & WAVE_FORMAT_96M08) return 96;
    if (formats & WAVE_FORMAT_4M08) return 48;   // 44.1 kHz devices take 48 kHz requests too
    if (formats & WAVE_FORMAT_2M08) return 23;
    if (formats & WAVE_FORMAT_1M08) return 12;
    return 192;
}

void build_device_list(const MmeApi& mme, DeviceList* list) {
    std::memset(list, 0, sizeof *list);
    UINT inputs = at_most_ten(mme.waveInGetNumDevs());
    UINT outputs = at_most_ten(mme.waveOutGetNumDevs());
    // n runs from 0 to inputs inclusive, one more than the device count: with 3 inputs the ids are
    // WAVE_MAPPER, 0, 1, 2. The count check keeps devices[count] inside the ten entries.
    for (UINT n = 0; n <= inputs && list->count < kMaxDevices; ++n) add_capture(mme, n == 0 ? WAVE_MAPPER : n - 1, list);
    for (UINT n = 0; n <= outputs && list->count < kMaxDevices; ++n) add_playback(mme, n == 0 ? WAVE_MAPPER : n - 1, list);
}

}  // namespace wavegate
