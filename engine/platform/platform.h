// The engine's only window onto the operating system. Everything here has a
// Win32 implementation (win32/) and a POSIX one (posix/); no other engine
// file includes an OS header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "orva.h"

namespace orva::platform {

// Storage for a recursive lock, embedded in engine records. Its size is the
// platform's own lock record (a critical section on Windows; a pthread mutex,
// of the same sizes, elsewhere), so records that hold a lock keep their
// documented size on every 32-bit target; each implementation checks the
// size at compile time.
constexpr std::size_t kLockBytes = sizeof(void*) == 4 ? 24 : 40;

struct Lock {
    alignas(void*) unsigned char storage[kLockBytes];
};

// Recursive for the owning thread.
void lock_init(Lock* lock);
void lock_destroy(Lock* lock);
void lock_enter(Lock* lock);
// Enters when no other thread holds the lock; false at once otherwise.
bool lock_try_enter(Lock* lock);
void lock_leave(Lock* lock);

// Auto-reset event. A signal releases one waiter; with no waiter it stays
// set until the next wait takes it, so a signal is never lost.
struct Event;
constexpr uint32_t kWaitForever = 0xFFFFFFFFu;
Event* event_create();  // 0 when the system has no resources
void event_destroy(Event* event);
void event_signal(Event* event);
// True when signalled, false when timeout_ms passed first.
bool event_wait(Event* event, uint32_t timeout_ms);

// Threads. A handle is the system's own; 0 means no thread.
using ThreadHandle = uintptr_t;
using ThreadEntry = void (*)(void* argument);
// Starts entry(argument) on a new thread with the default stack; writes the
// system's thread id when asked. 0 when the thread cannot be started.
ThreadHandle thread_start(ThreadEntry entry, void* argument, uint32_t* id);
// Waits for the thread to end and releases its handle.
void thread_join(ThreadHandle thread);

// Priorities of the calling thread: time-critical while it works, one step
// below while it sleeps. Where the system refuses a raise (an unprivileged
// Linux process) the thread keeps the priority it has.
enum class ThreadPriority { kTimeCritical, kHighest };
void thread_set_priority(ThreadPriority priority);

void sleep_ms(uint32_t milliseconds);
// A millisecond counter that wraps at 2^32; only differences mean anything.
uint32_t tick_ms();

// Files. A handle is the system's own (a HANDLE on Windows, a descriptor
// elsewhere); 0 means no file. Positions and sizes are 64-bit.
using FileHandle = uintptr_t;

// How a file is opened:
//   kRead:      read access, others may read; the file must exist.
//   kWrite:     write access, others may read and write; emptied or created.
//   kReadWrite: both accesses, others may read and write; opened at
//               position 0 or created.
// Sharing is enforced where the system enforces it (Windows).
enum class FileMode { kRead, kWrite, kReadWrite };

enum class FileOrigin { kBegin = 0, kCurrent = 1, kEnd = 2 };

// path is UTF-16 and zero-terminated; `\` separates folders on every system.
FileHandle file_open(const ORVA_WCHAR* path, FileMode mode);
void file_close(FileHandle file);
bool file_read(FileHandle file, void* data, uint32_t bytes, uint32_t* done);
bool file_write(FileHandle file, const void* data, uint32_t bytes, uint32_t* done);
// Moves the file pointer; a position before the start fails.
bool file_seek(FileHandle file, int64_t offset, FileOrigin origin, uint64_t* position);
bool file_size(FileHandle file, uint64_t* size);
// Ends the file at length; the file pointer is left at the new end.
bool file_truncate(FileHandle file, uint64_t length);

// Dynamic libraries, loaded by a UTF-16 path. 0 when the library cannot be
// loaded or lacks the symbol.
void* library_load(const ORVA_WCHAR* path);
void* library_symbol(void* library, const char* name);
void library_release(void* library);

// What a directory entry is. A linked folder is a symbolic link to a folder
// (or, on Windows, a junction or directory link): walking into it may lead
// back to where the walk came from.
enum class EntryKind { kFile, kFolder, kLinkedFolder };

// Lists one directory (no pattern: every entry), calling visit for each
// entry with its bare name. Returns false when the directory cannot be
// listed. visit returns false to end the listing early.
using DirectoryVisitor = bool (*)(void* context, const ORVA_WCHAR* name, EntryKind kind);
bool list_directory(const ORVA_WCHAR* directory, DirectoryVisitor visit, void* context);

// Folds a path in place to the case the walk hands out: lower case where
// the file system ignores case (Windows); unchanged where case tells two
// files apart (POSIX), since a folded path would name another file there.
void fold_path_case(ORVA_WCHAR* path);

// Code-page text. Code pages are the Windows numbers the engine uses: 936,
// 950, 65000 (UTF-7), 65001 (UTF-8) and 0 (the system's own). The input
// has no terminator implied and must not be empty. With no output (out
// null or room 0) they return the elements the output needs; otherwise they
// write at most `room` elements and return how many. 0 for an unknown code
// page, a count the system cannot take, or too little room. Input the code
// page cannot express becomes a replacement character, as on Windows.
uint32_t code_page_to_utf16(uint32_t code_page, const char* text, uint32_t bytes, ORVA_WCHAR* out, uint32_t room);
uint32_t utf16_to_code_page(uint32_t code_page, const ORVA_WCHAR* text, uint32_t units, char* out, uint32_t room);

}  // namespace orva::platform
