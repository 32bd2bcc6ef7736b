#include "speak_order_edit.h"

namespace horavox {

namespace {

// Spoken fields sit in bytes 0..6 and end at the first 0xFF; byte 7 is the
// terminator the order always keeps, so at most seven fields are spoken.
size_t SpokenCount(const SpeakOrder& order) {
    size_t count = 0;
    while (count < kFieldCodes && order.fields[count] != kNoField) ++count;
    return count;
}

bool IsSpoken(const SpeakOrder& order, uint8_t code) {
    const size_t count = SpokenCount(order);
    for (size_t i = 0; i < count; ++i) {
        if (order.fields[i] == code) return true;
    }
    return false;
}

}  // namespace

const PredefinedFormat kPredefinedFormats[kPredefinedFormatCount] = {
    {HV_TEXT("YYYY-MM-DD W HH:MM:SS"), {0, 1, 2, 6, 3, 4, 5}},
    {HV_TEXT("HH:MM:SS"), {3, 4, 5, kNoField, kNoField, kNoField, kNoField}},
};

std::vector<uint8_t> SpokenFields(const SpeakOrder& order) {
    return std::vector<uint8_t>(order.fields, order.fields + SpokenCount(order));
}

std::vector<uint8_t> AvailableFields(const SpeakOrder& order) {
    std::vector<uint8_t> available;
    for (uint8_t code = 0; code < kFieldCodes; ++code) {
        if (!IsSpoken(order, code)) available.push_back(code);
    }
    return available;
}

HvString PreviewText(const SpeakOrder& order, const std::function<HvString(uint8_t code)>& name_of) {
    HvString preview(1, HvChar('|'));
    for (uint8_t code : SpokenFields(order)) {
        if (name_of) preview += name_of(code);
        preview += HvChar('|');
    }
    return preview;
}

bool AddSpokenField(SpeakOrder& order, uint8_t code) {
    if (code >= kFieldCodes || IsSpoken(order, code)) return false;
    const size_t count = SpokenCount(order);
    // Byte 7 is the terminator; a full order has no room for another field.
    if (count >= kFieldCodes) return false;
    order.fields[count] = code;
    return true;
}

bool RemoveSpokenField(SpeakOrder& order, size_t position) {
    if (position >= SpokenCount(order)) return false;
    for (size_t i = position; i + 1 < kFieldCodes; ++i) order.fields[i] = order.fields[i + 1];
    // What moves into byte 6 is the terminator's 0xFF; written as such so a
    // damaged byte 7 cannot bring a field code back into the order.
    order.fields[kFieldCodes - 1] = kNoField;
    return true;
}

bool MoveSpokenFieldUp(SpeakOrder& order, size_t position) {
    if (position == 0 || position >= SpokenCount(order)) return false;
    const uint8_t moved = order.fields[position];
    order.fields[position] = order.fields[position - 1];
    order.fields[position - 1] = moved;
    return true;
}

bool MoveSpokenFieldDown(SpeakOrder& order, size_t position) {
    const size_t count = SpokenCount(order);
    if (position >= count || position + 1 >= count) return false;
    const uint8_t moved = order.fields[position];
    order.fields[position] = order.fields[position + 1];
    order.fields[position + 1] = moved;
    return true;
}

SpokenListButtons ButtonsForSpokenSelection(int selection, size_t entries) {
    if (selection < 0 || static_cast<size_t>(selection) >= entries) return {false, false, false};
    const size_t position = static_cast<size_t>(selection);
    // A lone entry is first and last at once: it can move neither way.
    const bool is_first = position == 0;
    const bool is_last = position + 1 == entries;
    return {true, !is_first, !is_last};
}

void ApplyPredefinedFormat(SpeakOrder& order, size_t row) {
    if (row >= kPredefinedFormatCount) return;
    for (size_t i = 0; i < kFieldCodes; ++i) order.fields[i] = kPredefinedFormats[row].fields[i];
}

void SetTwelveHourMode(SpeakOrder& order, bool twelve) {
    order.twelve_hour = twelve ? 1 : 0;
    order.hour_mode = twelve ? 0 : 1;
}

}  // namespace horavox
