// Array of fixed-size elements stored by value, one block per slot. Moving
// elements copies their bytes from slot to slot; slot pointers never move.
#include <cstring>

#include "core/containers.h"
#include "core/handle.h"
#include "platform/platform.h"

namespace {

// Rounds odd sizes up by one: 7 becomes 8, and 8 stays 8. Callers refuse UINT32_MAX before
// calling, so the addition cannot wrap.
uint32_t round_up_even(uint32_t n) { return n + (n & 1u); }

// Declared ahead because create stores it in the handle header before its definition.
void ORVA_CALLBACK array_close(ORVA_HANDLE handle);

// Grows or shrinks the slot table to `capacity` slots. On failure the array
// is left exactly as it was.
bool set_capacity(ORVA_ARRAY* array, uint32_t capacity) {
    const uint32_t old_capacity = array->capacity;
    if (capacity == old_capacity) return true;
    // The allocator takes a 32-bit size, so the table's byte count must fit. With 8-byte pointers,
    // any capacity above 536870911 is refused.
    if (uint64_t(capacity) * sizeof(void*) > UINT32_MAX) return false;
    const uint32_t table_bytes = capacity * uint32_t(sizeof(void*));

    if (capacity > old_capacity) {
        auto** slots = static_cast<void**>(array->reallocate(array->slots, table_bytes));
        if (!slots) return false;
        array->slots = slots;
        // Each new slot gets its own block of block_size bytes. Blocks are never shared or moved.
        for (uint32_t i = old_capacity; i < capacity; ++i) {
            slots[i] = array->allocate(array->block_size);
            if (!slots[i]) {
                // The table may stay larger than the capacity; it is never read
                // beyond it.
                for (uint32_t j = old_capacity; j < i; ++j) array->release(slots[j]);
                return false;
            }
        }
    } else {
        // Blocks past the new capacity are freed, and any elements they held are lost.
        for (uint32_t i = capacity; i < old_capacity; ++i) array->release(array->slots[i]);
        // Shrinking the table loses nothing; should the allocator refuse, the
        // larger table simply stays.
        if (auto** slots = static_cast<void**>(array->reallocate(array->slots, table_bytes))) array->slots = slots;
        // Keeps count below capacity. Shrinking a 10-element array to capacity 8 leaves 7
        // elements.
        if (array->count >= capacity) array->count = capacity - 1;
    }
    array->capacity = capacity;
    return true;
}

// Keeps at least step x 0.8 free slots after an insertion.
bool keep_room(ORVA_ARRAY* array) {
    // The product is taken in 64 bits so that a large step cannot overflow. For step 32 the
    // threshold is 25, since 32 x 4 / 5 = 25.6 truncates.
    const uint32_t threshold = uint32_t(uint64_t(array->step) * 4 / 5);
    // With capacity 32 and count 8, the free slots are 24, which is under 25, so the array grows
    // by one step to 64.
    if (array->capacity - array->count >= threshold) return true;
    if (uint64_t(array->capacity) + array->step > UINT32_MAX) return false;
    return set_capacity(array, array->capacity + array->step);
}

// There is no bounds check here; every caller checks the index against count or capacity first.
void* slot(ORVA_ARRAY* array, uint32_t index) { return array->slots[index]; }

ORVA_ARRAY* create(ORVA_INSTANCE* owner, uint32_t capacity, uint32_t element_size, uint32_t with_lock) {
    if (!owner || element_size == 0) return nullptr;
    if (element_size > UINT32_MAX - 1) return nullptr;
    // A zero capacity asks for the default of 32 slots.
    if (capacity == 0) capacity = 32;
    if (capacity > UINT32_MAX - 1) return nullptr;
    // The record is zeroed, so slots, capacity and count start at zero before set_capacity builds
    // the table.
    auto* array = static_cast<ORVA_ARRAY*>(owner->Calloc(1, sizeof(ORVA_ARRAY)));
    if (!array) return nullptr;
    array->header = ORVA_HANDLE_HEADER{array_close, ORVA_KIND_ARRAY, owner};
    // The owner's memory services are copied into the record, and close uses them to free the
    // record itself.
    array->allocate = owner->Malloc;
    array->allocate_zeroed = owner->Calloc;
    array->reallocate = owner->Realloc;
    array->release = owner->Free;
    array->element_size = element_size;
    // A 5-byte element gets a 6-byte block; only element_size bytes are copied in and out.
    array->block_size = round_up_even(element_size);
    // A requested capacity of 33 gives a step of 34, which is the first capacity, the growth step
    // and the size after Clear.
    array->step = round_up_even(capacity);
    if (!set_capacity(array, array->step)) {
        // set_capacity may have left a reallocated table behind even though it failed, so the
        // table is released too.
        array->release(array->slots);
        owner->Free(array);
        return nullptr;
    }
    // The flag is stored as 0 or 1 so that Duplicate can pass it back to create.
    array->has_lock = with_lock ? 1 : 0;
    if (array->has_lock) orva::platform::lock_init(&array->lock);
    return array;
}

void ORVA_CALLBACK array_close(ORVA_HANDLE handle) {
    auto* array = static_cast<ORVA_ARRAY*>(handle);
    // Every block up to capacity is released, not just those holding counted elements.
    for (uint32_t i = 0; i < array->capacity; ++i) array->release(array->slots[i]);
    array->release(array->slots);
    if (array->has_lock) orva::platform::lock_destroy(&array->lock);
    array->release(array);
}

}  // namespace

ORVA_EXPORT(ORVA_ARRAY*) ORVA_Array_Create(ORVA_INSTANCE* owner, uint32_t capacity, uint32_t elementSize, uint32_t withLock) {
    return create(owner, capacity, elementSize, withLock);
}

ORVA_EXPORT(ORVA_ARRAY*) ORVA_Array_Duplicate(ORVA_ARRAY* array) {
    if (!array) return nullptr;
    // The copy starts with the source's step, then takes its current capacity, so later growth and
    // Clear behave the same in both.
    ORVA_ARRAY* copy = create(array->header.Owner, array->step, array->element_size, array->has_lock);
    if (!copy) return nullptr;
    if (!set_capacity(copy, array->capacity)) {
        ORVA_CloseHandle(copy);
        return nullptr;
    }
    // Whole blocks are copied for the counted elements only.
    for (uint32_t i = 0; i < array->count; ++i) std::memcpy(slot(copy, i), slot(array, i), array->block_size);
    copy->count = array->count;
    return copy;
}

ORVA_EXPORT(ORVA_ARRAY*) ORVA_Array_Resize(ORVA_ARRAY* array, uint32_t capacity) {
    if (!array) return nullptr;
    // A zero capacity leaves the array unchanged and is reported as success. Shrinking below count
    // drops elements as set_capacity does.
    if (capacity == 0) return array;
    if (capacity > UINT32_MAX - 1) return nullptr;
    return set_capacity(array, round_up_even(capacity)) ? array : nullptr;
}

// A null array reports 0xFFFFFFFF as its size but 0 as its count.
ORVA_EXPORT(uint32_t) ORVA_Array_GetSize(ORVA_ARRAY* array) { return array ? array->capacity : 0xFFFFFFFFu; }

ORVA_EXPORT(uint32_t) ORVA_Array_GetCount(ORVA_ARRAY* array) { return array ? array->count : 0; }

ORVA_EXPORT(uint32_t) ORVA_Array_GetElemSize(ORVA_ARRAY* array) { return array ? array->element_size : 0xFFFFFFFFu; }

ORVA_EXPORT(uint32_t) ORVA_Array_Get(ORVA_ARRAY* array, uint32_t index, void* out) {
    if (!array || !out || index >= array->count) return 0;
    std::memcpy(out, slot(array, index), array->element_size);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Array_Set(ORVA_ARRAY* array, uint32_t index, const void* data) {
    if (!array || !data || index >= array->count) return 0;
    std::memcpy(slot(array, index), data, array->element_size);
    return 1;
}

ORVA_EXPORT(int32_t) ORVA_Array_Insert(ORVA_ARRAY* array, int32_t index, const void* data) {
    if (!array || !data) return -1;
    // A growth that failed after an earlier insertion may have used the last
    // free slot; there must be one before anything moves.
    if (array->count >= array->capacity && !keep_room(array)) return -1;
    // The index is returned as int32_t, so the count must stay within its range.
    if (array->count >= uint32_t(INT32_MAX)) return -1;
    // A negative index inserts at the front, and an index past the end appends. With count 3,
    // index 10 becomes 3.
    uint32_t at = index < 0 ? 0u : uint32_t(index);
    if (at > array->count) at = array->count;
    // Elements are shifted from the end backwards so no slot is overwritten before it is copied.
    // With count 3 and at 1, slot 3 takes slot 2, then slot 2 takes slot 1.
    for (uint32_t i = array->count; i > at; --i) std::memcpy(slot(array, i), slot(array, i - 1), array->block_size);
    std::memcpy(slot(array, at), data, array->element_size);
    ++array->count;
    if (!keep_room(array)) return -1;  // the element stays inserted
    return int32_t(at);
}

ORVA_EXPORT(int32_t) ORVA_Array_PushTop(ORVA_ARRAY* array, const void* data) { return ORVA_Array_Insert(array, 0, data); }

ORVA_EXPORT(int32_t) ORVA_Array_PushBottom(ORVA_ARRAY* array, const void* data) {
    // INT32_MAX is always clamped to count, so this appends.
    return ORVA_Array_Insert(array, INT32_MAX, data);
}

// Removes up to n elements from index; out, when given and n is 1, receives
// the removed element.
static uint32_t remove_range(ORVA_ARRAY* array, uint32_t index, void* out, uint32_t n) {
    if (!array || index >= array->count) return 0;
    // The removed element is copied out before the shift overwrites its slot.
    if (out && n == 1) std::memcpy(out, slot(array, index), array->element_size);
    // The range is clamped to the elements present. With count 5, index 3 and n 10, n becomes 2.
    if (n > array->count - index) n = array->count - index;
    for (uint32_t i = index; i + n < array->count; ++i) std::memcpy(slot(array, i), slot(array, i + n), array->block_size);
    array->count -= n;
    // The result is 1 even when n is 0 and nothing was removed.
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Array_Remove(ORVA_ARRAY* array, uint32_t index, void* out) {
    return remove_range(array, index, out, 1);
}

ORVA_EXPORT(uint32_t) ORVA_Array_PopTop(ORVA_ARRAY* array, void* out) { return remove_range(array, 0, out, 1); }

ORVA_EXPORT(uint32_t) ORVA_Array_PopBottom(ORVA_ARRAY* array, void* out) {
    // An empty array is refused here because count - 1 would wrap.
    if (!array || array->count == 0) return 0;
    return remove_range(array, array->count - 1, out, 1);
}

ORVA_EXPORT(uint32_t) ORVA_Array_RemoveRange(ORVA_ARRAY* array, uint32_t index, uint32_t count) {
    return remove_range(array, index, nullptr, count);
}

ORVA_EXPORT(uint32_t) ORVA_Array_Clear(ORVA_ARRAY* array) {
    if (!array) return 0;
    array->count = 0;
    // The table shrinks back to step; if that fails the larger table simply stays, and the call
    // still reports success.
    set_capacity(array, array->step);
    return 1;
}

// Compares bytes as unsigned values in order, so the first differing byte decides.
static int32_t compare_bytes(const void* a, const void* b, uint32_t size) {
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    for (uint32_t i = 0; i < size; ++i)
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    return 0;
}

// Stable bubble sort, ascending: neighbours swap only when the first compares
// strictly above the second.
ORVA_EXPORT(uint32_t) ORVA_Array_Sort(ORVA_ARRAY* array, ORVA_COMPAREPROC compare) {
    if (!array) return 0;
    if (array->count < 2) return 1;
    // A scratch block holds one element during a swap.
    void* temp = array->allocate(array->block_size);
    if (!temp) return 0;
    // Each pass moves the largest remaining element to the end, so pass p stops p slots earlier
    // than the one before.
    for (uint32_t pass = 0; pass + 1 < array->count; ++pass) {
        for (uint32_t j = 0; j + pass + 1 < array->count; ++j) {
            void* a = slot(array, j);
            void* b = slot(array, j + 1);
            // Without a callback, elements are ordered by their raw bytes.
            const int32_t order = compare ? compare(a, b, array->element_size) : compare_bytes(a, b, array->element_size);
            if (order > 0) {
                std::memcpy(temp, a, array->block_size);
                std::memcpy(a, b, array->block_size);
                std::memcpy(b, temp, array->block_size);
            }
        }
    }
    array->release(temp);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Array_Lock(ORVA_ARRAY* array) {
    if (!array) return 0;
    // An array created without a lock accepts Lock and Unlock as no-ops that still return 1.
    if (array->has_lock) orva::platform::lock_enter(&array->lock);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Array_Unlock(ORVA_ARRAY* array) {
    if (!array) return 0;
    if (array->has_lock) orva::platform::lock_leave(&array->lock);
    return 1;
}
