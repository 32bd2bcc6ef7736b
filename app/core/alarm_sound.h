// The sound of an alert popup, looping through the program's engine, and
// the alarm editor's check that a chosen file is one the engine can play.
#pragma once

#include "orva.h"
#include "text.h"

namespace horavox {

// A loop counter of 255 repeats the sound until it is stopped.
constexpr uint8_t kEndlessLoop = 255;

// Loads `path` as an input, sets the engine's volume, adds the input and
// plays it without end. Null when the file cannot be loaded or played: the
// popup then stays silent.
ORVA_HANDLE StartAlarmSound(ORVA_INSTANCE* instance, ORVA_HANDLE engine, const HvString& path, float volume);

// Takes the input out of the engine, which closes it; closes it directly
// only when the engine does not hold it. Clears *input; null is ignored.
void StopAlarmSound(ORVA_HANDLE engine, ORVA_HANDLE* input);

// Whether the engine's decoders find at least one song in the file.
bool IsPlayableSoundFile(ORVA_INSTANCE* instance, const HvString& path);

}  // namespace horavox
