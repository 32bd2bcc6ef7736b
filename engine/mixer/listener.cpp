// The listener object, the binding of sources to it, and its exports.
#include "mixer/listener.h"

#include <cmath>
#include <new>

#include "core/handle.h"
#include "core/last_error.h"
#include "mixer/input.h"

namespace orva::mixer {

namespace {

constexpr float kDefaultSpeedOfSound = 343.3f;
// Degrees per radian, used by the direction-angle calls.
constexpr float kDegrees = 57.2957795f;

// Holds the listener's lock for one scope. Copying is disabled so that the lock is left exactly
// once.
class ListenerGuard {
public:
    explicit ListenerGuard(Listener* listener) : listener_(listener) { platform::lock_enter(&listener_->lock); }
    ~ListenerGuard() { platform::lock_leave(&listener_->lock); }
    ListenerGuard(const ListenerGuard&) = delete;
    ListenerGuard& operator=(const ListenerGuard&) = delete;

private:
    Listener* listener_;
};

// The owning instance supplies the allocator for the listener and for its nodes.
ORVA_INSTANCE* owner_of(Listener* listener) { return listener->header.Owner; }

// Takes the source's node out of the list (listener lock held by the caller).
bool remove_node(Listener* listener, Source* source) {
    // The walk goes through the link that points at each node, so removing the head and removing
    // an inner node are the same code. Only the first matching node is removed, and the result is
    // false when the source is not listed.
    for (ListenerNode** at = &listener->sources; *at; at = &(*at)->next) {
        if ((*at)->source != source) continue;
        ListenerNode* node = *at;
        *at = node->next;
        --listener->source_count;
        owner_of(listener)->Free(node);
        return true;
    }
    return false;
}

// Unbinds every source. Each is unbound under its own lock taken before the
// listener's, the order the mixer takes them in, so the list is read one
// head at a time.
void unbind_all(Listener* listener) {
    // Each pass reads the head under the listener's lock and then releases it. It then takes the
    // source's lock and the listener's lock again in the required order. The list loses one node
    // per pass, and the loop ends when the list is empty.
    for (;;) {
        Source* source = nullptr;
        {
            ListenerGuard guard(listener);
            if (listener->sources) source = listener->sources->source;
        }
        if (!source) return;
        SourceGuard source_guard(source);
        // A source that still points here is fully unbound. A node whose source now points
        // elsewhere is only dropped from the list.
        if (listener_of(source) == listener) {
            unbind_listener(source);
        } else {
            ListenerGuard guard(listener);
            remove_node(listener, source);
        }
    }
}

// Sources are unbound first so that none keeps a pointer to the freed listener. The owner is read
// before the destructor runs, because the header lives inside the object being destroyed.
void ORVA_CALLBACK listener_close(ORVA_HANDLE handle) {
    Listener* listener = static_cast<Listener*>(handle);
    unbind_all(listener);
    ORVA_INSTANCE* owner = owner_of(listener);
    platform::lock_destroy(&listener->lock);
    listener->~Listener();
    owner->Free(listener);
}

// Null when the handle is not a listener.
Listener* checked_listener(ORVA_HANDLE handle) {
    return check_typed(handle, ORVA_KIND_LISTENER) ? static_cast<Listener*>(handle) : nullptr;
}

// A setter: under the listener's lock, and its sources relink at the next pump.
template <typename Change>
uint32_t change_listener(ORVA_HANDLE handle, Change change) {
    Listener* listener = checked_listener(handle);
    if (!listener) return 0;
    ListenerGuard guard(listener);
    change(*listener);
    // The flag is set under the lock after the change. relink_if_changed clears it with one
    // exchange, so several setter calls between pumps cause only one relink.
    listener->changed.store(1);
    return 1;
}

// The handle is checked before the outputs, so a bad handle returns 0 before any invalid-argument
// error is raised.
template <typename Read>
uint32_t read_listener(ORVA_HANDLE handle, bool outputs_given, Read read) {
    Listener* listener = checked_listener(handle);
    if (!listener) return 0;
    if (!outputs_given) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    ListenerGuard guard(listener);
    read(*listener);
    return 1;
}

void store3(float* target, float x, float y, float z) {
    target[0] = x;
    target[1] = y;
    target[2] = z;
}

void load3(const float* source, float* x, float* y, float* z) {
    *x = source[0];
    *y = source[1];
    *z = source[2];
}

}  // namespace

Listener* listener_of(Source* source) { return input_of(source)->listener; }

// The node is allocated before any lock is taken, so running out of memory leaves the binding
// untouched. When the source is already bound here, the spare node is freed and no relink is
// flagged.
bool bind_listener(Listener* listener, Source* source) {
    auto* node = static_cast<ListenerNode*>(owner_of(listener)->Malloc(sizeof(ListenerNode)));
    if (!node) return fail(ORVA_ERROR_OUT_OF_MEMORY);
    SourceGuard source_guard(source);
    if (listener_of(source) == listener) {
        owner_of(listener)->Free(node);
        return true;
    }
    // This runs with the source's lock held, as unbind_listener requires. It does nothing when
    // there is no previous listener.
    unbind_listener(source);
    {
        // The node is pushed at the head, keeping the list newest first.
        ListenerGuard guard(listener);
        node->source = source;
        node->next = listener->sources;
        listener->sources = node;
        ++listener->source_count;
    }
    input_of(source)->listener = listener;
    // The source is flagged after its pointer and the list agree, so its next relink sees the new
    // listener.
    source->relink.store(1);
    return true;
}

// Flags a relink so that the mixer rebuilds the source's link without the listener.
bool unbind_listener(Source* source) {
    Listener* listener = listener_of(source);
    if (!listener) return false;
    {
        ListenerGuard guard(listener);
        remove_node(listener, source);
    }
    input_of(source)->listener = nullptr;
    source->relink.store(1);
    return true;
}

// The copy is taken under the lock, so the mixer gets one consistent set of values even while
// setters run.
ListenerView view_of(Listener* listener) {
    ListenerGuard guard(listener);
    return listener->view;
}

// Group members are marked too: their relink only rebuilds their converter
// into the group, and reading their group field here would race with the
// membership changes of other threads.
void relink_if_changed(Listener* listener) {
    // exchange(0) tests and clears the flag in one step, and the lock is taken only when something
    // changed. Every listed source is flagged.
    if (!listener || !listener->changed.exchange(0)) return;
    ListenerGuard guard(listener);
    for (ListenerNode* node = listener->sources; node; node = node->next) node->source->relink.store(1);
}

}  // namespace orva::mixer

using namespace orva;
using namespace orva::mixer;

ORVA_EXPORT(uint32_t) ORVA_Listener_Create(ORVA_INSTANCE* instance, ORVA_HANDLE* out) {
    if (!usable_instance(instance) || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    // Calloc zeroes the block before placement new, so any field not set below starts at zero.
    void* memory = instance->Calloc(1, sizeof(Listener));
    if (!memory) return fail(ORVA_ERROR_OUT_OF_MEMORY);
    Listener* listener = new (memory) Listener();
    listener->header = ORVA_HANDLE_HEADER{listener_close, ORVA_KIND_LISTENER, instance};
    listener->meters_per_unit = 1.0f;
    ListenerView& view = listener->view;
    view.distance_model = kDistanceInverseClamped;
    view.doppler_factor = 1.0f;
    view.speed_of_sound = kDefaultSpeedOfSound;
    store3(view.position, 0.0f, 0.0f, 0.0f);
    store3(view.velocity, 0.0f, 0.0f, 0.0f);
    // By default the listener faces -z with +y up, matching the listener space used by
    // place_source.
    store3(view.forward, 0.0f, 0.0f, -1.0f);
    store3(view.up, 0.0f, 1.0f, 0.0f);
    view.volume = 1.0f;
    listener->source_count = 0;
    listener->sources = nullptr;
    listener->changed.store(0);
    // The lock is initialised before the handle is published through *out.
    platform::lock_init(&listener->lock);
    *out = listener;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Listener_AddSource(ORVA_HANDLE listener, ORVA_HANDLE source) {
    Listener* l = checked_listener(listener);
    if (!l || !check_input_side(source)) return 0;
    // Returns 0 when either handle is bad or the node allocation fails.
    return bind_listener(l, static_cast<Source*>(source)) ? 1 : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Listener_RemoveSource(ORVA_HANDLE listener, ORVA_HANDLE source) {
    Listener* l = checked_listener(listener);
    if (!l || !check_input_side(source)) return 0;
    Source* s = static_cast<Source*>(source);
    // The source's lock is held across both the check and the unbind, so the check cannot go
    // stale. NOT_FOUND covers a source that is unbound or bound to another listener.
    SourceGuard guard(s);
    if (listener_of(s) != l) return fail(ORVA_ERROR_NOT_FOUND);
    unbind_listener(s);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Listener_RemoveAllSource(ORVA_HANDLE listener) {
    Listener* l = checked_listener(listener);
    if (!l) return 0;
    unbind_all(l);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Listener_IsExisted(ORVA_HANDLE listener, ORVA_HANDLE source, uint32_t* out) {
    Listener* l = checked_listener(listener);
    if (!l || !check_input_side(source)) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    ListenerGuard guard(l);
    *out = 0;
    for (ListenerNode* node = l->sources; node; node = node->next)
        if (node->source == source) *out = 1;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Listener_SetPosition(ORVA_HANDLE listener, float x, float y, float z) {
    return change_listener(listener, [=](Listener& l) { store3(l.view.position, x, y, z); });
}

ORVA_EXPORT(uint32_t) ORVA_Listener_GetPosition(ORVA_HANDLE listener, float* x, float* y, float* z) {
    return read_listener(listener, x && y && z, [=](const Listener& l) { load3(l.view.position, x, y, z); });
}

ORVA_EXPORT(uint32_t) ORVA_Listener_SetVelocity(ORVA_HANDLE listener, float x, float y, float z) {
    return change_listener(listener, [=](Listener& l) { store3(l.view.velocity, x, y, z); });
}

ORVA_EXPORT(uint32_t) ORVA_Listener_GetVelocity(ORVA_HANDLE listener, float* x, float* y, float* z) {
    return read_listener(listener, x && y && z, [=](const Listener& l) { load3(l.view.velocity, x, y, z); });
}

ORVA_EXPORT(uint32_t) ORVA_Listener_SetDirection(ORVA_HANDLE listener, float forwardX, float forwardY, float forwardZ,
                                                 float upX, float upY, float upZ) {
    // The vectors are stored as given. place_source normalises them when it builds a link.
    return change_listener(listener, [=](Listener& l) {
        store3(l.view.forward, forwardX, forwardY, forwardZ);
        store3(l.view.up, upX, upY, upZ);
    });
}

ORVA_EXPORT(uint32_t) ORVA_Listener_GetDirection(ORVA_HANDLE listener, float* forwardX, float* forwardY,
                                                 float* forwardZ, float* upX, float* upY, float* upZ) {
    const bool given = forwardX && forwardY && forwardZ && upX && upY && upZ;
    return read_listener(listener, given, [=](const Listener& l) {
        load3(l.view.forward, forwardX, forwardY, forwardZ);
        load3(l.view.up, upX, upY, upZ);
    });
}

// Turns the forward direction about the vertical axis; its y and the up
// direction stay.
ORVA_EXPORT(uint32_t) ORVA_Listener_SetDirectionAngle(ORVA_HANDLE listener, float degrees) {
    // 0 degrees gives forward z = 1 and 90 degrees gives x = 1.
    const float radians = degrees / kDegrees;
    return change_listener(listener, [=](Listener& l) {
        l.view.forward[0] = std::sin(radians);
        l.view.forward[2] = std::cos(radians);
    });
}

ORVA_EXPORT(uint32_t) ORVA_Listener_GetDirectionAngle(ORVA_HANDLE listener, float* degrees) {
    return read_listener(listener, degrees != nullptr, [=](const Listener& l) {
        float z = l.view.forward[2];
        // The clamp keeps acos defined, and the result lies in 0..180 degrees, derived from z
        // alone.
        z = z > 1.0f ? 1.0f : (z < -1.0f ? -1.0f : z);
        *degrees = std::acos(z) * kDegrees;
    });
}

ORVA_EXPORT(uint32_t) ORVA_Listener_Move(ORVA_HANDLE listener, float x, float y, float z) {
    // The velocity is the displacement from the old position, so it must be computed before the
    // position is overwritten.
    return change_listener(listener, [=](Listener& l) {
        store3(l.view.velocity, x - l.view.position[0], y - l.view.position[1], z - l.view.position[2]);
        store3(l.view.position, x, y, z);
    });
}

ORVA_EXPORT(uint32_t) ORVA_Listener_SetMetersPerUnit(ORVA_HANDLE listener, float meters) {
    // The value is only stored for the getter, yet the listener is still marked changed.
    return change_listener(listener, [=](Listener& l) { l.meters_per_unit = meters; });
}

ORVA_EXPORT(uint32_t) ORVA_Listener_GetMetersPerUnit(ORVA_HANDLE listener, float* meters) {
    return read_listener(listener, meters != nullptr, [=](const Listener& l) { *meters = l.meters_per_unit; });
}

ORVA_EXPORT(uint32_t) ORVA_Listener_SetVolume(ORVA_HANDLE listener, float volume) {
    return change_listener(listener, [=](Listener& l) { l.view.volume = volume; });
}

ORVA_EXPORT(uint32_t) ORVA_Listener_GetVolume(ORVA_HANDLE listener, float* volume) {
    return read_listener(listener, volume != nullptr, [=](const Listener& l) { *volume = l.view.volume; });
}

// One value per call: the factor when it is given (held to [0, 1], NaN to
// 0), otherwise the speed of sound.
ORVA_EXPORT(uint32_t) ORVA_Listener_SetDopplerCoeff(ORVA_HANDLE listener, const float* factor, const float* speed) {
    // The handle is checked first, so a bad handle returns 0 before the argument error. When both
    // pointers are given, the factor wins; e.g. 1.5 is stored as 1 and -2 as 0.
    if (!checked_listener(listener)) return 0;
    if (!factor && !speed) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    return change_listener(listener, [=](Listener& l) {
        if (factor) {
            const float value = *factor > 0.0f ? *factor : 0.0f;
            l.view.doppler_factor = value < 1.0f ? value : 1.0f;
        } else {
            l.view.speed_of_sound = *speed;
        }
    });
}

ORVA_EXPORT(uint32_t) ORVA_Listener_GetDopplerCoeff(ORVA_HANDLE listener, float* factor, float* speed) {
    // Either output may be null, but at least one is required.
    return read_listener(listener, factor || speed, [=](const Listener& l) {
        if (factor) *factor = l.view.doppler_factor;
        if (speed) *speed = l.view.speed_of_sound;
    });
}

// Models past 3 are stored; links treat them as no distance model.
ORVA_EXPORT(uint32_t) ORVA_Listener_SetDistanceModel(ORVA_HANDLE listener, uint32_t model) {
    return change_listener(listener, [=](Listener& l) { l.view.distance_model = model; });
}

ORVA_EXPORT(uint32_t) ORVA_Listener_GetDistanceModel(ORVA_HANDLE listener, uint32_t* model) {
    return read_listener(listener, model != nullptr, [=](const Listener& l) { *model = l.view.distance_model; });
}
