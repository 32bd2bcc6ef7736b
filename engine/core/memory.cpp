/*
 * Runs the engine's allocator: every allocation export forwards to one process-wide table of four
 * functions, which holds either the default allocator (installed by the first start) or a table
 * the host installs before any start. Starts and stops are counted, so only the first start builds
 * the default pool and only the last stop destroys it. Until the table is ready, every allocation
 * export returns null and freeing does nothing. Sample buffers are sized from a sample format id
 * and a sample count, computed in 64 bits so an oversize request is refused instead of wrapping.
 */
#include "core/memory.h"

#include "core/default_allocator.h"
#include "orva.h"

namespace orva::memory {

// Library-wide state. Plain words without locks: installing an allocator and
// starting or closing instances happen on one thread before others use the
// engine.
static ORVA_ALLOCATOR g_table{};
// Set once the table can be used, either by the default allocator or by a host table.
static uint32_t g_ready = 0;
// Set when the host installed its own table; that table stays in place across the last stop.
static uint32_t g_custom = 0;
static default_allocator::Pool* g_default_pool = nullptr;
// Counts nested starts, so several instances can share one default pool.
static uint32_t g_start_count = 0;

static void* ORVA_CALL default_allocate(size_t size) { return default_allocator::allocate(size); }
static void* ORVA_CALL default_allocate_zeroed(size_t count, size_t size) {
    return default_allocator::allocate_zeroed(count, size);
}
static void* ORVA_CALL default_reallocate(void* block, size_t size) { return default_allocator::reallocate(block, size); }
static void ORVA_CALL default_release(void* block) { default_allocator::release(block); }

// Every call is counted, but the default allocator is installed only when no table is ready yet.
// With a host table installed, no default pool is ever created.
void start() {
    ++g_start_count;
    if (g_ready || g_custom) return;
    g_default_pool = default_allocator::create_pool();
    default_allocator::bind(g_default_pool);
    g_table = ORVA_ALLOCATOR{default_allocate, default_allocate_zeroed, default_reallocate, default_release};
    g_ready = 1;
    g_custom = 0;
}

// A stop with no starts left is ignored. Only the stop that brings the count to zero tears the
// default pool down and resets the table.
void stop() {
    if (g_start_count == 0) return;
    if (--g_start_count != 0) return;
    if (g_default_pool) {
        default_allocator::destroy_pool(g_default_pool);
        g_default_pool = nullptr;
    }
    if (!g_custom) {
        g_table = ORVA_ALLOCATOR{};
        g_ready = 0;
    }
}

// Null before the first start and after the last stop, unless a host table is installed; every
// export below then returns null or does nothing.
static ORVA_ALLOCATOR* usable_table() { return g_ready ? &g_table : nullptr; }

}  // namespace orva::memory

using orva::memory::usable_table;

ORVA_EXPORT(void*) ORVA_Malloc(uint32_t size) {
    ORVA_ALLOCATOR* table = usable_table();
    return table && table->Allocate ? table->Allocate(size) : nullptr;
}

ORVA_EXPORT(void*) ORVA_Calloc(uint32_t count, uint32_t size) {
    ORVA_ALLOCATOR* table = usable_table();
    return table && table->AllocateZeroed ? table->AllocateZeroed(count, size) : nullptr;
}

ORVA_EXPORT(void*) ORVA_Realloc(void* block, uint32_t size) {
    ORVA_ALLOCATOR* table = usable_table();
    return table && table->Reallocate ? table->Reallocate(block, size) : nullptr;
}

ORVA_EXPORT(void) ORVA_Free(void* block) {
    ORVA_ALLOCATOR* table = usable_table();
    if (table && table->Free && block) table->Free(block);
}

// Bytes per sample sit in bits 24..28 of a sample format id. Counts are
// samples (frames x channels), never frames. The product is computed in 64
// bits: a request that does not fit the allocator's size is refused.
static uint64_t sample_bytes(uint32_t format, uint32_t count) { return uint64_t((format >> 24) & 0x1F) * count; }

// Example: with 4 in bits 24..28 and a count of 1000, 4000 zeroed bytes are requested. A format
// with 0 there asks for a zero-byte block.
ORVA_EXPORT(void*) ORVA_Sample_Alloc(uint32_t format, uint32_t count) {
    ORVA_ALLOCATOR* table = usable_table();
    const uint64_t bytes = sample_bytes(format, count);
    if (!table || !table->AllocateZeroed || bytes > SIZE_MAX) return nullptr;
    return table->AllocateZeroed(1, static_cast<size_t>(bytes));
}

ORVA_EXPORT(void*) ORVA_Sample_Realloc(void* block, uint32_t format, uint32_t count) {
    ORVA_ALLOCATOR* table = usable_table();
    const uint64_t bytes = sample_bytes(format, count);
    if (!table || !table->Reallocate || bytes > SIZE_MAX) return nullptr;
    return table->Reallocate(block, static_cast<size_t>(bytes));
}

ORVA_EXPORT(void) ORVA_Sample_Free(void* block) { ORVA_Free(block); }

ORVA_EXPORT(uint32_t) ORVA_Memory_SetAlloctor(const ORVA_ALLOCATOR* table) {
    using namespace orva::memory;
    // A host table is accepted only before any start and only once: after a start, the ready flag
    // or the pool blocks it.
    if (!table || g_ready || g_default_pool || g_custom) return 0;
    // All four slots are required, so the exports never meet a null slot in a host table. The
    // table is copied by value.
    if (!table->Allocate || !table->AllocateZeroed || !table->Reallocate || !table->Free) return 0;
    g_table = *table;
    g_ready = 1;
    g_custom = 1;
    return 1;
}

// Returns the internal table even when it is not ready, in which case its slots are null.
ORVA_EXPORT(ORVA_ALLOCATOR*) ORVA_Memory_GetAlloctor(void) { return &orva::memory::g_table; }

ORVA_EXPORT(uint32_t) ORVA_Memory_GetStatus(uint32_t* inUse, uint32_t* peak) {
    using namespace orva::memory;
    // Only the default pool keeps statistics; with a host table both counts read 0. The call
    // always returns 1.
    if (g_default_pool) {
        orva::default_allocator::statistics(g_default_pool, inUse, peak);
    } else {
        if (inUse) *inUse = 0;
        if (peak) *peak = 0;
    }
    return 1;
}
