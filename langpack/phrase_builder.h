// Turns a local time and a speak order into the row of words to say.
#ifndef LINGPAK_PHRASE_BUILDER_H
#define LINGPAK_PHRASE_BUILDER_H

#include "lingpak.h"
#include "number_reading.h"

#include <cstdint>

namespace lingpak {

constexpr int kOrderFieldSlots = 7;
constexpr int kHourModeByte = 8;

// The longest field is the hour in 12-hour mode: AM/PM word, number, unit.
constexpr int kMaxFieldRecords = 1 + kMaxNumberRecords + 1;
constexpr int kMaxPhraseRecords = kOrderFieldSlots * kMaxFieldRecords;

struct Phrase {
    int32_t sounds[kMaxPhraseRecords];
    int count = 0;
};

// order points at a whole SpeakOrder (10 bytes). Unknown field codes are
// skipped; the list ends at the first 0xFF or after seven codes.
Phrase build_phrase(const uint8_t* order, const ZplLocalTime& time);

}  // namespace lingpak

#endif
