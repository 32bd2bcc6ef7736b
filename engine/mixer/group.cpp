// Input groups: the record, its source operations, members joining and
// leaving, the group's format, its duration and seeking.
#include "mixer/group.h"

#include <new>

#include "core/handle.h"
#include "core/last_error.h"
#include "mixer/listener.h"
#include "mixer/virtual_stage.h"

namespace orva::mixer {

namespace {

// A playing member with an endless loop makes the group endless.
constexpr double kEndlessMs = 999999999999999.0;

// A time value in milliseconds, the unit in which group positions, member starts and durations are
// kept.
ORVA_TIME milliseconds(double value) { return ORVA_TIME{ORVA_TIME_MILLISECONDS, 0, value}; }

ORVA_INSTANCE* owner_of(InputGroup* group) { return group->input.source.header.Owner; }

// Opening resets the group's position to 0 under its lock; stopping clears only the open flag and
// keeps the position.
uint32_t ORVA_CALLBACK group_start(Source* source) {
    InputGroup* group = group_of(source);
    SourceGuard guard(source);
    group->open = 1;
    group->position = milliseconds(0.0);
    return 1;
}

uint32_t ORVA_CALLBACK group_stop(Source* source) {
    SourceGuard guard(source);
    group_of(source)->open = 0;
    return 1;
}

// A group ends only when it is stopped.
uint32_t ORVA_CALLBACK group_is_eof(Source*) { return 0; }

// Reports the open flag that group_start sets and group_stop clears.
uint32_t ORVA_CALLBACK group_is_open(Source* source) {
    SourceGuard guard(source, SourceGuard::kLeavesStatus);
    return group_of(source)->open;
}

// Gives the position that group_start resets and group_seek moves.
uint32_t ORVA_CALLBACK group_current_time(Source* source, ORVA_TIME* out) {
    SourceGuard guard(source, SourceGuard::kLeavesStatus);
    *out = group_of(source)->position;
    return 1;
}

void group_status_values(Source* source, StatusValues* out) {
    *out = StatusValues{true, 0, true, group_of(source)->position};
}

// Until set_group_format gives the group a format there is no channel info: 0 is returned with no
// error code.
uint32_t ORVA_CALLBACK group_raw_channel_info(Source* source, ORVA_CINFO* out) {
    SourceGuard guard(source, SourceGuard::kLeavesStatus);
    InputGroup* group = group_of(source);
    if (!group->has_format) return 0;
    *out = group->params.cinfo;
    return 1;
}

// A time value in milliseconds for a source of the given format; false when
// it cannot be converted.
bool to_ms(const ORVA_CINFO& cinfo, const ORVA_TIME& time, double* ms) {
    ORVA_TIME converted{};
    if (!ORVA_Time_Cvt(&cinfo, &time, ORVA_TIME_MILLISECONDS, &converted)) return false;
    *ms = converted.value;
    return true;
}

// The member's duration in ms (member lock held); 0 when it has none. An
// input counts its frames at the rate its kind delivers.
double member_duration_ms(Source* member) {
    Input* input = input_of(member);
    // A member group's duration is read in its group format (its mix cinfo, set by
    // set_group_format); an input's is read in its raw format.
    const ORVA_CINFO& cinfo = is_group(member) ? input->mix.cinfo : input->raw_cinfo;
    ORVA_TIME duration{};
    double ms = 0.0;
    // No duration callback, a failing callback or a failed conversion each give 0, and a negative
    // duration also becomes 0.
    if (!input->duration || !input->duration(input, &duration) || !to_ms(cinfo, duration, &ms)) return 0.0;
    return ms > 0.0 ? ms : 0.0;
}

// Returns the duration restart_member last computed; the members are not asked again.
uint32_t ORVA_CALLBACK group_duration(Input* input, ORVA_TIME* out) {
    SourceGuard guard(&input->source);
    *out = group_of(&input->source)->duration;
    return 1;
}

// Seeks every member that is not stopped to the group time less its start,
// held to its duration, and moves the group there.
uint32_t ORVA_CALLBACK group_seek(Input* input, const ORVA_TIME* time) {
    InputGroup* group = group_of(&input->source);
    SourceGuard guard(&input->source);
    double target = 0.0;
    // A time that cannot be converted fails the whole seek before any member moves; a negative
    // target is treated as 0.
    if (!to_ms(input->mix.cinfo, *time, &target)) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (target < 0.0) target = 0.0;
    for (MemberSlot* slot : group->members) {
        if (!slot) continue;
        Source* member = slot->queue.source;
        SourceGuard member_guard(member);
        Input* member_input = input_of(member);
        if (status_of(member) == kStopped || !member_input->seek) continue;
        // Example: target 5000 ms, member started at 2000 ms and 2500 ms long: at is 3000, held to
        // 2500. A member started at 6000 ms gets -1000, held to 0.
        double at = target - slot->start.value;
        const double longest = member_duration_ms(member);
        if (at > longest) at = longest;
        if (at < 0.0) at = 0.0;
        const ORVA_TIME member_time = milliseconds(at);
        // A member's seek result is ignored; the group's position moves to the target either way.
        member_input->seek(member_input, &member_time);
    }
    group->position = milliseconds(target);
    return 1;
}

// Closes the slot's three buffers and ends the record's lifetime. create_member_slot also calls it
// on a slot whose buffers were only partly made.
void free_member_slot(ORVA_INSTANCE* owner, MemberSlot* slot) {
    ORVA_CloseHandle(slot->queue.frame_queue);
    ORVA_CloseHandle(slot->queue.decode_buffer);
    ORVA_CloseHandle(slot->link.later_dsp_buffer);
    slot->~MemberSlot();
    owner->Free(slot);
}

// Any failure sets ORVA_ERROR_OUT_OF_MEMORY and returns nullptr, and the caller keeps the id. The
// buffers are made in order and the chain stops at the first failure; a member group gets no
// decode buffer.
MemberSlot* create_member_slot(ORVA_INSTANCE* owner, Source* member) {
    void* memory = owner->Calloc(1, sizeof(MemberSlot));
    if (!memory) {
        fail(ORVA_ERROR_OUT_OF_MEMORY);
        return nullptr;
    }
    auto* slot = new (memory) MemberSlot();
    slot->queue.is_group = is_group(member) ? 1 : 0;
    slot->queue.slot_kind = kMemberSlotKind;
    slot->queue.source = member;
    slot->queue.mix = &input_of(member)->mix;
    slot->queue.consumed = kNotConsumed;
    // restart_member later sets the start to the group's position.
    slot->start = milliseconds(0.0);
    const bool made = ORVA_FrameBuffer_Create(owner, 0, &slot->queue.frame_queue) &&
                      (slot->queue.is_group || ORVA_FrameBuffer_Create(owner, 0, &slot->queue.decode_buffer)) &&
                      ORVA_FrameBuffer_Create(owner, 0, &slot->link.later_dsp_buffer);
    if (!made) {
        free_member_slot(owner, slot);
        fail(ORVA_ERROR_OUT_OF_MEMORY);
        return nullptr;
    }
    return slot;
}

// Drops the queued and decoded frames, the link's read position and the fractional positions of
// both the link's converter and the member's virtual stage, so refilling starts with no leftover
// frames or phase.
void empty_member_slot(MemberSlot* slot) {
    ORVA_FrameBuffer_Reset(slot->queue.frame_queue);
    if (slot->queue.decode_buffer) ORVA_FrameBuffer_Reset(slot->queue.decode_buffer);
    ORVA_FrameBuffer_Reset(slot->link.later_dsp_buffer);
    slot->link.read_position = 0;
    slot->link.converter.fraction = 0;
    VirtualStage* stage = input_of(slot->queue.source)->virtual_stage;
    if (stage) stage->converter.fraction = 0;
}

// Gives a member input a stage into the group's format (or takes it away
// while the group has none), and rebuilds its converter into the group.
// Member groups keep their own format: their converter does the rest.
// Group and member locks held.
bool fit_member(InputGroup* group, MemberSlot* slot) {
    Source* member = slot->queue.source;
    Input* input = input_of(member);
    if (!is_group(member)) {
        if (!group->has_format) {
            // Without a group format a member input loses its stage. With a format, a stage that
            // cannot be made returns false before the slot is emptied.
            disable_virtual_stage(input);
        } else if (!enable_virtual_stage(input, group->params.cinfo, group->scale_mix, group->matrix_mode)) {
            return false;
        }
    }
    // Frames queued before the refit are dropped along with the converter's position.
    empty_member_slot(slot);
    build_link(&input->mix, group->params, group->scale_mix, &slot->link.converter);
    // The flag is cleared because the converter has just been rebuilt from the current parameters.
    member->relink.store(0);
    return true;
}

// The largest channel count among the members; the rate and sample format
// most members share (the first met wins a tie).
bool derive_format(InputGroup* group, ORVA_CINFO* format) {
    uint32_t most_channels = 0;
    uint32_t best_count = 0;
    bool any = false;
    for (MemberSlot* slot : group->members) {
        if (!slot) continue;
        const MixParams& mix = *slot->queue.mix;
        // Members without channels, such as a group that has no format yet, are skipped.
        if (mix.layout.channels == 0) continue;
        // Example: A is 2 ch at 48000 F32, B 6 ch at 44100 S16, C 2 ch at 48000 F32. The mode
        // comes from A, then from B (6 > 2); C does not replace it. The counts are A 2, B 1, C 2:
        // A sets 48000 F32, and C's equal count does not replace it.
        if (!any || mix.layout.channels > most_channels) {
            most_channels = mix.layout.channels;
            format->mode = mix.cinfo.mode;
        }
        uint32_t count = 0;
        for (MemberSlot* other : group->members)
            if (other && other->queue.mix->cinfo.rate == mix.cinfo.rate && other->queue.mix->cinfo.sfmt == mix.cinfo.sfmt)
                ++count;
        if (count > best_count) {
            best_count = count;
            format->rate = mix.cinfo.rate;
            format->sfmt = mix.cinfo.sfmt;
        }
        any = true;
    }
    // False when no member has channels; set_group_format then fails with ORVA_ERROR_NO_OPERATION.
    return any;
}

// Teardown order: stop, leave the parent group or engine, drop the listener, detach every member
// and close those not flagged ORVA_KIND_KEPT, close the group's DSP handles, release the source,
// then free the record.
void ORVA_CALLBACK group_close(ORVA_HANDLE handle) {
    InputGroup* group = static_cast<InputGroup*>(handle);
    Source* source = &group->input.source;
    if (status_of(source) != kStopped) {
        SourceGuard guard(source);
        source->status.store(kStopped);
        group_stop(source);
    }
    // A group inside another group leaves that group rather than the engine, even though its
    // engine field is set too.
    if (source->group) detach_member(group_of(static_cast<Source*>(source->group)), source);
    else if (source->engine) detach_source(source->engine, source);
    {
        SourceGuard guard(source);
        unbind_listener(source);
    }
    for (uint32_t id = 0; id < kMaxMembers; ++id) {
        MemberSlot* slot = group->members[id];
        if (!slot) continue;
        Source* member = slot->queue.source;
        // detach_member stops the member before removing it.
        detach_member(group, member);
        if (!(member->header.Kind & ORVA_KIND_KEPT)) ORVA_CloseHandle(member);
    }
    ORVA_CloseHandle(group->input.later_dsp_list);
    ORVA_CloseHandle(group->input.later_dsp_buffer);
    release_source(source);
    // The owner is read before the destructor runs, because the header lives inside the record
    // about to be freed.
    ORVA_INSTANCE* owner = source->header.Owner;
    group->~InputGroup();
    owner->Free(group);
}

}  // namespace

InputGroup* create_group(ORVA_INSTANCE* instance, uint32_t scale_mix) {
    void* memory = instance->Calloc(1, sizeof(InputGroup));
    if (!memory) {
        fail(ORVA_ERROR_OUT_OF_MEMORY);
        return nullptr;
    }
    InputGroup* group = new (memory) InputGroup();
    Input& input = group->input;
    // The defaults of a mono input; no format until SetVirtual gives one.
    init_mix_params(ORVA_CINFO{ORVA_SFMT_F32, kMonoFrontCentre, 0.0f}, &input.mix);
    // The format fields are then cleared, so a parent group's derive_format skips this group until
    // it has a format.
    input.mix.cinfo = ORVA_CINFO{};
    input.mix.layout = SpeakerLayout{};
    input.spatial = default_params_3d();
    input.seek = group_seek;
    input.duration = group_duration;
    init_source(&input.source, group_close, ORVA_KIND_INPUT_GROUP, instance);
    input.source.ops = SourceOps{group_start, group_stop, group_is_eof, group_is_open, group_current_time,
                                 group_raw_channel_info, group_status_values};
    // Every bit set marks every member id free.
    for (uint8_t& byte : group->member_free_ids) byte = 0xFF;
    group->priority_sum.store(0);
    group->params.head_dampen = 0.25f;
    group->params.volume = 1.0f;
    group->params.dsp_gain = group->params.dsp_value2 = group->params.dsp_value3 = 1.0f;
    group->scale_mix = scale_mix;
    // The scale and matrix mode are passed to each member's virtual stage when fit_member runs.
    group->matrix_mode = kMatrixWrapChannels;
    group->position = milliseconds(0.0);
    group->duration = milliseconds(0.0);
    return group;
}

// Finds the slot through the member's id and checks that it still holds that member; an id of
// kMaxMembers or more gives nullptr.
MemberSlot* member_slot_of(InputGroup* group, Source* member) {
    const uint8_t id = member->slot_id;
    MemberSlot* slot = id < kMaxMembers ? group->members[id] : nullptr;
    return slot && slot->queue.source == member ? slot : nullptr;
}

// Empties the member's slot and starts it at the group's current position, then recomputes the
// group's duration as the latest end among the playing members.
void restart_member(InputGroup* group, Source* member) {
    MemberSlot* slot = member_slot_of(group, member);
    if (!slot) return;
    empty_member_slot(slot);
    slot->start = group->position;
    double longest = 0.0;
    for (MemberSlot* other : group->members) {
        if (!other || status_of(other->queue.source) != kPlaying) continue;
        Source* playing = other->queue.source;
        SourceGuard guard(playing);
        const uint8_t loops = playing->loop_counter.load();
        // Example: a member started at 1000 ms and 3000 ms long, with loop counter 2, ends at 7000
        // ms; with loop counter 0 it counts once and ends at 4000 ms; kEndlessLoops gives
        // kEndlessMs.
        const double end = loops == kEndlessLoops
                               ? kEndlessMs
                               : other->start.value + member_duration_ms(playing) * double(loops ? loops : 1);
        if (end > longest) longest = end;
    }
    // With no playing member the duration becomes 0.
    group->duration = milliseconds(longest);
}

uint32_t add_member(InputGroup* group, Source* member) {
    Source* group_source = &group->input.source;
    // A first check, without locks, refuses the group itself and any member already in an engine
    // or a group.
    if (member == group_source || member->engine || member->group) return fail(ORVA_ERROR_DUPLICATE);
    // A group cannot hold one of its own ancestors: the fill would never end.
    for (Source* above = static_cast<Source*>(group_source->group); above;
         above = static_cast<Source*>(above->group))
        if (above == member) return fail(ORVA_ERROR_DUPLICATE);

    // The group's lock is taken before the member's; the check below repeats the first under both
    // locks, since the fields could have changed in between.
    SourceGuard group_guard(group_source);
    SourceGuard member_guard(member);
    if (member->engine || member->group) return fail(ORVA_ERROR_DUPLICATE);
    // 3D is switched off for every member that joins.
    switch_3d_off(input_of(member));
    const uint8_t id = take_slot_id(group->member_free_ids);
    if (id == kNoFreeId) return 0;
    MemberSlot* slot = create_member_slot(owner_of(group), member);
    if (!slot) {
        give_slot_id(group->member_free_ids, id);
        return 0;
    }
    member->group = group;
    // The member takes the group's engine, which is null while the group is not attached.
    member->engine = group_source->engine;
    member->slot_id = id;
    group->members[id] = slot;
    // On a failed fit every step is undone in reverse and the id is given back.
    if (!fit_member(group, slot)) {
        group->members[id] = nullptr;
        free_member_slot(owner_of(group), slot);
        give_slot_id(group->member_free_ids, id);
        member->group = nullptr;
        member->engine = nullptr;
        member->slot_id = kNoSlot;
        return 0;
    }
    // fit_member cleared the relink flag; raising it again flags the new member for a relink.
    member->relink.store(1);
    group->priority_sum.fetch_add(member->priority.load());
    return 1;
}

// The member is stopped before the group's lock is taken; a member of another group fails with
// ORVA_ERROR_NOT_ATTACHED.
bool detach_member(InputGroup* group, Source* member) {
    if (member->group != group) return fail(ORVA_ERROR_NOT_ATTACHED);
    if (status_of(member) != kStopped) stop_source(member);
    Source* group_source = &group->input.source;
    SourceGuard group_guard(group_source);
    MemberSlot* slot = member_slot_of(group, member);
    if (!slot) return fail(ORVA_ERROR_NOT_ATTACHED);
    const uint8_t id = member->slot_id;
    // The table entry and the id go first, then the member's fields under its lock; the slot is
    // freed last.
    group->members[id] = nullptr;
    give_slot_id(group->member_free_ids, id);
    {
        SourceGuard member_guard(member);
        group->priority_sum.fetch_sub(member->priority.load());
        member->group = nullptr;
        member->engine = nullptr;
        member->slot_id = kNoSlot;
    }
    free_member_slot(owner_of(group), slot);
    return true;
}

uint32_t set_group_format(InputGroup* group, const ORVA_CINFO* given, uint32_t scale_mix, uint32_t matrix_mode) {
    Source* source = &group->input.source;
    SourceGuard guard(source);
    // An explicit format wins; otherwise the format is derived from the members.
    ORVA_CINFO format{};
    if (given) format = *given;
    else if (!derive_format(group, &format)) return fail(ORVA_ERROR_NO_OPERATION);
    OutputParams params{};
    if (!init_output_params(format, &params)) return 0;
    // Replacing an existing format keeps the group's volume.
    if (group->has_format) params.volume = group->params.volume;
    group->params = params;
    group->has_format = 1;
    group->scale_mix = scale_mix;
    group->matrix_mode = matrix_mode;
    // The group's own mix takes the new format, which its own link and member_duration_ms then
    // read.
    group->input.mix.cinfo = format;
    group->input.mix.layout = params.layout;
    // The virtual flag is set only for an explicitly given format.
    source->virtual_flag = given ? 1 : 0;
    uint32_t result = 1;
    for (MemberSlot* slot : group->members) {
        if (!slot) continue;
        SourceGuard member_guard(slot->queue.source);
        // A member that fails to fit makes the result 0, but the rest are still refitted.
        if (!fit_member(group, slot)) result = 0;
    }
    // The group's own links are flagged for a rebuild into the new format.
    source->relink.store(1);
    return result;
}

// Members rebuild their converters into the group at their next fill.
void relink_members(InputGroup* group) {
    for (MemberSlot* slot : group->members)
        if (slot) slot->queue.source->relink.store(1);
}

}  // namespace orva::mixer
