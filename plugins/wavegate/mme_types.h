// The WinMME types and constants wavegate uses, for platforms without winmm.
// Names, layouts and values are those of the Windows headers, so the device
// code reads the same on every platform.
#ifndef WAVEGATE_MME_TYPES_H
#define WAVEGATE_MME_TYPES_H

#if defined(_WIN32)
#  error "Windows uses winmm's own headers"
#endif

#include <stdint.h>

// Mirrors the WinMME types, structures and constants that the wave device code uses, so that the
// code can be built without winmm. The integer typedefs keep the Windows widths: WORD is 16 bits,
// DWORD and UINT are 32, and WCHAR is a 16-bit char16_t. Pointer-sized values ride in UINT_PTR and
// DWORD_PTR. The format structures are packed to one byte, which gives them the Windows wire
// layout. The MMRESULT codes and WHDR flags are plain macros, and callers compare against them
// directly.
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef uintptr_t UINT_PTR;
typedef uintptr_t DWORD_PTR;
typedef UINT MMRESULT;
typedef UINT MMVERSION;
typedef char16_t WCHAR;
typedef char* LPSTR;
typedef void* HANDLE;
// Differs from a null HANDLE, so code that checks for a failed open must test against this value
// rather than against nullptr.
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

// Pointers to distinct incomplete structs, so an output handle cannot be passed where an input
// handle is expected without a cast.
typedef struct HWAVEOUT__* HWAVEOUT;
typedef struct HWAVEIN__* HWAVEIN;
typedef HWAVEOUT* LPHWAVEOUT;
typedef HWAVEIN* LPHWAVEIN;

typedef struct _GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;

#define MAXPNAMELEN 32

typedef struct tagWAVEOUTCAPSW {
    WORD wMid;
    WORD wPid;
    MMVERSION vDriverVersion;
    // Fixed 32 UTF-16 units; a name that fills the array has no terminating zero.
    WCHAR szPname[MAXPNAMELEN];
    // One WAVE_FORMAT_* bit per rate, channel and sample-size combination the device reports.
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
    DWORD dwSupport;
} WAVEOUTCAPSW, *LPWAVEOUTCAPSW;

typedef struct tagWAVEINCAPSW {
    WORD wMid;
    WORD wPid;
    MMVERSION vDriverVersion;
    WCHAR szPname[MAXPNAMELEN];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
} WAVEINCAPSW, *LPWAVEINCAPSW;

#pragma pack(push, 1)
// Packed, so the size is 18 bytes with no tail padding; cbSize counts the extra bytes that follow
// it.
typedef struct tWAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
} WAVEFORMATEX;

// 18 + 2 + 4 + 16 = 40 bytes, so an extensible format sets Format.cbSize to 22, the bytes past
// WAVEFORMATEX.
typedef struct {
    WAVEFORMATEX Format;
    union {
        WORD wValidBitsPerSample;
        WORD wSamplesPerBlock;
        WORD wReserved;
    } Samples;
    DWORD dwChannelMask;
    GUID SubFormat;
} WAVEFORMATEXTENSIBLE;
#pragma pack(pop)

typedef const WAVEFORMATEX* LPCWAVEFORMATEX;

// The caller owns the buffer that lpData points to and must keep it alive until the header comes
// back with WHDR_DONE and has been unprepared.
typedef struct wavehdr_tag {
    LPSTR lpData;
    DWORD dwBufferLength;
    // Filled in by the input side with the bytes actually written into lpData.
    DWORD dwBytesRecorded;
    // Pointer-wide, so a caller can store a pointer or a handle here.
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    struct wavehdr_tag* lpNext;
    DWORD_PTR reserved;
} WAVEHDR, *LPWAVEHDR;

// All bits set, so a loop over real device ids starting at 0 never reaches it.
#define WAVE_MAPPER ((UINT)-1)

#define CALLBACK_NULL  0x00000000u
#define CALLBACK_EVENT 0x00050000u
// Selects the callback kind from the open flags.
#define CALLBACK_TYPEMASK 0x00070000u

#define WAVE_FORMAT_PCM        1
#define WAVE_FORMAT_IEEE_FLOAT 3
#define WAVE_FORMAT_EXTENSIBLE 0xFFFE

// Bit flags combined in WAVEHDR::dwFlags; for example, a header that is both done and prepared
// holds 0x3.
#define WHDR_DONE      0x00000001u
#define WHDR_PREPARED  0x00000002u
#define WHDR_BEGINLOOP 0x00000004u
#define WHDR_ENDLOOP   0x00000008u
#define WHDR_INQUEUE   0x00000010u

// Values are sparse, not consecutive, matching the Windows codes.
#define MMSYSERR_NOERROR      0
#define MMSYSERR_ERROR        1
#define MMSYSERR_BADDEVICEID  2
#define MMSYSERR_ALLOCATED    4
#define MMSYSERR_INVALHANDLE  5
#define MMSYSERR_NODRIVER     6
#define MMSYSERR_NOMEM        7
#define MMSYSERR_NOTSUPPORTED 8
#define MMSYSERR_INVALFLAG    10
#define MMSYSERR_INVALPARAM   11
// Wave-specific errors begin at 32, above the general MMSYSERR range.
#define WAVERR_BADFORMAT      32
#define WAVERR_STILLPLAYING   33
#define WAVERR_UNPREPARED     34

// Four bits per rate group: mono 8-bit, stereo 8-bit, mono 16-bit and stereo 16-bit, in that
// order.
#define WAVE_FORMAT_1M08  0x00000001u
#define WAVE_FORMAT_1S08  0x00000002u
#define WAVE_FORMAT_1M16  0x00000004u
#define WAVE_FORMAT_1S16  0x00000008u
#define WAVE_FORMAT_2M08  0x00000010u
#define WAVE_FORMAT_2S08  0x00000020u
#define WAVE_FORMAT_2M16  0x00000040u
#define WAVE_FORMAT_2S16  0x00000080u
#define WAVE_FORMAT_4M08  0x00000100u
#define WAVE_FORMAT_4S08  0x00000200u
#define WAVE_FORMAT_4M16  0x00000400u
#define WAVE_FORMAT_4S16  0x00000800u
#define WAVE_FORMAT_48M08 0x00001000u
#define WAVE_FORMAT_48S08 0x00002000u
#define WAVE_FORMAT_48M16 0x00004000u
#define WAVE_FORMAT_48S16 0x00008000u
#define WAVE_FORMAT_96M08 0x00010000u
#define WAVE_FORMAT_96S08 0x00020000u
#define WAVE_FORMAT_96M16 0x00040000u
#define WAVE_FORMAT_96S16 0x00080000u

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT  0x00000102u
// All bits set; passed as a timeout, it waits without limit.
#define INFINITE      0xFFFFFFFFu

#endif  // WAVEGATE_MME_TYPES_H
