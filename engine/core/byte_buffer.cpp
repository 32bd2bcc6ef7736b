// Byte buffers: linear, ring and growing blocks of bytes with read and write
// positions. Types 1 and 3 take their lock inside Read and Write only.
#include "core/byte_buffer.h"

#include <cstring>

#include "core/handle.h"
#include "core/last_error.h"

namespace {

// These are the type codes; Create refuses any code above kBlocks.
constexpr uint16_t kLinear = ORVA_BUFFER_LINEAR;
constexpr uint16_t kLinearLocked = ORVA_BUFFER_LINEAR_LOCKED;
constexpr uint16_t kRing = ORVA_BUFFER_RING;
constexpr uint16_t kRingLocked = ORVA_BUFFER_RING_LOCKED;
constexpr uint16_t kGrowing = ORVA_BUFFER_GROWING;
constexpr uint16_t kGrowingRing = ORVA_BUFFER_GROWING_RING;
constexpr uint16_t kBlocks = ORVA_BUFFER_BLOCKS;

bool is_linear(const ORVA_BUFFER* b) { return b->type == kLinear || b->type == kLinearLocked; }
bool is_fixed_ring(const ORVA_BUFFER* b) { return b->type == kRing || b->type == kRingLocked; }
bool is_ring(const ORVA_BUFFER* b) { return is_fixed_ring(b) || b->type == kGrowingRing; }
// Only types 1 and 3 carry a lock; the growing ring has none.
bool has_lock(uint16_t type) { return type == kLinearLocked || type == kRingLocked; }

class BufferGuard {
public:
    // The guard locks only the types that carry a lock. Copying is deleted so the lock is left
    // exactly once.
    explicit BufferGuard(ORVA_BUFFER* b) : b_(has_lock(b->type) ? b : nullptr) {
        if (b_) orva::platform::lock_enter(&b_->lock);
    }
    ~BufferGuard() {
        if (b_) orva::platform::lock_leave(&b_->lock);
    }
    BufferGuard(const BufferGuard&) = delete;
    BufferGuard& operator=(const BufferGuard&) = delete;

private:
    ORVA_BUFFER* b_;
};

bool valid(const ORVA_BUFFER* b) { return orva::check_typed(b, ORVA_KIND_BUFFER); }

// Reallocates a data block to exactly size bytes (0 frees it). On failure
// the block is left as it was.
bool reallocate(unsigned char** data, uint32_t size) {
    // A zero size frees the block and leaves data null; a later nonzero size allocates afresh.
    if (size == 0) {
        ORVA_Free(*data);
        *data = nullptr;
        return true;
    }
    void* block = *data ? ORVA_Realloc(*data, size) : ORVA_Malloc(size);
    if (!block) return false;
    *data = static_cast<unsigned char*>(block);
    return true;
}

// Subtracts the capacity at most once. That is enough because position and count are each within
// capacity: with capacity 8, position 6 plus 4 gives 10, which wraps to 2.
uint32_t wrap(uint64_t position, uint32_t capacity) {
    return uint32_t(position >= capacity ? position - capacity : position);
}

void ring_copy_out(ORVA_BUFFER* b, unsigned char* out, uint32_t n) {
    // The first copy runs to the end of the block and the rest comes from its start. With capacity
    // 8, read_pos 6 and n 4, that is 2 bytes, then 2 more.
    const uint32_t first = n < b->capacity - b->read_pos ? n : b->capacity - b->read_pos;
    std::memcpy(out, b->data + b->read_pos, first);
    if (n > first) std::memcpy(out + first, b->data, n - first);
    b->read_pos = wrap(uint64_t(b->read_pos) + n, b->capacity);
    b->used -= n;
    // An emptied ring restarts at offset 0, so the next write lies in one piece.
    if (b->used == 0) b->read_pos = b->write_pos = 0;
}

void ring_copy_in(ORVA_BUFFER* b, const unsigned char* data, uint32_t n) {
    // Splits the write at the block's end the same way reads do.
    const uint32_t first = n < b->capacity - b->write_pos ? n : b->capacity - b->write_pos;
    std::memcpy(b->data + b->write_pos, data, first);
    if (n > first) std::memcpy(b->data, data + first, n - first);
    b->write_pos = wrap(uint64_t(b->write_pos) + n, b->capacity);
    b->used += n;
}

// Grows a ring to a larger capacity, moving its contents into sequence at
// the start of the new block.
bool grow_ring(ORVA_BUFFER* b, uint32_t capacity) {
    auto* block = static_cast<unsigned char*>(ORVA_Malloc(capacity));
    if (!block) return false;
    const uint32_t used = b->used;
    if (used) {
        // Copies the used bytes in read order, unwrapping them.
        const uint32_t first = used < b->capacity - b->read_pos ? used : b->capacity - b->read_pos;
        std::memcpy(block, b->data + b->read_pos, first);
        if (used > first) std::memcpy(block + first, b->data, used - first);
    }
    ORVA_Free(b->data);
    b->data = block;
    b->capacity = capacity;
    b->read_pos = 0;
    // Callers only grow beyond used, so write_pos stays below the new capacity.
    b->write_pos = used;
    return true;
}

uint32_t read_bytes(ORVA_BUFFER* b, unsigned char* out, uint32_t wanted) {
    if (is_linear(b)) {
        // A read position set past the write position holds nothing to read.
        if (b->read_pos >= b->write_pos) return 0;
        // Only the bytes between the read and write positions are returned, and the read position
        // advances past them.
        const uint32_t held = b->write_pos - b->read_pos;
        const uint32_t n = wanted < held ? wanted : held;
        if (n == 0) return 0;
        std::memcpy(out, b->data + b->read_pos, n);
        b->read_pos += n;
        return n;
    }
    if (is_ring(b)) {
        if (b->used == 0) return 0;
        const uint32_t n = wanted < b->used ? wanted : b->used;
        if (n == 0) return 0;
        ring_copy_out(b, out, n);
        return n;
    }
    // The growing block reads from its single cursor up to capacity. With capacity 10, cursor 4
    // and 8 wanted, 6 bytes are read and the cursor ends at 10.
    if (b->type == kGrowing) {
        if (b->write_pos >= b->capacity) return 0;
        const uint32_t held = b->capacity - b->write_pos;
        const uint32_t n = wanted < held ? wanted : held;
        if (n == 0) return 0;
        std::memcpy(out, b->data + b->write_pos, n);
        b->write_pos += n;
        return n;
    }
    return 0;  // blocks are not readable
}

// Stores the bytes taken in *taken. Only the growing block succeeds with an
// empty offer.
bool write_bytes(ORVA_BUFFER* b, const unsigned char* data, uint32_t offered, uint32_t* taken) {
    *taken = 0;
    if (is_linear(b)) {
        // There is no room once write_pos has reached capacity.
        const uint32_t room = b->write_pos < b->capacity ? b->capacity - b->write_pos : 0;
        const uint32_t n = offered < room ? offered : room;
        // An empty offer or a full buffer fails with nothing taken.
        if (n == 0) return false;
        std::memcpy(b->data + b->write_pos, data, n);
        b->write_pos += n;
        *taken = n;
        return true;
    }
    if (is_fixed_ring(b)) {
        // A fixed ring takes at most its free bytes, so a write can be partial.
        const uint32_t room = b->capacity - b->used;
        const uint32_t n = offered < room ? offered : room;
        if (n == 0) return false;
        ring_copy_in(b, data, n);
        *taken = n;
        return true;
    }
    if (b->type == kGrowingRing) {
        if (offered == 0) return false;
        uint32_t room = b->capacity - b->used;
        if (room == 0) {
            // Full: grow by the capacity it had, as often as the offer needs.
            // An empty ring has no capacity to grow by and takes the offer's size.
            const uint64_t step = b->capacity ? b->capacity : offered;
            // A full ring of capacity 8 offered 20 bytes grows 8 to 16, 24 and 32, stopping once
            // 24 bytes are free. An empty ring offered 5 bytes grows to 5.
            uint64_t capacity = b->capacity;
            while (capacity - b->used < offered) capacity += step;
            // A size beyond 32 bits, or a failed allocation, refuses the whole offer.
            if (capacity > UINT32_MAX || !grow_ring(b, uint32_t(capacity))) return false;
            room = b->capacity - b->used;
        }
        // Growth happens only when the ring is full. With capacity 8, used 6 and 5 offered, just 2
        // bytes are taken.
        const uint32_t n = offered < room ? offered : room;
        ring_copy_in(b, data, n);
        *taken = n;
        return true;
    }
    if (b->type == kGrowing) {
        const uint64_t end = uint64_t(b->write_pos) + offered;
        if (end > UINT32_MAX) return false;
        // The block is extended to exactly the end of the write. With capacity 10, cursor 8 and 5
        // offered, it is reallocated to 13 bytes.
        if (end > b->capacity) {
            if (!reallocate(&b->data, uint32_t(end))) return false;
            b->capacity = uint32_t(end);
        }
        // An empty offer succeeds without copying anything.
        if (offered) std::memcpy(b->data + b->write_pos, data, offered);
        b->write_pos = uint32_t(end);
        *taken = offered;
        return true;
    }
    return false;  // blocks are not writable
}

void free_contents(ORVA_BUFFER* b) {
    // For blocks, data is a table of used block pointers; each block is freed before the table.
    if (b->type == kBlocks) {
        void** table = reinterpret_cast<void**>(b->data);
        for (uint32_t i = 0; table && i < b->used; ++i) ORVA_Free(table[i]);
    }
    ORVA_Free(b->data);
    b->data = nullptr;
}

void ORVA_CALLBACK buffer_close(ORVA_HANDLE handle) {
    auto* b = static_cast<ORVA_BUFFER*>(handle);
    free_contents(b);
    if (has_lock(b->type)) orva::platform::lock_destroy(&b->lock);
    ORVA_Free(b);
}

ORVA_BUFFER* create(ORVA_INSTANCE* owner, uint16_t type, uint32_t size) {
    auto* b = static_cast<ORVA_BUFFER*>(ORVA_Calloc(1, sizeof(ORVA_BUFFER)));
    if (!b) return nullptr;
    b->header = ORVA_HANDLE_HEADER{buffer_close, ORVA_KIND_BUFFER, owner};
    b->type = type;
    b->capacity = size;
    // A blocks buffer starts with a one-entry table. Its block has size bytes, or is null when
    // size is 0.
    if (type == kBlocks) {
        void** table = static_cast<void**>(ORVA_Malloc(sizeof(void*)));
        void* block = size ? ORVA_Malloc(size) : nullptr;
        if (!table || (size && !block)) {
            ORVA_Free(block);
            ORVA_Free(table);
            ORVA_Free(b);
            return nullptr;
        }
        table[0] = block;
        b->data = reinterpret_cast<unsigned char*>(table);
        b->used = 1;
    } else if (size && !reallocate(&b->data, size)) {
        ORVA_Free(b);
        return nullptr;
    }
    // The lock is set up only for types 1 and 3, matching buffer_close.
    if (has_lock(type)) orva::platform::lock_init(&b->lock);
    return b;
}

}  // namespace

ORVA_EXPORT(uint32_t) ORVA_Buffer_Create(ORVA_INSTANCE* instance, uint16_t type, uint32_t size, ORVA_BUFFER** out) {
    if (!instance || !out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    // An unknown type returns 0 without going through orva::fail.
    if (type > kBlocks) return 0;
    ORVA_BUFFER* b = create(instance, type, size);
    if (!b) return 0;
    *out = b;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Buffer_Copy(ORVA_BUFFER* buffer, ORVA_BUFFER** out) {
    if (!valid(buffer)) return 0;
    if (!out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    // A blocks buffer is not copied; the call succeeds and hands back null.
    if (buffer->type == kBlocks) {
        *out = nullptr;
        return 1;
    }
    ORVA_BUFFER* copy = create(buffer->header.Owner, buffer->type, buffer->capacity);
    if (!copy) return 0;
    // The whole capacity is copied, not only the bytes held, and the positions follow.
    if (buffer->capacity) std::memcpy(copy->data, buffer->data, buffer->capacity);
    copy->used = buffer->used;
    copy->read_pos = buffer->read_pos;
    copy->write_pos = buffer->write_pos;
    *out = copy;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Buffer_GetPointer(ORVA_BUFFER* buffer, void** out) {
    if (!valid(buffer)) return 0;
    if (!out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = buffer->data;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Buffer_GetType(ORVA_BUFFER* buffer, uint32_t* out) {
    if (!valid(buffer)) return 0;
    if (!out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = buffer->type;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Buffer_GetWritePos(ORVA_BUFFER* buffer, uint32_t* out) {
    if (!valid(buffer)) return 0;
    if (!out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = buffer->type == kBlocks ? 0 : buffer->write_pos;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Buffer_GetReadPos(ORVA_BUFFER* buffer, uint32_t* out) {
    if (!valid(buffer)) return 0;
    if (!out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    // A blocks buffer reports 0; the growing block reports its one cursor.
    if (buffer->type == kBlocks) *out = 0;
    else *out = buffer->type == kGrowing ? buffer->write_pos : buffer->read_pos;  // one cursor
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Buffer_GetSize(ORVA_BUFFER* buffer, uint32_t* out) {
    if (!valid(buffer)) return 0;
    if (!out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    // A blocks buffer leaves out unchanged but still returns 1.
    if (buffer->type != kBlocks) *out = buffer->capacity;
    return 1;
}

// Bytes of data held; the real size and the used size are the same count.
static uint32_t bytes_held(const ORVA_BUFFER* buffer) {
    // A linear buffer counts from 0 to write_pos, including bytes already read; a growing block
    // counts its whole capacity.
    if (is_linear(buffer)) return buffer->write_pos;
    if (is_ring(buffer)) return buffer->used;
    if (buffer->type == kGrowing) return buffer->capacity;
    return 0;
}

ORVA_EXPORT(uint32_t) ORVA_Buffer_GetRealSize(ORVA_BUFFER* buffer, uint32_t* out) {
    if (!valid(buffer)) return 0;
    if (!out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = bytes_held(buffer);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Buffer_GetFreeSize(ORVA_BUFFER* buffer, uint32_t* out) {
    if (!valid(buffer)) return 0;
    if (!out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    // Growing types report the rest of the 32-bit range as free.
    if (is_linear(buffer)) *out = buffer->write_pos < buffer->capacity ? buffer->capacity - buffer->write_pos : 0;
    else if (is_fixed_ring(buffer)) *out = buffer->capacity - buffer->used;
    else if (buffer->type == kGrowing) *out = UINT32_MAX - buffer->capacity;
    else if (buffer->type == kGrowingRing) *out = UINT32_MAX - buffer->used;
    else *out = 0;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Buffer_GetUsedSize(ORVA_BUFFER* buffer, uint32_t* out) {
    if (!valid(buffer)) return 0;
    if (!out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = bytes_held(buffer);
    return 1;
}

// A position past the capacity would make the next read or write run off
// the end of the data, so it is refused like a type without positions.
ORVA_EXPORT(uint32_t) ORVA_Buffer_SetWritePos(ORVA_BUFFER* buffer, uint32_t position) {
    if (!valid(buffer)) return 0;
    // Only linear buffers and the growing block have settable positions.
    if (!is_linear(buffer) && buffer->type != kGrowing) return 0;
    if (position > buffer->capacity) return 0;
    buffer->write_pos = position;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Buffer_SetReadPos(ORVA_BUFFER* buffer, uint32_t position) {
    if (!valid(buffer)) return 0;
    if (!is_linear(buffer) && buffer->type != kGrowing) return 0;
    if (position > buffer->capacity) return 0;
    if (buffer->type == kGrowing) buffer->write_pos = position;  // one cursor
    else buffer->read_pos = position;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Buffer_Reset(ORVA_BUFFER* buffer) {
    if (!valid(buffer)) return 0;
    // Rings also drop their used count. The growing block keeps its data and size and only rewinds
    // its cursor. Blocks are left untouched.
    if (is_linear(buffer) || is_ring(buffer)) {
        buffer->read_pos = buffer->write_pos = 0;
        if (is_ring(buffer)) buffer->used = 0;
    } else if (buffer->type == kGrowing) {
        buffer->write_pos = 0;
    }
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Buffer_Resize(ORVA_BUFFER* buffer, uint32_t size) {
    if (!valid(buffer)) return 0;
    ORVA_BUFFER* b = buffer;
    if (b->type == kBlocks) return 0;
    // Enlarging a growing ring keeps its contents in order; the same size changes nothing.
    if (b->type == kGrowingRing && size > b->capacity) return grow_ring(b, size) ? 1 : 0;
    if (b->type == kGrowingRing && size == b->capacity) return 1;
    // Every other resize reallocates to exactly size bytes, and size 0 frees the data.
    if (!reallocate(&b->data, size)) return 0;
    b->capacity = size;
    // The wrapped layout is not kept across a reallocation, so rings are emptied.
    if (is_ring(b)) {
        b->used = b->read_pos = b->write_pos = 0;  // contents discarded
    } else {
        // Positions never point past the data.
        if (b->write_pos > size) b->write_pos = size;
        if (b->read_pos > size) b->read_pos = size;
    }
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Buffer_Read(ORVA_BUFFER* buffer, void* out, uint32_t* bytes) {
    if (!valid(buffer)) return 0;
    if (!out || !bytes) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    // The lock, if any, is held only for this read. On entry bytes holds the count wanted; on
    // return it holds the count read.
    BufferGuard guard(buffer);
    *bytes = read_bytes(buffer, static_cast<unsigned char*>(out), *bytes);
    // Reading nothing returns 0 even though no error occurred.
    return *bytes ? 1 : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Buffer_Write(ORVA_BUFFER* buffer, const void* data, uint32_t* bytes) {
    if (!valid(buffer)) return 0;
    if (!data || !bytes) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    BufferGuard guard(buffer);
    // The offer is read from bytes before write_bytes zeroes it, and bytes then receives the count
    // taken.
    return write_bytes(buffer, static_cast<const unsigned char*>(data), *bytes, bytes) ? 1 : 0;
}

ORVA_EXPORT(uint32_t) ORVA_Buffer_IsFull(ORVA_BUFFER* buffer, uint32_t* out) {
    if (!valid(buffer)) return 0;
    if (!out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    // A linear buffer is full once write_pos reaches capacity, regardless of what has been read.
    if (is_linear(buffer)) *out = buffer->write_pos == buffer->capacity;
    else if (is_fixed_ring(buffer)) *out = buffer->used == buffer->capacity;
    else *out = 0;  // growing types are never full
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Buffer_IsEmpty(ORVA_BUFFER* buffer, uint32_t* out) {
    if (!valid(buffer)) return 0;
    if (!out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    // A linear buffer is empty only while nothing has been written; reading does not empty it.
    if (is_linear(buffer)) *out = buffer->write_pos == 0;
    else if (is_ring(buffer)) *out = buffer->used == 0;
    else if (buffer->type == kGrowing) *out = buffer->capacity == 0;
    else *out = 1;  // blocks hold nothing readable
    return 1;
}
