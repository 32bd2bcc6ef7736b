/*
 * Keeps the fixed slot array of alarm events. A slot is used or free by its in_use mark, and
 * lookups walk the slots in order and skip the free ones. Ordinals count only used slots, so a
 * list row maps back to its event through NthUsedAlarmEvent. Deleting zeroes a slot in place, and
 * event_count moves with each add and delete.
 */
#include "alarm_table.h"

#include <cstring>

namespace horavox {

int CountUsedAlarmSlots(const ConfigRecord& config) {
    int used = 0;
    for (const AlarmEvent& event : config.events) used += IsSlotUsed(event) ? 1 : 0;
    return used;
}

int AddAlarmEvent(ConfigRecord& config, const HvChar* title, const HvChar* description, const ZplLocalTime& time,
                  uint32_t flags, const HvChar* sound_path, const HvChar* command_line) {
    for (AlarmEvent& event : config.events) {
        if (IsSlotUsed(event)) continue;
        // Zeroing the whole slot first leaves no bytes of an earlier event behind the text
        // terminators or in other fields.
        std::memset(&event, 0, sizeof event);
        event.in_use = 1;
        event.flags = flags;
        CopyText(event.title, kTitleChars, title);
        CopyText(event.description, kDescriptionChars, description);
        event.time = time;
        CopyText(event.sound_path, kPathChars, sound_path);
        CopyText(event.command_line, kPathChars, command_line);
        config.event_count = config.event_count + 1;
        return 1;
    }
    return 0;
}

int AlarmOrdinalOfTitle(const ConfigRecord& config, const HvChar* title) {
    int ordinal = 0;
    for (const AlarmEvent& event : config.events) {
        if (!IsSlotUsed(event)) continue;
        // Example: with used slots 2, 5 and 9 and the title in slot 9, the ordinal is 2.
        if (TextEquals(event.title, kTitleChars, title)) return ordinal;
        ++ordinal;
    }
    return -1;
}

AlarmEvent* NthUsedAlarmEvent(ConfigRecord& config, int n) {
    if (n < 0) return nullptr;
    for (AlarmEvent& event : config.events) {
        if (!IsSlotUsed(event)) continue;
        if (n == 0) return &event;
        --n;
    }
    return nullptr;
}

AlarmEvent* FindAlarmEventByTitle(ConfigRecord& config, const HvChar* title) {
    for (AlarmEvent& event : config.events) {
        if (IsSlotUsed(event) && TextEquals(event.title, kTitleChars, title)) return &event;
    }
    return nullptr;
}

int AlarmTitleExists(const ConfigRecord& config, const HvChar* title) {
    return AlarmOrdinalOfTitle(config, title) >= 0 ? 1 : 0;
}

int AlarmSlotOf(const ConfigRecord& config, const AlarmEvent* event) {
    // Compared as addresses, so a pointer from elsewhere is never read.
    const uintptr_t first = reinterpret_cast<uintptr_t>(config.events);
    const uintptr_t address = reinterpret_cast<uintptr_t>(event);
    if (address < first) return -1;
    const uintptr_t offset = address - first;
    // The address must fall on a slot boundary inside the table. For example, an offset of two and
    // a half slots, or of kAlarmSlotCount slots, gives -1.
    if (offset % sizeof(AlarmEvent) != 0 || offset / sizeof(AlarmEvent) >= kAlarmSlotCount) return -1;
    return static_cast<int>(offset / sizeof(AlarmEvent));
}

int DeleteAlarmEvent(ConfigRecord& config, AlarmEvent* event) {
    if (AlarmSlotOf(config, event) < 0 || !IsSlotUsed(*event)) return 0;
    std::memset(event, 0, sizeof *event);
    // The count never goes below zero, even when it is already out of step with the used slots.
    if (config.event_count > 0) config.event_count = config.event_count - 1;
    return 1;
}

int DeleteAlarmEventByTitle(ConfigRecord& config, const HvChar* title) {
    return DeleteAlarmEvent(config, FindAlarmEventByTitle(config, title));
}

}  // namespace horavox
