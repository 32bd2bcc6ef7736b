#include "core/last_error.h"

#include <atomic>

namespace orva {

// One word for the whole process, shared by every thread: a failure on the
// mixer thread may overwrite a code another thread is about to read. Relaxed
// atomics keep those semantics without a data race.
static std::atomic<uint32_t> g_last_error{0};

void set_last_error(uint32_t code) { g_last_error.store(code, std::memory_order_relaxed); }

}  // namespace orva

ORVA_EXPORT(uint32_t) ORVA_GetLastError(void) { return orva::g_last_error.load(std::memory_order_relaxed); }

ORVA_EXPORT(uint32_t) ORVA_SetLastError(uint32_t code) {
    return orva::g_last_error.exchange(code, std::memory_order_relaxed);
}
