// An engine for tests that must hear the same on every run: an instance
// with the program folder's decoder plug-in, a mixer without a thread of
// its own (the test runs its cycles) and a memory output of mono 32-bit
// float frames over the test's block.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "mixer/engine.h"
#include "orva.h"
#include "program_folder.h"

namespace horavox {

struct ThreadlessEngine {
    ORVA_INSTANCE* instance = nullptr;
    ORVA_HANDLE engine = nullptr;
    ORVA_HANDLE output = nullptr;  // closed with the engine
};

// Fills `made` as far as it gets; the caller closes the engine and then the
// instance, also after a failed assertion here.
inline void StartThreadlessEngine(std::vector<float>& rendering, float rate, ThreadlessEngine* made) {
    made->instance = ORVA_Initialize(0);
    ASSERT_NE(made->instance, nullptr);
    ORVA_PLUGIN* plugin = nullptr;
    ASSERT_EQ(ORVA_Ins_LoadPlugin(made->instance, InTestProgramFolder("pcmfeed.dll").c_str(), &plugin), 1u)
        << ORVA_GetLastError();
    ORVA_Ins_RegisterPluginModule(made->instance, plugin, nullptr);
    orva::mixer::Engine* engine = nullptr;
    ASSERT_EQ(orva::mixer::create_engine(made->instance, ORVA_ENGINE_START_OUTPUTS | ORVA_ENGINE_PARK_NO_OUTPUT,
                                         false, &engine),
              1u);
    made->engine = engine;
    const ORVA_CINFO format = {ORVA_SFMT_F32, 0x01000000u, rate};
    ASSERT_EQ(ORVA_Output_CreateByStatic(made->instance, rendering.data(), uint32_t(rendering.size() * sizeof(float)),
                                         &format, &made->output),
              1u);
    ASSERT_EQ(ORVA_Engine_AddSource(made->engine, made->output), 1u);  // started by the engine's flags
}

inline void RunMixerCycle(ORVA_HANDLE engine) { orva::mixer::run_cycle(orva::mixer::engine_of(engine)); }

}  // namespace horavox
