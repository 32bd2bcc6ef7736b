#include "sample_format.h"

#include <cstring>

#include "g711.h"

namespace pcmfeed {
namespace {

const uint32_t kSpeakerBits = 0x0003FFFFu;   // the speakers a channel mode word can name

// The WAVE rule: channels take the lowest set bits of the mask in order, so
// a mask with more bits than channels names the first ones; one with fewer
// does not name them all and is not used.
uint32_t speaker_mask_of(const WaveLayout& layout) {
    if (!layout.extensible) return 0;
    uint32_t mask = layout.channel_mask & kSpeakerBits;
    uint32_t kept = 0;
    uint32_t count = 0;
    for (uint32_t bit = 0; bit < 18 && count < layout.channels; ++bit) {
        if (mask & (1u << bit)) {
            kept |= 1u << bit;
            ++count;
        }
    }
    return count == layout.channels ? kept : 0;
}

bool choose_pcm(const WaveLayout& layout, DecodeFormat* format) {
    // A plain fmt chunk gives the valid bits; the container is rounded up
    // to whole bytes. Samples are left-justified, so the container's format
    // carries them unchanged.
    const uint32_t container = layout.extensible ? layout.bits_per_sample : (layout.bits_per_sample + 7u) / 8u * 8u;
    if (layout.valid_bits == 0 || layout.valid_bits > container) return false;
    switch (container) {
    case 8: format->sfmt = ORVA_SFMT_U8; format->encoding = "PCM 8-bit"; break;
    case 16: format->sfmt = ORVA_SFMT_S16; format->encoding = "PCM 16-bit"; break;
    case 24: format->sfmt = ORVA_SFMT_P24LE; format->encoding = "PCM 24-bit"; break;
    case 32: format->sfmt = ORVA_SFMT_S32; format->encoding = "PCM 32-bit"; break;
    default: return false;
    }
    format->file_frame_bytes = container / 8u * layout.channels;
    format->out_frame_bytes = format->file_frame_bytes;
    return true;
}

bool choose_float(const WaveLayout& layout, DecodeFormat* format) {
    if (layout.valid_bits == 0 || layout.valid_bits > layout.bits_per_sample) return false;
    if (layout.bits_per_sample == 32) {
        format->encoding = "Float 32-bit";
    } else if (layout.bits_per_sample == 64) {
        format->conversion = SampleConversion::f64_to_f32;
        format->encoding = "Float 64-bit";
    } else {
        return false;
    }
    format->sfmt = ORVA_SFMT_F32;
    format->file_frame_bytes = layout.bits_per_sample / 8u * layout.channels;
    format->out_frame_bytes = 4u * layout.channels;
    return true;
}

bool choose_g711(const WaveLayout& layout, DecodeFormat* format) {
    if (layout.bits_per_sample != 8) return false;
    const bool alaw = layout.format_tag == kWaveFormatALaw;
    format->conversion = alaw ? SampleConversion::alaw_to_s16 : SampleConversion::mulaw_to_s16;
    format->encoding = alaw ? "A-law" : "mu-law";
    format->sfmt = ORVA_SFMT_S16;
    format->file_frame_bytes = layout.channels;
    format->out_frame_bytes = 2u * layout.channels;
    return true;
}

float f64_to_f32(const uint8_t* bytes) {
    double value;
    std::memcpy(&value, bytes, sizeof value);   // little-endian hosts only, as the engine
    return float(value);
}

}  // namespace

bool choose_decode_format(const WaveLayout& layout, DecodeFormat* format) {
    *format = DecodeFormat();
    if (layout.channels == 0 || layout.channels > kMaxChannels) return false;
    if (layout.rate == 0 || layout.rate > kMaxRate) return false;

    bool known = false;
    switch (layout.format_tag) {
    case kWaveFormatPcm: known = choose_pcm(layout, format); break;
    case kWaveFormatFloat: known = choose_float(layout, format); break;
    case kWaveFormatALaw:
    case kWaveFormatMuLaw: known = choose_g711(layout, format); break;
    default: break;
    }
    if (!known || layout.block_align != format->file_frame_bytes) return false;

    format->channels = layout.channels;
    format->rate = layout.rate;
    format->speaker_mask = speaker_mask_of(layout);
    return true;
}

void convert_samples(SampleConversion conversion, const uint8_t* source, void* target, uint32_t samples) {
    // The caller's buffer need not be aligned for the sample type.
    uint8_t* out = static_cast<uint8_t*>(target);
    for (uint32_t i = 0; i < samples; ++i) {
        switch (conversion) {
        case SampleConversion::alaw_to_s16: {
            const int16_t value = alaw_to_linear(source[i]);
            std::memcpy(out + size_t(i) * 2u, &value, sizeof value);
            break;
        }
        case SampleConversion::mulaw_to_s16: {
            const int16_t value = mulaw_to_linear(source[i]);
            std::memcpy(out + size_t(i) * 2u, &value, sizeof value);
            break;
        }
        case SampleConversion::f64_to_f32: {
            const float value = f64_to_f32(source + size_t(i) * 8u);
            std::memcpy(out + size_t(i) * 4u, &value, sizeof value);
            break;
        }
        case SampleConversion::copy:
            return;
        }
    }
}

}  // namespace pcmfeed
