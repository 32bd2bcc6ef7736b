// The alarm event table of the settings record: 1024 slots that keep their
// holes; adding takes the lowest free slot. Titles are compared exactly.
#pragma once

#include "config_record.h"

namespace horavox {

inline bool IsSlotUsed(const AlarmEvent& event) { return event.in_use != 0; }

int CountUsedAlarmSlots(const ConfigRecord& config);

// Stores a new event in the lowest free slot and counts it; 0 when all
// slots are used. Texts longer than their fields are cut; null texts and a
// null command line are stored empty.
int AddAlarmEvent(ConfigRecord& config, const HvChar* title, const HvChar* description, const ZplLocalTime& time,
                  uint32_t flags, const HvChar* sound_path, const HvChar* command_line);

// How many used slots precede the first used slot with this title; -1 when
// no used slot has it.
int AlarmOrdinalOfTitle(const ConfigRecord& config, const HvChar* title);

// The n-th used slot (from 0) in slot order; null when there are not that many.
AlarmEvent* NthUsedAlarmEvent(ConfigRecord& config, int n);

// The first used slot in slot order with this title, or null.
AlarmEvent* FindAlarmEventByTitle(ConfigRecord& config, const HvChar* title);

int AlarmTitleExists(const ConfigRecord& config, const HvChar* title);

// Clears the first used slot with this title; 0 when there is none.
int DeleteAlarmEventByTitle(ConfigRecord& config, const HvChar* title);

// Clears the slot `event` points at, if it is a used slot of this table.
int DeleteAlarmEvent(ConfigRecord& config, AlarmEvent* event);

// The slot number of a pointer into the table, or -1 for any other pointer.
int AlarmSlotOf(const ConfigRecord& config, const AlarmEvent* event);

}  // namespace horavox
