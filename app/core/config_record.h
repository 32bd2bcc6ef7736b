// The settings record and the alarm event table inside it. The file
// "hvc.config" is a raw image of ConfigRecord, so these layouts are the file
// format: little-endian, no padding, UTF-16 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "lingpak.h"
#include "text.h"

namespace horavox {

constexpr size_t kTitleChars = 64;
constexpr size_t kDescriptionChars = 1024;
constexpr size_t kPathChars = 260;
constexpr size_t kAlarmSlotCount = 1024;

// AlarmEvent flags. At most one of the three period bits is set.
constexpr uint32_t kAlarmRepeat = 0x01;
constexpr uint32_t kAlarmEveryYear = 0x02;
constexpr uint32_t kAlarmEveryMonth = 0x04;
constexpr uint32_t kAlarmRunCommand = 0x08;
constexpr uint32_t kAlarmShowPopup = 0x10;
constexpr uint32_t kAlarmEveryDay = 0x20;
constexpr uint32_t kAlarmPeriodBits = kAlarmEveryYear | kAlarmEveryMonth | kAlarmEveryDay;

constexpr char kConfigMagic[4] = {'H', 'V', 'C', 'F'};
constexpr uint32_t kConfigVersion = 1011;

// A 4-byte field of the file image. The header puts them at offsets that are
// even but not multiples of 4 (542, 546 ...), and the event slots start at
// 558, so no alignment of 4 fits them all. Held as bytes, the field has
// alignment 1: the records need no packing pragma, the UTF-16 buffers and
// local times keep their natural 2-byte alignment, and no code can ever
// bind a reference or pointer to a misaligned int. Reads and writes copy the
// value (the image is little-endian, as the targets are).
template <typename T>
class Unaligned {
public:
    Unaligned() = default;
    Unaligned(T value) { *this = value; }
    operator T() const {
        T value;
        std::memcpy(&value, bytes_, sizeof value);
        return value;
    }
    Unaligned& operator=(T value) {
        std::memcpy(bytes_, &value, sizeof value);
        return *this;
    }

private:
    unsigned char bytes_[sizeof(T)];
};

struct AlarmEvent {
    Unaligned<uint32_t> flags;
    HvChar title[kTitleChars];
    HvChar description[kDescriptionChars];
    ZplLocalTime time;  // local time; weekday and milliseconds are not used
    HvChar sound_path[kPathChars];  // empty: no sound
    HvChar command_line[kPathChars];
    Unaligned<int32_t> in_use;  // nonzero: the slot holds an event
};

struct ConfigRecord {
    char magic[4];
    Unaligned<uint32_t> version;
    HvChar pack_path[kPathChars];
    Unaligned<uint32_t> hotkey;  // bits 0-15 main key, 16-23 first modifier, 24-31 second
    SpeakOrder speak_order;
    Unaligned<int32_t> autorun;
    Unaligned<float> volume;  // 0.0 to 1.0
    Unaligned<int32_t> alarm_system_on;
    Unaligned<int32_t> event_count;  // used slots of `events`
    AlarmEvent events[kAlarmSlotCount];
};

constexpr size_t kConfigRecordSize = 3318318;
constexpr size_t kAlarmEventSize = 3240;

#if defined(__BYTE_ORDER__)
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the settings file is a little-endian image");
#endif
static_assert(sizeof(float) == 4 && sizeof(ZplLocalTime) == 16 && sizeof(SpeakOrder) == 10, "field sizes");

static_assert(std::is_trivially_copyable<ConfigRecord>::value && std::is_standard_layout<ConfigRecord>::value,
              "the record is copied and stored as raw bytes");
static_assert(alignof(ConfigRecord) == 2, "only the UTF-16 text sets the alignment");
static_assert(sizeof(AlarmEvent) == kAlarmEventSize, "AlarmEvent is 3240 bytes");
static_assert(offsetof(AlarmEvent, flags) == 0, "AlarmEvent layout");
static_assert(offsetof(AlarmEvent, title) == 4, "AlarmEvent layout");
static_assert(offsetof(AlarmEvent, description) == 132, "AlarmEvent layout");
static_assert(offsetof(AlarmEvent, time) == 2180, "AlarmEvent layout");
static_assert(offsetof(AlarmEvent, sound_path) == 2196, "AlarmEvent layout");
static_assert(offsetof(AlarmEvent, command_line) == 2716, "AlarmEvent layout");
static_assert(offsetof(AlarmEvent, in_use) == 3236, "AlarmEvent layout");

static_assert(sizeof(ConfigRecord) == kConfigRecordSize, "ConfigRecord is the 3,318,318-byte file image");
static_assert(offsetof(ConfigRecord, magic) == 0, "ConfigRecord layout");
static_assert(offsetof(ConfigRecord, version) == 4, "ConfigRecord layout");
static_assert(offsetof(ConfigRecord, pack_path) == 8, "ConfigRecord layout");
static_assert(offsetof(ConfigRecord, hotkey) == 528, "ConfigRecord layout");
static_assert(offsetof(ConfigRecord, speak_order) == 532, "ConfigRecord layout");
static_assert(offsetof(ConfigRecord, autorun) == 542, "ConfigRecord layout");
static_assert(offsetof(ConfigRecord, volume) == 546, "ConfigRecord layout");
static_assert(offsetof(ConfigRecord, alarm_system_on) == 550, "ConfigRecord layout");
static_assert(offsetof(ConfigRecord, event_count) == 554, "ConfigRecord layout");
static_assert(offsetof(ConfigRecord, events) == 558, "ConfigRecord layout");

}  // namespace horavox
