// Records of the array and the link list, shared by the containers and by
// the engine parts built on them.
#pragma once

#include <cstddef>

#include "orva.h"
#include "platform/platform.h"

struct ORVA_ARRAY {
    ORVA_HANDLE_HEADER header;
    // The owner's memory services (its slots 3 to 6).
    void* (ORVA_CALL* allocate)(uint32_t size);
    void* (ORVA_CALL* allocate_zeroed)(uint32_t count, uint32_t size);
    void* (ORVA_CALL* reallocate)(void* block, uint32_t size);
    void (ORVA_CALL* release)(void* block);
    void** slots;             // capacity pointers, each to its own element block
    uint32_t block_size;      // element size rounded up to even
    uint32_t element_size;    // bytes copied per element
    uint32_t capacity;        // always even, always above count
    uint32_t count;
    uint32_t step;            // initial capacity: growth step and size after Clear
    uint32_t has_lock;
    orva::platform::Lock lock;
};

// Callers hold nodes only as handles. The list word after the three public
// words lets every node call check that the node belongs to the list it
// was given, instead of reading or relinking another list's node.
struct ORVA_LISTNODE {
    ORVA_LISTNODE* prev;
    ORVA_LISTNODE* next;
    uintptr_t item;
    ORVA_LINKLIST* list;
};

struct ORVA_LINKLIST {
    ORVA_HANDLE_HEADER header;
    orva::platform::Lock lock;
    uint32_t has_lock;
    uint32_t count;
    ORVA_LISTNODE* top;
    ORVA_LISTNODE* bottom;
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(ORVA_LINKLIST) == 52, "link list record is 52 bytes");
static_assert(sizeof(ORVA_LISTNODE) == 16 && offsetof(ORVA_LISTNODE, item) == 8, "list node: three words and its list");
// The array's count and the list's top share word 11, which is why the two
// getters are interchangeable on the 32-bit target.
static_assert(offsetof(ORVA_ARRAY, count) == 44 && offsetof(ORVA_LINKLIST, top) == 44, "word 11");
#endif
