// Doubly linked list of pointer-sized items with node handles. Only the
// changing operations take the list's lock by themselves; walkers lock it.
#include "core/containers.h"
#include "core/handle.h"
#include "platform/platform.h"

namespace {

// Scope lock for the changing operations. It enters the lock only when the list was created with
// one, so an unlocked list costs nothing. It is not copyable, so each guard leaves the lock
// exactly once.
class ListGuard {
public:
    explicit ListGuard(ORVA_LINKLIST* list) : list_(list) {
        if (list_->has_lock) orva::platform::lock_enter(&list_->lock);
    }
    ~ListGuard() {
        if (list_->has_lock) orva::platform::lock_leave(&list_->lock);
    }
    ListGuard(const ListGuard&) = delete;
    ListGuard& operator=(const ListGuard&) = delete;

private:
    ORVA_LINKLIST* list_;
};

// The instance recorded in the header at creation; its allocator frees every node and the list
// itself.
ORVA_INSTANCE* owner_of(ORVA_LINKLIST* list) { return list->header.Owner; }

// The node when it is one of the list's, else null: a node of another list
// (or of none) is refused rather than read or relinked.
ORVA_LISTNODE* node_in(ORVA_LINKLIST* list, ORVA_LISTNODE* node) {
    return list && node && node->list == list ? node : nullptr;
}

void free_nodes(ORVA_LINKLIST* list) {
    ORVA_LISTNODE* node = list->top;
    // The next pointer is saved before the node is freed, because a freed node can no longer be
    // read.
    while (node) {
        ORVA_LISTNODE* next = node->next;
        owner_of(list)->Free(node);
        node = next;
    }
    // Leaves a valid empty list, so Clear can be followed by more pushes on the same list.
    list->top = list->bottom = nullptr;
    list->count = 0;
}

// Close callback stored in the header. The lock is destroyed before the nodes are freed, so
// teardown runs without it and must not race another thread using the list.
void ORVA_CALLBACK link_list_close(ORVA_HANDLE handle) {
    auto* list = static_cast<ORVA_LINKLIST*>(handle);
    if (list->has_lock) orva::platform::lock_destroy(&list->lock);
    free_nodes(list);
    owner_of(list)->Free(list);
}

// Links a new node before `before`, or at the bottom when `before` is null.
ORVA_LISTNODE* insert_before(ORVA_LINKLIST* list, ORVA_LISTNODE* before, uintptr_t item) {
    ListGuard guard(list);
    // Calloc zeroes the node, so prev and next start null and only the links below need setting.
    // On allocation failure nothing is linked and the count is unchanged.
    auto* node = static_cast<ORVA_LISTNODE*>(owner_of(list)->Calloc(1, sizeof(ORVA_LISTNODE)));
    if (!node) return nullptr;
    node->item = item;
    node->list = list;
    // Example: for A<->B and a new X before B, X.prev becomes A, X.next becomes B, A.next becomes
    // X and B.prev becomes X. When B was the top, X becomes the new top.
    if (before) {
        node->prev = before->prev;
        node->next = before;
        if (before->prev) before->prev->next = node;
        before->prev = node;
        if (list->top == before) list->top = node;
    } else {
        // Appends at the bottom. On an empty list the new node becomes both the top and the
        // bottom.
        node->prev = list->bottom;
        if (list->bottom) list->bottom->next = node;
        list->bottom = node;
        if (!list->top) list->top = node;
    }
    ++list->count;
    return node;
}

}  // namespace

// A null owner or a failed allocation returns null without setting the last error. Any nonzero
// withLock is stored as 1.
ORVA_EXPORT(ORVA_LINKLIST*) ORVA_LinkList_Create(ORVA_INSTANCE* owner, uint32_t withLock) {
    if (!owner) return nullptr;
    auto* list = static_cast<ORVA_LINKLIST*>(owner->Calloc(1, sizeof(ORVA_LINKLIST)));
    if (!list) return nullptr;
    list->header = ORVA_HANDLE_HEADER{link_list_close, ORVA_KIND_LINK_LIST, owner};
    list->has_lock = withLock ? 1 : 0;
    if (list->has_lock) orva::platform::lock_init(&list->lock);
    return list;
}

ORVA_EXPORT(uint32_t) ORVA_LinkList_Clear(ORVA_LINKLIST* list) {
    if (!list) return 0;
    ListGuard guard(list);
    free_nodes(list);
    return 1;
}

ORVA_EXPORT(ORVA_LISTNODE*) ORVA_LinkList_GetTop(ORVA_LINKLIST* list) { return list ? list->top : nullptr; }

ORVA_EXPORT(ORVA_LISTNODE*) ORVA_LinkList_GetBottom(ORVA_LINKLIST* list) { return list ? list->bottom : nullptr; }

ORVA_EXPORT(uint32_t) ORVA_LinkList_GetCount(ORVA_LINKLIST* list) { return list ? list->count : 0; }

// Walks from the top, so the cost grows with the index, and it takes no lock. An index past the
// end returns 0, which cannot be told apart from a stored item of 0.
ORVA_EXPORT(uintptr_t) ORVA_LinkList_Get(ORVA_LINKLIST* list, uint32_t index) {
    if (!list || index >= list->count) return 0;
    ORVA_LISTNODE* node = list->top;
    for (uint32_t i = 0; i < index && node; ++i) node = node->next;
    return node ? node->item : 0;
}

ORVA_EXPORT(ORVA_LISTNODE*) ORVA_LinkList_PushBottom(ORVA_LINKLIST* list, uintptr_t item) {
    return list ? insert_before(list, nullptr, item) : nullptr;
}

ORVA_EXPORT(ORVA_LISTNODE*) ORVA_LinkList_PushTop(ORVA_LINKLIST* list, uintptr_t item) {
    // On an empty list the top is null, so this takes the append branch of insert_before.
    return list ? insert_before(list, list->top, item) : nullptr;
}

ORVA_EXPORT(ORVA_LISTNODE*) ORVA_LinkList_Insert(ORVA_LINKLIST* list, ORVA_LISTNODE* before, uintptr_t item) {
    // A null before means append at the bottom; a before node that belongs to another list is
    // refused.
    if (!list || (before && !node_in(list, before))) return nullptr;
    return insert_before(list, before, item);
}

ORVA_EXPORT(uint32_t) ORVA_LinkList_Erase(ORVA_LINKLIST* list, ORVA_LISTNODE* node) {
    // Ownership is checked before the lock is taken, and a node of another list is never unlinked.
    if (!node_in(list, node)) return 0;
    ListGuard guard(list);
    if (node->prev) node->prev->next = node->next;
    if (node->next) node->next->prev = node->prev;
    if (list->top == node) list->top = node->next;
    if (list->bottom == node) list->bottom = node->prev;
    --list->count;
    // Marks the node as belonging to no list just before its memory is returned to the owner.
    node->list = nullptr;
    owner_of(list)->Free(node);
    return 1;
}

ORVA_EXPORT(uintptr_t) ORVA_LinkList_GetItemData(ORVA_LINKLIST* list, ORVA_LISTNODE* node) {
    node = node_in(list, node);
    return node ? node->item : 0;
}

ORVA_EXPORT(uint32_t) ORVA_LinkList_SetItemData(ORVA_LINKLIST* list, ORVA_LISTNODE* node, uintptr_t item) {
    node = node_in(list, node);
    if (!node) return 0;
    node->item = item;
    return 1;
}

// Next and Prev take no lock; code that walks a locked list holds ORVA_LinkList_Lock for the whole
// walk.
ORVA_EXPORT(ORVA_LISTNODE*) ORVA_LinkList_Next(ORVA_LINKLIST* list, ORVA_LISTNODE* node) {
    node = node_in(list, node);
    return node ? node->next : nullptr;
}

ORVA_EXPORT(ORVA_LISTNODE*) ORVA_LinkList_Prev(ORVA_LINKLIST* list, ORVA_LISTNODE* node) {
    node = node_in(list, node);
    return node ? node->prev : nullptr;
}

// On a list made without a lock, Lock and Unlock do nothing and still return 1.
ORVA_EXPORT(uint32_t) ORVA_LinkList_Lock(ORVA_LINKLIST* list) {
    if (!list) return 0;
    if (list->has_lock) orva::platform::lock_enter(&list->lock);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_LinkList_Unlock(ORVA_LINKLIST* list) {
    if (!list) return 0;
    if (list->has_lock) orva::platform::lock_leave(&list->lock);
    return 1;
}
