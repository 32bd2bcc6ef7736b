// The pump: one output's share of a mixer cycle. It pulls frames from every
// playing input through that input's link, sums them into the engine's mix
// buffer, applies the master volume, the output's DSP chain and the clip,
// writes the result out and works out how long the thread may sleep.
#include <cstring>

#include "mixer/engine.h"
#include "mixer/group.h"
#include "mixer/input.h"
#include "mixer/listener.h"
#include "mixer/mixing.h"
#include "mixer/output.h"
#include "mixer/published_status.h"
#include "mixer/virtual_stage.h"

namespace orva::mixer {

namespace {

constexpr float kDefaultBufferSeconds = 0.1f;
constexpr float kLongestBufferSeconds = 60.0f;  // keeps every count below in 32 bits
constexpr float kMixedShare = 0.25f;            // of the buffer length, mixed per pump
constexpr float kPacedShare = 0.15f;            // of the buffer length, counted per pump
constexpr uint32_t kDefaultPauseWish = 50;
constexpr uint32_t kPausePerPlayingInput = 5;
constexpr uint32_t kBitsShift = 16;  // converter routines take SFmt >> 16
// The most input frames one fill adds. Real links need a few thousand; an
// absurd rate ratio gets part of its pass mixed instead of a queue of
// gigabytes.
constexpr uint32_t kLargestFill = 1u << 20;

uint32_t smaller(uint32_t a, uint32_t b) { return a < b ? a : b; }

uint32_t queued_frames(ORVA_FRAMEBUFFER* queue) {
    uint32_t frames = 0;
    ORVA_FrameBuffer_GetValidFrames(queue, &frames);
    return frames;
}

float* data_of(ORVA_FRAMEBUFFER* buffer) {
    void* data = nullptr;
    ORVA_FrameBuffer_Get(buffer, &data);
    return static_cast<float*>(data);
}

// The end of an input found while mixing: stopped like ORVA_Input_Stop
// (input lock held). A caller that reads the status can then ask for the
// end at once: the end is published before the status tells it.
void end_input(Input* input) {
    if (input->source.ops.stop) input->source.ops.stop(&input->source);
    republish_status(&input->source);
    input->source.status.store(kStopped);
}

// Reads up to `frames` frames of an input (of `channels` channels, as the
// kind delivers them) as F32 into destination. At the
// end of the source the loop counter decides between rewinding and
// reporting the end (*ended). A rewind that brings no frame at all ends the
// input too, so a source that fails or is empty cannot keep the mixer
// rewinding forever.
uint32_t read_frames(Engine* engine, Input* input, uint32_t channels, float* destination, uint32_t frames,
                     bool* ended) {
    *ended = false;
    const ORVA_CINFO& raw = input->raw_cinfo;
    const bool is_f32 = raw.sfmt == ORVA_SFMT_F32;
    ORVA_CVTPROC convert = is_f32 ? nullptr : ORVA_Cvt_ASCSelectProc(raw.sfmt, ORVA_SFMT_F32);
    const uint32_t raw_frame_bytes = ORVA_SFMT_BYTES(raw.sfmt) * channels;
    if (!input->read || channels == 0 || raw_frame_bytes == 0 || (!is_f32 && !convert)) {
        *ended = true;
        return 0;
    }
    const uint32_t chunk = kReadAreaBytes / raw_frame_bytes;
    uint32_t got = 0;
    bool rewound = false;
    uint32_t since_rewind = 0;
    while (got < frames) {
        const uint32_t wanted = is_f32 ? frames - got : smaller(frames - got, chunk);
        void* target = is_f32 ? static_cast<void*>(destination + size_t(got) * channels) : engine->read_area;
        const uint32_t result = input->read(input, target, wanted);
        const uint32_t read = result == kReadFailed ? 0 : smaller(result, wanted);
        if (read && !is_f32)
            convert(engine->read_area, raw.sfmt >> kBitsShift, destination + size_t(got) * channels,
                    ORVA_SFMT_F32 >> kBitsShift, read * channels);
        got += read;
        since_rewind += read;
        const bool at_end = result == 0 || result == kReadFailed ||
                            (input->source.ops.is_eof && input->source.ops.is_eof(&input->source));
        if (!at_end) continue;
        uint8_t loops = input->source.loop_counter.load();
        if (loops != 0 && loops != kEndlessLoops) input->source.loop_counter.store(--loops);
        if (loops == 0 || !input->seek || (rewound && since_rewind == 0)) {
            *ended = true;
            break;
        }
        const ORVA_TIME first_frame{ORVA_TIME_FRAMES, 0, 0.0};
        if (!input->seek(input, &first_frame)) {
            *ended = true;
            break;
        }
        rewound = true;
        since_rewind = 0;
    }
    return got;
}

// Makes up to `frames` frames of a virtual input's format at destination
// (zeroed) from raw frames read through its stage. The raw frames wait in
// the slot's decode buffer: the converter needs frames on both sides of its
// position, and what it has not consumed stays for the next fill. At the end
// of the source the silence reserved after its last frames lets the
// converter reach them; then the buffer is emptied.
uint32_t read_through_stage(Engine* engine, InputSlot* slot, Input* input, float* destination, uint32_t frames,
                            bool* ended) {
    *ended = false;
    VirtualStage* stage = input->virtual_stage;
    ORVA_FRAMEBUFFER* raw = slot->decode_buffer;
    const uint32_t raw_channels = stage->raw.layout.channels;
    const uint32_t raw_frame_bytes = raw_channels * 4u;
    if (!raw || !raw_frame_bytes) {
        *ended = true;
        return 0;
    }
    const uint32_t mode = stage->converter.step == kStepOne ? uint32_t(kResampleNearest)
                                                            : smaller(stage->raw.resampler, kResamplerModes - 1);
    const ResamplerTaps taps = resampler_taps(mode);
    const uint32_t needed = smaller(input_frames_needed(stage->converter, mode, frames), kLargestFill);
    const uint32_t held = queued_frames(raw);
    if (held < needed) {
        void* reserved = nullptr;
        const uint32_t shortfall = needed - held;
        if (!ORVA_FrameBuffer_Prepare(raw, raw_frame_bytes, shortfall, &reserved)) return 0;
        std::memset(reserved, 0, size_t(shortfall) * raw_frame_bytes);
        read_frames(engine, input, raw_channels, static_cast<float*>(reserved), shortfall, ended);
    }
    const uint32_t available = queued_frames(raw);
    uint32_t produced = 0;
    if (available > taps.before) {
        const float* source = data_of(raw) + size_t(taps.before) * raw_channels;
        const uint32_t consumed = engine->kernels->convert_and_mix(&stage->converter, destination, frames, source,
                                                                   available - taps.before, mode, 1.0f, &produced);
        ORVA_FrameBuffer_Unprepare(raw, raw_frame_bytes, smaller(consumed, available));
    }
    if (*ended) ORVA_FrameBuffer_Reset(raw);
    return produced;
}

// Mixes frames the input's later-DSP chain produced for this link into
// destination at the weight, and drops them. Returns how many.
uint32_t mix_later_frames(Link* link, const KernelSet& kernels, float* destination, uint32_t frames, float weight) {
    const uint32_t channels = link->converter.out_channels;
    const uint32_t count = smaller(queued_frames(link->later_dsp_buffer), frames);
    if (!count || !channels) return 0;
    kernels.multiply_add_and_clip(destination, data_of(link->later_dsp_buffer), count * channels, weight);
    ORVA_FrameBuffer_Unprepare(link->later_dsp_buffer, channels * 4u, count);
    return count;
}

// Writes the mixed frames, converted to the output's format in chunks of
// the engine's write area when it is not F32. A failed write, a write that
// takes nothing, or an output at its end stops the writing for this cycle.
void write_frames(Engine* engine, Output* output, const float* mixed, uint32_t frames) {
    const uint32_t channels = output->params.layout.channels;
    const ORVA_SFMT sfmt = output->params.cinfo.sfmt;
    Source* source = &output->source;
    auto write_all = [&](const unsigned char* data, uint32_t count, uint32_t frame_bytes) {
        uint32_t done = 0;
        while (done < count) {
            if (source->ops.is_eof && source->ops.is_eof(source)) return false;
            const uint32_t taken = output->write(output, data + size_t(done) * frame_bytes, count - done);
            if (taken == kWriteFailed || taken == 0) return false;
            done += smaller(taken, count - done);
        }
        return true;
    };
    if (!output->write || channels == 0) return;
    if (sfmt == ORVA_SFMT_F32) {
        write_all(reinterpret_cast<const unsigned char*>(mixed), frames, channels * 4u);
        return;
    }
    const uint32_t frame_bytes = ORVA_SFMT_BYTES(sfmt) * channels;
    ORVA_CVTPROC convert = ORVA_Cvt_ASCSelectProc(ORVA_SFMT_F32, sfmt);
    if (!convert || frame_bytes == 0 || frame_bytes > kWriteAreaBytes) return;
    const uint32_t chunk = kWriteAreaBytes / frame_bytes;
    auto* area = static_cast<unsigned char*>(engine->write_area);
    for (uint32_t done = 0; done < frames;) {
        const uint32_t count = smaller(chunk, frames - done);
        convert(mixed + size_t(done) * channels, ORVA_SFMT_F32 >> kBitsShift, area, sfmt >> kBitsShift, count * channels);
        if (!write_all(area, count, frame_bytes)) return;
        done += count;
    }
}

bool has_active_dsp(ORVA_OBJECTLIST* list) {
    if (!list) return false;
    const uint32_t count = ORVA_ObjectList_Count(list);
    for (uint32_t i = 0; i < count; ++i) {
        ORVA_HANDLE dsp = nullptr;
        if (ORVA_ObjectList_Get(list, i, &dsp) && dsp &&
            !(static_cast<ORVA_HANDLE_HEADER*>(dsp)->Kind & ORVA_KIND_DSP_OFF))
            return true;
    }
    return false;
}

}  // namespace

// An input group fills its queue by mixing its members.
void fill_queue(Engine* engine, InputSlot* slot, Input* input, uint32_t shortfall) {
    if (slot->is_group) {
        fill_group(engine, slot, group_of(&input->source), shortfall);
        return;
    }
    const uint32_t channels = input->mix.layout.channels;
    const uint32_t frame_bytes = channels * 4u;
    void* reserved = nullptr;
    if (!frame_bytes || !ORVA_FrameBuffer_Prepare(slot->frame_queue, frame_bytes, shortfall, &reserved)) return;
    float* destination = static_cast<float*>(reserved);
    std::memset(destination, 0, size_t(shortfall) * frame_bytes);
    Source* source = &input->source;

    uint32_t got = 0;
    if (source->dsp_buffer) ORVA_FrameBuffer_Read(source->dsp_buffer, frame_bytes, destination, shortfall, &got);
    while (got < shortfall && status_of(source) != kStopped) {
        float* at = destination + size_t(got) * channels;
        bool ended = false;
        const uint32_t read = input->virtual_stage
                                  ? read_through_stage(engine, slot, input, at, shortfall - got, &ended)
                                  : read_frames(engine, input, channels, at, shortfall - got, &ended);
        if (ended) slot->ended_in_cycle = true;
        if (!source->dsp_list) {
            got += read;
            if (ended) end_input(input);
            break;
        }
        // The chain may give back more or fewer frames than it was handed.
        if (read) {
            ORVA_FrameBuffer_Write(source->dsp_buffer, frame_bytes, at, read, nullptr);
            std::memset(at, 0, size_t(read) * frame_bytes);
        }
        run_dsp_chain(source->dsp_list, source->dsp_buffer, input->mix.cinfo, input->mix.dsp_gain,
                      input->mix.dsp_value2, input->mix.dsp_value3);
        uint32_t taken = 0;
        ORVA_FrameBuffer_Read(source->dsp_buffer, frame_bytes, at, shortfall - got, &taken);
        got += taken;
        if (ended) {
            end_input(input);
            break;
        }
        if (read == 0 && taken == 0) break;
    }
}

// Mixes into the pass's part of the mix area, or into a group's queue.
// Without later DSPs the link converts straight into the mix area. With
// them it converts into its own buffer at full weight, the chain runs there
// in the output's format, and what the chain gives back is mixed at the
// weight; frames it gives beyond the pass wait in the buffer for the next.
void mix_input(Engine* engine, InputSlot* slot, Input* input, Link* link, const KernelSet& kernels,
               const ORVA_CINFO& output_format, float* destination, uint32_t frames, float weight) {
    const uint32_t channels = input->mix.layout.channels;
    const uint32_t out_channels = link->converter.out_channels;
    ORVA_OBJECTLIST* later_chain = input->later_dsp_list;
    uint32_t done = later_chain ? mix_later_frames(link, kernels, destination, frames, weight) : 0;
    while (done < frames) {
        const uint32_t remaining = frames - done;
        float* at = destination + size_t(done) * out_channels;
        const uint32_t mode = link->converter.step == kStepOne ? uint32_t(kResampleNearest)
                                                               : smaller(input->mix.resampler, kResamplerModes - 1);
        const ResamplerTaps taps = resampler_taps(mode);
        const uint32_t needed = input_frames_needed(link->converter, mode, remaining);
        uint32_t queued = queued_frames(slot->frame_queue);
        const uint64_t wanted = uint64_t(link->read_position) + needed;
        if (queued < wanted) {
            const uint64_t shortfall = wanted - queued;
            fill_queue(engine, slot, input, shortfall < kLargestFill ? uint32_t(shortfall) : kLargestFill);
            queued = queued_frames(slot->frame_queue);
        }
        const uint32_t current = link->read_position + taps.before;
        if (queued <= current) return;
        const float* source = data_of(slot->frame_queue) + size_t(current) * channels;
        uint32_t produced = 0;
        if (!later_chain) {
            link->read_position += kernels.convert_and_mix(&link->converter, at, remaining, source, queued - current,
                                                           mode, weight, &produced);
            return;
        }
        void* reserved = nullptr;
        ORVA_FrameBuffer_Reset(link->later_dsp_buffer);
        if (!ORVA_FrameBuffer_Prepare(link->later_dsp_buffer, out_channels * 4u, remaining, &reserved)) return;
        std::memset(reserved, 0, size_t(remaining) * out_channels * 4u);
        link->read_position += kernels.convert_and_mix(&link->converter, static_cast<float*>(reserved), remaining,
                                                       source, queued - current, mode, 1.0f, &produced);
        run_dsp_chain(later_chain, link->later_dsp_buffer, output_format, input->mix.dsp_gain, input->mix.dsp_value2,
                      input->mix.dsp_value3);
        const uint32_t taken = mix_later_frames(link, kernels, at, remaining, weight);
        done += taken;
        // An input that ended (its last frames are mixed above) or a chain
        // that gives nothing back leaves the rest of the pass silent.
        if (taken == 0 || status_of(&input->source) == kStopped) return;
    }
}

void pump(Engine* engine, OutputSlot* slot, const KernelSet& kernels, uint32_t* pause_ms, uint32_t* latency_ms) {
    Output* output = slot->output;
    Source* out_source = &output->source;
    SourceGuard output_guard(out_source, SourceGuard::kLeavesStatus);
    PumpHold output_hold(out_source);
    *pause_ms = kDefaultPauseWish;
    *latency_ms = 0;

    float seconds = output->buffer_length ? output->buffer_length(output) : 0.0f;
    if (!(seconds > 0.0f)) seconds = kDefaultBufferSeconds;
    if (seconds > kLongestBufferSeconds) seconds = kLongestBufferSeconds;
    const float rate = output->params.cinfo.rate;
    const float wanted = rate * seconds * kMixedShare;
    const uint32_t frames = wanted >= 1.0f && wanted < float(1u << 24) ? uint32_t(wanted) : 0;
    const uint32_t channels = output->params.layout.channels;
    const uint32_t frame_bytes = channels * 4u;
    const uint32_t t0 = platform::tick_ms();

    void* reserved = nullptr;
    ORVA_FrameBuffer_Reset(engine->mix_buffer);
    if (!frames || !frame_bytes || !ORVA_FrameBuffer_Prepare(engine->mix_buffer, frame_bytes, frames, &reserved)) return;
    float* mix = static_cast<float*>(reserved);
    std::memset(mix, 0, size_t(frames) * frame_bytes);

    uint32_t done = 0;
    if (out_source->dsp_buffer) ORVA_FrameBuffer_Read(out_source->dsp_buffer, frame_bytes, mix, frames, &done);

    const uint8_t output_id = out_source->slot_id;
    uint32_t playing_mask = 0;
    while (done < frames && status_of(out_source) != kStopped) {
        const uint32_t pass_start = done;
        const uint32_t remaining = frames - done;
        float* pass = mix + size_t(pass_start) * channels;
        for (uint32_t id = 0; id < kMaxSlots; ++id) {
            InputSlot* input_slot = slot->inputs[id];
            if (!input_slot) continue;
            Source* in_source = input_slot->source;
            SourceGuard input_guard(in_source, SourceGuard::kLeavesStatus);
            // An input that ended while an earlier output was pumped still
            // has its last frames queued for this one.
            if (status_of(in_source) != kPlaying && !input_slot->ended_in_cycle) continue;
            PumpHold input_hold(in_source);
            playing_mask |= 1u << id;
            relink_if_changed(input_of(in_source)->listener);
            if (in_source->relink.load()) {
                link_input(engine, input_slot, nullptr);
                in_source->relink.store(0);
            }
            Link* link = output_id < kMaxSlots ? input_slot->links[output_id] : nullptr;
            if (!link) continue;
            const uint32_t sum = engine->priority_sum.load();
            const float weight = sum ? float(in_source->priority.load()) / float(sum) : 0.0f;
            mix_input(engine, input_slot, input_of(in_source), link, kernels, output->params.cinfo, pass, remaining,
                      weight);
            if (input_slot->consumed == kNotConsumed || link->read_position < input_slot->consumed)
                input_slot->consumed = link->read_position;
        }
        kernels.scale_and_clip(pass, remaining * channels, engine->master_volume.load());

        if (!playing_mask || !has_active_dsp(out_source->dsp_list)) break;
        // The chain may return fewer frames than it took; the pass repeats
        // for the rest, and what it returns beyond waits for the next pump.
        ORVA_FrameBuffer_Reset(out_source->dsp_buffer);
        ORVA_FrameBuffer_Write(out_source->dsp_buffer, frame_bytes, pass, remaining, nullptr);
        run_dsp_chain(out_source->dsp_list, out_source->dsp_buffer, output->params.cinfo, output->params.dsp_gain,
                      output->params.dsp_value2, output->params.dsp_value3);
        std::memset(pass, 0, size_t(remaining) * frame_bytes);
        uint32_t taken = 0;
        ORVA_FrameBuffer_Read(out_source->dsp_buffer, frame_bytes, pass, remaining, &taken);
        if (taken == 0) break;
        done = pass_start + taken;
    }

    write_frames(engine, output, mix, frames);

    uint32_t playing = 0;
    for (uint32_t bits = playing_mask; bits; bits &= bits - 1) ++playing;
    const uint32_t elapsed = platform::tick_ms() - t0;
    const uint32_t target = uint32_t(seconds * kPacedShare * 1000.0f);
    slot->runtime.store(slot->runtime.load() + seconds * kPacedShare);
    slot->latency.store(elapsed);
    *latency_ms = elapsed;
    *pause_ms = elapsed < target && target > kPausePerPlayingInput * playing ? target - elapsed : 0;
}

}  // namespace orva::mixer
