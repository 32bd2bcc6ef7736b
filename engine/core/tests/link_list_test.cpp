// Link list: node handles, insertion before a node, erase at either end.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "orva.h"

namespace {

class LinkListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ins = ORVA_Initialize(0);
        ASSERT_NE(ins, nullptr);
        list = ORVA_LinkList_Create(ins, 1);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override {
        ORVA_CloseHandle(list);
        ORVA_CloseHandle(ins);
    }
    // Walks top to bottom and checks the backward links on the way.
    std::vector<uintptr_t> items() {
        // Each step also checks that Prev of a node returns the node visited before it.
        std::vector<uintptr_t> out;
        ORVA_LISTNODE* prev = nullptr;
        for (ORVA_LISTNODE* n = ORVA_LinkList_GetTop(list); n; n = ORVA_LinkList_Next(list, n)) {
            EXPECT_EQ(ORVA_LinkList_Prev(list, n), prev);
            out.push_back(ORVA_LinkList_GetItemData(list, n));
            prev = n;
        }
        // After the walk, prev is the last node reached, which must be the bottom. The count must
        // equal the number of nodes walked.
        EXPECT_EQ(ORVA_LinkList_GetBottom(list), prev);
        EXPECT_EQ(ORVA_LinkList_GetCount(list), out.size());
        return out;
    }
    ORVA_INSTANCE* ins = nullptr;
    ORVA_LINKLIST* list = nullptr;
};

using V = std::vector<uintptr_t>;

TEST_F(LinkListTest, RecordHeader) {
    // A list handle starts with the common handle header. Its kind is 13 and its owner is the
    // instance that created it.
    auto* header = reinterpret_cast<ORVA_HANDLE_HEADER*>(list);
    EXPECT_EQ(header->Kind, 13u);
    EXPECT_EQ(header->Owner, ins);
    EXPECT_EQ(ORVA_LinkList_GetTop(list), nullptr);
    EXPECT_EQ(ORVA_LinkList_GetBottom(list), nullptr);
}

TEST_F(LinkListTest, PushInsertAndGet) {
    ORVA_LinkList_PushBottom(list, 2);
    ORVA_LISTNODE* top = ORVA_LinkList_PushTop(list, 1);
    ORVA_LinkList_Insert(list, nullptr, 4);  // null node appends
    // The list is [1, 2, 4], so this puts 3 in front of the bottom node 4.
    ORVA_LinkList_Insert(list, ORVA_LinkList_GetBottom(list), 3);
    // Inserting before the old top puts 0 first, so the returned node is the new top.
    ORVA_LISTNODE* new_top = ORVA_LinkList_Insert(list, top, 0);
    EXPECT_EQ(ORVA_LinkList_GetTop(list), new_top);
    EXPECT_EQ(items(), (V{0, 1, 2, 3, 4}));
    // Get takes a zero-based index. Index 5 is past the five items and returns 0.
    EXPECT_EQ(ORVA_LinkList_Get(list, 3), 3u);
    EXPECT_EQ(ORVA_LinkList_Get(list, 5), 0u);
}

TEST_F(LinkListTest, EraseTopMiddleBottomAndOnly) {
    ORVA_LISTNODE* a = ORVA_LinkList_PushBottom(list, 1);
    ORVA_LISTNODE* b = ORVA_LinkList_PushBottom(list, 2);
    ORVA_LISTNODE* c = ORVA_LinkList_PushBottom(list, 3);
    ORVA_LISTNODE* d = ORVA_LinkList_PushBottom(list, 4);
    // The middle, top, bottom and only node are erased in turn, and items() rechecks both link
    // directions after each step.
    ORVA_LinkList_Erase(list, b);
    EXPECT_EQ(items(), (V{1, 3, 4}));
    ORVA_LinkList_Erase(list, a);
    EXPECT_EQ(items(), (V{3, 4}));
    ORVA_LinkList_Erase(list, d);
    EXPECT_EQ(items(), (V{3}));
    ORVA_LinkList_Erase(list, c);
    EXPECT_EQ(items(), V{});
    // A null node is refused with 0.
    EXPECT_EQ(ORVA_LinkList_Erase(list, nullptr), 0u);
}

TEST_F(LinkListTest, SetItemDataAndClear) {
    ORVA_LISTNODE* node = ORVA_LinkList_PushBottom(list, 1);
    ORVA_LinkList_PushBottom(list, 2);
    // Any pointer-sized value, here an address, is stored and read back unchanged.
    const uintptr_t pointer_sized = reinterpret_cast<uintptr_t>(&node);
    EXPECT_EQ(ORVA_LinkList_SetItemData(list, node, pointer_sized), 1u);
    EXPECT_EQ(ORVA_LinkList_GetItemData(list, node), pointer_sized);
    // Clear removes every node, and the list can still be used afterwards.
    EXPECT_EQ(ORVA_LinkList_Clear(list), 1u);
    EXPECT_EQ(items(), V{});
    ORVA_LinkList_PushBottom(list, 5);
    EXPECT_EQ(items(), (V{5}));
}

// Every node call takes the list first and refuses a node that is not one
// of that list's: nothing of either list is read through it or changed.
TEST_F(LinkListTest, NodeCallsRefuseANodeOfAnotherListOrANullList) {
    ORVA_LINKLIST* other = ORVA_LinkList_Create(ins, 0);
    ASSERT_NE(other, nullptr);
    ORVA_LISTNODE* mine = ORVA_LinkList_PushBottom(list, 1);
    ORVA_LinkList_PushBottom(list, 2);
    ORVA_LISTNODE* theirs = ORVA_LinkList_PushBottom(other, 7);
    ORVA_LinkList_PushBottom(other, 8);

    // With a node from the other list, the getters return 0 or null and every change is refused.
    EXPECT_EQ(ORVA_LinkList_GetItemData(list, theirs), 0u);
    EXPECT_EQ(ORVA_LinkList_SetItemData(list, theirs, 99), 0u);
    EXPECT_EQ(ORVA_LinkList_Next(list, theirs), nullptr);
    EXPECT_EQ(ORVA_LinkList_Prev(list, ORVA_LinkList_GetBottom(other)), nullptr);
    EXPECT_EQ(ORVA_LinkList_Erase(list, theirs), 0u);
    EXPECT_EQ(ORVA_LinkList_Insert(list, theirs, 5), nullptr);

    // A null list with a live node, as a caller of the old node-only
    // calls would pass it.
    EXPECT_EQ(ORVA_LinkList_GetItemData(nullptr, mine), 0u);
    EXPECT_EQ(ORVA_LinkList_SetItemData(nullptr, mine, 99), 0u);
    EXPECT_EQ(ORVA_LinkList_Next(nullptr, mine), nullptr);
    EXPECT_EQ(ORVA_LinkList_Prev(nullptr, mine), nullptr);
    EXPECT_EQ(ORVA_LinkList_Erase(nullptr, mine), 0u);

    // After all the refusals, both lists hold exactly what they held before.
    EXPECT_EQ(items(), (V{1, 2}));
    EXPECT_EQ(ORVA_LinkList_GetItemData(other, theirs), 7u);
    EXPECT_EQ(ORVA_LinkList_Next(other, theirs), ORVA_LinkList_GetBottom(other));
    EXPECT_EQ(ORVA_LinkList_GetCount(other), 2u);
    auto* header = reinterpret_cast<ORVA_HANDLE_HEADER*>(list);
    EXPECT_EQ(header->Owner, ins) << "the list's owner word is untouched";

    // The service table's slots 71..74 are the same calls, list first.
    EXPECT_EQ(ins->LinkList_SetItemData(list, mine, 3), 1u);
    // Calls made through the instance's table check the node against the list in the same way as
    // the exports.
    EXPECT_EQ(ins->LinkList_GetItemData(list, mine), 3u);
    EXPECT_EQ(ins->LinkList_Next(list, mine), ORVA_LinkList_GetBottom(list));
    EXPECT_EQ(ins->LinkList_Prev(list, ORVA_LinkList_GetBottom(list)), mine);
    // Pairing list's node with the other list gives 0, as the direct export does.
    EXPECT_EQ(ins->LinkList_GetItemData(other, mine), 0u);
    ORVA_CloseHandle(other);
}

TEST_F(LinkListTest, ConcurrentPushesUnderTheListsOwnLock) {
    constexpr int kPerThread = 2000;
    // Two threads push 2000 values each, from distinct bases. A total of 4000 after both joins
    // shows that no push was lost.
    auto pusher = [this](uintptr_t base) {
        for (int i = 0; i < kPerThread; ++i) ORVA_LinkList_PushBottom(list, base + i);
    };
    std::thread first(pusher, 0), second(pusher, 100000);
    first.join();
    second.join();
    EXPECT_EQ(items().size(), 2u * kPerThread);
}

TEST_F(LinkListTest, CallerMayHoldTheLockAroundChanges) {
    // Lock returns 1 and is taken again by the push on the same thread. Unlock then releases the
    // hold taken here.
    EXPECT_EQ(ORVA_LinkList_Lock(list), 1u);
    ORVA_LinkList_PushBottom(list, 1);  // takes the same lock again
    EXPECT_EQ(ORVA_LinkList_Unlock(list), 1u);
    EXPECT_EQ(items(), (V{1}));
}

TEST(LinkListNull, NullArgumentsAreHarmless) {
    // Every call given a null list returns null or 0.
    EXPECT_EQ(ORVA_LinkList_Create(nullptr, 0), nullptr);
    EXPECT_EQ(ORVA_LinkList_GetTop(nullptr), nullptr);
    EXPECT_EQ(ORVA_LinkList_GetCount(nullptr), 0u);
    EXPECT_EQ(ORVA_LinkList_Get(nullptr, 0), 0u);
    EXPECT_EQ(ORVA_LinkList_PushBottom(nullptr, 1), nullptr);
    EXPECT_EQ(ORVA_LinkList_Next(nullptr, nullptr), nullptr);
    EXPECT_EQ(ORVA_LinkList_Prev(nullptr, nullptr), nullptr);
    EXPECT_EQ(ORVA_LinkList_GetItemData(nullptr, nullptr), 0u);
    EXPECT_EQ(ORVA_LinkList_Clear(nullptr), 0u);
}

}  // namespace
