// The engine's default allocator: the C library's heap with a private pool
// record that keeps statistics and catches a block freed twice in a row.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orva::default_allocator {

struct Pool;

// 0 when the pool cannot be created; the entries then account to a
// process-wide fallback pool.
Pool* create_pool();
void destroy_pool(Pool* pool);

// The pool the four entries below work on (0 selects the fallback pool).
void bind(Pool* pool);

void* allocate(size_t size);
void* allocate_zeroed(size_t count, size_t size);
void* reallocate(void* block, size_t size);
void release(void* block);

// Bytes in allocated blocks, and the most the pool ever held from the
// system (blocks plus their bookkeeping), each clamped to 32 bits.
void statistics(const Pool* pool, uint32_t* in_use, uint32_t* peak);

}  // namespace orva::default_allocator
