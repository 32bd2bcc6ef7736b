// Sources in an engine: slot ids, attaching and detaching, the links
// between inputs and outputs, and the Add/Remove/Delete exports.
#include <new>

#include "core/handle.h"
#include "core/last_error.h"
#include "mixer/engine.h"
#include "mixer/input.h"
#include "mixer/listener.h"
#include "mixer/output.h"

namespace orva::mixer {

namespace {

// Scoped hold on a platform lock: it is entered on construction and left on destruction, so every
// early return below leaves it, and guards declared one after another are left in reverse order.
// Copying is deleted so that one guard never leaves a lock twice.
class TableGuard {
public:
    explicit TableGuard(platform::Lock* lock) : lock_(lock) { platform::lock_enter(lock_); }
    ~TableGuard() { platform::lock_leave(lock_); }
    TableGuard(const TableGuard&) = delete;
    TableGuard& operator=(const TableGuard&) = delete;

private:
    platform::Lock* lock_;
};

ORVA_INSTANCE* owner_of(Engine* engine) { return engine->header.Owner; }

// Builds a zeroed, placement-constructed slot for an input or a group. The caller owns the slot id
// and must give it back when this returns nullptr. A group gets a frame queue but no decode
// buffer.
InputSlot* create_input_slot(Engine* engine, Source* source) {
    ORVA_INSTANCE* owner = owner_of(engine);
    void* memory = owner->Calloc(1, sizeof(InputSlot));
    if (!memory) return nullptr;
    auto* slot = new (memory) InputSlot();
    slot->is_group = is_group(source) ? 1 : 0;
    slot->slot_kind = 0;
    slot->source = source;
    // Groups start with an input record: their mix parameters sit alike.
    slot->mix = &input_of(source)->mix;
    // No output has read this slot's queue yet.
    slot->consumed = kNotConsumed;
    const bool queue_made = ORVA_FrameBuffer_Create(owner, 0, &slot->frame_queue) != 0;
    const bool decode_made = slot->is_group || ORVA_FrameBuffer_Create(owner, 0, &slot->decode_buffer) != 0;
    // On a failed buffer both handle fields are closed and the record is freed; nothing has been
    // published yet, so no table names the slot.
    if (!queue_made || !decode_made) {
        ORVA_CloseHandle(slot->frame_queue);
        ORVA_CloseHandle(slot->decode_buffer);
        owner->Free(slot);
        return nullptr;
    }
    return slot;
}

// Closes the link's own buffer and returns its memory to the engine's owner; the caller clears
// whatever pointer still names the link.
void free_link(Engine* engine, Link* link) {
    ORVA_CloseHandle(link->later_dsp_buffer);
    owner_of(engine)->Free(link);
}

// Output table lock held (it guards every output slot's list of inputs):
// every link leaves the output slot it names.
void free_input_slot(Engine* engine, InputSlot* slot, uint8_t input_id) {
    // Each entry is taken by reference so that the slot's own pointer is cleared as each link is
    // freed.
    for (Link*& link : slot->links) {
        if (!link) continue;
        OutputSlot* output_slot = link->output_slot;
        // The output's back pointer is cleared only while it still names this slot; an id of
        // kMaxSlots or more names no entry.
        if (input_id < kMaxSlots && output_slot->inputs[input_id] == slot) output_slot->inputs[input_id] = nullptr;
        free_link(engine, link);
        link = nullptr;
    }
    ORVA_CloseHandle(slot->frame_queue);
    ORVA_CloseHandle(slot->decode_buffer);
    owner_of(engine)->Free(slot);
}

// An output slot starts with zero latency and runtime; link_params stay zeroed until
// take_link_params copies them from the output.
OutputSlot* create_output_slot(Engine* engine, Output* output) {
    void* memory = owner_of(engine)->Calloc(1, sizeof(OutputSlot));
    if (!memory) return nullptr;
    auto* slot = new (memory) OutputSlot();
    slot->slot_kind = 1;
    slot->output = output;
    slot->latency.store(0);
    slot->runtime.store(0.0f);
    return slot;
}

// A linear scan of all 32 slots, so the source is found even when its slot_id does not lead to its
// slot.
bool held_by_input_table(Engine* engine, Source* source) {
    for (InputSlot* slot : engine->input_slots)
        if (slot && slot->source == source) return true;
    return false;
}

bool held_by_output_table(Engine* engine, Source* source) {
    for (OutputSlot* slot : engine->output_slots)
        if (slot && &slot->output->source == source) return true;
    return false;
}

// A source already in another engine is refused like a duplicate: one
// source record cannot hold two slot ids.
uint32_t attach_input(Engine* engine, Source* source) {
    // The output table lock is taken before the input table lock, the order every path here keeps;
    // the source's own lock is taken inside both.
    TableGuard outputs(&engine->output_table_lock);
    TableGuard inputs(&engine->input_table_lock);
    // A non-null engine field, which joining a group inside an engine also sets, refuses the
    // source as a duplicate.
    if (held_by_input_table(engine, source) || source->engine) return fail(ORVA_ERROR_DUPLICATE);
    SourceGuard guard(source);
    source->group = nullptr;
    const uint8_t id = take_slot_id(engine->input_free_ids);
    // All 32 ids are taken: 0 is returned without an error code, and the source's group field
    // stays cleared.
    if (id == kNoFreeId) return 0;
    source->relink.store(1);
    InputSlot* slot = create_input_slot(engine, source);
    if (!slot) {
        give_slot_id(engine->input_free_ids, id);
        return 0;
    }
    // slot_id is set before link_input runs because link_input reads it to fill each output slot's
    // inputs entry; an id of kMaxSlots or more would leave those entries empty.
    source->slot_id = id;
    source->engine = engine;
    // Added here under the source's lock; detach_input subtracts the same priority under that
    // lock.
    engine->priority_sum.fetch_add(source->priority.load());
    engine->input_slots[id] = slot;
    // With no `only`, a link to every present output is built at once.
    link_input(engine, slot, nullptr);
    return 1;
}

// The table locks sit in an inner block so that ORVA_Output_Startup runs only after both have been
// left.
uint32_t attach_output(Engine* engine, Source* source) {
    {
        TableGuard outputs(&engine->output_table_lock);
        if (held_by_output_table(engine, source) || source->engine) return fail(ORVA_ERROR_DUPLICATE);
        const uint8_t id = take_slot_id(engine->output_free_ids);
        if (id == kNoFreeId) return 0;
        OutputSlot* slot = create_output_slot(engine, output_of(source));
        if (!slot) {
            give_slot_id(engine->output_free_ids, id);
            return 0;
        }
        {
            // Only the source fields are set under the output's lock; the guard ends before
            // take_link_params, which takes the same lock itself.
            SourceGuard guard(source);
            source->group = nullptr;
            source->slot_id = id;
            source->engine = engine;
        }
        take_link_params(slot);
        // take_link_params has just cleared the relink flag; raising it again marks the new output
        // for a relink.
        source->relink.store(1);
        engine->output_slots[id] = slot;
        // The input table lock is taken inside the output table lock, keeping the order. With
        // `only` set to the new slot, each input rebuilds none of its existing links but gains a
        // link to the new output, and to any other output it lacked.
        TableGuard inputs(&engine->input_table_lock);
        for (InputSlot* input : engine->input_slots) {
            if (!input) continue;
            SourceGuard guard(input->source);
            link_input(engine, input, slot);
        }
    }
    // With kFlagStartOutputs the output starts as soon as it is attached; the startup result is
    // ignored and 1 is returned.
    if (engine->flags & kFlagStartOutputs) ORVA_Output_Startup(source);
    return 1;
}

// The slot is found through the source's own id and must still hold that source; otherwise 0 is
// returned with no error code.
uint32_t detach_input(Engine* engine, Source* source) {
    TableGuard outputs(&engine->output_table_lock);
    TableGuard inputs(&engine->input_table_lock);
    const uint8_t id = source->slot_id;
    InputSlot* slot = id < kMaxSlots ? engine->input_slots[id] : nullptr;
    if (!slot || slot->source != source) return 0;
    // The table entry is cleared before the slot is freed, with both table locks held, so no
    // lookup under them reaches a freed slot.
    engine->input_slots[id] = nullptr;
    // Needs the output table lock, held since the start, because it edits the inputs list of every
    // output slot the input linked to.
    free_input_slot(engine, slot, id);
    give_slot_id(engine->input_free_ids, id);
    SourceGuard guard(source);
    // The priority comes off under the source's lock, the same lock under which attach_input added
    // it.
    engine->priority_sum.fetch_sub(source->priority.load());
    source->engine = nullptr;
    source->group = nullptr;
    // kNoSlot makes detach_source refuse a second detach with ORVA_ERROR_NOT_ATTACHED.
    source->slot_id = kNoSlot;
    return 1;
}

// Links are indexed by output id, so detaching frees entry `id` in every input, each under that
// input's lock.
uint32_t detach_output(Engine* engine, Source* source) {
    TableGuard outputs(&engine->output_table_lock);
    const uint8_t id = source->slot_id;
    OutputSlot* slot = id < kMaxSlots ? engine->output_slots[id] : nullptr;
    if (!slot || &slot->output->source != source) return 0;
    engine->output_slots[id] = nullptr;
    {
        TableGuard inputs(&engine->input_table_lock);
        for (InputSlot* input : engine->input_slots) {
            if (!input || !input->links[id]) continue;
            SourceGuard guard(input->source);
            free_link(engine, input->links[id]);
            input->links[id] = nullptr;
        }
    }
    // The record was placement-constructed and holds atomics, so its destructor runs before the
    // memory returns to the owner.
    slot->~OutputSlot();
    owner_of(engine)->Free(slot);
    // The id is freed only after no input holds a link at it, so a later output taking the id
    // starts with empty link entries.
    give_slot_id(engine->output_free_ids, id);
    SourceGuard guard(source);
    source->engine = nullptr;
    source->group = nullptr;
    source->slot_id = kNoSlot;
    return 1;
}

}  // namespace

// Byte 0..3, and bit 0..7 within each.
uint8_t take_slot_id(uint8_t* bitmap) {
    for (uint8_t byte = 0; byte < 4; ++byte)
        for (uint8_t bit = 0; bit < 8; ++bit)
            if (bitmap[byte] & (1u << bit)) {
                bitmap[byte] = uint8_t(bitmap[byte] & ~(1u << bit));
                return uint8_t(byte * 8 + bit);
            }
    return kNoFreeId;
}

// Ids of kMaxSlots or more are ignored. Giving back id 9 sets bit 1 (9 % 8) of byte 1 (9 / 8).
void give_slot_id(uint8_t* bitmap, uint8_t id) {
    if (id < kMaxSlots) bitmap[id / 8] = uint8_t(bitmap[id / 8] | (1u << (id % 8)));
}

// The relink flag is cleared in the same hold of the output's lock as the copy, so the copy and
// the cleared flag go together.
void take_link_params(OutputSlot* slot) {
    Output* output = slot->output;
    SourceGuard guard(&output->source);
    slot->link_params = output->params;
    slot->link_scale_mix = output->scale_mix;
    output->source.relink.store(0);
}

// The input's lock is held, which guards its listener pointer and its 3D
// parameters; the listener's values are copied under its own lock.
void rebuild_link(InputSlot* input, OutputSlot* output, Link* link) {
    Input* in = input_of(input->source);
    if (!in->active_3d) {
        build_link(input->mix, output->link_params, output->link_scale_mix, &link->converter);
        return;
    }
    if (!in->listener) {
        build_link_3d(input->mix, in->spatial, nullptr, output->link_params, output->link_scale_mix, &link->converter);
        return;
    }
    const ListenerView view = view_of(in->listener);
    build_link_3d(input->mix, in->spatial, &view, output->link_params, output->link_scale_mix, &link->converter);
}

// Walks every output id. An existing link is rebuilt when `only` is unset or names that output; a
// missing link is created for every present output, whatever `only` is.
void link_input(Engine* engine, InputSlot* slot, OutputSlot* only) {
    TableGuard outputs(&engine->output_table_lock);
    const uint8_t input_id = slot->source->slot_id;
    for (uint32_t id = 0; id < kMaxSlots; ++id) {
        OutputSlot* output = engine->output_slots[id];
        if (!output) continue;
        Link* link = slot->links[id];
        if (link) {
            if (!only || only == output) rebuild_link(slot, output, link);
            continue;
        }
        void* memory = owner_of(engine)->Calloc(1, sizeof(Link));
        if (!memory) continue;  // the next relink tries again
        link = new (memory) Link();
        // A link whose buffer cannot be made is freed, and that output is skipped as after a
        // failed allocation.
        if (!ORVA_FrameBuffer_Create(owner_of(engine), 0, &link->later_dsp_buffer)) {
            owner_of(engine)->Free(link);
            continue;
        }
        link->output_slot = output;
        link->read_position = 0;
        rebuild_link(slot, output, link);
        // The back pointer is set only for an input with an id below kMaxSlots.
        if (input_id < kMaxSlots) output->inputs[input_id] = slot;
        // The link is stored only once it is fully built, so a non-null entry always has its
        // buffer and converter.
        slot->links[id] = link;
    }
}

// Looks up the slot by the source's slot id and checks that it still holds that source; an id of
// kMaxSlots or more gives nullptr.
InputSlot* input_slot_of(Engine* engine, Source* source) {
    const uint8_t id = source->slot_id;
    InputSlot* slot = id < kMaxSlots ? engine->input_slots[id] : nullptr;
    return slot && slot->source == source ? slot : nullptr;
}

OutputSlot* output_slot_of(Engine* engine, Source* source) {
    const uint8_t id = source->slot_id;
    OutputSlot* slot = id < kMaxSlots ? engine->output_slots[id] : nullptr;
    return slot && &slot->output->source == source ? slot : nullptr;
}

// A source that is in a group is refused with 0 and no error code. On success the source is marked
// attached and the engine is woken, so a parked thread can resume.
uint32_t attach_source(Engine* engine, Source* source) {
    if (source->group) return 0;
    const uint32_t result = is_input_side(source) ? attach_input(engine, source) : attach_output(engine, source);
    if (!result) return 0;
    source->header.Kind |= ORVA_KIND_ATTACHED;
    wake(engine);
    return 1;
}

uint32_t detach_source(Engine* engine, Source* source) {
    // A source that was never attached, or has been detached, has a null engine or kNoSlot and
    // fails with ORVA_ERROR_NOT_ATTACHED.
    if (!source->engine || source->slot_id == kNoSlot) return fail(ORVA_ERROR_NOT_ATTACHED);
    const uint32_t result = is_input_side(source) ? detach_input(engine, source) : detach_output(engine, source);
    if (!result) return 0;
    // The attached bit is cleared only when the detach succeeded.
    source->header.Kind &= ~ORVA_KIND_ATTACHED;
    return 1;
}

// Output-side sources terminate; input-side sources stop either as a group or as an input.
void stop_source(Source* source) {
    if (!is_input_side(source)) {
        ORVA_Output_Terminate(source);
    } else if (is_group(source)) {
        ORVA_InputGroup_Stop(source);
    } else {
        ORVA_Input_Stop(source);
    }
}

}  // namespace orva::mixer

using namespace orva;
using namespace orva::mixer;

namespace {

Engine* checked_engine(ORVA_HANDLE handle) {
    return check_typed(handle, ORVA_KIND_ENGINE) ? engine_of(handle) : nullptr;
}

// A source to attach: kind id 4 or 5 with an owner and a close function.
Source* checked_source(ORVA_HANDLE handle) {
    if (!check_source(handle)) return nullptr;
    const ORVA_HANDLE_HEADER* header = header_of(handle);
    // A source lacking either one fails with ORVA_ERROR_INVALID_ARGUMENT and is not attached.
    if (!header->Owner || !header->Close) {
        fail(ORVA_ERROR_INVALID_ARGUMENT);
        return nullptr;
    }
    return static_cast<Source*>(handle);
}

// A source that is not stopped is stopped before it is detached, and the stop's result is ignored.
// The handle is closed only after a successful detach, so a source that is not in this engine
// stays open.
uint32_t remove_source(ORVA_HANDLE engine, ORVA_HANDLE source, bool close) {
    Engine* e = checked_engine(engine);
    if (!e) return 0;
    if (!check_source(source)) return 0;
    Source* s = static_cast<Source*>(source);
    if (status_of(s) != kStopped) stop_source(s);
    if (!detach_source(e, s)) return 0;
    if (close) ORVA_CloseHandle(s);
    return 1;
}

// Both table locks, the output table's first, so that detaching inside
// keeps the engine's lock order.
uint32_t remove_all(ORVA_HANDLE engine, uint32_t which, bool close) {
    Engine* e = checked_engine(engine);
    if (!e) return 0;
    platform::lock_enter(&e->output_table_lock);
    platform::lock_enter(&e->input_table_lock);
    // `which` 0 selects the output table and any other value the input table. Each source is read
    // before its detach, which clears the slot entry the loop would otherwise read.
    for (uint32_t id = 0; id < kMaxSlots; ++id) {
        Source* s = nullptr;
        if (which != 0 && e->input_slots[id]) s = e->input_slots[id]->source;
        if (which == 0 && e->output_slots[id]) s = &e->output_slots[id]->output->source;
        if (!s) continue;
        if (status_of(s) != kStopped) stop_source(s);
        // A source is closed only after its detach succeeded; the export returns 1 whatever each
        // detach returns.
        if (detach_source(e, s) && close) ORVA_CloseHandle(s);
    }
    platform::lock_leave(&e->input_table_lock);
    platform::lock_leave(&e->output_table_lock);
    return 1;
}

}  // namespace

// The handle is checked as an engine and as an attachable source before attaching; a failure of
// either check returns 0.
ORVA_EXPORT(uint32_t) ORVA_Engine_AddSource(ORVA_HANDLE engine, ORVA_HANDLE source) {
    Engine* e = checked_engine(engine);
    if (!e) return 0;
    Source* s = checked_source(source);
    if (!s) return 0;
    return attach_source(e, s);
}

// Remove and Delete differ only in whether the source is closed after it has been detached.
ORVA_EXPORT(uint32_t) ORVA_Engine_RemoveSource(ORVA_HANDLE engine, ORVA_HANDLE source) {
    return remove_source(engine, source, false);
}

ORVA_EXPORT(uint32_t) ORVA_Engine_DeleteSource(ORVA_HANDLE engine, ORVA_HANDLE source) {
    return remove_source(engine, source, true);
}

// `which` 0 empties the output table; any other value empties the input table.
ORVA_EXPORT(uint32_t) ORVA_Engine_RemoveAllSource(ORVA_HANDLE engine, uint32_t which) {
    return remove_all(engine, which, false);
}

ORVA_EXPORT(uint32_t) ORVA_Engine_DeleteAllSource(ORVA_HANDLE engine, uint32_t which) {
    return remove_all(engine, which, true);
}
