// Tests that need something set up outside the build (sox, ALSA's file sink
// for a program under Wine) skip themselves without it, so that a developer
// with a partial setup still runs everything else. Where every prerequisite
// is installed on purpose, tools/test-all sets HORAVOX_REQUIRE_PREREQUISITES
// and a missing one fails the test instead of passing it silently.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

inline bool prerequisites_required() {
    const char* value = std::getenv("HORAVOX_REQUIRE_PREREQUISITES");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// Ends the test (skipped, or failed where prerequisites are required) when
// `available` is false; `what` says what is missing.
#define SKIP_WITHOUT_PREREQUISITE(available, what)                               \
    do {                                                                          \
        if (!(available)) {                                                       \
            if (prerequisites_required()) FAIL() << "missing prerequisite: " << what; \
            GTEST_SKIP() << what;                                                 \
        }                                                                         \
    } while (0)
