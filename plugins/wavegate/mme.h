// The WinMME functions wavegate uses, gathered in one table so that the same
// device code runs on winmm itself, on our WinMME-compatible layer over ALSA,
// and on a scripted fake in tests.
//
// On Windows the types and constants are winmm's own; elsewhere mme_types.h
// declares the same names with the same layouts.
#ifndef WAVEGATE_MME_H
#define WAVEGATE_MME_H

#if defined(_WIN32)
#  include <windows.h>
#  include <mmsystem.h>
#  include <mmreg.h>
#  define MME_CALL WINAPI
#else
#  include "mme_types.h"
#  define MME_CALL
#endif

namespace wavegate {

// Every entry has the signature of the winmm (or kernel32) function it names.
// The event functions stand for CreateEventW (auto-reset, unsignalled),
// WaitForSingleObject, CloseHandle and Sleep.
struct MmeApi {
    UINT (MME_CALL* waveOutGetNumDevs)(void);
    MMRESULT (MME_CALL* waveOutGetDevCapsW)(UINT_PTR id, LPWAVEOUTCAPSW caps, UINT size);
    MMRESULT (MME_CALL* waveOutOpen)(LPHWAVEOUT out, UINT id, LPCWAVEFORMATEX format,
                                     DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
    MMRESULT (MME_CALL* waveOutPrepareHeader)(HWAVEOUT out, LPWAVEHDR header, UINT size);
    MMRESULT (MME_CALL* waveOutWrite)(HWAVEOUT out, LPWAVEHDR header, UINT size);
    MMRESULT (MME_CALL* waveOutUnprepareHeader)(HWAVEOUT out, LPWAVEHDR header, UINT size);
    MMRESULT (MME_CALL* waveOutReset)(HWAVEOUT out);
    MMRESULT (MME_CALL* waveOutClose)(HWAVEOUT out);

    UINT (MME_CALL* waveInGetNumDevs)(void);
    MMRESULT (MME_CALL* waveInGetDevCapsW)(UINT_PTR id, LPWAVEINCAPSW caps, UINT size);
    MMRESULT (MME_CALL* waveInOpen)(LPHWAVEIN in, UINT id, LPCWAVEFORMATEX format,
                                    DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
    MMRESULT (MME_CALL* waveInPrepareHeader)(HWAVEIN in, LPWAVEHDR header, UINT size);
    MMRESULT (MME_CALL* waveInAddBuffer)(HWAVEIN in, LPWAVEHDR header, UINT size);
    MMRESULT (MME_CALL* waveInStart)(HWAVEIN in);
    MMRESULT (MME_CALL* waveInStop)(HWAVEIN in);
    MMRESULT (MME_CALL* waveInReset)(HWAVEIN in);
    MMRESULT (MME_CALL* waveInUnprepareHeader)(HWAVEIN in, LPWAVEHDR header, UINT size);
    MMRESULT (MME_CALL* waveInClose)(HWAVEIN in);

    HANDLE (MME_CALL* createEvent)(void);
    DWORD (MME_CALL* waitEvent)(HANDLE event, DWORD milliseconds);
    void (MME_CALL* closeEvent)(HANDLE event);
    void (MME_CALL* sleep)(DWORD milliseconds);

    // The kernel-streaming query: driver messages for the device's interface
    // path, then the driver behind it. openDriver stands for CreateFileW(path,
    // FILE_READ_DATA | FILE_WRITE_DATA, no sharing, OPEN_EXISTING) and gives
    // INVALID_HANDLE_VALUE on failure; deviceIoControl for a synchronous
    // DeviceIoControl, returning 0 on success or the error GetLastError
    // reports; closeDriver for CloseHandle.
    MMRESULT (MME_CALL* waveOutMessage)(HWAVEOUT out, UINT message, DWORD_PTR param1, DWORD_PTR param2);
    MMRESULT (MME_CALL* waveInMessage)(HWAVEIN in, UINT message, DWORD_PTR param1, DWORD_PTR param2);
    HANDLE (MME_CALL* openDriver)(const WCHAR* path);
    DWORD (MME_CALL* deviceIoControl)(HANDLE file, DWORD code, void* in, DWORD in_size, void* out, DWORD out_size,
                                      DWORD* returned);
    void (MME_CALL* closeDriver)(HANDLE file);
};

// The back end of this platform: winmm on Windows, the ALSA layer elsewhere.
const MmeApi& platform_mme();

}  // namespace wavegate

#endif  // WAVEGATE_MME_H
