// The listener: the point of view of 3D sources. Sources bound to it keep
// a pointer to it; it keeps the list of its sources so that a change of its
// values relinks them all, and so that closing it unbinds them.
#pragma once

#include <atomic>
#include <cstdint>

#include "mixer/spatial.h"
#include "orva.h"
#include "platform/platform.h"

namespace orva::mixer {

struct Source;

struct ListenerNode {
    Source* source;
    ListenerNode* next;
};

// Its values are guarded by `lock` (setters take it, the mixer reads them
// under it), as is the source list. Lock order: a source's lock before its
// listener's.
struct Listener {
    ORVA_HANDLE_HEADER header;
    float meters_per_unit;        // kept for the caller
    ListenerView view;            // what 3D links are built from
    platform::Lock lock;
    uint32_t source_count;
    ListenerNode* sources;        // newest first
    std::atomic<uint32_t> changed;  // set by every setter; the mixer relinks the sources and clears it
};

// The listener a source is bound to (inputs and groups), or none.
Listener* listener_of(Source* source);

// Binds the source to the listener, unbinding it from another one first.
// The source's lock is not held by the caller. False with last error 9 when
// memory runs out.
bool bind_listener(Listener* listener, Source* source);

// Unbinds the source from its listener, if any; the caller holds the
// source's lock. Returns whether it was bound.
bool unbind_listener(Source* source);

// A copy of the listener's values.
ListenerView view_of(Listener* listener);

// When the listener changed since its sources were last relinked, marks
// every source of it that is not in a group for relinking (mixer thread,
// with a source's lock held).
void relink_if_changed(Listener* listener);

}  // namespace orva::mixer
