// Editing the speak order from the settings window's field lists: what the
// two lists hold, the preview, and the moves between and within them. The
// window shows what these say; the order lives in the settings record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "lingpak.h"
#include "text.h"

namespace horavox {

constexpr uint8_t kNoField = 0xFF;
constexpr size_t kFieldCodes = 7;  // codes 0..6: year, month, day, hour, minute, second, weekday

// The spoken fields in order: bytes 0..6 up to the first 0xFF.
std::vector<uint8_t> SpokenFields(const SpeakOrder& order);

// The codes 0..6 that are not spoken, ascending.
std::vector<uint8_t> AvailableFields(const SpeakOrder& order);

// "|" followed by each spoken field's name and "|": |时|分|秒| for the
// default order.
HvString PreviewText(const SpeakOrder& order, const std::function<HvString(uint8_t code)>& name_of);

// ">>": the field goes after the spoken ones. False (nothing changes) for a
// code outside 0..6, a field already spoken or a full order.
bool AddSpokenField(SpeakOrder& order, uint8_t code);

// "<<": the spoken field at `position` leaves the order; the ones after it
// move up one place. False for a position past the spoken fields.
bool RemoveSpokenField(SpeakOrder& order, size_t position);

// "向上" / "向下": swaps the field at `position` with the one before or after
// it. False when there is none.
bool MoveSpokenFieldUp(SpeakOrder& order, size_t position);
bool MoveSpokenFieldDown(SpeakOrder& order, size_t position);

// Which of "<<", "向上" and "向下" a selection in the spoken list enables;
// selection -1 is none.
struct SpokenListButtons {
    bool remove;
    bool up;
    bool down;
};
SpokenListButtons ButtonsForSpokenSelection(int selection, size_t entries);

// The predefined formats of the format list, in its order.
struct PredefinedFormat {
    const HvChar* text;
    uint8_t fields[kFieldCodes];
};
constexpr size_t kPredefinedFormatCount = 2;
extern const PredefinedFormat kPredefinedFormats[kPredefinedFormatCount];

// Copies the row's seven codes into bytes 0..6; the terminator and the hour
// bytes stay. A row past the table changes nothing.
void ApplyPredefinedFormat(SpeakOrder& order, size_t row);

// The 12-hour choice: byte 9 = twelve, byte 8 = !twelve.
void SetTwelveHourMode(SpeakOrder& order, bool twelve);

}  // namespace horavox
