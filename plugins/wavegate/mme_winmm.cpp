// The WinMME table on Windows: winmm itself, and kernel32's events.
#include "mme.h"

namespace wavegate {

UINT WINAPI ks_channel_limit(UINT id, UINT direction);  // ks_channel_limit.cpp

namespace {

HANDLE WINAPI create_event() { return CreateEventW(nullptr, FALSE, FALSE, nullptr); }
DWORD WINAPI wait_event(HANDLE event, DWORD milliseconds) { return WaitForSingleObject(event, milliseconds); }
void WINAPI close_event(HANDLE event) { CloseHandle(event); }
void WINAPI sleep_ms(DWORD milliseconds) { Sleep(milliseconds); }

const MmeApi kWinmm = {
    waveOutGetNumDevs, waveOutGetDevCapsW, waveOutOpen, waveOutPrepareHeader, waveOutWrite,
    waveOutUnprepareHeader, waveOutReset, waveOutClose,
    waveInGetNumDevs, waveInGetDevCapsW, waveInOpen, waveInPrepareHeader, waveInAddBuffer,
    waveInStart, waveInStop, waveInReset, waveInUnprepareHeader, waveInClose,
    create_event, wait_event, close_event, sleep_ms,
    ks_channel_limit,
};

}  // namespace

const MmeApi& platform_mme() { return kWinmm; }

}  // namespace wavegate
