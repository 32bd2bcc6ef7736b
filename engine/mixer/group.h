// Input groups: an input whose frames are the mix of up to 32 member
// inputs (or nested groups), converted into the group's own format. The
// engine treats a group like one input; the group mixes its members when
// the pump asks it for frames.
#pragma once

#include <atomic>
#include <cstdint>

#include "mixer/engine.h"
#include "mixer/input.h"

namespace orva::mixer {

constexpr uint32_t kMaxMembers = 32;
constexpr uint32_t kMemberSlotKind = 2;

// One member's place in its group: its queue (as an engine input slot
// holds one) and its converter into the group's format, with the single
// reader's position. Owned by the group.
struct MemberSlot {
    InputSlot queue;     // is_group, slot kind 2, the member, its mix parameters, buffers
    Link link;           // converter into the group, read position, later-DSP buffer
    ORVA_TIME start;     // the group's position when the member was last played, in ms
};

// The group's lock is its source lock: membership changes and the group's
// fill take it, before any member's lock.
struct InputGroup {
    Input input;                          // everything an input has; the kind part is unused
    uint8_t member_free_ids[4];           // bit n of byte k set: member id 8k + n is free
    MemberSlot* members[kMaxMembers];
    std::atomic<uint32_t> priority_sum;   // the members' priorities
    OutputParams params;                  // the group's format: what members convert into
    uint32_t has_format;
    uint32_t scale_mix;                   // for the members' converters
    uint32_t matrix_mode;                 // for the members' virtual stages
    ORVA_TIME position;                   // ms delivered since the group started
    ORVA_TIME duration;                   // ms, recomputed when a member is played
    uint32_t open;
};

inline InputGroup* group_of(Source* source) { return reinterpret_cast<InputGroup*>(source); }

// A new group without members and without a format; none (last error 9)
// when memory runs out.
InputGroup* create_group(ORVA_INSTANCE* instance, uint32_t scale_mix);

// Adds a free input or group as a member (the export's result): 22 when it
// is in an engine or a group already, or would contain the group itself.
uint32_t add_member(InputGroup* group, Source* member);

// Gives the group its format (given, or derived from the members: 25 when
// it has none) and fits every member to it.
uint32_t set_group_format(InputGroup* group, const ORVA_CINFO* given, uint32_t scale_mix, uint32_t matrix_mode);

// Makes every member rebuild its converter into the group at the next fill.
void relink_members(InputGroup* group);

// Fills a group's queue with `shortfall` frames mixed from its playing
// members (the group's lock held by the caller).
void fill_group(Engine* engine, InputSlot* slot, InputGroup* group, uint32_t shortfall);

// The member slot of a source in a group (group lock held), or none.
MemberSlot* member_slot_of(InputGroup* group, Source* member);

// When a member is played: its slot's buffers emptied, its start aligned
// with the group's position, and the group's duration recomputed. Group
// lock and member lock held.
void restart_member(InputGroup* group, Source* member);

// Takes the member out of its group: stopped when playing, its slot freed,
// its group, engine and id cleared. Returns false (last error 31) when it
// is not a member of this group.
bool detach_member(InputGroup* group, Source* member);

// Whether a source is attached to a mixer: in an engine or in a group.
inline bool is_attached(const Source* source) { return source->engine || source->group; }

}  // namespace orva::mixer
