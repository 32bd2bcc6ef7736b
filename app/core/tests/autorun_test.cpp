// The Run value follows the autorun field; the path is always quoted.
#include <gtest/gtest.h>

#include <memory>

#include "autorun.h"
#include "config_file.h"

namespace horavox {
namespace {

// The path contains spaces, so the expected command lines below match only if AutorunCommandLine
// puts the path in quotes.
const HvString kProgram = HV_TEXT("C:\\Program Files\\Horavox\\Horavox.exe");

TEST(Autorun, RunValueQuotesTheProgramPath) {
    EXPECT_EQ(AutorunCommandLine(kProgram), HV_TEXT("\"C:\\Program Files\\Horavox\\Horavox.exe\" /tray"));
    // A 300-character path is not rejected: the expected value keeps only its first 259 characters
    // inside the quotes, then adds the same " /tray" suffix.
    const HvString too_long(300, HvChar('a'));
    EXPECT_EQ(AutorunCommandLine(too_long), HV_TEXT("\"") + HvString(259, HvChar('a')) + HV_TEXT("\" /tray"));
}

TEST(Autorun, ApplyWritesOrDeletesTheValue) {
    MemoryAutorunStore store;
    HvString value;
    EXPECT_TRUE(ApplyAutorun(store, true, kProgram));
    ASSERT_TRUE(store.ReadRunValue(&value));
    EXPECT_EQ(value, AutorunCommandLine(kProgram));
    EXPECT_TRUE(ApplyAutorun(store, false, kProgram));
    EXPECT_FALSE(store.ReadRunValue(&value));

    // While the key is inaccessible, ApplyAutorun returns false. After access comes back, there is
    // still no Run value, so the failed call wrote nothing.
    store.key_accessible = false;  // no administrative rights: nothing happens
    EXPECT_FALSE(ApplyAutorun(store, true, kProgram));
    store.key_accessible = true;
    EXPECT_FALSE(store.ReadRunValue(&value));
}

TEST(Autorun, TogglingTwiceRestoresFieldAndValue) {
    auto config = std::make_unique<ConfigRecord>();
    ResetConfig(*config, HV_TEXT("C:\\Horavox"));
    MemoryAutorunStore store;
    // Brings the store in line with the reset record first, so the first toggle starts from a
    // state where the field and the Run value agree.
    ApplyAutorun(store, config->autorun != 0, kProgram);

    ToggleAutorun(*config, store, kProgram);
    EXPECT_EQ(config->autorun, 0);
    // ReadRunValue accepts nullptr here and only reports whether a value exists.
    EXPECT_FALSE(store.ReadRunValue(nullptr));
    ToggleAutorun(*config, store, kProgram);
    EXPECT_EQ(config->autorun, 1);
    HvString value;
    ASSERT_TRUE(store.ReadRunValue(&value));
    EXPECT_EQ(value, AutorunCommandLine(kProgram));

    // Toggling from 7 gives 0 rather than flipping bits, so ToggleAutorun treats every nonzero
    // value as on.
    config->autorun = 7;  // any nonzero value means on
    ToggleAutorun(*config, store, kProgram);
    EXPECT_EQ(config->autorun, 0);
}

}  // namespace
}  // namespace horavox
