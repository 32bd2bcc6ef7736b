// The ORVA_InputGroup_ exports: membership, transport of the group and of
// single members, the group's mixing settings and its format. Its 3D
// settings are those of inputs.
#include "core/handle.h"
#include "core/last_error.h"
#include "mixer/group.h"

using namespace orva;
using namespace orva::mixer;

namespace {

// A null group fails quietly; anything but an input group fails with 1.
InputGroup* checked_group(ORVA_HANDLE handle) {
    // A null handle returns before fail, so the caller returns 0 and the last error keeps whatever
    // an earlier call left.
    if (!handle) return nullptr;
    const uint32_t kind = header_of(handle)->Kind;
    // Both tests must pass: a handle whose kind id is that of a group but which lacks the
    // input-side bit is refused with invalid argument like any other kind.
    if (kind_id(kind) != kind_id(ORVA_KIND_INPUT_GROUP) || !(kind & ORVA_KIND_INPUT_SIDE)) {
        fail(ORVA_ERROR_INVALID_ARGUMENT);
        return nullptr;
    }
    return static_cast<InputGroup*>(handle);
}

// The group's own mix settings accept any input-side source: inputs and
// groups share the record they are stored in. Outputs have no such record.
Input* mixable(ORVA_HANDLE handle) {
    if (!handle) return nullptr;
    const uint32_t id = kind_id(header_of(handle)->Kind);
    // Only inputs and groups pass; an output or any other kind fails with invalid argument before
    // check_input_side is asked.
    if (id != kind_id(ORVA_KIND_INPUT) && id != kind_id(ORVA_KIND_INPUT_GROUP)) {
        fail(ORVA_ERROR_INVALID_ARGUMENT);
        return nullptr;
    }
    // check_input_side may still refuse the handle, and then the caller returns 0 without a fail
    // of its own here.
    return check_input_side(handle) ? static_cast<Input*>(handle) : nullptr;
}

// The change is applied under the source's lock and relink is raised after it, so a group holding
// this source rebuilds that member's converter from the new parameters at its next fill, where
// mix_members clears the flag again.
template <typename Change>
uint32_t change_mix(ORVA_HANDLE handle, Change change) {
    Input* input = mixable(handle);
    if (!input) return 0;
    SourceGuard guard(&input->source);
    change(input->mix);
    input->source.relink.store(1);
    return 1;
}

// The handle is checked before the output pointer, so a bad handle reports its own error even when
// out is also null; the read is taken under the lock so a concurrent change_mix is not seen half
// done.
template <typename Read>
uint32_t read_mix(ORVA_HANDLE handle, bool output_given, Read read) {
    Input* input = mixable(handle);
    if (!input) return 0;
    if (!output_given) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    SourceGuard guard(&input->source);
    read(input->mix);
    return 1;
}

// The member with that id, or none (last error 23).
Source* member_at(InputGroup* group, uint32_t id) {
    Source* member = nullptr;
    // An id of 32 or more never touches the array; the slot and its source are read under the
    // group lock, and an empty slot leaves member null.
    if (id < kMaxMembers) {
        SourceGuard guard(&group->input.source);
        if (group->members[id]) member = group->members[id]->queue.source;
    }
    if (!member) fail(ORVA_ERROR_NOT_FOUND);
    return member;
}

uint32_t remove_member(ORVA_HANDLE group, ORVA_HANDLE source, bool close) {
    InputGroup* g = checked_group(group);
    if (!g || !check_input_side(source)) return 0;
    Source* member = static_cast<Source*>(source);
    // The handle is closed only after detach_member succeeds, so a source that is not a member of
    // this group stays open and the call returns 0.
    if (!detach_member(g, member)) return 0;
    if (close) ORVA_CloseHandle(member);
    return 1;
}

uint32_t remove_all_members(ORVA_HANDLE group, bool close) {
    InputGroup* g = checked_group(group);
    if (!g) return 0;
    SourceGuard guard(&g->input.source);
    // The member is read from the slot before detach_member frees that slot, and the loop then
    // moves on to the next array entry.
    for (MemberSlot* slot : g->members) {
        if (!slot) continue;
        Source* member = slot->queue.source;
        // A member whose kind carries ORVA_KIND_KEPT is detached but left open; a failed detach
        // neither closes the member nor changes the result, which is always 1 once the group is
        // valid.
        if (detach_member(g, member) && close && !(member->header.Kind & ORVA_KIND_KEPT)) ORVA_CloseHandle(member);
    }
    return 1;
}

}  // namespace

ORVA_EXPORT(uint32_t) ORVA_InputGroup_Create(ORVA_INSTANCE* instance, uint32_t scaleMix, ORVA_HANDLE* out) {
    // Both the instance and out are checked before anything is built; on any failure out is left
    // untouched.
    if (!usable_instance(instance) || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    InputGroup* group = create_group(instance, scaleMix);
    // create_group has already set the last error when it returns none.
    if (!group) return 0;
    *out = group;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_AddSource(ORVA_HANDLE group, ORVA_HANDLE source) {
    InputGroup* g = checked_group(group);
    if (!g || !check_input_side(source)) return 0;
    // The result, including its error cases, is add_member's.
    return add_member(g, static_cast<Source*>(source));
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_RemoveSource(ORVA_HANDLE group, ORVA_HANDLE source) {
    return remove_member(group, source, false);
}

// Same path as RemoveSource, and the member handle is also closed once it has left the group.
ORVA_EXPORT(uint32_t) ORVA_InputGroup_DeleteSource(ORVA_HANDLE group, ORVA_HANDLE source) {
    return remove_member(group, source, true);
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_RemoveAllSource(ORVA_HANDLE group) { return remove_all_members(group, false); }

ORVA_EXPORT(uint32_t) ORVA_InputGroup_DeleteAllSource(ORVA_HANDLE group) { return remove_all_members(group, true); }

ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetCount(ORVA_HANDLE group, uint32_t* out) {
    InputGroup* g = checked_group(group);
    if (!g) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    SourceGuard guard(&g->input.source);
    uint32_t count = 0;
    // Empty slots are skipped, so the count runs from 0 to 32 whatever ids the members hold.
    for (MemberSlot* slot : g->members) count += slot ? 1 : 0;
    *out = count;
    return 1;
}

// An empty id or one above 31 returns 0 and leaves the last error.
ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetSource(ORVA_HANDLE group, uint32_t id, ORVA_HANDLE* out) {
    InputGroup* g = checked_group(group);
    if (!g) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    // out is written only when the slot holds a member.
    if (id >= kMaxMembers) return 0;
    SourceGuard guard(&g->input.source);
    if (!g->members[id]) return 0;
    *out = g->members[id]->queue.source;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_IsExisted(ORVA_HANDLE group, ORVA_HANDLE source, uint32_t* out) {
    InputGroup* g = checked_group(group);
    if (!g) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    SourceGuard guard(&g->input.source);
    uint32_t found = 0;
    // Handles are compared as pointers under the group lock, so a source that is not an input side
    // answers 0 rather than failing; the call returns 1 whether or not it was found.
    for (MemberSlot* slot : g->members) found |= slot && slot->queue.source == source ? 1u : 0u;
    *out = found;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_Play(ORVA_HANDLE group, const uint8_t* loops) {
    InputGroup* g = checked_group(group);
    // Play and Play3D share play_input and differ only in its last flag.
    return g ? play_input(&g->input, loops, false) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_Play3D(ORVA_HANDLE group, const uint8_t* loops) {
    InputGroup* g = checked_group(group);
    return g ? play_input(&g->input, loops, true) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_Stop(ORVA_HANDLE group) {
    // The group kind is checked here before the input function gets the same handle, so a plain
    // input passed to the group form fails with invalid argument.
    return checked_group(group) ? ORVA_Input_Stop(group) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_Pause(ORVA_HANDLE group) {
    return checked_group(group) ? ORVA_Input_Pause(group) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_Resume(ORVA_HANDLE group) {
    return checked_group(group) ? ORVA_Input_Resume(group) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_Seek(ORVA_HANDLE group, const ORVA_TIME* time) {
    return checked_group(group) ? ORVA_Input_Seek(group, time) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_PlayI(ORVA_HANDLE group, uint32_t id, const uint8_t* loops) {
    InputGroup* g = checked_group(group);
    // id is a slot index, and members can leave gaps in it, so an id below the count may still be
    // empty and fail with not found; the member itself then goes through the input function.
    Source* member = g ? member_at(g, id) : nullptr;
    return member ? ORVA_Input_Play(member, loops) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_StopI(ORVA_HANDLE group, uint32_t id) {
    InputGroup* g = checked_group(group);
    Source* member = g ? member_at(g, id) : nullptr;
    return member ? ORVA_Input_Stop(member) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_PauseI(ORVA_HANDLE group, uint32_t id) {
    InputGroup* g = checked_group(group);
    Source* member = g ? member_at(g, id) : nullptr;
    return member ? ORVA_Input_Pause(member) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_ResumeI(ORVA_HANDLE group, uint32_t id) {
    InputGroup* g = checked_group(group);
    Source* member = g ? member_at(g, id) : nullptr;
    return member ? ORVA_Input_Resume(member) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_SeekI(ORVA_HANDLE group, uint32_t id, const ORVA_TIME* time) {
    InputGroup* g = checked_group(group);
    Source* member = g ? member_at(g, id) : nullptr;
    return member ? ORVA_Input_Seek(member, time) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetDuration(ORVA_HANDLE group, ORVA_TIME* out) {
    InputGroup* g = checked_group(group);
    if (!g) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    SourceGuard guard(&g->input.source);
    *out = g->duration;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetVolume(ORVA_HANDLE source, float volume) {
    // mixable accepts inputs as well as groups, so these mix setters and getters work on either
    // kind of handle.
    return change_mix(source, [=](MixParams& mix) { mix.volume = volume; });
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetVolume(ORVA_HANDLE source, float* volume) {
    return read_mix(source, volume != nullptr, [=](const MixParams& mix) { *volume = mix.volume; });
}

// Stored as given; a pitch that gives no usable step builds the smallest one.
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetPitch(ORVA_HANDLE source, float pitch) {
    return change_mix(source, [=](MixParams& mix) { mix.pitch = pitch; });
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetPitch(ORVA_HANDLE source, float* pitch) {
    return read_mix(source, pitch != nullptr, [=](const MixParams& mix) { *pitch = mix.pitch; });
}

// A mode outside 0..4 is not taken, as for inputs.
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetMatMode(ORVA_HANDLE source, uint32_t mode) {
    // The handle is checked before the mode, so a bad handle fails even with a mode out of range.
    if (!mixable(source)) return 0;
    // The call still returns 1 while leaving the stored mode as it was.
    if (mode > kMatrixWrapChannels) return 1;
    return change_mix(source, [=](MixParams& mix) { mix.matrix_mode = mode; });
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetMatMode(ORVA_HANDLE source, uint32_t* mode) {
    return read_mix(source, mode != nullptr, [=](const MixParams& mix) { *mode = mix.matrix_mode; });
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetMatGain(ORVA_HANDLE source, uint32_t speakerFlag, float gain) {
    if (!mixable(source)) return 0;
    uint32_t speaker = 0;
    // speaker_of_flag turns the flag into an index into speaker_gains; a flag it does not know
    // fails with invalid argument before any lock is taken.
    if (!speaker_of_flag(speakerFlag, &speaker)) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    return change_mix(source, [=](MixParams& mix) { mix.speaker_gains[speaker] = gain; });
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetMatGain(ORVA_HANDLE source, uint32_t speakerFlag, float* gain) {
    if (!mixable(source)) return 0;
    uint32_t speaker = 0;
    if (!speaker_of_flag(speakerFlag, &speaker)) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    return read_mix(source, gain != nullptr, [=](const MixParams& mix) { *gain = mix.speaker_gains[speaker]; });
}

// Modes past the last one are held to it, as for inputs. Taken under the
// lock: the mixer reads the mode under it.
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetResampler(ORVA_HANDLE source, uint32_t mode) {
    Input* input = mixable(source);
    if (!input) return 0;
    SourceGuard guard(&input->source);
    // For example, with kResamplerModes at 4, mode 9 is stored as 3. Unlike change_mix, no relink
    // is raised.
    input->mix.resampler = mode < kResamplerModes ? mode : kResamplerModes - 1;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetResampler(ORVA_HANDLE source, uint32_t* mode) {
    return read_mix(source, mode != nullptr, [=](const MixParams& mix) { *mode = mix.resampler; });
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetScaleMix(ORVA_HANDLE group, uint32_t scaleMix) {
    InputGroup* g = checked_group(group);
    if (!g) return 0;
    SourceGuard guard(&g->input.source);
    g->scale_mix = scaleMix;
    // The group's own relink is raised so that wherever the group is mixed its converter is
    // rebuilt, and relink_members does the same for each member's converter into the group.
    g->input.source.relink.store(1);
    relink_members(g);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetScaleMix(ORVA_HANDLE group, uint32_t* scaleMix) {
    InputGroup* g = checked_group(group);
    if (!g) return 0;
    if (!scaleMix) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    SourceGuard guard(&g->input.source);
    *scaleMix = g->scale_mix;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetVolumeVirtual(ORVA_HANDLE group, float volume) {
    InputGroup* g = checked_group(group);
    if (!g) return 0;
    SourceGuard guard(&g->input.source);
    // The volume belongs to params, the format members convert into, so only the members are
    // relinked and not the group itself.
    g->params.volume = volume;
    relink_members(g);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetVolumeVirtual(ORVA_HANDLE group, float* volume) {
    InputGroup* g = checked_group(group);
    if (!g) return 0;
    if (!volume) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    SourceGuard guard(&g->input.source);
    *volume = g->params.volume;
    return 1;
}

// Gives the group its format: the channel info when one is given, else
// what its members mostly deliver (25 without members).
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetVirtual(ORVA_HANDLE group, uint32_t enable, const ORVA_CINFO* format,
                                                 uint32_t scaleMix, uint32_t matMode) {
    InputGroup* g = checked_group(group);
    if (!g) return 0;
    // The format is only changed while the group is stopped and not active in 3D; enable 0 passes
    // no format, so it is derived from the members.
    if (status_of(&g->input.source) != kStopped) return fail(ORVA_ERROR_BAD_INPUT_STATE);
    if (g->input.active_3d) return fail(ORVA_ERROR_NO_OPERATION);
    return set_group_format(g, enable ? format : nullptr, scaleMix, matMode);
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetChannelFormat(ORVA_HANDLE group, ORVA_CINFO* out) {
    InputGroup* g = checked_group(group);
    if (!g) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    SourceGuard guard(&g->input.source);
    *out = g->input.mix.cinfo;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetRawChannelFormat(ORVA_HANDLE group, ORVA_CINFO* out) {
    return ORVA_InputGroup_GetChannelFormat(group, out);
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_AddLaterDSP(ORVA_HANDLE group, ORVA_HANDLE dsp) {
    InputGroup* g = checked_group(group);
    // The later-DSP chain is kept in the group's input record and guarded by its source, as for an
    // input.
    return g ? chain_add(&g->input.source, &g->input.later_dsp_list, &g->input.later_dsp_buffer, dsp) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_DeleteLaterDSP(ORVA_HANDLE group, ORVA_HANDLE dsp) {
    InputGroup* g = checked_group(group);
    return g ? chain_delete(&g->input.source, &g->input.later_dsp_list, &g->input.later_dsp_buffer, dsp) : 0;
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_RemoveLaterDSP(ORVA_HANDLE group, ORVA_HANDLE dsp) {
    InputGroup* g = checked_group(group);
    return g ? chain_remove(&g->input.source, &g->input.later_dsp_list, &g->input.later_dsp_buffer, dsp) : 0;
}
