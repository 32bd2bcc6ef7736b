#include "core/default_allocator.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace orva::default_allocator {

struct Pool {
    // Signed: a block that outlived an earlier pool may be released into this
    // one, which must not wrap the counters.
    std::atomic<int64_t> in_use{0};
    std::atomic<int64_t> footprint{0};
    std::atomic<int64_t> peak{0};
    // The block most recently freed. Set before the block goes back to the C
    // library, and cleared when the library hands that address out again, so
    // that a legitimate reuse of the address is never taken for a second free.
    std::atomic<void*> last_freed{nullptr};
};

namespace {

// Keeps the caller's block aligned as the C library aligned ours.
struct alignas(16) BlockHeader {
    uint64_t size;
};
constexpr size_t kHeaderBytes = sizeof(BlockHeader);

Pool g_fallback_pool;
std::atomic<Pool*> g_bound{nullptr};

Pool* bound_pool() {
    Pool* pool = g_bound.load(std::memory_order_acquire);
    return pool ? pool : &g_fallback_pool;
}

void account_allocation(Pool* pool, int64_t size) {
    pool->in_use.fetch_add(size, std::memory_order_relaxed);
    const int64_t bytes = size + int64_t(kHeaderBytes);
    const int64_t footprint = pool->footprint.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    int64_t peak = pool->peak.load(std::memory_order_relaxed);
    while (footprint > peak && !pool->peak.compare_exchange_weak(peak, footprint, std::memory_order_relaxed)) {
    }
}

void account_release(Pool* pool, int64_t size) {
    pool->in_use.fetch_sub(size, std::memory_order_relaxed);
    pool->footprint.fetch_sub(size + int64_t(kHeaderBytes), std::memory_order_relaxed);
}

void forget_if_last_freed(Pool* pool, void* block) {
    void* expected = block;
    pool->last_freed.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

bool too_big(size_t size) { return size > SIZE_MAX - kHeaderBytes; }

BlockHeader* header_of(void* block) { return static_cast<BlockHeader*>(block) - 1; }

void* finish_allocation(Pool* pool, BlockHeader* header, size_t size) {
    if (!header) return nullptr;
    header->size = size;
    void* block = header + 1;
    forget_if_last_freed(pool, block);
    account_allocation(pool, int64_t(size));
    return block;
}

}  // namespace

Pool* create_pool() { return new (std::nothrow) Pool(); }

void destroy_pool(Pool* pool) {
    if (g_bound.load(std::memory_order_acquire) == pool) g_bound.store(nullptr, std::memory_order_release);
    delete pool;
}

void bind(Pool* pool) { g_bound.store(pool, std::memory_order_release); }

void* allocate(size_t size) {
    if (too_big(size)) return nullptr;
    Pool* pool = bound_pool();
    return finish_allocation(pool, static_cast<BlockHeader*>(std::malloc(kHeaderBytes + size)), size);
}

void* allocate_zeroed(size_t count, size_t size) {
    if (size != 0 && count > (SIZE_MAX - kHeaderBytes) / size) return nullptr;
    const size_t bytes = count * size;
    Pool* pool = bound_pool();
    return finish_allocation(pool, static_cast<BlockHeader*>(std::calloc(1, kHeaderBytes + bytes)), bytes);
}

void* reallocate(void* block, size_t size) {
    if (!block) return allocate(size);
    if (too_big(size)) return nullptr;
    Pool* pool = bound_pool();
    BlockHeader* old_header = header_of(block);
    const int64_t old_size = int64_t(old_header->size);
    auto* header = static_cast<BlockHeader*>(std::realloc(old_header, kHeaderBytes + size));
    if (!header) return nullptr;  // the old block stays valid and accounted
    account_release(pool, old_size);
    return finish_allocation(pool, header, size);
}

void release(void* block) {
    if (!block) return;
    Pool* pool = bound_pool();
    if (pool->last_freed.exchange(block, std::memory_order_acq_rel) == block) {
        std::fprintf(stderr, "Attempt to free already freed memory block %p - aborting!\n", block);
        std::fflush(stderr);
        std::abort();
    }
    BlockHeader* header = header_of(block);
    account_release(pool, int64_t(header->size));
    std::free(header);
}

void statistics(const Pool* pool, uint32_t* in_use, uint32_t* peak) {
    auto clamp = [](int64_t value) { return value < 0 ? 0u : value > int64_t(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(value); };
    if (in_use) *in_use = clamp(pool->in_use.load(std::memory_order_relaxed));
    if (peak) *peak = clamp(pool->peak.load(std::memory_order_relaxed));
}

}  // namespace orva::default_allocator
