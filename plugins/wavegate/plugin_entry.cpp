// The library's one export. The module and its device list are set up at the
// first call, which the engine makes right after loading the library (not in
// the loader's own start-up code, where winmm must not be called).
#include "wave_module.h"

#if defined(_WIN32)
#  define WAVEGATE_EXPORT extern "C" __declspec(dllexport)
#else
#  define WAVEGATE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

wavegate::WaveModule* loaded_module() {
    static wavegate::WaveModule* module = [] {
        static wavegate::WaveModule storage;
        wavegate::setup_wave_module(&storage, wavegate::platform_mme());
        return &storage;
    }();
    return module;
}

ORVA_MODULE_MAIN* ORVA_CALL get_main() { return &loaded_module()->main; }

}  // namespace

WAVEGATE_EXPORT ORVA_GETMAINPROC ORVA_CALL ORVA_GetPlusMains(int32_t index) {
    if (index != 0) return nullptr;
    loaded_module();
    return get_main;
}
