// The WinMME table on Windows: winmm itself, and kernel32's events.
#include "mme.h"

namespace wavegate {

namespace {

// Wraps the kernel32 event, sleep and driver-file calls in WINAPI functions with the signatures
// the MmeApi table holds. It places them beside the winmm wave functions in one constant table,
// which platform_mme hands out. The event is created auto-reset and unsignalled.
HANDLE WINAPI create_event() { return CreateEventW(nullptr, FALSE, FALSE, nullptr); }
DWORD WINAPI wait_event(HANDLE event, DWORD milliseconds) { return WaitForSingleObject(event, milliseconds); }
void WINAPI close_event(HANDLE event) { CloseHandle(event); }
void WINAPI sleep_ms(DWORD milliseconds) { Sleep(milliseconds); }

HANDLE WINAPI open_driver(const WCHAR* path) {
    // Exclusive share mode and OPEN_EXISTING; on failure CreateFileW returns INVALID_HANDLE_VALUE,
    // not null.
    return CreateFileW(path, FILE_READ_DATA | FILE_WRITE_DATA, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}
DWORD WINAPI device_io_control(HANDLE file, DWORD code, void* in, DWORD in_size, void* out, DWORD out_size,
                               DWORD* returned) {
    // Turns DeviceIoControl's BOOL into 0 on success or the thread's last error code.
    return DeviceIoControl(file, code, in, in_size, out, out_size, returned, nullptr) ? 0 : GetLastError();
}
void WINAPI close_driver(HANDLE file) { CloseHandle(file); }

// Positional initialisation, so the order must follow MmeApi's fields exactly; entries with
// identical signatures, such as waveInStart, waveInStop and waveInReset, would compile even if
// swapped.
const MmeApi kWinmm = {
    waveOutGetNumDevs, waveOutGetDevCapsW, waveOutOpen, waveOutPrepareHeader, waveOutWrite,
    waveOutUnprepareHeader, waveOutReset, waveOutClose,
    waveInGetNumDevs, waveInGetDevCapsW, waveInOpen, waveInPrepareHeader, waveInAddBuffer,
    waveInStart, waveInStop, waveInReset, waveInUnprepareHeader, waveInClose,
    create_event, wait_event, close_event, sleep_ms,
    waveOutMessage, waveInMessage, open_driver, device_io_control, close_driver,
};

}  // namespace

// Returns a namespace-scope constant, so every call yields the same table.
const MmeApi& platform_mme() { return kWinmm; }

}  // namespace wavegate
