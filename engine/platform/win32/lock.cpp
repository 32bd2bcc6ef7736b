/*
 * Implements the platform lock as a Win32 critical section built in place in the Lock record's
 * storage bytes, so lock_init must come before any enter or leave and lock_destroy after the last.
 */
#include "platform/platform.h"

#include <windows.h>

#include <new>

namespace orva::platform {

// Both checks stop the build if the storage cannot hold one critical section exactly or is less
// aligned than it needs.
static_assert(sizeof(CRITICAL_SECTION) == kLockBytes, "lock storage must hold exactly one critical section");
static_assert(alignof(CRITICAL_SECTION) <= alignof(Lock), "lock storage is under-aligned");

static CRITICAL_SECTION* section(Lock* lock) { return reinterpret_cast<CRITICAL_SECTION*>(lock->storage); }

void lock_init(Lock* lock) { InitializeCriticalSection(section(lock)); }
void lock_destroy(Lock* lock) { DeleteCriticalSection(section(lock)); }
void lock_enter(Lock* lock) { EnterCriticalSection(section(lock)); }
bool lock_try_enter(Lock* lock) { return TryEnterCriticalSection(section(lock)) != 0; }
void lock_leave(Lock* lock) { LeaveCriticalSection(section(lock)); }

}  // namespace orva::platform
