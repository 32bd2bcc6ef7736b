// The handle header shared by every engine object, and the one set of
// argument checks that exports run on the handles they are given.
#pragma once

#include "orva.h"

namespace orva {

inline ORVA_HANDLE_HEADER* header_of(const void* handle) {
    return static_cast<ORVA_HANDLE_HEADER*>(const_cast<void*>(handle));
}

inline uint32_t kind_id(uint32_t kind) { return kind & ORVA_KIND_ID_MASK; }

// Each check returns true for a usable handle; otherwise it sets the last
// error as its family requires and returns false.

// Typed objects (buffers, streams, sounds, tags, module objects by kind,
// engines, listeners): null handle, missing owner or missing close fail
// with 1; another kind id fails with 27.
bool check_typed(const void* handle, uint32_t kind_id);

// Any object a plug-in module created: the same first checks, then bit 28.
bool check_module_object(const void* handle);

// Inputs and input groups: a null handle fails without touching the last
// error; an output or any other kind fails with 27.
bool check_input_side(const void* handle);

// Outputs: a null handle fails without touching the last error; an input,
// a group or any other kind fails with 27.
bool check_output_side(const void* handle);

// Sources in general: null or a kind id other than 4 or 5 fail with 1.
bool check_source(const void* handle);

// Inputs alone (their mixing settings): null handle, missing owner or
// missing close fail with 1; anything but kind id 4 on the input side
// fails with 27.
bool check_input(const void* handle);

}  // namespace orva
