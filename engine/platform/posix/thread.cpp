/*
 * Implements events, threads, priorities, sleeping and the tick counter over pthreads and the
 * monotonic clock. An event is a mutex, a condition variable and a flag. event_signal sets the
 * flag under the mutex and wakes one waiter, and event_wait clears it, so a signal sent before any
 * wait is kept. thread_start passes the entry and argument to the new thread in a heap record,
 * which that thread frees.
 */
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/platform.h"

namespace orva::platform {

struct Event {
    pthread_mutex_t mutex;
    pthread_cond_t signalled_cond;
    bool signalled;
};

Event* event_create() {
    Event* event = new (std::nothrow) Event;
    if (!event) return nullptr;
    pthread_mutex_init(&event->mutex, nullptr);
    // Timed waits measure against the monotonic clock, immune to clock changes.
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&event->signalled_cond, &attributes);
    pthread_condattr_destroy(&attributes);
    event->signalled = false;
    return event;
}

void event_destroy(Event* event) {
    if (!event) return;
    pthread_cond_destroy(&event->signalled_cond);
    pthread_mutex_destroy(&event->mutex);
    delete event;
}

void event_signal(Event* event) {
    pthread_mutex_lock(&event->mutex);
    event->signalled = true;
    pthread_cond_signal(&event->signalled_cond);
    pthread_mutex_unlock(&event->mutex);
}

bool event_wait(Event* event, uint32_t timeout_ms) {
    timespec deadline{};
    // The deadline is absolute and taken once, so spurious wakeups inside the loop do not stretch
    // the wait. For example, 2500 ms at 10.8 s gives 12 s plus 1.3e9 ns, which is carried to 13.3
    // s.
    if (timeout_ms != kWaitForever) {
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += timeout_ms / 1000;
        deadline.tv_nsec += long(timeout_ms % 1000) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
    }
    pthread_mutex_lock(&event->mutex);
    // The loop rechecks the flag because a condition wait may return without a signal.
    while (!event->signalled) {
        if (timeout_ms == kWaitForever) {
            pthread_cond_wait(&event->signalled_cond, &event->mutex);
        } else if (pthread_cond_timedwait(&event->signalled_cond, &event->mutex, &deadline) == ETIMEDOUT) {
            break;
        }
    }
    // The flag is read again after a timeout: a signal can land before the timed wait retakes the
    // mutex, and it is then reported as true and consumed.
    const bool signalled = event->signalled;
    event->signalled = false;  // auto-reset: this wait takes the signal
    pthread_mutex_unlock(&event->mutex);
    return signalled;
}

namespace {

struct ThreadStart {
    ThreadEntry entry;
    void* argument;
};

void* thread_main(void* raw) {
    // The record is copied and freed before entry runs. Besides this thread, only the failure path
    // after pthread_create frees it.
    ThreadStart start = *static_cast<ThreadStart*>(raw);
    delete static_cast<ThreadStart*>(raw);
    start.entry(start.argument);
    return nullptr;
}

}  // namespace

static_assert(sizeof(pthread_t) <= sizeof(ThreadHandle), "a thread handle holds a pthread_t");

ThreadHandle thread_start(ThreadEntry entry, void* argument, uint32_t* id) {
    auto* start = new (std::nothrow) ThreadStart{entry, argument};
    if (!start) return 0;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, thread_main, start) != 0) {
        delete start;
        return 0;
    }
    // The id is only the low 32 bits of the pthread_t.
    if (id) *id = uint32_t(uintptr_t(thread));  // POSIX has no thread number; the low word of the handle
    return ThreadHandle(thread);
}

void thread_join(ThreadHandle thread) {
    if (thread) pthread_join(pthread_t(thread), nullptr);
}

// Nice values rather than a real-time policy: a real-time thread that mixes
// without sleeping would starve every other thread of its core.
void thread_set_priority(ThreadPriority priority) {
    const int nice = priority == ThreadPriority::kTimeCritical ? -10 : -5;
    // On Linux, setpriority with a thread id changes only that thread. A negative nice value needs
    // privilege, and the result is ignored, so a refused raise leaves the thread as it was.
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), nice);
}

void sleep_ms(uint32_t milliseconds) {
    timespec pause{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    // nanosleep writes the time left back into pause, so each retry after a signal sleeps only the
    // remainder.
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

uint32_t tick_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The value is milliseconds from an unspecified start, cut to 32 bits, so it wraps about every
    // 49.7 days.
    return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

}  // namespace orva::platform
