/*
 * Maps the platform's events, threads, priority, sleep and tick calls onto Win32. An event is an
 * auto-reset, initially unsignalled system event whose handle stands in as the record. A thread
 * starts through a heap record carrying the entry and its argument, which the new thread frees. A
 * handle from thread_start is closed by thread_join.
 */
#include <windows.h>

#include <mmsystem.h>

#include <new>

#include "platform/platform.h"

namespace orva::platform {

// The event record is the system's event handle itself.
Event* event_create() { return reinterpret_cast<Event*>(CreateEventW(nullptr, FALSE, FALSE, nullptr)); }

void event_destroy(Event* event) {
    if (event) CloseHandle(reinterpret_cast<HANDLE>(event));
}

void event_signal(Event* event) { SetEvent(reinterpret_cast<HANDLE>(event)); }

bool event_wait(Event* event, uint32_t timeout_ms) {
    // kWaitForever becomes INFINITE; every other value is a timeout in milliseconds.
    const DWORD timeout = timeout_ms == kWaitForever ? INFINITE : DWORD(timeout_ms);
    // False on timeout as well as on a failed wait.
    return WaitForSingleObject(reinterpret_cast<HANDLE>(event), timeout) == WAIT_OBJECT_0;
}

namespace {

struct ThreadStart {
    ThreadEntry entry;
    void* argument;
};

DWORD WINAPI thread_main(LPVOID raw) {
    // The record is copied out before being deleted because the new thread owns it once
    // CreateThread succeeds.
    ThreadStart start = *static_cast<ThreadStart*>(raw);
    delete static_cast<ThreadStart*>(raw);
    start.entry(start.argument);
    return 0;
}

}  // namespace

ThreadHandle thread_start(ThreadEntry entry, void* argument, uint32_t* id) {
    auto* start = new (std::nothrow) ThreadStart{entry, argument};
    if (!start) return 0;
    DWORD thread_id = 0;
    HANDLE thread = CreateThread(nullptr, 0, thread_main, start, 0, &thread_id);
    // The thread never ran, so the record is still ours to free; 0 reports failure as in the
    // allocation case.
    if (!thread) {
        delete start;
        return 0;
    }
    if (id) *id = thread_id;
    return ThreadHandle(thread);
}

// Waits for the thread to end and closes its handle, so each handle may be joined only once.
void thread_join(ThreadHandle thread) {
    if (!thread) return;
    WaitForSingleObject(reinterpret_cast<HANDLE>(thread), INFINITE);
    CloseHandle(reinterpret_cast<HANDLE>(thread));
}

// Any priority other than kTimeCritical gets THREAD_PRIORITY_HIGHEST.
void thread_set_priority(ThreadPriority priority) {
    SetThreadPriority(GetCurrentThread(), priority == ThreadPriority::kTimeCritical ? THREAD_PRIORITY_TIME_CRITICAL
                                                                                       : THREAD_PRIORITY_HIGHEST);
}

void sleep_ms(uint32_t milliseconds) { Sleep(milliseconds); }

// Milliseconds from a 32-bit counter that wraps around.
uint32_t tick_ms() { return timeGetTime(); }

}  // namespace orva::platform
