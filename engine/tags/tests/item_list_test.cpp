// The item list's index by name and by position stays true to the list
// through every kind of change, checked against a plain walk of the list.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tags/item_list.h"
#include "tags/tests/test_tag.h"

namespace tag_test {
namespace {

using orva::tags::ItemList;

class ItemListTest : public TagTest {
protected:
    void SetUp() override {
        TagTest::SetUp();
        items = orva::tags::create_item_list(instance);
        ASSERT_NE(items, nullptr);
    }
    void TearDown() override {
        orva::tags::clear_items(items);
        orva::tags::destroy_item_list(items);
        TagTest::TearDown();
    }

    ORVA_TAG_FIELD* field(const std::string& name) { return ORVA_Tag_AllocField(name.c_str(), sizeof(ORVA_TAG_FIELD), 1); }

    // The node a walk from the top finds first for the name.
    ORVA_LISTNODE* walked(const std::string& name) {
        for (ORVA_LISTNODE* node = orva::tags::top_item(items); node; node = orva::tags::next_item(items, node)) {
            if (name == orva::tags::field_of(items, node)->Name) return node;
        }
        return nullptr;
    }

    ItemList* items = nullptr;
};

TEST_F(ItemListTest, NamesAndPositionsFollowEveryChange) {
    std::mt19937 random(7);
    const std::vector<std::string> names = {"TIT2", "TPE1", "TXXX", "COMM", "A", "B"};
    for (int step = 0; step < 4000; ++step) {
        const std::string name = names[random() % names.size()];
        const uint32_t count = orva::tags::item_count(items);
        switch (random() % 5) {
            case 0:
                ASSERT_TRUE(orva::tags::push_top(items, field(name)));
                break;
            case 1:
                ASSERT_TRUE(orva::tags::push_bottom(items, field(name)));
                break;
            case 2:  // the one a lookup finds, as DelItemByName removes it
                orva::tags::erase_item(items, orva::tags::find_item(items, name.c_str()));
                break;
            case 3:  // any position, as DelItemByIndex removes it
                if (count) orva::tags::erase_item(items, orva::tags::item_at(items, uint32_t(random() % count)));
                break;
            default:
                if (random() % 50 == 0) orva::tags::clear_items(items);
                break;
        }
        for (const std::string& n : names) {
            ASSERT_EQ(orva::tags::find_item(items, n.c_str()), walked(n)) << n << " at step " << step;
        }
        // Positions asked in any order agree with a walk from the top.
        const uint32_t now = orva::tags::item_count(items);
        if (now) {
            const uint32_t index = uint32_t(random() % now);
            ORVA_LISTNODE* node = orva::tags::top_item(items);
            for (uint32_t i = 0; i < index; ++i) node = orva::tags::next_item(items, node);
            ASSERT_EQ(orva::tags::item_at(items, index), node) << "position " << index << " at step " << step;
        }
    }
}

TEST_F(ItemListTest, ManyDistinctNamesAreEachFound) {
    for (int i = 0; i < 20000; ++i) ASSERT_TRUE(orva::tags::push_top(items, field("K" + std::to_string(i))));
    for (int i = 0; i < 20000; i += 7) {
        ORVA_LISTNODE* node = orva::tags::find_item(items, ("K" + std::to_string(i)).c_str());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(orva::tags::item_at(items, uint32_t(19999 - i)), node);
    }
    EXPECT_EQ(orva::tags::find_item(items, "K20000"), nullptr);
    EXPECT_EQ(orva::tags::find_item(items, nullptr), nullptr);
}

}  // namespace
}  // namespace tag_test
