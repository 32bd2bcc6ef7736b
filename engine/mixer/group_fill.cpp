// Filling an input group's queue: each playing member is converted into the
// group's format and mixed in at its share of the members' priorities.
#include <cstring>

#include "mixer/group.h"
#include "mixer/mixing.h"
#include "mixer/published_status.h"

namespace orva::mixer {

namespace {

// Every member is mixed over the same stretch of the group's queue. A
// member's queue has one reader, so what it read leaves the queue at once
// (the frames behind the position that the resampler needs stay).
void mix_members(Engine* engine, InputGroup* group, float* destination, uint32_t frames) {
    const uint32_t sum = group->priority_sum.load();
    for (MemberSlot* slot : group->members) {
        if (!slot) continue;
        Source* member = slot->queue.source;
        SourceGuard guard(member, SourceGuard::kLeavesStatus);
        if (status_of(member) != kPlaying) continue;
        PumpHold hold(member);
        if (member->relink.load()) {
            build_link(slot->queue.mix, group->params, group->scale_mix, &slot->link.converter);
            member->relink.store(0);
        }
        const float weight = sum ? float(member->priority.load()) / float(sum) : 0.0f;
        mix_input(engine, &slot->queue, input_of(member), &slot->link, *engine->kernels, group->params.cinfo,
                  destination, frames, weight);
        const uint32_t channels = slot->queue.mix->layout.channels;
        uint32_t queued = 0;
        ORVA_FrameBuffer_GetValidFrames(slot->queue.frame_queue, &queued);
        const uint32_t read = slot->link.read_position < queued ? slot->link.read_position : queued;
        if (read && channels) ORVA_FrameBuffer_Unprepare(slot->queue.frame_queue, channels * 4u, read);
        slot->link.read_position = 0;
    }
}

}  // namespace

void fill_group(Engine* engine, InputSlot* slot, InputGroup* group, uint32_t shortfall) {
    Input& input = group->input;
    Source* source = &input.source;
    const uint32_t channels = input.mix.layout.channels;
    const uint32_t frame_bytes = channels * 4u;
    void* reserved = nullptr;
    if (!frame_bytes || !ORVA_FrameBuffer_Prepare(slot->frame_queue, frame_bytes, shortfall, &reserved)) return;
    float* destination = static_cast<float*>(reserved);
    std::memset(destination, 0, size_t(shortfall) * frame_bytes);

    uint32_t got = 0;
    if (source->dsp_buffer) ORVA_FrameBuffer_Read(source->dsp_buffer, frame_bytes, destination, shortfall, &got);
    while (got < shortfall && status_of(source) != kStopped) {
        float* at = destination + size_t(got) * channels;
        const uint32_t pass = shortfall - got;
        mix_members(engine, group, at, pass);
        if (!source->dsp_list) {
            got = shortfall;
            break;
        }
        // The chain may give back more or fewer frames than it was handed.
        ORVA_FrameBuffer_Reset(source->dsp_buffer);
        ORVA_FrameBuffer_Write(source->dsp_buffer, frame_bytes, at, pass, nullptr);
        std::memset(at, 0, size_t(pass) * frame_bytes);
        run_dsp_chain(source->dsp_list, source->dsp_buffer, input.mix.cinfo, input.mix.dsp_gain, input.mix.dsp_value2,
                      input.mix.dsp_value3);
        uint32_t taken = 0;
        ORVA_FrameBuffer_Read(source->dsp_buffer, frame_bytes, at, pass, &taken);
        got += taken;
        if (taken == 0) break;
    }
    if (input.mix.cinfo.rate > 0.0f) group->position.value += double(got) * 1000.0 / double(input.mix.cinfo.rate);
}

}  // namespace orva::mixer
