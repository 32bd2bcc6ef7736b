// A tag kind that lives only in the tests: the shared item storage with a
// chosen type, and load, save and erase that record their calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "orva.h"
#include "tags/tests/tag_streams.h"

namespace tag_test {

struct Calls {
    int loads = 0;
    int saves = 0;
    int erases = 0;
    std::vector<uint64_t> positions;  // stream position at each call
    uint32_t load_result = 1;
    uint32_t save_result = 1;
    uint32_t erase_result = 1;
};

// A new tag of that type, coder type 3 (UTF-8) like APE and Xiph. The calls
// record lives as long as the tag (the test keeps it).
ORVA_TAG* create_test_tag(ORVA_INSTANCE* instance, uint32_t type, Calls* calls);

// UTF-16 text in the engine's wide type.
std::basic_string<ORVA_WCHAR> wide(const char* ascii);

// The names of the items from the top down, as GetItemNameByIndex reports them.
std::vector<std::string> item_names(ORVA_TAG* tag);

// An item's value as UTF-16 through GetItemAsString, "" when absent.
std::string read_text(ORVA_TAG* tag, const char* name);

class TagTest : public ::testing::Test {
protected:
    void SetUp() override {
        instance = ORVA_Initialize(0);
        ASSERT_NE(instance, nullptr);
    }
    void TearDown() override {
        for (ORVA_HANDLE handle : handles) ORVA_CloseHandle(handle);
        ORVA_CloseHandle(instance);
    }

    // Closed at the end of the test, before the instance.
    template <typename Handle>
    Handle* keep(Handle* handle) {
        handles.push_back(handle);
        return handle;
    }
    ORVA_STREAM* stream(const Bytes& contents) { return keep(memory_stream(instance, contents)); }

    ORVA_INSTANCE* instance = nullptr;
    std::vector<ORVA_HANDLE> handles;
};

}  // namespace tag_test
