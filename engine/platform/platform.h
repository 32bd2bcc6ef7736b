// The engine's only window onto the operating system. Everything here has a
// Win32 implementation (win32/) and a POSIX one (posix/); no other engine
// file includes an OS header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orva::platform {

// Storage for a recursive lock, embedded in engine records. Its size is the
// platform's own lock record (a critical section on Windows), so records
// that hold a lock keep their documented size on the 32-bit target; each
// implementation checks the size at compile time.
#if defined(_WIN32)
constexpr std::size_t kLockBytes = sizeof(void*) == 4 ? 24 : 40;
#else
constexpr std::size_t kLockBytes = 40;
#endif

struct Lock {
    alignas(void*) unsigned char storage[kLockBytes];
};

// Recursive for the owning thread.
void lock_init(Lock* lock);
void lock_destroy(Lock* lock);
void lock_enter(Lock* lock);
void lock_leave(Lock* lock);

}  // namespace orva::platform
