/*
 * Builds the startup command line that runs the program with /tray, and sets or deletes it in an
 * AutorunStore. MemoryAutorunStore keeps that value in memory and refuses every call while
 * key_accessible is false.
 */
#include "autorun.h"

namespace horavox {

HvString AutorunCommandLine(const HvString& program_path) {
    // The module path comes from a 260-character buffer.
    const HvString path = program_path.substr(0, kPathChars - 1);
    return HV_TEXT("\"") + path + HV_TEXT("\" /tray");
}

bool ApplyAutorun(AutorunStore& store, bool enabled, const HvString& program_path) {
    return enabled ? store.SetRunValue(AutorunCommandLine(program_path)) : store.DeleteRunValue();
}

void ToggleAutorun(ConfigRecord& config, AutorunStore& store, const HvString& program_path) {
    // The record's flag flips whatever the store later answers, and the store is then set or
    // cleared to match the new flag.
    config.autorun = config.autorun != 0 ? 0 : 1;
    ApplyAutorun(store, config.autorun != 0, program_path);
}

bool MemoryAutorunStore::SetRunValue(const HvString& data) {
    if (!key_accessible) return false;
    present_ = true;
    value_ = data;
    return true;
}

bool MemoryAutorunStore::DeleteRunValue() {
    if (!key_accessible || !present_) return false;
    present_ = false;
    value_.clear();
    return true;
}

bool MemoryAutorunStore::ReadRunValue(HvString* data) {
    if (!key_accessible || !present_) return false;
    if (data != nullptr) *data = value_;
    return true;
}

}  // namespace horavox
