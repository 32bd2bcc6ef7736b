/*
 * Backs the engine's Lock with a recursive pthread mutex built inside the Lock's own storage, so
 * nothing is allocated. lock_init must run before any other call on a lock, and lock_destroy after
 * the last one.
 */
#include "platform/platform.h"

#include <pthread.h>

namespace orva::platform {

// These checks fail the build on any target whose mutex would not fit in, or not be aligned by,
// the storage.
static_assert(sizeof(pthread_mutex_t) <= kLockBytes, "lock storage must hold one pthread mutex");
static_assert(alignof(pthread_mutex_t) <= alignof(Lock), "lock storage is under-aligned");

static pthread_mutex_t* mutex(Lock* lock) { return reinterpret_cast<pthread_mutex_t*>(lock->storage); }

void lock_init(Lock* lock) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(mutex(lock), &attributes);
    pthread_mutexattr_destroy(&attributes);
}
void lock_destroy(Lock* lock) { pthread_mutex_destroy(mutex(lock)); }
void lock_enter(Lock* lock) { pthread_mutex_lock(mutex(lock)); }
bool lock_try_enter(Lock* lock) { return pthread_mutex_trylock(mutex(lock)) == 0; }
void lock_leave(Lock* lock) { pthread_mutex_unlock(mutex(lock)); }

}  // namespace orva::platform
