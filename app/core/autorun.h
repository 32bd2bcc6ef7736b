// Start with the system: the value "ZPL_HV_Tray" of the machine's Run key
// follows the autorun field of the settings.
#pragma once

#include "config_record.h"

namespace horavox {

// Where the Run value lives: the registry on Windows (RegistryAutorunStore,
// app/win32), a stand-in elsewhere and in tests.
class AutorunStore {
public:
    virtual ~AutorunStore() = default;
    // Writes the value "ZPL_HV_Tray"; false when the key cannot be opened.
    virtual bool SetRunValue(const HvString& data) = 0;
    // Deletes the value; false when the key cannot be opened or it is absent.
    virtual bool DeleteRunValue() = 0;
    // Reads the value; false when it is absent.
    virtual bool ReadRunValue(HvString* data) = 0;
};

// The data of the Run value: the program path in quotation marks, then
// " /tray". Unquoted, a path with blanks would let the system start
// "C:\Program.exe" (or any program named by the path's first words) in its
// place at every logon.
HvString AutorunCommandLine(const HvString& program_path);

// Writes the Run value for `program_path` when `enabled`, else deletes it.
// Failures (no administrative rights) are not reported to the user.
bool ApplyAutorun(AutorunStore& store, bool enabled, const HvString& program_path);

// The tray menu's command: flips the autorun field and applies it. The file
// is not saved here.
void ToggleAutorun(ConfigRecord& config, AutorunStore& store, const HvString& program_path);

// The stand-in: one value in memory.
class MemoryAutorunStore : public AutorunStore {
public:
    bool SetRunValue(const HvString& data) override;
    bool DeleteRunValue() override;
    bool ReadRunValue(HvString* data) override;

    bool key_accessible = true;  // false acts as a key opened without rights

private:
    bool present_ = false;
    HvString value_;
};

}  // namespace horavox
