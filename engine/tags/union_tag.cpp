// The union tag (type 4). Children are held in a link list in the order
// they were added, and the union owns them. Item reads go to the children
// in that order; the item setters, the header and the coder type are not
// the union's (their words stay 0).
#include "tags/union_tag.h"

#include "core/last_error.h"

namespace orva::tags {

namespace {

// ops must stay the first member: self() and union_close reinterpret an ORVA_TAG* or handle as the
// whole UnionTag, and ORVA_Tag_CreateUnion hands out &tag->ops.
struct UnionTag {
    ORVA_TAG ops;
    // The union owns every tag in this list. add_child stores each one as a uintptr_t, and
    // del_child and union_close are the places that close them.
    ORVA_LINKLIST* children;  // ORVA_TAG* per node, in the order added
};

UnionTag* self(ORVA_TAG* tag) { return reinterpret_cast<UnionTag*>(tag); }

ORVA_TAG* child_of(ORVA_TAG* tag, ORVA_LISTNODE* node) {
    return reinterpret_cast<ORVA_TAG*>(ORVA_LinkList_GetItemData(self(tag)->children, node));
}

ORVA_LISTNODE* next_child(ORVA_TAG* tag, ORVA_LISTNODE* node) { return ORVA_LinkList_Next(self(tag)->children, node); }

ORVA_LISTNODE* first(ORVA_TAG* tag) { return ORVA_LinkList_GetTop(self(tag)->children); }

// A child's reply counts only when it is neither 0 nor ORVA_TAG_NO_ITEM; otherwise the read moves
// on to the next child. For example, if APE returns ORVA_TAG_NO_ITEM and ID3v2 returns 12, the
// union returns 12.
bool answered(uint32_t result) { return result != 0 && result != ORVA_TAG_NO_ITEM; }

// Streams may be host records with empty slots.
void rewind(ORVA_STREAM* stream) {
    if (stream && stream->Seek64) stream->Seek64(stream, 0, ORVA_SEEK_BEGIN);
}

uint32_t ORVA_CALLBACK get_type(ORVA_TAG*) { return ORVA_TAG_UNION; }

// The first child in list order that answers wins, so the order children were added sets their
// priority. Children without the operation are skipped, and with none answering the result is
// ORVA_TAG_NO_ITEM.
uint32_t ORVA_CALLBACK get_string(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes) {
    for (ORVA_LISTNODE* n = first(tag); n; n = next_child(tag, n)) {
        ORVA_TAG* child = child_of(tag, n);
        if (!child->GetItemAsString) continue;
        const uint32_t result = child->GetItemAsString(child, name, buffer, bytes);
        if (answered(result)) return result;
    }
    return ORVA_TAG_NO_ITEM;
}

uint32_t ORVA_CALLBACK get_string_ex(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes,
                                     uint32_t stored_type, uint32_t wanted_type) {
    for (ORVA_LISTNODE* n = first(tag); n; n = next_child(tag, n)) {
        ORVA_TAG* child = child_of(tag, n);
        if (!child->GetItemAsStringEx) continue;
        const uint32_t result = child->GetItemAsStringEx(child, name, buffer, bytes, stored_type, wanted_type);
        if (answered(result)) return result;
    }
    return ORVA_TAG_NO_ITEM;
}

// Unlike the other reads, any nonzero reply counts as found and the union returns 1 rather than
// the child's value. It returns 0 when no child has the item.
uint32_t ORVA_CALLBACK get_int(ORVA_TAG* tag, const char* name, int32_t* out) {
    for (ORVA_LISTNODE* n = first(tag); n; n = next_child(tag, n)) {
        ORVA_TAG* child = child_of(tag, n);
        if (child->GetItemAsInt && child->GetItemAsInt(child, name, out)) return 1;
    }
    return 0;
}

uint32_t ORVA_CALLBACK get_binary(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes) {
    for (ORVA_LISTNODE* n = first(tag); n; n = next_child(tag, n)) {
        ORVA_TAG* child = child_of(tag, n);
        if (!child->GetItemAsBinary) continue;
        const uint32_t result = child->GetItemAsBinary(child, name, buffer, bytes);
        if (answered(result)) return result;
    }
    return ORVA_TAG_NO_ITEM;
}

// The returned field belongs to the child that answered, not to the union.
ORVA_TAG_FIELD* ORVA_CALLBACK get_item(ORVA_TAG* tag, const char* name) {
    for (ORVA_LISTNODE* n = first(tag); n; n = next_child(tag, n)) {
        ORVA_TAG* child = child_of(tag, n);
        if (!child->GetItem) continue;
        if (ORVA_TAG_FIELD* field = child->GetItem(child, name)) return field;
    }
    return nullptr;
}

// Each child finds its own tag from the stream's start; the result does not
// depend on the children.
uint32_t ORVA_CALLBACK load(ORVA_TAG* tag, ORVA_STREAM* stream) {
    for (ORVA_LISTNODE* n = first(tag); n; n = next_child(tag, n)) {
        ORVA_TAG* child = child_of(tag, n);
        // Each child's reads move the stream, so the stream goes back to 0 before every child.
        rewind(stream);
        if (child->Load) child->Load(child, stream);
    }
    // The stream is left at its start for the caller. The result is 1 whatever the children
    // returned.
    rewind(stream);
    return 1;
}

// Like load: each child writes from position 0, and the union returns 1 even if a child's Save
// fails.
uint32_t ORVA_CALLBACK save(ORVA_TAG* tag, ORVA_STREAM* stream) {
    for (ORVA_LISTNODE* n = first(tag); n; n = next_child(tag, n)) {
        ORVA_TAG* child = child_of(tag, n);
        rewind(stream);
        if (child->Save) child->Save(child, stream);
    }
    rewind(stream);
    return 1;
}

uint32_t ORVA_CALLBACK clear(ORVA_TAG* tag) {
    for (ORVA_LISTNODE* n = first(tag); n; n = next_child(tag, n)) {
        ORVA_TAG* child = child_of(tag, n);
        if (child->Clear) child->Clear(child);
    }
    return 1;
}

// The position and length outputs are neither filled nor passed on; children get null for both.
// The caller's position is noted and restored around the children. Without a stream or Tell64,
// noted is 0, so the stream ends at its start. The result is the number of children that reported
// an erase, for example 2 when APE and ID3v1 both did.
uint32_t ORVA_CALLBACK erase(ORVA_TAG* tag, ORVA_STREAM* stream, uint32_t cut, uint64_t*, uint64_t*) {
    const uint64_t noted = stream && stream->Tell64 ? stream->Tell64(stream) : 0;
    uint32_t found = 0;
    for (ORVA_LISTNODE* n = first(tag); n; n = next_child(tag, n)) {
        ORVA_TAG* child = child_of(tag, n);
        if (child->Erase && child->Erase(child, stream, cut, nullptr, nullptr)) ++found;
    }
    if (stream && stream->Seek64) stream->Seek64(stream, static_cast<int64_t>(noted), ORVA_SEEK_BEGIN);
    return found;
}

uint32_t ORVA_CALLBACK child_count(ORVA_TAG* tag) { return ORVA_LinkList_GetCount(self(tag)->children); }

ORVA_TAG* ORVA_CALLBACK child_at(ORVA_TAG* tag, uint32_t index) {
    return reinterpret_cast<ORVA_TAG*>(ORVA_LinkList_Get(self(tag)->children, index));
}

// A child without GetType never matches. The matching node serves both the duplicate check in
// add_child and del_child.
ORVA_LISTNODE* child_node_of_type(ORVA_TAG* tag, uint32_t type) {
    for (ORVA_LISTNODE* n = first(tag); n; n = next_child(tag, n)) {
        uint32_t child_type = 0;
        if (type_of(child_of(tag, n), &child_type) && child_type == type) return n;
    }
    return nullptr;
}

// A union nested in itself, directly or through other unions, would be
// closed twice and walked forever.
bool contains(ORVA_TAG* tag, ORVA_TAG* wanted) {
    if (tag == wanted) return true;
    // Only unions are walked. A non-union child can hold nothing but itself, which the check above
    // already covers.
    if (!is_union(tag) || !tag->GetChildNums || !tag->GetChild) return false;
    const uint32_t count = tag->GetChildNums(tag);
    for (uint32_t i = 0; i < count; ++i) {
        ORVA_TAG* child = tag->GetChild(tag, i);
        if (child && contains(child, wanted)) return true;
    }
    return false;
}

// One child per type: adding a second tag of a type already present fails with
// ORVA_ERROR_DUPLICATE, as does a child that is this union or contains it. On success the union
// owns the child and reads it last, since it goes to the bottom. On failure the caller still owns
// it.
uint32_t ORVA_CALLBACK add_child(ORVA_TAG* tag, ORVA_TAG* child) {
    uint32_t type = 0;
    if (!child || !type_of(child, &type)) return orva::fail(ORVA_ERROR_NO_OPERATION);
    if (child_node_of_type(tag, type) || contains(child, tag)) return orva::fail(ORVA_ERROR_DUPLICATE);
    if (!ORVA_LinkList_PushBottom(self(tag)->children, reinterpret_cast<uintptr_t>(child))) {
        return orva::fail(ORVA_ERROR_OUT_OF_MEMORY);
    }
    return 1;
}

uint32_t ORVA_CALLBACK del_child(ORVA_TAG* tag, uint32_t type) {
    ORVA_LISTNODE* node = child_node_of_type(tag, type);
    // A missing type returns 0 without setting an error.
    if (!node) return 0;
    ORVA_TAG* child = child_of(tag, node);
    // The node is taken out of the list before the child is closed.
    ORVA_LinkList_Erase(self(tag)->children, node);
    ORVA_CloseHandle(child);
    return 1;
}

// The union is modified if any child reports it.
uint32_t ORVA_CALLBACK is_modified(ORVA_TAG* tag) {
    for (ORVA_LISTNODE* n = first(tag); n; n = next_child(tag, n)) {
        ORVA_TAG* child = child_of(tag, n);
        if (child->IsModified && child->IsModified(child)) return 1;
    }
    return 0;
}

uint32_t ORVA_CALLBACK set_modify(ORVA_TAG* tag, uint32_t modified) {
    for (ORVA_LISTNODE* n = first(tag); n; n = next_child(tag, n)) {
        ORVA_TAG* child = child_of(tag, n);
        if (child->SetModify) child->SetModify(child, modified);
    }
    return 1;
}

// Every child that has IsCreate must agree; an empty union answers 1.
uint32_t ORVA_CALLBACK is_create(ORVA_TAG* tag) {
    for (ORVA_LISTNODE* n = first(tag); n; n = next_child(tag, n)) {
        ORVA_TAG* child = child_of(tag, n);
        if (child->IsCreate && !child->IsCreate(child)) return 0;
    }
    return 1;
}

// The union counts as loaded if any child is loaded; an empty union answers 0.
uint32_t ORVA_CALLBACK is_loaded(ORVA_TAG* tag) {
    for (ORVA_LISTNODE* n = first(tag); n; n = next_child(tag, n)) {
        ORVA_TAG* child = child_of(tag, n);
        if (child->IsLoaded && child->IsLoaded(child)) return 1;
    }
    return 0;
}

// Reached through Header.Close. The top child is popped and closed until the list is empty, then
// the list itself is closed and the block freed.
void ORVA_CALLBACK union_close(ORVA_HANDLE handle) {
    auto* tag = static_cast<UnionTag*>(handle);
    while (ORVA_LISTNODE* node = ORVA_LinkList_GetTop(tag->children)) {
        ORVA_TAG* child = child_of(&tag->ops, node);
        ORVA_LinkList_Erase(tag->children, node);
        ORVA_CloseHandle(child);
    }
    ORVA_CloseHandle(tag->children);
    ORVA_Free(tag);
}

}  // namespace

// *type is written only when the result is true.
bool type_of(ORVA_TAG* tag, uint32_t* type) {
    if (!tag || !tag->GetType) return false;
    *type = tag->GetType(tag);
    return true;
}

bool is_union(ORVA_TAG* tag) {
    uint32_t type = 0;
    return type_of(tag, &type) && type == ORVA_TAG_UNION;
}

uint32_t item_count_of(ORVA_TAG* tag) { return tag && tag->GetItemNums ? tag->GetItemNums(tag) : 0; }

}  // namespace orva::tags

ORVA_EXPORT(ORVA_TAG*) ORVA_Tag_CreateUnion(ORVA_INSTANCE* instance) {
    using namespace orva::tags;
    if (!instance) return orva::fail_null<ORVA_TAG>(ORVA_ERROR_INVALID_ARGUMENT);
    // Calloc zeroes the block, so every operation not assigned below stays null.
    auto* tag = static_cast<UnionTag*>(ORVA_Calloc(1, sizeof(UnionTag)));
    if (!tag) return orva::fail_null<ORVA_TAG>(ORVA_ERROR_OUT_OF_MEMORY);
    tag->children = ORVA_LinkList_Create(instance, 0);
    if (!tag->children) {
        ORVA_Free(tag);
        return orva::fail_null<ORVA_TAG>(ORVA_ERROR_OUT_OF_MEMORY);
    }
    ORVA_TAG& ops = tag->ops;
    ops.Header.Close = union_close;
    ops.Header.Kind = ORVA_KIND_TAG;
    ops.Header.Owner = instance;
    ops.GetType = get_type;
    ops.GetItemAsString = get_string;
    ops.GetItemAsStringEx = get_string_ex;
    ops.GetItemAsInt = get_int;
    ops.GetItemAsBinary = get_binary;
    ops.Load = load;
    ops.Save = save;
    ops.Clear = clear;
    ops.Erase = erase;
    ops.GetItem = get_item;
    ops.GetChildNums = child_count;
    ops.GetChild = child_at;
    ops.AddChild = add_child;
    ops.DelChild = del_child;
    ops.IsModified = is_modified;
    ops.SetModify = set_modify;
    ops.IsCreate = is_create;
    ops.IsLoaded = is_loaded;
    return &tag->ops;
}

// flags picks which children are made. For example, ORVA_UNION_APE | ORVA_UNION_ID3V1 gives two
// children with APE first. A failed create or AddChild closes the partial union, along with any
// children already added, and reports ORVA_ERROR_OUT_OF_MEMORY in either case.
ORVA_EXPORT(ORVA_TAG*) ORVA_Tag_CreateUnionInter(ORVA_INSTANCE* instance, uint8_t flags) {
    ORVA_TAG* tag = ORVA_Tag_CreateUnion(instance);
    if (!tag) return nullptr;
    struct Child {
        uint8_t flag;
        ORVA_TAG* (*create)(ORVA_INSTANCE*);
    };
    // APE first: the order in which the union reads its children.
    const Child children[] = {
        {ORVA_UNION_APE, ORVA_Tag_CreateAPE},
        {ORVA_UNION_ID3V2, ORVA_Tag_CreateID3V2},
        {ORVA_UNION_ID3V1, ORVA_Tag_CreateID3V1},
    };
    for (const Child& child : children) {
        if (!(flags & child.flag)) continue;
        ORVA_TAG* made = child.create(instance);
        if (!made || !tag->AddChild(tag, made)) {
            // AddChild did not take ownership of made, so it is closed here.
            if (made) ORVA_CloseHandle(made);
            ORVA_CloseHandle(tag);
            return orva::fail_null<ORVA_TAG>(ORVA_ERROR_OUT_OF_MEMORY);
        }
    }
    return tag;
}
