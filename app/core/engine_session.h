// The program's audio engine: an engine instance with the device and
// decoder plug-ins of the program folder, one mixer (flags 5) and the
// platform device's output attached to it.
#pragma once

#include "orva.h"
#include "text.h"

namespace horavox {

struct EngineHandles {
    ORVA_INSTANCE* instance = nullptr;
    ORVA_HANDLE engine = nullptr;
    ORVA_HANDLE device = nullptr;  // owned by the output once it exists
    ORVA_HANDLE output = nullptr;  // attached to the engine, which closes it
};

// Loads a plug-in by path and registers what it offers; false when it does
// not load.
bool LoadProgramPlugin(ORVA_INSTANCE* instance, const HvString& path);

// Starts the engine as the program does: instance, "wavegate.dll" and
// "pcmfeed.dll" of the program folder, the mixer, the platform's playback
// device and its output, attached and so started. A step that fails leaves
// its handle null and the rest goes on: the program then runs without sound.
void StartEngine(const HvString& program_folder, EngineHandles* handles);

// Closes the mixer (with its output and device) and then the instance, and
// clears every handle.
void CloseEngine(EngineHandles* handles);

}  // namespace horavox
