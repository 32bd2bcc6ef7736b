// The process-wide last-error word and the helpers every export uses to fail.
#pragma once

#include "orva.h"

namespace orva {

void set_last_error(uint32_t code);

// Records the failure and returns 0, so an export can `return fail(code);`.
inline uint32_t fail(uint32_t code) {
    set_last_error(code);
    return 0;
}

// For exports that hand back a pointer.
template <typename T>
T* fail_null(uint32_t code) {
    set_last_error(code);
    return nullptr;
}

}  // namespace orva
