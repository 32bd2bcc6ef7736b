// The Run value in the registry: HKEY_LOCAL_MACHINE
// "Software\Microsoft\Windows\CurrentVersion\Run", value "ZPL_HV_Tray".
#pragma once

#include "autorun.h"

namespace horavox {

class RegistryAutorunStore : public AutorunStore {
public:
    bool SetRunValue(const HvString& data) override;
    bool DeleteRunValue() override;
    bool ReadRunValue(HvString* data) override;
};

}  // namespace horavox
