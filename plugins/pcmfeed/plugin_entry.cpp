// The library's one export: the wave decoder is module 0, the only one.
#include "wave_module.h"

#if defined(_WIN32)
#  define PCMFEED_EXPORT extern "C" __declspec(dllexport)
#else
#  define PCMFEED_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// The lambda runs only on the first call, so setup_wave_module fills the function-local storage
// once; every later call returns the same pointer.
pcmfeed::WaveModule* loaded_module() {
    static pcmfeed::WaveModule* module = [] {
        static pcmfeed::WaveModule storage;
        pcmfeed::setup_wave_module(&storage);
        return &storage;
    }();
    return module;
}

ORVA_MODULE_MAIN* ORVA_CALL get_main() { return &loaded_module()->main; }

}  // namespace

// Only index 0 names a module; any other index gets nullptr. Calling loaded_module() here sets the
// module up before the engine ever calls get_main.
PCMFEED_EXPORT ORVA_GETMAINPROC ORVA_CALL ORVA_GetPlusMains(int32_t index) {
    if (index != 0) return nullptr;
    loaded_module();
    return get_main;
}
