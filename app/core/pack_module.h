// Loading a language pack's module by path and finding its exports by name.
// posix/pack_module_posix.cpp implements it off Windows, win32/ on Windows.
#pragma once

#include "text.h"

namespace horavox {

// The loaded module, or null. Off Windows "\" counts as a folder separator,
// since stored paths use it.
void* LoadPackModule(const HvString& path);

// The address of an export, or null when the module lacks it.
void* FindPackExport(void* module, const char* name);

void UnloadPackModule(void* module);

}  // namespace horavox
