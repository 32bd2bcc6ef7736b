// Loading, saving and the defaults of the settings record, kept whole in
// "hvc.config" in the program folder.
#pragma once

#include "atomic_file.h"
#include "config_record.h"

namespace horavox {

// "<folder>\hvc.config".
HvString ConfigFilePath(const HvString& program_folder);

// "<folder>\lingpak.dat", lowercased, cut to the 260-character field. The
// Windows build folds case as the system does (every letter it knows);
// elsewhere only ASCII letters are folded.
void FormatDefaultPackPath(HvChar (&pack_path)[kPathChars], const HvString& program_folder);

// Writes the default settings; the alarm switch, the event count and the
// event table stay as they are.
void ApplyDefaults(ConfigRecord& config, const HvString& program_folder);

// Zeroes the whole record, then applies the defaults: no events, alarms off.
void ResetConfig(ConfigRecord& config, const HvString& program_folder);

// Makes a record read from a file safe to use: every text field ends with a
// zero inside its buffer and the event count equals the used slots.
void RepairLoadedConfig(ConfigRecord& config);

enum class LoadResult {
    FromFile,  // the file held a record (a longer file too)
    Fresh      // missing, short or foreign file: defaults, saved at once
};

// Reads "hvc.config" from the program folder. Any file that does not start
// with the magic or is shorter than the record gives a fresh record with the
// defaults, which is saved right away.
LoadResult LoadConfig(ConfigRecord& config, const HvString& program_folder);

// Writes the whole record to "hvc.config"; false when it could not be
// written, in which case the file on disk keeps its previous contents. The
// program saves only at these points: after start-up had to bind the pack
// with the defaults, after a voice-template rebind, at shutdown, when the
// settings window is confirmed, after the alarm manager adds or changes an
// event, and after the load's fall-back. Deleting an event, the alarm switch,
// the autorun toggle and dismissed alerts wait for the next of them.
bool SaveConfig(const ConfigRecord& config, const HvString& program_folder, FileWriter* writer = nullptr);

}  // namespace horavox
