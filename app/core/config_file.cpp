/*
 * Creates, loads and saves the settings record, which is stored as one raw image of ConfigRecord
 * in the program folder. LoadConfig checks the magic, reads the whole image over the caller's
 * record and passes it to RepairLoadedConfig. Any failure falls back to ResetConfig and an
 * immediate save. ResetConfig zeroes first because ApplyDefaults writes only header fields.
 * SaveConfig hands the whole record and the optional writer to WriteFileReplacing.
 */
#include "config_file.h"

#include <cstring>

#include "alarm_table.h"
#include "system_io.h"

namespace horavox {

namespace {

// Writes a zero into the last slot, so a full buffer loses its final character but always ends
// inside its capacity; capacity must be at least 1.
void TerminateText(HvChar* buffer, size_t capacity) {
    buffer[capacity - 1] = 0;
}

}  // namespace

HvString ConfigFilePath(const HvString& program_folder) {
    return program_folder + HV_TEXT("\\hvc.config");
}

void FormatDefaultPackPath(HvChar (&pack_path)[kPathChars], const HvString& program_folder) {
    CopyText(pack_path, kPathChars, program_folder + HV_TEXT("\\lingpak.dat"));
    LowercasePath(pack_path, TextLength(pack_path, kPathChars));
}

void ApplyDefaults(ConfigRecord& config, const HvString& program_folder) {
    std::memcpy(config.magic, kConfigMagic, sizeof config.magic);
    config.version = kConfigVersion;
    FormatDefaultPackPath(config.pack_path, program_folder);
    config.hotkey = 0x7B;  // F12, no modifier
    // The first three slots are hour, minute and second; the remaining four slots and the next
    // member are ZPL_FIELD_END.
    config.speak_order = SpeakOrder{{ZPL_FIELD_HOUR, ZPL_FIELD_MINUTE, ZPL_FIELD_SECOND, ZPL_FIELD_END,
                                     ZPL_FIELD_END, ZPL_FIELD_END, ZPL_FIELD_END},
                                    ZPL_FIELD_END, 1, 0};
    config.autorun = 1;
    config.volume = 1.0f;
}

void ResetConfig(ConfigRecord& config, const HvString& program_folder) {
    // Zeroing is what clears the alarm switch, the event count and every slot, because
    // ApplyDefaults leaves those fields as they are.
    std::memset(&config, 0, sizeof config);
    ApplyDefaults(config, program_folder);
}

void RepairLoadedConfig(ConfigRecord& config) {
    TerminateText(config.pack_path, kPathChars);
    for (AlarmEvent& event : config.events) {
        TerminateText(event.title, kTitleChars);
        TerminateText(event.description, kDescriptionChars);
        TerminateText(event.sound_path, kPathChars);
        TerminateText(event.command_line, kPathChars);
    }
    // The stored count is only a cache of the used slots; the list of the
    // alarm manager walks the used slots up to it, so it must not disagree.
    config.event_count = CountUsedAlarmSlots(config);
}

LoadResult LoadConfig(ConfigRecord& config, const HvString& program_folder) {
    std::FILE* file = OpenFile(ConfigFilePath(program_folder), "rb");
    bool loaded = false;
    if (file != nullptr) {
        // Eight bytes cover the 4-byte magic and the 4-byte version, so a file shorter than 8
        // bytes is rejected here.
        char head[8];
        // The version after the magic is read but any value is accepted.
        if (std::fread(head, 1, sizeof head, file) == sizeof head &&
            std::memcmp(head, kConfigMagic, sizeof kConfigMagic) == 0 && std::fseek(file, 0, SEEK_SET) == 0) {
            // The seek back to 0 makes this read start at the magic. A short read may already have
            // overwritten part of `config`, and ResetConfig below wipes it.
            loaded = std::fread(&config, 1, sizeof config, file) == sizeof config;
        }
        std::fclose(file);
    }
    if (loaded) {
        RepairLoadedConfig(config);
        return LoadResult::FromFile;
    }
    ResetConfig(config, program_folder);
    // The fresh record is written at once, so the next start finds a valid file.
    SaveConfig(config, program_folder);
    return LoadResult::Fresh;
}

bool SaveConfig(const ConfigRecord& config, const HvString& program_folder, FileWriter* writer) {
    return WriteFileReplacing(ConfigFilePath(program_folder), &config, sizeof config, writer);
}

}  // namespace horavox
