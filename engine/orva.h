/*
 * orva: the audio engine's public interface.
 *
 * Plain C (C99 and C++17). Every export, every record that crosses a module
 * boundary, and the engine instance with its service table, through which a
 * plug-in reaches the engine without linking against it.
 *
 * Words that hold pointers or handles are pointer-sized; numbers are uint32_t.
 * On 32-bit Windows every record has exactly its documented size and word
 * positions; on 64-bit hosts the records grow with their pointers.
 */
#ifndef ORVA_H
#define ORVA_H

#include <stddef.h>
#include <stdint.h>

/* ---- calling conventions and export decoration --------------------------- */

#if defined(_WIN32)
#  define ORVA_CALL __cdecl          /* exports: caller cleans */
#  define ORVA_CALLBACK __stdcall    /* functions stored in records: callee cleans */
#  if defined(ORVA_BUILDING_LIBRARY)
#    define ORVA_API __declspec(dllexport)
#  else
#    define ORVA_API __declspec(dllimport)
#  endif
#else
#  define ORVA_CALL
#  define ORVA_CALLBACK
#  define ORVA_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#  define ORVA_EXTERN_C extern "C"
#else
#  define ORVA_EXTERN_C
#endif

#define ORVA_EXPORT(ret) ORVA_EXTERN_C ORVA_API ret ORVA_CALL

/* Exported data: a declaration here, the one definition in the library. */
#ifdef __cplusplus
#  define ORVA_EXPORT_DATA(type) extern "C" ORVA_API type
#else
#  define ORVA_EXPORT_DATA(type) extern ORVA_API type
#endif

/* UTF-16 text on every platform. */
#if defined(_WIN32)
typedef wchar_t ORVA_WCHAR;
#elif defined(__cplusplus)
typedef char16_t ORVA_WCHAR;
#else
typedef uint16_t ORVA_WCHAR;
#endif

/* ---- last-error codes ----------------------------------------------------- */

#define ORVA_ERROR_NONE               0
#define ORVA_ERROR_INVALID_ARGUMENT   1
#define ORVA_ERROR_OUT_OF_MEMORY      9
#define ORVA_ERROR_NO_DEVICE          10
#define ORVA_ERROR_NOT_STOPPED        12
#define ORVA_ERROR_ALREADY_STOPPED    13
#define ORVA_ERROR_ALREADY_PAUSED     15
#define ORVA_ERROR_NOT_PAUSED         16
#define ORVA_ERROR_NO_MODULE          19
#define ORVA_ERROR_NO_ENTRY           20
#define ORVA_ERROR_LOAD_FAILED        21
#define ORVA_ERROR_DUPLICATE          22
#define ORVA_ERROR_NOT_FOUND          23
#define ORVA_ERROR_BAD_MODULE_TYPE    24
#define ORVA_ERROR_NO_OPERATION       25
#define ORVA_ERROR_NO_3D              26
#define ORVA_ERROR_WRONG_KIND         27
#define ORVA_ERROR_BAD_INPUT_STATE    28
#define ORVA_ERROR_NO_STARTED_OUTPUT  30
#define ORVA_ERROR_NOT_ATTACHED       31
#define ORVA_ERROR_DEVICE_BUFFERS     32
/* A tag's Save refused: Load could read the tag only in part (a damaged or
 * unreadable frame or item inside it), and writing the tag back would drop
 * what was not read. The stream is left as it was. Clear the tag (or Erase
 * it with cut) to write a new tag in its place on purpose. */
#define ORVA_ERROR_TAG_INCOMPLETE     33

/* ---- version -------------------------------------------------------------- */

#define ORVA_VERSION        0x03070100u
#define ORVA_VERSION_STRING "3.7.1.0"

/* ---- handles and kind words ----------------------------------------------- */

typedef void* ORVA_HANDLE;
typedef struct ORVA_INSTANCE ORVA_INSTANCE;

/* Releases everything the object owns and frees its record. */
typedef void (ORVA_CALLBACK* ORVA_CLOSEPROC)(ORVA_HANDLE handle);

/* The first three words of every engine object. */
typedef struct ORVA_HANDLE_HEADER {
    ORVA_CLOSEPROC Close;        /* 0 marks an object that cannot be closed */
    uint32_t Kind;               /* kind id in bits 0..7, qualifiers above */
    ORVA_INSTANCE* Owner;        /* an engine instance points to itself */
} ORVA_HANDLE_HEADER;

#define ORVA_KIND_ID_MASK        0x000000FFu
#define ORVA_KIND_KEPT           0x00100000u  /* bit 20: kept by the host */
#define ORVA_KIND_ATTACHED       0x01000000u  /* bit 24: source attached to an engine */
#define ORVA_KIND_DSP_OFF        0x08000000u  /* bit 27: DSP switched off */
#define ORVA_KIND_MODULE_OBJECT  0x10000000u  /* bit 28: made by a plug-in module */
#define ORVA_KIND_INPUT_SIDE     0x40000000u  /* bit 30 */
#define ORVA_KIND_OUTPUT_SIDE    0x80000000u  /* bit 31 */

#define ORVA_KIND_DECODER        0x10000001u
#define ORVA_KIND_ENCODER        0x10000002u
#define ORVA_KIND_TAG            3u
#define ORVA_KIND_INPUT          0x40000004u
#define ORVA_KIND_OUTPUT         0x80000004u
#define ORVA_KIND_INPUT_GROUP    0x40000005u
#define ORVA_KIND_DEVICE         0x10000006u
#define ORVA_KIND_DSP            0x10000007u
#define ORVA_KIND_BUFFER         10u
#define ORVA_KIND_FRAME_BUFFER   11u
#define ORVA_KIND_ARRAY          12u
#define ORVA_KIND_LINK_LIST      13u
#define ORVA_KIND_INSTANCE       15u
#define ORVA_KIND_STREAM         16u
#define ORVA_KIND_PLUGIN         17u
#define ORVA_KIND_MODULE         18u
#define ORVA_KIND_OBJECT_LIST    20u
#define ORVA_KIND_SOUND          21u
#define ORVA_KIND_ENGINE         32u
#define ORVA_KIND_LISTENER       33u

/* ---- containers ------------------------------------------------------------ */

typedef struct ORVA_ARRAY ORVA_ARRAY;
typedef struct ORVA_LINKLIST ORVA_LINKLIST;
typedef struct ORVA_LISTNODE ORVA_LISTNODE;

/* Negative, 0 or positive as a sorts before, with or after b. */
typedef int32_t (ORVA_CALLBACK* ORVA_COMPAREPROC)(const void* a, const void* b, uint32_t elementSize);

/* ---- sample formats and channel layouts ------------------------------------- */

/* The sample format word: how one sample is stored. */
typedef uint32_t ORVA_SFMT;

#define ORVA_SFMT_UNSIGNED       0x80000000u  /* offset binary, at most 8 bits */
#define ORVA_SFMT_PACKED         0x40000000u  /* 3-byte packed integers */
#define ORVA_SFMT_FLOAT          0x20000000u  /* IEEE floating point */
#define ORVA_SFMT_BYTES_MASK     0x1F000000u  /* bytes per sample */
#define ORVA_SFMT_BITS_MASK      0x00FF0000u  /* valid bits per sample */
#define ORVA_SFMT_CONTAINER_MASK 0x0000FF00u  /* container bits */
#define ORVA_SFMT_BIG_ENDIAN     0x00000001u  /* with the packed bit: high byte first */

#define ORVA_SFMT_BYTES(f)       (((f) >> 24) & 0x1Fu)
#define ORVA_SFMT_BITS(f)        (((f) >> 16) & 0xFFu)
#define ORVA_SFMT_CONTAINER(f)   (((f) >> 8) & 0xFFu)

#define ORVA_SFMT_S8     0x01080800u
#define ORVA_SFMT_U8     0x81080800u
#define ORVA_SFMT_S16    0x02101000u
#define ORVA_SFMT_S24    0x04182000u  /* 24 valid bits in a 4-byte container */
#define ORVA_SFMT_S32    0x04202000u
#define ORVA_SFMT_P24LE  0x43181800u
#define ORVA_SFMT_P24BE  0x43181801u
#define ORVA_SFMT_F32    0x24202000u  /* the mixer's format */
#define ORVA_SFMT_F64    0x28404000u  /* a device's native format only; not valid */

/* Channel mode word: speaker mask in bits 0..17 (WAVEFORMATEXTENSIBLE order),
 * channel count in bits 24..31. */
#define ORVA_CHANNEL_MASK(mode)   ((mode) & 0x0003FFFFu)
#define ORVA_CHANNEL_COUNT(mode)  (((mode) >> 24) & 0xFFu)

/* Channel info: twelve bytes, always copied whole. */
typedef struct ORVA_CINFO {
    ORVA_SFMT sfmt;
    uint32_t mode;
    float rate;                  /* frames per second */
} ORVA_CINFO;

/* A sample converter routine. The bits arguments are SFmt words shifted right
 * by 16: only their low byte, the valid bits, is read. count is in samples
 * (frames x channels), at least 1. */
typedef void (ORVA_CALLBACK* ORVA_CVTPROC)(const void* src, uint32_t srcBits, void* dst, uint32_t dstBits,
                                           uint32_t count);

/* ---- time values ----------------------------------------------------------------- */

#define ORVA_TIME_HOURS         1u
#define ORVA_TIME_MINUTES       2u
#define ORVA_TIME_SECONDS       3u
#define ORVA_TIME_MILLISECONDS  4u
#define ORVA_TIME_FRAMES        5u
#define ORVA_TIME_SAMPLES       6u  /* interleaved: frames x channels */

/* 16 bytes: a unit and an amount in that unit. */
typedef struct ORVA_TIME {
    uint32_t unit;
    uint32_t padding;            /* keeps value 8-byte aligned */
    double value;
} ORVA_TIME;

/* ---- byte and frame buffers ------------------------------------------------------ */

typedef struct ORVA_BUFFER ORVA_BUFFER;
typedef struct ORVA_FRAMEBUFFER ORVA_FRAMEBUFFER;

/* Byte buffer types. */
#define ORVA_BUFFER_LINEAR          0u  /* fixed capacity, read and write positions */
#define ORVA_BUFFER_LINEAR_LOCKED   1u
#define ORVA_BUFFER_RING            2u  /* fixed capacity */
#define ORVA_BUFFER_RING_LOCKED     3u
#define ORVA_BUFFER_GROWING         4u  /* growing block with one cursor (memory streams) */
#define ORVA_BUFFER_GROWING_RING    5u
#define ORVA_BUFFER_BLOCKS          6u  /* list of equal blocks */

/* ---- streams ------------------------------------------------------------------------ */

typedef struct ORVA_STREAM ORVA_STREAM;

#define ORVA_STREAM_FILE    0u
#define ORVA_STREAM_MEMORY  2u

#define ORVA_SEEK_BEGIN    0u
#define ORVA_SEEK_CURRENT  1u
#define ORVA_SEEK_END      2u

#define ORVA_STREAM_PATH_CHARS 260u  /* 259 characters and a terminator */

/* The stream record. Any record laid out like this works with the
 * ORVA_Stream_ exports, including one a host makes itself. 32-bit positions
 * are split into a low word passed or returned by value and a high word
 * passed through a pointer. */
struct ORVA_STREAM {
    ORVA_HANDLE_HEADER Header;                                                     /* 0..2, kind 16 */
    uint32_t Type;                                                                 /* 3: 0 file, 2 memory */
    /* file streams: a path and a mode ("rb", "wb", "rwb", ...); memory
     * streams: a size in bytes, the mode ignored */
    uint32_t (ORVA_CALLBACK* Open)(ORVA_STREAM* s, const void* pathOrSize, const ORVA_WCHAR* mode); /* 4 */
    void (ORVA_CALLBACK* Close)(ORVA_STREAM* s);                                   /* 5 */
    uint32_t (ORVA_CALLBACK* Tell)(ORVA_STREAM* s, uint32_t* high);                /* 6 */
    uint32_t (ORVA_CALLBACK* Length)(ORVA_STREAM* s, uint32_t* high);              /* 7 */
    uint32_t (ORVA_CALLBACK* Write)(ORVA_STREAM* s, const void* data, uint32_t bytes); /* 8 */
    uint32_t (ORVA_CALLBACK* Read)(ORVA_STREAM* s, void* data, uint32_t bytes);    /* 9 */
    /* the new low word, or 0xFFFFFFFF on failure */
    uint32_t (ORVA_CALLBACK* Seek)(ORVA_STREAM* s, int32_t low, int32_t* high, uint8_t origin); /* 10 */
    void* (ORVA_CALLBACK* ToHandle)(ORVA_STREAM* s);                               /* 11 */
    const ORVA_WCHAR* (ORVA_CALLBACK* Path)(ORVA_STREAM* s);                       /* 12 */
    uint32_t (ORVA_CALLBACK* Truncate)(ORVA_STREAM* s, int32_t low, int32_t* high); /* 13 */
    uint32_t (ORVA_CALLBACK* Truncate64)(ORVA_STREAM* s, uint32_t low, uint32_t high); /* 14 */
    uint64_t (ORVA_CALLBACK* Tell64)(ORVA_STREAM* s);                              /* 15 */
    uint64_t (ORVA_CALLBACK* Length64)(ORVA_STREAM* s);                            /* 16 */
    /* the new position, or all bits set on failure */
    uint64_t (ORVA_CALLBACK* Seek64)(ORVA_STREAM* s, int64_t offset, uint8_t origin); /* 17 */
    void* Handle;                    /* 18: file handle or byte buffer, 0 when closed */
};

/* A loader's input: a path, a stream supplied by the caller, or both. */
#define ORVA_FILEPARAM_PATH    0x01u
#define ORVA_FILEPARAM_STREAM  0x02u

typedef struct ORVA_FILEPARAM {
    uint8_t Flags;
    uint8_t Unused[3];
    const ORVA_WCHAR* Path;
    ORVA_STREAM* Stream;
} ORVA_FILEPARAM;

/* Access bits of ORVA_ParseFileParam. */
#define ORVA_ACCESS_READ   0x01u
#define ORVA_ACCESS_WRITE  0x02u

/* ---- memory ----------------------------------------------------------------- */

/* The replaceable allocator: the C library's malloc, calloc, realloc and free
 * have exactly these signatures, so a host may install them directly. */
typedef struct ORVA_ALLOCATOR {
    void* (ORVA_CALL* Allocate)(size_t size);
    void* (ORVA_CALL* AllocateZeroed)(size_t count, size_t size);
    void* (ORVA_CALL* Reallocate)(void* block, size_t size);
    void  (ORVA_CALL* Free)(void* block);
} ORVA_ALLOCATOR;

/* ---- modules and plug-ins -------------------------------------------------- */

typedef struct ORVA_GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} ORVA_GUID;

#define ORVA_MODULE_DEVICE  0u
#define ORVA_MODULE_DSP     1u
#define ORVA_MODULE_DECODER 2u
#define ORVA_MODULE_ENCODER 3u

#define ORVA_MODULE_NAME_CHARS      64
#define ORVA_MODULE_DESCRIBE_CHARS  256
#define ORVA_MODULE_COPYRIGHT_CHARS 128

/* What a module says about itself: 924 bytes, owned by the module. */
typedef struct ORVA_MODULE_DESCRIPTOR {
    uint32_t Type;                                   /* ORVA_MODULE_... */
    ORVA_GUID Guid;
    uint32_t Version;
    ORVA_WCHAR Name[ORVA_MODULE_NAME_CHARS];
    ORVA_WCHAR Describe[ORVA_MODULE_DESCRIBE_CHARS];
    ORVA_WCHAR Copyright[ORVA_MODULE_COPYRIGHT_CHARS];
    uint32_t UserData;                               /* for the host; the engine never reads it */
} ORVA_MODULE_DESCRIPTOR;

typedef struct ORVA_MODULE_MAIN ORVA_MODULE_MAIN;

/* A module main: four functions, each taking the main first. The module
 * keeps it alive while it is loaded. */
struct ORVA_MODULE_MAIN {
    const ORVA_MODULE_DESCRIPTOR* (ORVA_CALLBACK* GetInfo)(ORVA_MODULE_MAIN* main);
    uint32_t (ORVA_CALLBACK* HasWindow)(ORVA_MODULE_MAIN* main, uint32_t windowId);
    uint32_t (ORVA_CALLBACK* ShowWindow)(ORVA_MODULE_MAIN* main, uintptr_t a, uintptr_t b, uintptr_t c);
    ORVA_HANDLE (ORVA_CALLBACK* CreateObject)(ORVA_MODULE_MAIN* main, ORVA_INSTANCE* instance);
};

/* Returns the module main; called again whenever the engine needs it. */
typedef ORVA_MODULE_MAIN* (ORVA_CALL* ORVA_GETMAINPROC)(void);

/* The plug-in entry points, exported by name. */
typedef ORVA_GETMAINPROC (ORVA_CALL* ORVA_GETPLUSMAINSPROC)(int32_t index);
typedef const ORVA_GUID* (ORVA_CALL* ORVA_GETPLUSGUIDPROC)(void);

#define ORVA_MAX_PLUGIN_MODULES 100

typedef struct ORVA_PLUGIN ORVA_PLUGIN;

/* The engine's record of one registered module (kind 18). */
typedef struct ORVA_MODULE_RECORD {
    ORVA_HANDLE_HEADER Header;
    ORVA_GETMAINPROC GetMain;
    ORVA_MODULE_MAIN* Main;          /* GetMain's answer at registration */
    ORVA_PLUGIN* Plugin;             /* 0 for a module the host registered */
} ORVA_MODULE_RECORD;

/* The engine's record of one loaded plug-in library (kind 17). */
struct ORVA_PLUGIN {
    ORVA_HANDLE_HEADER Header;
    ORVA_GETPLUSMAINSPROC GetPlusMains;
    void* Library;                   /* the platform's library handle */
    uint32_t ModuleCount;            /* consecutive modules from index 0, at most 100 */
    ORVA_GUID Guid;
};

/* The first seven words of every object a module creates. */
typedef struct ORVA_MODULE_OBJECT_HEADER {
    ORVA_HANDLE_HEADER Header;
    const ORVA_MODULE_DESCRIPTOR* (ORVA_CALLBACK* GetModuleInfo)(ORVA_HANDLE object);
    uint32_t (ORVA_CALLBACK* HasWindow)(ORVA_HANDLE object, uint32_t windowId);
    uint32_t (ORVA_CALLBACK* ShowWindow)(ORVA_HANDLE object, uintptr_t a, uintptr_t b, uintptr_t c);
    ORVA_MODULE_MAIN* Main;
} ORVA_MODULE_OBJECT_HEADER;

/* Holds module objects of one module type (kind 20). */
typedef struct ORVA_OBJECTLIST ORVA_OBJECTLIST;

/* Directory walk callback: nonzero to go on, 0 to stop. */
typedef uint32_t (ORVA_CALLBACK* ORVA_LOOPFILEPROC)(void* user, const ORVA_WCHAR* path);

/* ---- decoder, encoder, device and DSP objects ------------------------------- */

/* What a decoder or encoder says about one file type it handles: 120 bytes
 * that the engine copies whole and never interprets. */
typedef struct ORVA_FILE_DESCRIPTION {
    uint32_t Words[30];
} ORVA_FILE_DESCRIPTION;

/* Where a decoder or encoder stands: 32 bytes. */
typedef struct ORVA_POSITION {
    ORVA_TIME Current;
    ORVA_TIME Duration;
} ORVA_POSITION;

#define ORVA_DEVICE_NAME_CHARS   128
#define ORVA_DEVICE_DEFAULT_ID   0xFFFFFFFFu  /* the system's default device */
#define ORVA_DIRECTION_CAPTURE   0u
#define ORVA_DIRECTION_PLAYBACK  1u

/* Device capability word: the sample formats a device takes and its
 * channel limit. */
#define ORVA_DEVICE_CAPS_SIGNED_BITS(c)    ((c) & 0x3Fu)          /* widest signed integer samples, 0 none */
#define ORVA_DEVICE_CAPS_UNSIGNED_BITS(c)  (((c) >> 6) & 0x3Fu)   /* widest unsigned integer samples, 0 none */
#define ORVA_DEVICE_CAPS_F32               0x00001000u
#define ORVA_DEVICE_CAPS_F64               0x00002000u
#define ORVA_DEVICE_CAPS_P24LE             0x00004000u  /* packed, low byte first; each high-byte-first */
#define ORVA_DEVICE_CAPS_P24BE             0x00008000u  /* variant is the next bit up */
#define ORVA_DEVICE_CAPS_P40LE             0x00010000u
#define ORVA_DEVICE_CAPS_P40BE             0x00020000u
#define ORVA_DEVICE_CAPS_P48LE             0x00040000u
#define ORVA_DEVICE_CAPS_P48BE             0x00080000u
#define ORVA_DEVICE_CAPS_P56LE             0x00100000u
#define ORVA_DEVICE_CAPS_P56BE             0x00200000u
#define ORVA_DEVICE_CAPS_CHANNELS(c)       (((c) >> 24) & 0xFFu)  /* largest channel count */

/* One device of a device module: 280 bytes, owned by the module. */
typedef struct ORVA_DEVICE_DESCRIPTION {
    uint32_t Id;                                 /* passed back in the device setting */
    ORVA_WCHAR Name[ORVA_DEVICE_NAME_CHARS];     /* NUL-terminated */
    uint16_t Direction;                          /* ORVA_DIRECTION_... */
    uint16_t Padding;
    uint32_t Capabilities;                       /* ORVA_DEVICE_CAPS_... */
    uint32_t MaxRate;                            /* kHz; only the low 16 bits count */
    float BufferLengths[2];                      /* seconds offered to hosts; the engine ignores them */
} ORVA_DEVICE_DESCRIPTION;

/* How to open a device: 36 bytes. */
typedef struct ORVA_DEVICE_SETTING {
    ORVA_CINFO CInfo;
    uint32_t DeviceId;                           /* Id of a device description */
    float BufferLength;                          /* seconds of audio the device queues in total */
    uint8_t Direction;                           /* ORVA_DIRECTION_... */
    uint8_t Padding[3];
    uint32_t Reserved;
    uint32_t UserWords[2];                       /* kept by the device; a nonzero second one makes Process refuse */
} ORVA_DEVICE_SETTING;

/* The device module that ORVA_Ins_SelectPlatformDevice looks for:
 * {4F05DA90-5059-11E0-150A-0000150B0080}. */
#define ORVA_PLATFORM_DEVICE_GUID_INIT \
    { 0x4F05DA90u, 0x5059u, 0x11E0u, { 0x15, 0x0A, 0x00, 0x00, 0x15, 0x0B, 0x00, 0x80 } }

/* Decode, Encode and Process report failure with this count. */
#define ORVA_FRAMES_FAILED 0xFFFFFFFFu

/* Every operation takes the object first. A module fills every word of its
 * object's kind. */
typedef struct ORVA_DECODER_OBJECT {
    ORVA_MODULE_OBJECT_HEADER Header;                                                           /* 0..6 */
    uint32_t (ORVA_CALLBACK* GetFileDescribeNums)(ORVA_HANDLE decoder);                        /* 7 */
    const ORVA_FILE_DESCRIPTION* (ORVA_CALLBACK* GetFileDescribe)(ORVA_HANDLE decoder, uint32_t index); /* 8 */
    uint32_t (ORVA_CALLBACK* GetFlags)(ORVA_HANDLE decoder);                                   /* 9 */
    uint32_t (ORVA_CALLBACK* IsSupport)(ORVA_HANDLE decoder, const ORVA_FILEPARAM* file);      /* 10 */
    uint32_t (ORVA_CALLBACK* Seek)(ORVA_HANDLE decoder, const ORVA_TIME* time);                /* 11 */
    /* appends one sound description per song; what: 2, or 3 to read tags too */
    uint32_t (ORVA_CALLBACK* DecodeInfo)(ORVA_HANDLE decoder, const ORVA_FILEPARAM* file, uint32_t what, ORVA_ARRAY* sounds); /* 12 */
    uint32_t (ORVA_CALLBACK* Startup)(ORVA_HANDLE decoder, const ORVA_FILEPARAM* file, ORVA_HANDLE sound); /* 13 */
    /* frames written, or ORVA_FRAMES_FAILED */
    uint32_t (ORVA_CALLBACK* Decode)(ORVA_HANDLE decoder, void* buffer, uint32_t frames);      /* 14 */
    uint32_t (ORVA_CALLBACK* Terminate)(ORVA_HANDLE decoder, uint32_t immediate);              /* 15 */
    uint32_t (ORVA_CALLBACK* IsEof)(ORVA_HANDLE decoder);                                      /* 16 */
    const ORVA_POSITION* (ORVA_CALLBACK* GetCurPos)(ORVA_HANDLE decoder);                      /* 17 */
    uint32_t (ORVA_CALLBACK* IsOpen)(ORVA_HANDLE decoder);                                     /* 18 */
    const ORVA_CINFO* (ORVA_CALLBACK* GetChannelInfo)(ORVA_HANDLE decoder);                    /* 19 */
    uint32_t (ORVA_CALLBACK* GetParam)(ORVA_HANDLE decoder, uintptr_t a, uintptr_t b);         /* 20 */
    uint32_t (ORVA_CALLBACK* SetParam)(ORVA_HANDLE decoder, uintptr_t a, uintptr_t b);         /* 21 */
} ORVA_DECODER_OBJECT;

typedef struct ORVA_ENCODER_OBJECT {
    ORVA_MODULE_OBJECT_HEADER Header;                                                           /* 0..6 */
    uint32_t (ORVA_CALLBACK* GetFileDescribeNums)(ORVA_HANDLE encoder);                        /* 7 */
    const ORVA_FILE_DESCRIPTION* (ORVA_CALLBACK* GetFileDescribe)(ORVA_HANDLE encoder, uint32_t index); /* 8 */
    ORVA_HANDLE (ORVA_CALLBACK* CreateTag)(ORVA_HANDLE encoder);                               /* 9 */
    uint32_t (ORVA_CALLBACK* Startup)(ORVA_HANDLE encoder, const ORVA_FILEPARAM* target, uintptr_t value); /* 10 */
    /* frames taken, or ORVA_FRAMES_FAILED */
    uint32_t (ORVA_CALLBACK* Encode)(ORVA_HANDLE encoder, const void* buffer, uint32_t frames); /* 11 */
    uint32_t (ORVA_CALLBACK* Terminate)(ORVA_HANDLE encoder);                                  /* 12 */
    uint32_t (ORVA_CALLBACK* SetParam)(ORVA_HANDLE encoder, uintptr_t a, uintptr_t b);         /* 13 */
    uint32_t (ORVA_CALLBACK* GetParam)(ORVA_HANDLE encoder, uintptr_t a, uintptr_t b);         /* 14 */
    const ORVA_CINFO* (ORVA_CALLBACK* GetChannelInfo)(ORVA_HANDLE encoder);                    /* 15 */
    const ORVA_POSITION* (ORVA_CALLBACK* GetCurPos)(ORVA_HANDLE encoder);                      /* 16 */
    uint32_t (ORVA_CALLBACK* IsOpen)(ORVA_HANDLE encoder);                                     /* 17 */
    uint32_t (ORVA_CALLBACK* IsEof)(ORVA_HANDLE encoder);                                      /* 18 */
    uint32_t (ORVA_CALLBACK* GetFlags)(ORVA_HANDLE encoder);                                   /* 19 */
    uint32_t (ORVA_CALLBACK* Seek)(ORVA_HANDLE encoder, uintptr_t value);                      /* 20 */
} ORVA_ENCODER_OBJECT;

typedef struct ORVA_DEVICE_OBJECT {
    ORVA_MODULE_OBJECT_HEADER Header;                                                           /* 0..6 */
    uint32_t (ORVA_CALLBACK* GetDeviceNums)(ORVA_HANDLE device);                               /* 7 */
    const ORVA_DEVICE_DESCRIPTION* (ORVA_CALLBACK* GetDevice)(ORVA_HANDLE device, uint32_t index); /* 8: 0 for a bad index */
    uint32_t (ORVA_CALLBACK* IsOpen)(ORVA_HANDLE device);                                      /* 9 */
    uint32_t (ORVA_CALLBACK* Startup)(ORVA_HANDLE device, const ORVA_DEVICE_SETTING* setting); /* 10 */
    /* 1 stops at once, 0 lets queued audio finish */
    uint32_t (ORVA_CALLBACK* Terminate)(ORVA_HANDLE device, uint32_t immediate);               /* 11 */
    const ORVA_CINFO* (ORVA_CALLBACK* GetChannelInfo)(ORVA_HANDLE device);                     /* 12 */
    const ORVA_TIME* (ORVA_CALLBACK* GetCurTime)(ORVA_HANDLE device);                          /* 13 */
    /* frames moved; 0 once stopping; ORVA_FRAMES_FAILED when not started */
    uint32_t (ORVA_CALLBACK* Process)(ORVA_HANDLE device, void* buffer, uint32_t frames);      /* 14 */
} ORVA_DEVICE_OBJECT;

/* Bit 27 of a DSP's kind word (ORVA_KIND_DSP_OFF) marks it inactive. */
typedef struct ORVA_DSP_OBJECT {
    ORVA_MODULE_OBJECT_HEADER Header;                                                           /* 0..6 */
    /* the source's frame buffer and the mixer's DSP record */
    uint32_t (ORVA_CALLBACK* Process)(ORVA_HANDLE dsp, ORVA_FRAMEBUFFER* frames, void* record); /* 7 */
    uint32_t (ORVA_CALLBACK* SetParam)(ORVA_HANDLE dsp, uintptr_t a, uintptr_t b);             /* 8 */
    uint32_t (ORVA_CALLBACK* GetParam)(ORVA_HANDLE dsp, uintptr_t a, uintptr_t b);             /* 9 */
    uint32_t (ORVA_CALLBACK* Reset)(ORVA_HANDLE dsp);                                          /* 10 */
    float Coefficient;                           /* 11: scales the gain handed to Process; never negative */
} ORVA_DSP_OBJECT;

/* ---- sound descriptions and song parsing -------------------------------------- */

/* Capacities of the text fields in characters, terminator included. */
#define ORVA_SOUND_FILETYPE_CHARS  8
#define ORVA_SOUND_ENCODING_CHARS  16
#define ORVA_SOUND_PATH_CHARS      260
#define ORVA_SOUND_TITLE_CHARS     32
#define ORVA_SOUND_ARTIST_CHARS    32
#define ORVA_SOUND_ALBUM_CHARS     32
#define ORVA_SOUND_COMMENT_CHARS   128
#define ORVA_SOUND_GENRE_CHARS     16
#define ORVA_SOUND_NO_TAG          0xFFu  /* tag index and count of a sound without tags */

/* A sound description (kind 21): one playable song of a file. Decoder
 * plug-ins write the fields directly, so the layout is packed; comments give
 * byte offsets on the 32-bit target. The decoder's own extension bytes follow
 * the record. */
#pragma pack(push, 1)
typedef struct ORVA_SOUND {
    ORVA_HANDLE_HEADER Header;                          /* 0 */
    uint16_t TotalSize;                                 /* 12: record and extension */
    ORVA_CINFO CInfo;                                   /* 14 */
    float BitRate;                                      /* 26 */
    float AverBitRate;                                  /* 30 */
    float Quality;                                      /* 34 */
    ORVA_TIME Duration;                                 /* 38 */
    ORVA_WCHAR FileType[ORVA_SOUND_FILETYPE_CHARS];     /* 54 */
    ORVA_GUID CoderGuid;                                /* 70: the decoder module that described it */
    ORVA_WCHAR Encoding[ORVA_SOUND_ENCODING_CHARS];     /* 86 */
    ORVA_TIME Range[2];                                 /* 118: start, end */
    ORVA_WCHAR Path[ORVA_SOUND_PATH_CHARS];             /* 150 */
    uint8_t TagIndex;                                   /* 670 */
    uint8_t TagCount;                                   /* 671 */
    ORVA_WCHAR Title[ORVA_SOUND_TITLE_CHARS];           /* 672 */
    ORVA_WCHAR Artist[ORVA_SOUND_ARTIST_CHARS];         /* 736 */
    ORVA_WCHAR Album[ORVA_SOUND_ALBUM_CHARS];           /* 800 */
    ORVA_WCHAR Comment[ORVA_SOUND_COMMENT_CHARS];       /* 864 */
    ORVA_WCHAR Genre[ORVA_SOUND_GENRE_CHARS];           /* 1120 */
    uint32_t Track;                                     /* 1152 */
    uint32_t Year;                                      /* 1156 */
    ORVA_HANDLE MainTag;                                /* 1160: owned by the sound */
    ORVA_HANDLE SelTag;                                 /* 1164: the main tag or one of its children */
} ORVA_SOUND;                                           /* 1168, then the extension */
#pragma pack(pop)

/* Tag read order that asks for no tags. */
#define ORVA_TAG_READ_NONE 0xFFFFFFFFu

/* What to parse and where the result goes: eight words on the 32-bit target. */
typedef struct ORVA_SONG_PARSE {
    ORVA_INSTANCE* Instance;
    ORVA_OBJECTLIST* Decoders;   /* decoder objects to try in order; 0: every registered decoder (ORVA_Ins_ParseSong) */
    const ORVA_WCHAR* Path;      /* or 0 */
    ORVA_STREAM* Stream;         /* or 0; holds a stream the parse opened while it runs */
    uint64_t Offset;             /* where the file starts in the stream */
    uint32_t TagReadOrder;       /* four preferred tag types, 0xFF ending; ORVA_TAG_READ_NONE */
    ORVA_ARRAY* Sounds;          /* ORVA_SOUND* elements; created by the parse when 0 */
} ORVA_SONG_PARSE;

/* ---- text encodings ------------------------------------------------------------ */

/* Coder types, the index of the coder table (ORVA_Text_FindCoderByType). */
#define ORVA_TEXT_CP936        0u   /* Simplified Chinese */
#define ORVA_TEXT_CP950        1u   /* Traditional Chinese */
#define ORVA_TEXT_UTF7         2u
#define ORVA_TEXT_UTF8         3u
#define ORVA_TEXT_OS_DEFAULT   4u   /* the system's own code page */
#define ORVA_TEXT_OS_DEFAULT2  5u   /* the same; also "no mark" for the BOM functions */
#define ORVA_TEXT_UTF16LE      6u   /* the engine's own text */
#define ORVA_TEXT_UTF16BE      7u
#define ORVA_TEXT_UTF32LE      8u
#define ORVA_TEXT_UTF32BE      9u
#define ORVA_TEXT_CODER_TYPES  10u

/* Room of the static buffers of ORVA_Text_ToUnicodeS (characters) and
 * ORVA_Text_ToSystemS (bytes), terminator included. */
#define ORVA_TEXT_STATIC_CHARS 10240u
#define ORVA_TEXT_STATIC_BYTES 10240u

/* One entry of the coder table: three words on the 32-bit target. */
typedef struct ORVA_TEXT_CODER {
    int32_t Code;                /* a code page; -1..-4: UTF-16 LE, UTF-16 BE, UTF-32 LE, UTF-32 BE */
    const ORVA_WCHAR* Name;      /* display name */
    const ORVA_WCHAR* Text;      /* an empty text */
} ORVA_TEXT_CODER;

/* ---- tags ------------------------------------------------------------------------ */

/* Tag types, the answer of a tag's GetType. */
#define ORVA_TAG_ID3V1  0u
#define ORVA_TAG_ID3V2  1u
#define ORVA_TAG_APE    2u
#define ORVA_TAG_XIPH   3u
#define ORVA_TAG_UNION  4u
/* In a tag read order: any tag whose type is above ORVA_TAG_APE. */
#define ORVA_TAG_ANY_LATER 5u
/* Ends a tag read order early. */
#define ORVA_TAG_ORDER_END 0xFFu

/* Failure answer of the text and binary item reads. */
#define ORVA_TAG_NO_ITEM 0xFFFFFFFFu

/* The name field of an item record: 30 characters and a terminator fit. */
#define ORVA_TAG_NAME_BYTES 32u
#define ORVA_TAG_NAME_MAX   30u

/* The genre table: 148 names of at most 31 characters; "Other" answers for
 * any index from ORVA_TAG_GENRE_COUNT on. */
#define ORVA_TAG_GENRE_COUNT 148u
#define ORVA_TAG_GENRE_CHARS 32u

/* The common part of an item record; formats extend it behind. Allocated by
 * ORVA_Tag_AllocField, freed by ORVA_Tag_FreeField. */
typedef struct ORVA_TAG_FIELD {
    uint16_t RecordSize;                 /* bytes of the whole record */
    char Name[ORVA_TAG_NAME_BYTES];      /* NUL-terminated */
    void* Data;                          /* value bytes, owned by the record */
    uint32_t Size;                       /* value bytes */
} ORVA_TAG_FIELD;

/* The header records GetHeader answers. */
typedef struct ORVA_APE_HEADER {          /* the 32-byte APE header/footer block */
    char Preamble[8];                     /* "APETAGEX" */
    uint32_t Version;                     /* 2000 */
    uint32_t Size;                        /* items and footer, in bytes */
    uint32_t ItemCount;
    uint32_t Flags;                       /* ORVA_APE_HAS_HEADER, ORVA_APE_IS_HEADER */
    uint8_t Reserved[8];
} ORVA_APE_HEADER;
#define ORVA_APE_HAS_HEADER 0x80000000u
#define ORVA_APE_IS_HEADER  0x20000000u
#define ORVA_APE_ITEM_BINARY 0x02u       /* item flag: the value is raw bytes */

#define ORVA_XIPH_VENDOR_BYTES 64u
typedef struct ORVA_XIPH_HEADER {
    char Vendor[ORVA_XIPH_VENDOR_BYTES];  /* UTF-8, not necessarily terminated */
    uint32_t VendorLength;
    uint32_t CommentCount;
    uint32_t Framing;                     /* nonzero: a framing byte 1 ends the block */
} ORVA_XIPH_HEADER;

typedef struct ORVA_ID3V2_HEADER {        /* the ten header bytes as last read or written */
    char Id[3];                           /* "ID3" */
    uint8_t Major;
    uint8_t Revision;
    uint8_t Flags;
    uint8_t Size[4];                      /* syncsafe */
} ORVA_ID3V2_HEADER;

/* An ID3v2 picture: what GetItemAsBinary answers for a picture item (owned
 * by the item) and what SetItemAsBinary takes. */
#define ORVA_ID3V2_MIME_BYTES 32u
typedef struct ORVA_ID3V2_IMAGE {
    char Mime[ORVA_ID3V2_MIME_BYTES];     /* NUL-terminated, at most 31 characters */
    uint32_t PictureType;                 /* the ID3v2 picture type byte */
    void* Description;                    /* opaque; read with ORVA_Tag_ID3V2_FieldImageGetDescribe */
    void* Data;
    uint32_t DataSize;
} ORVA_ID3V2_IMAGE;

/* An APE tag's item record: the common part and the item's flags. */
typedef struct ORVA_APE_FIELD {
    ORVA_TAG_FIELD Field;
    uint32_t Flags;                       /* ORVA_APE_ITEM_BINARY: raw bytes, else text */
} ORVA_APE_FIELD;

typedef struct ORVA_TAG ORVA_TAG;

/* A tag object (kind 3): the handle header and 30 operations, each taking
 * the tag first; any operation may be 0 when the tag kind lacks it. The
 * tag's own fields follow. Comments give the word of each operation. */
struct ORVA_TAG {
    ORVA_HANDLE_HEADER Header;                                                                   /* 0..2 */
    uint32_t (ORVA_CALLBACK* GetType)(ORVA_TAG* tag);                                            /* 3 */
    /* bytes written (terminator included) or needed when buffer is 0;
     * ORVA_TAG_NO_ITEM without such an item; UTF-16 LE text */
    uint32_t (ORVA_CALLBACK* GetItemAsString)(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes); /* 4 */
    uint32_t (ORVA_CALLBACK* GetItemAsStringEx)(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes,
                                                uint32_t storedType, uint32_t wantedType);      /* 5 */
    uint32_t (ORVA_CALLBACK* GetItemAsInt)(ORVA_TAG* tag, const char* name, int32_t* out);       /* 6 */
    uint32_t (ORVA_CALLBACK* GetItemAsBinary)(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes); /* 7 */
    uint32_t (ORVA_CALLBACK* SetItemAsString)(ORVA_TAG* tag, const char* name, const ORVA_WCHAR* text); /* 8 */
    uint32_t (ORVA_CALLBACK* SetItemAsStringEx)(ORVA_TAG* tag, const char* name, const void* text,
                                                uint32_t sourceType, uint32_t storedType);      /* 9 */
    uint32_t (ORVA_CALLBACK* SetItemAsInt)(ORVA_TAG* tag, const char* name, uint32_t value);     /* 10 */
    uint32_t (ORVA_CALLBACK* SetItemAsBinary)(ORVA_TAG* tag, const char* name, const void* data, uint32_t bytes); /* 11 */
    uint32_t (ORVA_CALLBACK* DelItemByIndex)(ORVA_TAG* tag, uint32_t index);                     /* 12 */
    uint32_t (ORVA_CALLBACK* DelItemByName)(ORVA_TAG* tag, const char* name);                    /* 13 */
    uint32_t (ORVA_CALLBACK* GetItemNums)(ORVA_TAG* tag);                                        /* 14 */
    const char* (ORVA_CALLBACK* GetItemNameByIndex)(ORVA_TAG* tag, uint32_t index);              /* 15 */
    uint32_t (ORVA_CALLBACK* Load)(ORVA_TAG* tag, ORVA_STREAM* stream);                          /* 16 */
    uint32_t (ORVA_CALLBACK* Save)(ORVA_TAG* tag, ORVA_STREAM* stream);                          /* 17 */
    uint32_t (ORVA_CALLBACK* Clear)(ORVA_TAG* tag);                                              /* 18 */
    uint32_t (ORVA_CALLBACK* Erase)(ORVA_TAG* tag, ORVA_STREAM* stream, uint32_t cut,
                                    uint64_t* position, uint64_t* length);                       /* 19 */
    void* (ORVA_CALLBACK* GetHeader)(ORVA_TAG* tag);                                             /* 20 */
    ORVA_TAG_FIELD* (ORVA_CALLBACK* GetItem)(ORVA_TAG* tag, const char* name);                   /* 21 */
    /* on success the tag owns the record; an older record of that name is freed */
    uint32_t (ORVA_CALLBACK* SetItem)(ORVA_TAG* tag, const char* name, ORVA_TAG_FIELD* field);   /* 22 */
    uint32_t (ORVA_CALLBACK* GetChildNums)(ORVA_TAG* tag);                                       /* 23 */
    ORVA_TAG* (ORVA_CALLBACK* GetChild)(ORVA_TAG* tag, uint32_t index);                          /* 24 */
    uint32_t (ORVA_CALLBACK* AddChild)(ORVA_TAG* tag, ORVA_TAG* child);                          /* 25 */
    uint32_t (ORVA_CALLBACK* DelChild)(ORVA_TAG* tag, uint32_t type);                            /* 26 */
    uint32_t (ORVA_CALLBACK* GetDefaultCoderType)(ORVA_TAG* tag);                                /* 27 */
    uint32_t (ORVA_CALLBACK* SetDefaultCoderType)(ORVA_TAG* tag, uint32_t type);                 /* 28 */
    uint32_t (ORVA_CALLBACK* IsModified)(ORVA_TAG* tag);                                         /* 29 */
    uint32_t (ORVA_CALLBACK* SetModify)(ORVA_TAG* tag, uint32_t modified);                       /* 30 */
    uint32_t (ORVA_CALLBACK* IsCreate)(ORVA_TAG* tag);                                           /* 31 */
    uint32_t (ORVA_CALLBACK* IsLoaded)(ORVA_TAG* tag);                                           /* 32 */
};

/* ---- the engine instance ---------------------------------------------------- */

/* One factory per module type (0 device, 1 DSP, 2 decoder, 3 encoder). */
typedef struct ORVA_FACTORY {
    uint32_t Type;
    ORVA_LINKLIST* Modules;      /* every module of this type, newest first */
    ORVA_LINKLIST* Active;       /* the active ones, newest activation first */
} ORVA_FACTORY;

#if defined(_WIN32) && !defined(_WIN64)
#  pragma pack(push, 4)   /* the f64 of words 37..38 sits at byte 148 */
#endif

/* The root object. Plug-ins call engine services through its slots, by
 * word position, so the order of the fields is fixed. Comments give the
 * word of each field on the 32-bit target. */
struct ORVA_INSTANCE {
    ORVA_HANDLE_HEADER Header;                                             /* 0..2 */

    void* (ORVA_CALL* Malloc)(uint32_t size);                              /* 3 */
    void* (ORVA_CALL* Calloc)(uint32_t count, uint32_t size);              /* 4 */
    void* (ORVA_CALL* Realloc)(void* block, uint32_t size);                /* 5 */
    void  (ORVA_CALL* Free)(void* block);                                  /* 6 */
    void* (ORVA_CALL* Sample_Alloc)(uint32_t format, uint32_t count);      /* 7 */
    void* (ORVA_CALL* Sample_Realloc)(void* block, uint32_t format, uint32_t count); /* 8 */
    void  (ORVA_CALL* Sample_Free)(void* block);                           /* 9 */
    uint32_t (ORVA_CALL* Stream_Create)(ORVA_INSTANCE* instance, uint16_t type, ORVA_STREAM** out); /* 10 */
    uint32_t (ORVA_CALL* Ins_CreateObject)(ORVA_INSTANCE* instance, const ORVA_GUID* guid, ORVA_HANDLE* out); /* 11 */
    uint32_t (ORVA_CALL* CloseHandle)(ORVA_HANDLE handle);                 /* 12 */
    uint32_t (ORVA_CALL* GetLastError)(void);                              /* 13 */
    uint32_t (ORVA_CALL* SetLastError)(uint32_t code);                     /* 14 */
    ORVA_TAG* (ORVA_CALL* Tag_CreateAPE)(ORVA_INSTANCE* instance);         /* 15 */
    ORVA_TAG* (ORVA_CALL* Tag_CreateID3V1)(ORVA_INSTANCE* instance);       /* 16 */
    ORVA_TAG* (ORVA_CALL* Tag_CreateID3V2)(ORVA_INSTANCE* instance);       /* 17 */
    ORVA_TAG* (ORVA_CALL* Tag_CreateXiph)(ORVA_INSTANCE* instance);        /* 18 */
    ORVA_TAG* (ORVA_CALL* Tag_CreateUnion)(ORVA_INSTANCE* instance);       /* 19 */
    ORVA_TAG* (ORVA_CALL* Tag_CreateUnionInter)(ORVA_INSTANCE* instance, uint8_t flags); /* 20 */
    uint32_t (ORVA_CALL* Tag_Duplicate)(ORVA_TAG* dst, ORVA_TAG* src);     /* 21 */
    uint32_t (ORVA_CALL* Tag_ID3V2_Skip)(ORVA_STREAM* stream, uint32_t restore); /* 22 */
    /* A Xiph comment block at the stream's position: read into a Xiph tag,
     * write a Xiph tag, locate (start and length out, either may be 0) and
     * with cut nonzero remove it. 1 on success. */
    uint32_t (ORVA_CALL* Xiph_ReadCommentBlock)(ORVA_TAG* tag, ORVA_STREAM* stream); /* 23 */
    uint32_t (ORVA_CALL* Xiph_WriteCommentBlock)(ORVA_TAG* tag, ORVA_STREAM* stream); /* 24 */
    uint32_t (ORVA_CALL* Xiph_LocateCommentBlock)(ORVA_TAG* tag, ORVA_STREAM* stream, uint32_t cut,
                                                  uint64_t* position, uint64_t* length); /* 25 */
    uint32_t (ORVA_CALL* ParseFileParam)(ORVA_INSTANCE* instance, const ORVA_FILEPARAM* param, uint32_t access, uint32_t* created, ORVA_STREAM** out); /* 26 */
    uint32_t (ORVA_CALL* Ins_GetDefaultTimeUnit)(ORVA_INSTANCE* instance); /* 27 */
    uint32_t (ORVA_CALL* GuessChannelMode)(uint16_t channels, uint32_t* mode); /* 28 */
    uint32_t (ORVA_CALL* Time_Cvt)(const ORVA_CINFO* cinfo, const ORVA_TIME* src, uint32_t unit, ORVA_TIME* dst); /* 29 */
    uint32_t (ORVA_CALL* Time_Cvt2)(const ORVA_CINFO* cinfo, uint32_t from, double value, uint32_t to, double* out); /* 30 */
    int32_t  (ORVA_CALL* Time_Compare)(const ORVA_CINFO* cinfo, const ORVA_TIME* a, const ORVA_TIME* b); /* 31 */
    uint32_t (ORVA_CALL* Time_Range)(const ORVA_CINFO* cinfo, const ORVA_TIME* limit, ORVA_TIME* t); /* 32 */
    uint32_t (ORVA_CALL* Time_RangeAndCvt)(const ORVA_CINFO* cinfo, const ORVA_TIME* limit, ORVA_TIME* t); /* 33 */
    uint32_t (ORVA_CALL* Time_Sub)(const ORVA_CINFO* cinfo, ORVA_TIME* out, const ORVA_TIME* a, const ORVA_TIME* b); /* 34 */
    uint32_t (ORVA_CALL* Time_Add)(const ORVA_CINFO* cinfo, ORVA_TIME* out, const ORVA_TIME* a, const ORVA_TIME* b); /* 35 */
    uint32_t (ORVA_CALL* Time_AddFrameNums)(const ORVA_CINFO* cinfo, ORVA_TIME* t, uint32_t frames); /* 36 */

    double TimeDataNull;                                                   /* 37..38 */
    const ORVA_TIME* TimeNull;                                             /* 39 */

    uint32_t (ORVA_CALL* Sound_Create)(ORVA_INSTANCE* instance, uint16_t extension, ORVA_SOUND** out); /* 40 */
    uint32_t (ORVA_CALL* Sound_GetExtend)(ORVA_SOUND* sound, uint16_t* size, void** data); /* 41 */

    ORVA_ARRAY* (ORVA_CALL* Array_Create)(ORVA_INSTANCE* owner, uint32_t capacity, uint32_t elementSize, uint32_t withLock); /* 42 */
    ORVA_ARRAY* (ORVA_CALL* Array_Duplicate)(ORVA_ARRAY* array);            /* 43 */
    ORVA_ARRAY* (ORVA_CALL* Array_Resize)(ORVA_ARRAY* array, uint32_t capacity); /* 44 */
    uint32_t (ORVA_CALL* Array_GetSize)(ORVA_ARRAY* array);                /* 45 */
    uint32_t (ORVA_CALL* Array_GetCount)(ORVA_ARRAY* array);               /* 46 */
    uint32_t (ORVA_CALL* Array_Get)(ORVA_ARRAY* array, uint32_t index, void* out); /* 47 */
    uint32_t (ORVA_CALL* Array_Set)(ORVA_ARRAY* array, uint32_t index, const void* data); /* 48 */
    int32_t  (ORVA_CALL* Array_Insert)(ORVA_ARRAY* array, int32_t index, const void* data); /* 49 */
    int32_t  (ORVA_CALL* Array_PushTop)(ORVA_ARRAY* array, const void* data); /* 50 */
    int32_t  (ORVA_CALL* Array_PushBottom)(ORVA_ARRAY* array, const void* data); /* 51 */
    uint32_t (ORVA_CALL* Array_PopTop)(ORVA_ARRAY* array, void* out);      /* 52 */
    uint32_t (ORVA_CALL* Array_PopBottom)(ORVA_ARRAY* array, void* out);   /* 53 */
    uint32_t (ORVA_CALL* Array_Remove)(ORVA_ARRAY* array, uint32_t index, void* out); /* 54 */
    uint32_t (ORVA_CALL* Array_RemoveRange)(ORVA_ARRAY* array, uint32_t index, uint32_t count); /* 55 */
    uint32_t (ORVA_CALL* Array_Clear)(ORVA_ARRAY* array);                  /* 56 */
    uint32_t (ORVA_CALL* Array_Sort)(ORVA_ARRAY* array, ORVA_COMPAREPROC compare); /* 57 */
    uint32_t (ORVA_CALL* Array_GetElemSize)(ORVA_ARRAY* array);            /* 58 */
    uint32_t (ORVA_CALL* Array_Lock)(ORVA_ARRAY* array);                   /* 59 */
    uint32_t (ORVA_CALL* Array_Unlock)(ORVA_ARRAY* array);                 /* 60 */

    ORVA_LINKLIST* (ORVA_CALL* LinkList_Create)(ORVA_INSTANCE* owner, uint32_t withLock); /* 61 */
    uint32_t (ORVA_CALL* LinkList_Clear)(ORVA_LINKLIST* list);             /* 62 */
    ORVA_LISTNODE* (ORVA_CALL* LinkList_GetTop)(ORVA_LINKLIST* list);      /* 63 */
    ORVA_LISTNODE* (ORVA_CALL* LinkList_GetBottom)(ORVA_LINKLIST* list);   /* 64 */
    uint32_t (ORVA_CALL* LinkList_GetCount)(ORVA_LINKLIST* list);          /* 65 */
    uintptr_t (ORVA_CALL* LinkList_Get)(ORVA_LINKLIST* list, uint32_t index); /* 66 */
    ORVA_LISTNODE* (ORVA_CALL* LinkList_PushBottom)(ORVA_LINKLIST* list, uintptr_t item); /* 67 */
    ORVA_LISTNODE* (ORVA_CALL* LinkList_PushTop)(ORVA_LINKLIST* list, uintptr_t item); /* 68 */
    ORVA_LISTNODE* (ORVA_CALL* LinkList_Insert)(ORVA_LINKLIST* list, ORVA_LISTNODE* before, uintptr_t item); /* 69 */
    uint32_t (ORVA_CALL* LinkList_Erase)(ORVA_LINKLIST* list, ORVA_LISTNODE* node); /* 70 */
    uintptr_t (ORVA_CALL* LinkList_GetItemData)(ORVA_LINKLIST* list, ORVA_LISTNODE* node); /* 71 */
    uint32_t (ORVA_CALL* LinkList_SetItemData)(ORVA_LINKLIST* list, ORVA_LISTNODE* node, uintptr_t item); /* 72 */
    ORVA_LISTNODE* (ORVA_CALL* LinkList_Next)(ORVA_LINKLIST* list, ORVA_LISTNODE* node); /* 73 */
    ORVA_LISTNODE* (ORVA_CALL* LinkList_Prev)(ORVA_LINKLIST* list, ORVA_LISTNODE* node); /* 74 */
    uint32_t (ORVA_CALL* LinkList_Lock)(ORVA_LINKLIST* list);              /* 75 */
    uint32_t (ORVA_CALL* LinkList_Unlock)(ORVA_LINKLIST* list);            /* 76 */

    uint32_t (ORVA_CALL* Device_IsCInfoSupport)(const ORVA_DEVICE_DESCRIPTION* device, const ORVA_CINFO* cinfo); /* 77 */
    uint32_t (ORVA_CALL* Device_ChooseNearCInfo)(const ORVA_DEVICE_DESCRIPTION* device, ORVA_CINFO* cinfo); /* 78 */
    uint32_t (ORVA_CALL* Sample_GetZero)(ORVA_SFMT sfmt, const void** zero); /* 79 */
    uint32_t (ORVA_CALL* Sample_Zero)(ORVA_SFMT sfmt, void* buffer, int32_t count); /* 80 */
    uint32_t (ORVA_CALL* Sample_IsValidSFmt)(ORVA_SFMT sfmt);              /* 81 */
    ORVA_CVTPROC (ORVA_CALL* Cvt_ASCSelectProc)(ORVA_SFMT src, ORVA_SFMT dst); /* 82 */
    uint32_t (ORVA_CALL* Cvt_ASCAnyToAny2)(ORVA_SFMT srcFmt, const void* src, ORVA_SFMT dstFmt, void* dst,
                                           uint32_t count, ORVA_CVTPROC proc); /* 83 */

    uint32_t (ORVA_CALL* FrameBuffer_Create)(ORVA_INSTANCE* instance, uint32_t capacity, ORVA_FRAMEBUFFER** out); /* 84 */
    uint32_t (ORVA_CALL* FrameBuffer_Write)(ORVA_FRAMEBUFFER* fb, uint32_t frameBytes, const void* frames, uint32_t count, uint32_t* written); /* 85 */
    uint32_t (ORVA_CALL* FrameBuffer_Read)(ORVA_FRAMEBUFFER* fb, uint32_t frameBytes, void* out, uint32_t count, uint32_t* read); /* 86 */
    uint32_t (ORVA_CALL* FrameBuffer_Resize)(ORVA_FRAMEBUFFER* fb, uint32_t bytes, uint32_t clear); /* 87 */
    uint32_t (ORVA_CALL* FrameBuffer_Reset)(ORVA_FRAMEBUFFER* fb);         /* 88 */
    uint32_t (ORVA_CALL* FrameBuffer_Get)(ORVA_FRAMEBUFFER* fb, void** out); /* 89 */
    uint32_t (ORVA_CALL* FrameBuffer_GetValidFrames)(ORVA_FRAMEBUFFER* fb, uint32_t* out); /* 90 */

    uint32_t (ORVA_CALL* Buffer_Create)(ORVA_INSTANCE* instance, uint16_t type, uint32_t size, ORVA_BUFFER** out); /* 91 */
    uint32_t (ORVA_CALL* Buffer_Copy)(ORVA_BUFFER* buffer, ORVA_BUFFER** out); /* 92 */
    uint32_t (ORVA_CALL* Buffer_GetPointer)(ORVA_BUFFER* buffer, void** out); /* 93 */
    uint32_t (ORVA_CALL* Buffer_GetType)(ORVA_BUFFER* buffer, uint32_t* out); /* 94 */
    uint32_t (ORVA_CALL* Buffer_GetWritePos)(ORVA_BUFFER* buffer, uint32_t* out); /* 95 */
    uint32_t (ORVA_CALL* Buffer_GetReadPos)(ORVA_BUFFER* buffer, uint32_t* out); /* 96 */
    uint32_t (ORVA_CALL* Buffer_GetSize)(ORVA_BUFFER* buffer, uint32_t* out); /* 97 */
    uint32_t (ORVA_CALL* Buffer_GetRealSize)(ORVA_BUFFER* buffer, uint32_t* out); /* 98 */
    uint32_t (ORVA_CALL* Buffer_GetFreeSize)(ORVA_BUFFER* buffer, uint32_t* out); /* 99 */
    uint32_t (ORVA_CALL* Buffer_GetUsedSize)(ORVA_BUFFER* buffer, uint32_t* out); /* 100 */
    uint32_t (ORVA_CALL* Buffer_SetWritePos)(ORVA_BUFFER* buffer, uint32_t position); /* 101 */
    uint32_t (ORVA_CALL* Buffer_SetReadPos)(ORVA_BUFFER* buffer, uint32_t position); /* 102 */
    uint32_t (ORVA_CALL* Buffer_Reset)(ORVA_BUFFER* buffer);               /* 103 */
    uint32_t (ORVA_CALL* Buffer_Resize)(ORVA_BUFFER* buffer, uint32_t size); /* 104 */
    uint32_t (ORVA_CALL* Buffer_Read)(ORVA_BUFFER* buffer, void* out, uint32_t* bytes); /* 105 */
    uint32_t (ORVA_CALL* Buffer_Write)(ORVA_BUFFER* buffer, const void* data, uint32_t* bytes); /* 106 */
    uint32_t (ORVA_CALL* Buffer_IsFull)(ORVA_BUFFER* buffer, uint32_t* out); /* 107 */
    uint32_t (ORVA_CALL* Buffer_IsEmpty)(ORVA_BUFFER* buffer, uint32_t* out); /* 108 */

    ORVA_WCHAR* (ORVA_CALL* Text_ToUnicodeS)(const void* text, uint32_t fromType); /* 109 */
    char* (ORVA_CALL* Text_ToSystemS)(const ORVA_WCHAR* text, uint32_t toType); /* 110 */
    uint32_t (ORVA_CALL* Text_CheckBOM)(const void* data, uint32_t size, uint32_t defaultType); /* 111 */
    void* (ORVA_CALL* Text_WriteBOM)(void* block, uint32_t* size, uint32_t type); /* 112 */
    uint32_t (ORVA_CALL* Text_PutBOM)(void* buffer, uint32_t room, uint32_t type); /* 113 */
    void* (ORVA_CALL* Text_EraseBOM)(void* block, uint32_t* size);        /* 114 */
    void* (ORVA_CALL* Text_EncodingUseBOM)(const void* data, uint32_t size, uint32_t defaultType, uint32_t toType,
                                           uint32_t* sizeOut);            /* 115 */
    uint32_t (ORVA_CALL* Text_GetBOMSize)(uint32_t type);                 /* 116 */
    const ORVA_TEXT_CODER* (ORVA_CALL* Text_FindCoderByType)(uint32_t type); /* 117 */
    void* (ORVA_CALL* Text_Encoding)(const void* text, uint32_t fromType, uint32_t toType); /* 118 */
    void* (ORVA_CALL* Text_EncodingEx)(const void* text, uint32_t fromType, uint32_t toType, uint32_t* sizeOut); /* 119 */
    void* (ORVA_CALL* Text_Encoding3)(const void* text, uint32_t size, uint32_t fromType, uint32_t toType,
                                      uint32_t* sizeOut);                 /* 120 */
    uint32_t (ORVA_CALL* Text_Length)(const void* text, uint32_t type);   /* 121 */
    uint32_t (ORVA_CALL* Text_Size)(const void* text, uint32_t type);     /* 122 */
    uint32_t (ORVA_CALL* Text_SizeToLength)(uint32_t size, uint32_t type); /* 123 */
    uint32_t (ORVA_CALL* Text_LengthToSize)(uint32_t length, uint32_t type); /* 124 */
    void (ORVA_CALL* Text_Release)(void* block);                          /* 125 */

    void* (ORVA_CALL* Tag_ID3V2_FieldImageGetDescribe)(const ORVA_ID3V2_IMAGE* field, uint32_t coderType); /* 126 */
    uint32_t (ORVA_CALL* Tag_ID3V2_FieldImageSetDescribeW)(ORVA_ID3V2_IMAGE* field, const ORVA_WCHAR* text); /* 127 */
    ORVA_ID3V2_IMAGE* (ORVA_CALL* Tag_ID3V2_FieldImageCreate)(const char* mime, uint32_t pictureType,
                                                              const ORVA_WCHAR* description, uint32_t size); /* 128 */
    uint32_t (ORVA_CALL* Tag_ID3V2_FieldImageDelete)(ORVA_ID3V2_IMAGE* field); /* 129 */
    uint32_t (ORVA_CALL* Tag_ID3V2_FieldImageResizeBuffer)(ORVA_ID3V2_IMAGE* field, uint32_t size); /* 130 */
    const char* (ORVA_CALL* Tag_ID3V2_FrameIDToTagName)(uint32_t index); /* 131 */
    uint32_t (ORVA_CALL* Tag_ID3V2_TagNameToFrameID)(const char* name); /* 132 */
    uint32_t (ORVA_CALL* Tag_AutoChooseWriteTag)(ORVA_TAG* tag, uint32_t order, ORVA_TAG** out, uint32_t capacity,
                                                 uint32_t clearOthers); /* 133 */
    uint32_t (ORVA_CALL* Tag_AutoDuplicateTag)(ORVA_TAG* src, ORVA_TAG** targets, uint32_t count); /* 134 */
    uint32_t (ORVA_CALL* Tag_AutoSave)(ORVA_TAG* tag, ORVA_STREAM* stream, uint32_t force); /* 135 */
    ORVA_TAG* (ORVA_CALL* Tag_AutoChooseReadTag)(ORVA_TAG* tag, uint32_t order, uint8_t* index); /* 136 */
    ORVA_TAG_FIELD* (ORVA_CALL* Tag_AllocField)(const char* name, uint32_t recordSize, uint32_t dataSize); /* 137 */
    void (ORVA_CALL* Tag_FreeField)(ORVA_TAG_FIELD* field);                /* 138 */
    uint32_t (ORVA_CALL* TagGenre_IndexOfW)(const ORVA_WCHAR* name);       /* 139 */
    uint32_t (ORVA_CALL* TagGenre_IndexOfA)(const char* name);             /* 140 */
    const ORVA_WCHAR* (ORVA_CALL* TagGenre_GetW)(uint32_t index);          /* 141 */
    const char* (ORVA_CALL* TagGenre_GetA)(uint32_t index);                /* 142 */
    uint32_t (ORVA_CALL* TagGenre_Size)(void);                             /* 143 */

    /* File tails of the tag writers. The setters give a file a 64-bit
     * length; the movers shift every byte from position to the end by a
     * signed distance (growing makes room at position, shrinking removes the
     * bytes just before it) and set the new length. 1 on success. */
    uint32_t (ORVA_CALL* File_SetLengthW)(const ORVA_WCHAR* path, uint64_t length); /* 144 */
    uint32_t (ORVA_CALL* File_SetLengthA)(const char* path, uint64_t length); /* 145 */
    uint32_t (ORVA_CALL* File_SetLengthHandle)(void* file, uint64_t length); /* 146 */
    uint32_t (ORVA_CALL* File_MoveTail)(void* file, uint64_t position, int64_t distance); /* 147 */
    uint32_t (ORVA_CALL* Stream_MoveTail)(ORVA_STREAM* stream, uint64_t position, int64_t distance); /* 148 */

    uint32_t (ORVA_CALL* Ins_Action_ParseSong)(ORVA_SONG_PARSE* request); /* 149 */
    uint32_t (ORVA_CALL* Ins_Action_ParseSongEx)(uint32_t describe, ORVA_SONG_PARSE* request); /* 150 */
    uint32_t (ORVA_CALL* Ins_ParseSong)(ORVA_SONG_PARSE* request);        /* 151 */
    uint32_t (ORVA_CALL* Ins_GetDefaultTagReadFlag)(ORVA_INSTANCE* instance, uint32_t* out); /* 152 */
    uint32_t (ORVA_CALL* Ins_SetDefaultTagReadFlag)(ORVA_INSTANCE* instance, uint32_t flags); /* 153 */
    uint32_t (ORVA_CALL* GetVersion)(uint32_t* out);                       /* 154 */
    uint32_t (ORVA_CALL* GetVersionStringW)(ORVA_WCHAR* buffer, uint32_t chars); /* 155 */
    uint32_t (ORVA_CALL* GetVersionStringA)(char* buffer, uint32_t size);  /* 156 */

    uint32_t (ORVA_CALL* Ins_LoadPlugin)(ORVA_INSTANCE* instance, const ORVA_WCHAR* path, ORVA_PLUGIN** out); /* 157 */
    uint32_t (ORVA_CALL* Ins_UnloadPlugin)(ORVA_INSTANCE* instance, ORVA_PLUGIN* plugin); /* 158 */
    uint32_t (ORVA_CALL* Ins_RegisterPluginModule)(ORVA_INSTANCE* instance, ORVA_PLUGIN* plugin, uint32_t* registered); /* 159 */
    uint32_t (ORVA_CALL* Ins_UnregisterPluginModule)(ORVA_INSTANCE* instance, ORVA_PLUGIN* plugin, uint32_t* unregistered); /* 160 */
    uint32_t (ORVA_CALL* Ins_RegisterModule)(ORVA_INSTANCE* instance, ORVA_GETMAINPROC getMain, ORVA_GUID* guidOut, ORVA_MODULE_RECORD** recordOut); /* 161 */
    uint32_t (ORVA_CALL* Ins_UnregisterModule)(ORVA_INSTANCE* instance, const ORVA_GUID* guid); /* 162 */
    uint32_t (ORVA_CALL* Ins_GetModule)(ORVA_INSTANCE* instance, ORVA_PLUGIN* plugin, uint32_t index, ORVA_MODULE_RECORD** out); /* 163 */
    uint32_t (ORVA_CALL* Ins_LookupModule)(ORVA_INSTANCE* instance, const ORVA_GUID* guid, ORVA_MODULE_RECORD** out); /* 164 */
    uint32_t (ORVA_CALL* Ins_CreateObject2)(ORVA_INSTANCE* instance, const ORVA_GUID* guid, ORVA_HANDLE* out); /* 165: the same function as slot 11 */
    uint32_t (ORVA_CALL* Ins_GetModuleCount)(ORVA_INSTANCE* instance, uint32_t* out); /* 166 */
    uint32_t (ORVA_CALL* Ins_GetModuleByIndex)(ORVA_INSTANCE* instance, uint32_t index, ORVA_MODULE_RECORD** out); /* 167 */
    uint32_t (ORVA_CALL* Ins_GetPlusCount)(ORVA_INSTANCE* instance, uint32_t* out); /* 168 */
    uint32_t (ORVA_CALL* Ins_GetPlusByIndex)(ORVA_INSTANCE* instance, uint32_t index, ORVA_PLUGIN** out); /* 169 */

    uint32_t (ORVA_CALL* Plus_GetPlusMain)(ORVA_PLUGIN* plugin, uint32_t index, ORVA_MODULE_MAIN** out); /* 170 */
    uint32_t (ORVA_CALL* Plus_GetPlusGuid)(ORVA_PLUGIN* plugin, uint32_t index, ORVA_GUID* out); /* 171 */
    uint32_t (ORVA_CALL* Plus_GetPlusInfo)(ORVA_PLUGIN* plugin, uint32_t index, ORVA_MODULE_DESCRIPTOR* out); /* 172 */
    uint32_t (ORVA_CALL* Module_GetModuleMain)(ORVA_MODULE_RECORD* record, ORVA_MODULE_MAIN** out); /* 173 */
    uint32_t (ORVA_CALL* Module_GetModuleGuid)(ORVA_MODULE_RECORD* record, ORVA_GUID* out); /* 174 */
    uint32_t (ORVA_CALL* Module_GetModuleInfo)(ORVA_MODULE_RECORD* record, ORVA_MODULE_DESCRIPTOR* out); /* 175 */
    uint32_t (ORVA_CALL* Module_CreateModuleObject)(ORVA_MODULE_RECORD* record, ORVA_HANDLE* out); /* 176 */

    uint32_t (ORVA_CALL* Ins_GetFactory)(ORVA_INSTANCE* instance, uint32_t type, ORVA_FACTORY** out); /* 177 */
    uint32_t (ORVA_CALL* Factory_GetModuleCount)(ORVA_FACTORY* factory, uint32_t* out); /* 178 */
    uint32_t (ORVA_CALL* Factory_GetModuleByIndex)(ORVA_FACTORY* factory, uint32_t index, ORVA_MODULE_RECORD** out); /* 179 */
    uint32_t (ORVA_CALL* Factory_GetModuleByGUID)(ORVA_FACTORY* factory, const ORVA_GUID* guid, ORVA_MODULE_RECORD** out); /* 180 */
    uint32_t (ORVA_CALL* Factory_Active)(ORVA_FACTORY* factory, const ORVA_GUID* guid, uint32_t index, ORVA_MODULE_RECORD** out); /* 181 */
    uint32_t (ORVA_CALL* Factory_ActiveList)(ORVA_FACTORY* factory, const ORVA_GUID* guids, uint32_t count, uint32_t* activated); /* 182 */
    uint32_t (ORVA_CALL* Factory_GetActiveList)(ORVA_FACTORY* factory, ORVA_GUID* guids, uint32_t capacity, uint32_t* written); /* 183 */
    uint32_t (ORVA_CALL* Factory_IsActive)(ORVA_FACTORY* factory, const ORVA_GUID* guid, uint32_t index, uint32_t* out); /* 184 */
    uint32_t (ORVA_CALL* Factory_GetActiveModuleCount)(ORVA_FACTORY* factory, uint32_t* out); /* 185 */
    uint32_t (ORVA_CALL* Factory_GetActiveModuleByIndex)(ORVA_FACTORY* factory, uint32_t index, ORVA_MODULE_RECORD** out); /* 186 */
    uint32_t (ORVA_CALL* Factory_GetActiveModuleByGUID)(ORVA_FACTORY* factory, const ORVA_GUID* guid, ORVA_MODULE_RECORD** out); /* 187 */

    uint32_t (ORVA_CALL* ObjectList_Build)(ORVA_INSTANCE* instance, ORVA_FACTORY* factory, uint32_t activeOnly, ORVA_OBJECTLIST** out); /* 188 */
    uint32_t (ORVA_CALL* ObjectList_Create)(ORVA_INSTANCE* instance, uint32_t moduleType, ORVA_OBJECTLIST** out); /* 189 */
    uint32_t (ORVA_CALL* ObjectList_Lock)(ORVA_OBJECTLIST* list); /* 190 */
    uint32_t (ORVA_CALL* ObjectList_Unlock)(ORVA_OBJECTLIST* list); /* 191 */
    uint32_t (ORVA_CALL* ObjectList_Add)(ORVA_OBJECTLIST* list, ORVA_MODULE_RECORD* record); /* 192 */
    uint32_t (ORVA_CALL* ObjectList_Del)(ORVA_OBJECTLIST* list, const ORVA_GUID* guid); /* 193 */
    uint32_t (ORVA_CALL* ObjectList_Clear)(ORVA_OBJECTLIST* list); /* 194 */
    uint32_t (ORVA_CALL* ObjectList_Lookup)(ORVA_OBJECTLIST* list, const ORVA_GUID* guid, ORVA_HANDLE* out); /* 195 */
    uint32_t (ORVA_CALL* ObjectList_Get)(ORVA_OBJECTLIST* list, uint32_t index, ORVA_HANDLE* out); /* 196 */
    uint32_t (ORVA_CALL* ObjectList_Count)(ORVA_OBJECTLIST* list); /* 197 */

    uint32_t (ORVA_CALL* Sample_ClipAnyI08)(ORVA_SFMT sfmt, int8_t value, void* out); /* 198 */
    uint32_t (ORVA_CALL* Sample_ClipAnyI16)(ORVA_SFMT sfmt, int16_t value, void* out); /* 199 */
    uint32_t (ORVA_CALL* Sample_ClipAnyI32)(ORVA_SFMT sfmt, int32_t value, void* out); /* 200 */
    uint32_t (ORVA_CALL* Sample_ClipAnyF32)(ORVA_SFMT sfmt, float value, void* out); /* 201 */
    uint32_t (ORVA_CALL* Sample_ClipAnyI64)(ORVA_SFMT sfmt, int64_t value, void* out); /* 202 */
    uint32_t (ORVA_CALL* Sample_ClipAnyF64)(ORVA_SFMT sfmt, double value, void* out); /* 203 */

    uintptr_t Unused204;                                                   /* 204 */
    uint32_t Reserved;                 /* 205: the argument of ORVA_Initialize */
    ORVA_LINKLIST* ModuleList;         /* 206: registered module records, in registration order */
    ORVA_LINKLIST* PluginList;         /* 207: loaded plug-in records, in load order */
    ORVA_FACTORY Factories[4];         /* 208..219 */
    uint32_t DefaultTimeUnit;          /* 220 */
    uint32_t DefaultTagReadFlags;      /* 221 */
};

#if defined(_WIN32) && !defined(_WIN64)
#  pragma pack(pop)
#endif

/* ---- library frame ----------------------------------------------------------- */

ORVA_EXPORT(ORVA_INSTANCE*) ORVA_Initialize(uint32_t reserved);
ORVA_EXPORT(uint32_t) ORVA_GetLastError(void);
ORVA_EXPORT(uint32_t) ORVA_SetLastError(uint32_t code);
ORVA_EXPORT(uint32_t) ORVA_GetVersion(uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_GetVersionStringW(ORVA_WCHAR* buffer, uint32_t chars);
ORVA_EXPORT(uint32_t) ORVA_GetVersionStringA(char* buffer, uint32_t size);
ORVA_EXPORT(uint32_t) ORVA_Ins_GetDefaultTimeUnit(ORVA_INSTANCE* instance);
ORVA_EXPORT(uint32_t) ORVA_Ins_SetDefaultTimeUnit(ORVA_INSTANCE* instance, uint32_t unit);
ORVA_EXPORT(uint32_t) ORVA_Ins_GetDefaultTagReadFlag(ORVA_INSTANCE* instance, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Ins_SetDefaultTagReadFlag(ORVA_INSTANCE* instance, uint32_t flags);

/* ---- handles ------------------------------------------------------------------ */

ORVA_EXPORT(uint32_t) ORVA_CloseHandle(ORVA_HANDLE handle);

/* ---- memory ---------------------------------------------------------------------- */

ORVA_EXPORT(void*) ORVA_Malloc(uint32_t size);
ORVA_EXPORT(void*) ORVA_Calloc(uint32_t count, uint32_t size);
ORVA_EXPORT(void*) ORVA_Realloc(void* block, uint32_t size);
ORVA_EXPORT(void)  ORVA_Free(void* block);
ORVA_EXPORT(void*) ORVA_Sample_Alloc(uint32_t format, uint32_t count);
ORVA_EXPORT(void*) ORVA_Sample_Realloc(void* block, uint32_t format, uint32_t count);
ORVA_EXPORT(void)  ORVA_Sample_Free(void* block);
ORVA_EXPORT(uint32_t) ORVA_Memory_SetAlloctor(const ORVA_ALLOCATOR* table);
ORVA_EXPORT(ORVA_ALLOCATOR*) ORVA_Memory_GetAlloctor(void);
ORVA_EXPORT(uint32_t) ORVA_Memory_GetStatus(uint32_t* inUse, uint32_t* peak);

/* ---- array ------------------------------------------------------------------------- */

ORVA_EXPORT(ORVA_ARRAY*) ORVA_Array_Create(ORVA_INSTANCE* owner, uint32_t capacity, uint32_t elementSize, uint32_t withLock);
ORVA_EXPORT(ORVA_ARRAY*) ORVA_Array_Duplicate(ORVA_ARRAY* array);
ORVA_EXPORT(ORVA_ARRAY*) ORVA_Array_Resize(ORVA_ARRAY* array, uint32_t capacity);
ORVA_EXPORT(uint32_t) ORVA_Array_GetSize(ORVA_ARRAY* array);
ORVA_EXPORT(uint32_t) ORVA_Array_GetCount(ORVA_ARRAY* array);
ORVA_EXPORT(uint32_t) ORVA_Array_Get(ORVA_ARRAY* array, uint32_t index, void* out);
ORVA_EXPORT(uint32_t) ORVA_Array_Set(ORVA_ARRAY* array, uint32_t index, const void* data);
ORVA_EXPORT(int32_t)  ORVA_Array_Insert(ORVA_ARRAY* array, int32_t index, const void* data);
ORVA_EXPORT(int32_t)  ORVA_Array_PushTop(ORVA_ARRAY* array, const void* data);
ORVA_EXPORT(int32_t)  ORVA_Array_PushBottom(ORVA_ARRAY* array, const void* data);
ORVA_EXPORT(uint32_t) ORVA_Array_PopTop(ORVA_ARRAY* array, void* out);
ORVA_EXPORT(uint32_t) ORVA_Array_PopBottom(ORVA_ARRAY* array, void* out);
ORVA_EXPORT(uint32_t) ORVA_Array_Remove(ORVA_ARRAY* array, uint32_t index, void* out);
ORVA_EXPORT(uint32_t) ORVA_Array_RemoveRange(ORVA_ARRAY* array, uint32_t index, uint32_t count);
ORVA_EXPORT(uint32_t) ORVA_Array_Clear(ORVA_ARRAY* array);
ORVA_EXPORT(uint32_t) ORVA_Array_Sort(ORVA_ARRAY* array, ORVA_COMPAREPROC compare);
ORVA_EXPORT(uint32_t) ORVA_Array_GetElemSize(ORVA_ARRAY* array);
ORVA_EXPORT(uint32_t) ORVA_Array_Lock(ORVA_ARRAY* array);
ORVA_EXPORT(uint32_t) ORVA_Array_Unlock(ORVA_ARRAY* array);

/* ---- link list ------------------------------------------------------------------------ */

ORVA_EXPORT(ORVA_LINKLIST*) ORVA_LinkList_Create(ORVA_INSTANCE* owner, uint32_t withLock);
ORVA_EXPORT(uint32_t) ORVA_LinkList_Clear(ORVA_LINKLIST* list);
ORVA_EXPORT(ORVA_LISTNODE*) ORVA_LinkList_GetTop(ORVA_LINKLIST* list);
ORVA_EXPORT(ORVA_LISTNODE*) ORVA_LinkList_GetBottom(ORVA_LINKLIST* list);
ORVA_EXPORT(uint32_t) ORVA_LinkList_GetCount(ORVA_LINKLIST* list);
ORVA_EXPORT(uintptr_t) ORVA_LinkList_Get(ORVA_LINKLIST* list, uint32_t index);
ORVA_EXPORT(ORVA_LISTNODE*) ORVA_LinkList_PushBottom(ORVA_LINKLIST* list, uintptr_t item);
ORVA_EXPORT(ORVA_LISTNODE*) ORVA_LinkList_PushTop(ORVA_LINKLIST* list, uintptr_t item);
ORVA_EXPORT(ORVA_LISTNODE*) ORVA_LinkList_Insert(ORVA_LINKLIST* list, ORVA_LISTNODE* before, uintptr_t item);
ORVA_EXPORT(uint32_t) ORVA_LinkList_Erase(ORVA_LINKLIST* list, ORVA_LISTNODE* node);
ORVA_EXPORT(uintptr_t) ORVA_LinkList_GetItemData(ORVA_LINKLIST* list, ORVA_LISTNODE* node);
ORVA_EXPORT(uint32_t) ORVA_LinkList_SetItemData(ORVA_LINKLIST* list, ORVA_LISTNODE* node, uintptr_t item);
ORVA_EXPORT(ORVA_LISTNODE*) ORVA_LinkList_Next(ORVA_LINKLIST* list, ORVA_LISTNODE* node);
ORVA_EXPORT(ORVA_LISTNODE*) ORVA_LinkList_Prev(ORVA_LINKLIST* list, ORVA_LISTNODE* node);
ORVA_EXPORT(uint32_t) ORVA_LinkList_Lock(ORVA_LINKLIST* list);
ORVA_EXPORT(uint32_t) ORVA_LinkList_Unlock(ORVA_LINKLIST* list);

/* ---- sample formats and channel layouts ---------------------------------------------- */

ORVA_EXPORT(uint32_t) ORVA_Sample_IsValidSFmt(ORVA_SFMT sfmt);
ORVA_EXPORT(uint32_t) ORVA_Sample_GetZero(ORVA_SFMT sfmt, const void** zero);
ORVA_EXPORT(uint32_t) ORVA_Sample_Zero(ORVA_SFMT sfmt, void* buffer, int32_t count);
/* Store a value already in the destination's scale, clipped to its range. */
ORVA_EXPORT(uint32_t) ORVA_Sample_ClipAnyI08(ORVA_SFMT sfmt, int8_t value, void* out);
ORVA_EXPORT(uint32_t) ORVA_Sample_ClipAnyI16(ORVA_SFMT sfmt, int16_t value, void* out);
ORVA_EXPORT(uint32_t) ORVA_Sample_ClipAnyI32(ORVA_SFMT sfmt, int32_t value, void* out);
ORVA_EXPORT(uint32_t) ORVA_Sample_ClipAnyF32(ORVA_SFMT sfmt, float value, void* out);
ORVA_EXPORT(uint32_t) ORVA_Sample_ClipAnyI64(ORVA_SFMT sfmt, int64_t value, void* out);
ORVA_EXPORT(uint32_t) ORVA_Sample_ClipAnyF64(ORVA_SFMT sfmt, double value, void* out);
ORVA_EXPORT(uint32_t) ORVA_GuessChannelMode(uint16_t channels, uint32_t* mode);

/* ---- sample conversion ----------------------------------------------------------------- */

/* The converter for a pair of formats, or 0 when there is none. */
ORVA_EXPORT(ORVA_CVTPROC) ORVA_Cvt_ASCSelectProc(ORVA_SFMT src, ORVA_SFMT dst);
/* Converts count samples with proc, or with the selected converter when proc is 0. */
ORVA_EXPORT(uint32_t) ORVA_Cvt_ASCAnyToAny2(ORVA_SFMT srcFmt, const void* src, ORVA_SFMT dstFmt, void* dst,
                                            uint32_t count, ORVA_CVTPROC proc);

/* ---- time values ------------------------------------------------------------------------ */

/* 0.0: the result of every conversion from or to an invalid unit. */
ORVA_EXPORT_DATA(const double) ORVA_TIMEDATANULL;
/* The null time value {unit 0, value -1.0}. */
ORVA_EXPORT_DATA(const ORVA_TIME* const) ORVA_TIMENULL;

ORVA_EXPORT(uint32_t) ORVA_Time_Cvt(const ORVA_CINFO* cinfo, const ORVA_TIME* src, uint32_t unit, ORVA_TIME* dst);
ORVA_EXPORT(uint32_t) ORVA_Time_Cvt2(const ORVA_CINFO* cinfo, uint32_t from, double value, uint32_t to, double* out);
ORVA_EXPORT(int32_t)  ORVA_Time_Compare(const ORVA_CINFO* cinfo, const ORVA_TIME* a, const ORVA_TIME* b);
ORVA_EXPORT(uint32_t) ORVA_Time_Range(const ORVA_CINFO* cinfo, const ORVA_TIME* limit, ORVA_TIME* t);
ORVA_EXPORT(uint32_t) ORVA_Time_RangeAndCvt(const ORVA_CINFO* cinfo, const ORVA_TIME* limit, ORVA_TIME* t);
ORVA_EXPORT(uint32_t) ORVA_Time_Add(const ORVA_CINFO* cinfo, ORVA_TIME* out, const ORVA_TIME* a, const ORVA_TIME* b);
ORVA_EXPORT(uint32_t) ORVA_Time_Sub(const ORVA_CINFO* cinfo, ORVA_TIME* out, const ORVA_TIME* a, const ORVA_TIME* b);
ORVA_EXPORT(uint32_t) ORVA_Time_AddFrameNums(const ORVA_CINFO* cinfo, ORVA_TIME* t, uint32_t frames);
ORVA_EXPORT(uint32_t) ORVA_Time_Mul(const ORVA_CINFO* cinfo, ORVA_TIME* out, const ORVA_TIME* a, const ORVA_TIME* b);
ORVA_EXPORT(uint32_t) ORVA_Time_Div(const ORVA_CINFO* cinfo, ORVA_TIME* out, const ORVA_TIME* a, const ORVA_TIME* b);

/* ---- module registry, factories, module objects --------------------------------- */

ORVA_EXPORT(uint32_t) ORVA_Ins_RegisterModule(ORVA_INSTANCE* instance, ORVA_GETMAINPROC getMain, ORVA_GUID* guidOut, ORVA_MODULE_RECORD** recordOut);
ORVA_EXPORT(uint32_t) ORVA_Ins_UnregisterModule(ORVA_INSTANCE* instance, const ORVA_GUID* guid);
ORVA_EXPORT(uint32_t) ORVA_Ins_LookupModule(ORVA_INSTANCE* instance, const ORVA_GUID* guid, ORVA_MODULE_RECORD** out);
ORVA_EXPORT(uint32_t) ORVA_Ins_GetModule(ORVA_INSTANCE* instance, ORVA_PLUGIN* plugin, uint32_t index, ORVA_MODULE_RECORD** out);
ORVA_EXPORT(uint32_t) ORVA_Ins_GetModuleCount(ORVA_INSTANCE* instance, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Ins_GetModuleByIndex(ORVA_INSTANCE* instance, uint32_t index, ORVA_MODULE_RECORD** out);
ORVA_EXPORT(uint32_t) ORVA_Ins_CreateObject(ORVA_INSTANCE* instance, const ORVA_GUID* guid, ORVA_HANDLE* out);
ORVA_EXPORT(uint32_t) ORVA_Ins_GetFactory(ORVA_INSTANCE* instance, uint32_t type, ORVA_FACTORY** out);

ORVA_EXPORT(uint32_t) ORVA_Module_GetModuleMain(ORVA_MODULE_RECORD* record, ORVA_MODULE_MAIN** out);
ORVA_EXPORT(uint32_t) ORVA_Module_GetModuleGuid(ORVA_MODULE_RECORD* record, ORVA_GUID* out);
ORVA_EXPORT(uint32_t) ORVA_Module_GetModuleInfo(ORVA_MODULE_RECORD* record, ORVA_MODULE_DESCRIPTOR* out);
ORVA_EXPORT(uint32_t) ORVA_Module_CreateModuleObject(ORVA_MODULE_RECORD* record, ORVA_HANDLE* out);

ORVA_EXPORT(uint32_t) ORVA_Factory_GetModuleCount(ORVA_FACTORY* factory, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Factory_GetModuleByIndex(ORVA_FACTORY* factory, uint32_t index, ORVA_MODULE_RECORD** out);
ORVA_EXPORT(uint32_t) ORVA_Factory_GetModuleByGUID(ORVA_FACTORY* factory, const ORVA_GUID* guid, ORVA_MODULE_RECORD** out);
ORVA_EXPORT(uint32_t) ORVA_Factory_Active(ORVA_FACTORY* factory, const ORVA_GUID* guid, uint32_t index, ORVA_MODULE_RECORD** out);
ORVA_EXPORT(uint32_t) ORVA_Factory_ActiveList(ORVA_FACTORY* factory, const ORVA_GUID* guids, uint32_t count, uint32_t* activated);
ORVA_EXPORT(uint32_t) ORVA_Factory_GetActiveList(ORVA_FACTORY* factory, ORVA_GUID* guids, uint32_t capacity, uint32_t* written);
ORVA_EXPORT(uint32_t) ORVA_Factory_IsActive(ORVA_FACTORY* factory, const ORVA_GUID* guid, uint32_t index, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Factory_GetActiveModuleCount(ORVA_FACTORY* factory, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Factory_GetActiveModuleByIndex(ORVA_FACTORY* factory, uint32_t index, ORVA_MODULE_RECORD** out);
ORVA_EXPORT(uint32_t) ORVA_Factory_GetActiveModuleByGUID(ORVA_FACTORY* factory, const ORVA_GUID* guid, ORVA_MODULE_RECORD** out);

/* Accessors over a module object's header (ORVA_Object_) and over a module
 * main (ORVA_PlusObject_). Name, describe and copyright are cut to
 * bytes / 2 wide characters, the terminator written only where it fits. */
ORVA_EXPORT(uint32_t) ORVA_Object_GetModuleInfo(ORVA_HANDLE object, ORVA_MODULE_DESCRIPTOR* out);
ORVA_EXPORT(uint32_t) ORVA_Object_GetModuleGUID(ORVA_HANDLE object, ORVA_GUID* out);
ORVA_EXPORT(uint32_t) ORVA_Object_GetModuleName(ORVA_HANDLE object, ORVA_WCHAR* buffer, uint32_t bytes);
ORVA_EXPORT(uint32_t) ORVA_Object_GetModuleDescribe(ORVA_HANDLE object, ORVA_WCHAR* buffer, uint32_t bytes);
ORVA_EXPORT(uint32_t) ORVA_Object_GetModuleCopyright(ORVA_HANDLE object, ORVA_WCHAR* buffer, uint32_t bytes);
ORVA_EXPORT(uint32_t) ORVA_Object_GetModuleType(ORVA_HANDLE object, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Object_GetModuleVersion(ORVA_HANDLE object, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Object_GetModuleUserData(ORVA_HANDLE object, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Object_HasWindow(ORVA_HANDLE object, uint32_t windowId, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Object_ShowWindow(ORVA_HANDLE object, uintptr_t a, uintptr_t b, uintptr_t c);

ORVA_EXPORT(uint32_t) ORVA_PlusObject_GetModuleInfo(ORVA_MODULE_MAIN* main, ORVA_MODULE_DESCRIPTOR* out);
ORVA_EXPORT(uint32_t) ORVA_PlusObject_GetModuleGUID(ORVA_MODULE_MAIN* main, ORVA_GUID* out);
ORVA_EXPORT(uint32_t) ORVA_PlusObject_GetModuleName(ORVA_MODULE_MAIN* main, ORVA_WCHAR* buffer, uint32_t bytes);
ORVA_EXPORT(uint32_t) ORVA_PlusObject_GetModuleDescribe(ORVA_MODULE_MAIN* main, ORVA_WCHAR* buffer, uint32_t bytes);
ORVA_EXPORT(uint32_t) ORVA_PlusObject_GetModuleCopyright(ORVA_MODULE_MAIN* main, ORVA_WCHAR* buffer, uint32_t bytes);
ORVA_EXPORT(uint32_t) ORVA_PlusObject_GetModuleType(ORVA_MODULE_MAIN* main, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_PlusObject_GetModuleVersion(ORVA_MODULE_MAIN* main, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_PlusObject_GetModuleUserData(ORVA_MODULE_MAIN* main, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_PlusObject_HasWindow(ORVA_MODULE_MAIN* main, uint32_t windowId, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_PlusObject_ShowWindow(ORVA_MODULE_MAIN* main, uintptr_t a, uintptr_t b, uintptr_t c);

/* ---- object lists ------------------------------------------------------------------ */

ORVA_EXPORT(uint32_t) ORVA_ObjectList_Create(ORVA_INSTANCE* instance, uint32_t moduleType, ORVA_OBJECTLIST** out);
ORVA_EXPORT(uint32_t) ORVA_ObjectList_Build(ORVA_INSTANCE* instance, ORVA_FACTORY* factory, uint32_t activeOnly, ORVA_OBJECTLIST** out);
ORVA_EXPORT(uint32_t) ORVA_ObjectList_Lock(ORVA_OBJECTLIST* list);
ORVA_EXPORT(uint32_t) ORVA_ObjectList_Unlock(ORVA_OBJECTLIST* list);
ORVA_EXPORT(uint32_t) ORVA_ObjectList_Add(ORVA_OBJECTLIST* list, ORVA_MODULE_RECORD* record);
ORVA_EXPORT(uint32_t) ORVA_ObjectList_Del(ORVA_OBJECTLIST* list, const ORVA_GUID* guid);
ORVA_EXPORT(uint32_t) ORVA_ObjectList_AddObject(ORVA_OBJECTLIST* list, ORVA_HANDLE object);
ORVA_EXPORT(uint32_t) ORVA_ObjectList_DeleteObject(ORVA_OBJECTLIST* list, ORVA_HANDLE object);
ORVA_EXPORT(uint32_t) ORVA_ObjectList_RemoveObject(ORVA_OBJECTLIST* list, ORVA_HANDLE object);
ORVA_EXPORT(uint32_t) ORVA_ObjectList_Clear(ORVA_OBJECTLIST* list);
ORVA_EXPORT(uint32_t) ORVA_ObjectList_Lookup(ORVA_OBJECTLIST* list, const ORVA_GUID* guid, ORVA_HANDLE* out);
ORVA_EXPORT(uint32_t) ORVA_ObjectList_Get(ORVA_OBJECTLIST* list, uint32_t index, ORVA_HANDLE* out);
ORVA_EXPORT(uint32_t) ORVA_ObjectList_Count(ORVA_OBJECTLIST* list);

/* ---- plug-in loading ----------------------------------------------------------------- */

ORVA_EXPORT(uint32_t) ORVA_Ins_LoadPlugin(ORVA_INSTANCE* instance, const ORVA_WCHAR* path, ORVA_PLUGIN** out);
ORVA_EXPORT(uint32_t) ORVA_Ins_UnloadPlugin(ORVA_INSTANCE* instance, ORVA_PLUGIN* plugin);
ORVA_EXPORT(uint32_t) ORVA_Ins_RegisterPluginModule(ORVA_INSTANCE* instance, ORVA_PLUGIN* plugin, uint32_t* registered);
ORVA_EXPORT(uint32_t) ORVA_Ins_UnregisterPluginModule(ORVA_INSTANCE* instance, ORVA_PLUGIN* plugin, uint32_t* unregistered);
ORVA_EXPORT(uint32_t) ORVA_Ins_LoadPluginFromDir(ORVA_INSTANCE* instance, const ORVA_WCHAR* directory, uint32_t* files);
ORVA_EXPORT(uint32_t) ORVA_Ins_GetPlusCount(ORVA_INSTANCE* instance, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Ins_GetPlusByIndex(ORVA_INSTANCE* instance, uint32_t index, ORVA_PLUGIN** out);
ORVA_EXPORT(uint32_t) ORVA_Plus_GetPlusMain(ORVA_PLUGIN* plugin, uint32_t index, ORVA_MODULE_MAIN** out);
ORVA_EXPORT(uint32_t) ORVA_Plus_GetPlusGuid(ORVA_PLUGIN* plugin, uint32_t index, ORVA_GUID* out);
ORVA_EXPORT(uint32_t) ORVA_Plus_GetPlusInfo(ORVA_PLUGIN* plugin, uint32_t index, ORVA_MODULE_DESCRIPTOR* out);

/* Walks a directory: every file of a folder before its subfolders, the
 * subfolders last-found first; paths reach the callback in lower case. */
ORVA_EXPORT(uint32_t) ORVA_LoopFile(ORVA_INSTANCE* instance, const ORVA_WCHAR* directory, uint32_t recurse, void* user, ORVA_LOOPFILEPROC callback, uint32_t* count);

/* ---- platform device selection ------------------------------------------------------ */

/* Creates an object of the platform device module, picks its device 0 for
 * the direction and proposes a mixing format the device takes. */
ORVA_EXPORT(uint32_t) ORVA_Ins_SelectPlatformDevice(ORVA_INSTANCE* instance, uint32_t direction, ORVA_HANDLE* out,
                                                    ORVA_DEVICE_SETTING* setting);

/* ---- decoder, encoder, device and DSP objects ---------------------------------------- */

ORVA_EXPORT(uint32_t) ORVA_Decoder_GetFileDescribeNums(ORVA_HANDLE decoder, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Decoder_GetFileDescribe(ORVA_HANDLE decoder, uint32_t index, ORVA_FILE_DESCRIPTION* out);
ORVA_EXPORT(uint32_t) ORVA_Decoder_GetFlags(ORVA_HANDLE decoder, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Decoder_IsSupport(ORVA_HANDLE decoder, const ORVA_FILEPARAM* file, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Decoder_Seek(ORVA_HANDLE decoder, const ORVA_TIME* time);
ORVA_EXPORT(uint32_t) ORVA_Decoder_DecodeInfo(ORVA_HANDLE decoder, const ORVA_FILEPARAM* file, uint32_t what, ORVA_ARRAY* sounds);
ORVA_EXPORT(uint32_t) ORVA_Decoder_Startup(ORVA_HANDLE decoder, const ORVA_FILEPARAM* file, ORVA_HANDLE sound);
/* *out = the operation's count; 0 when that count is ORVA_FRAMES_FAILED. */
ORVA_EXPORT(uint32_t) ORVA_Decoder_Decode(ORVA_HANDLE decoder, void* buffer, uint32_t frames, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Decoder_Terminate(ORVA_HANDLE decoder, uint32_t immediate);
ORVA_EXPORT(uint32_t) ORVA_Decoder_IsEof(ORVA_HANDLE decoder, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Decoder_GetCurPos(ORVA_HANDLE decoder, ORVA_POSITION* out);
ORVA_EXPORT(uint32_t) ORVA_Decoder_IsOpen(ORVA_HANDLE decoder, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Decoder_GetChannelInfo(ORVA_HANDLE decoder, ORVA_CINFO* out);
ORVA_EXPORT(uint32_t) ORVA_Decoder_GetParam(ORVA_HANDLE decoder, uintptr_t a, uintptr_t b);
ORVA_EXPORT(uint32_t) ORVA_Decoder_SetParam(ORVA_HANDLE decoder, uintptr_t a, uintptr_t b);

ORVA_EXPORT(uint32_t) ORVA_Encoder_GetFileDescribeNums(ORVA_HANDLE encoder, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Encoder_GetFileDescribe(ORVA_HANDLE encoder, uint32_t index, ORVA_FILE_DESCRIPTION* out);
ORVA_EXPORT(uint32_t) ORVA_Encoder_CreateTag(ORVA_HANDLE encoder, ORVA_HANDLE* out);
ORVA_EXPORT(uint32_t) ORVA_Encoder_Startup(ORVA_HANDLE encoder, const ORVA_FILEPARAM* target, uintptr_t value);
/* *out = the operation's count, ORVA_FRAMES_FAILED included; always 1 past the checks. */
ORVA_EXPORT(uint32_t) ORVA_Encoder_Encode(ORVA_HANDLE encoder, const void* buffer, uint32_t frames, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Encoder_Terminate(ORVA_HANDLE encoder);
ORVA_EXPORT(uint32_t) ORVA_Encoder_SetParam(ORVA_HANDLE encoder, uintptr_t a, uintptr_t b);
ORVA_EXPORT(uint32_t) ORVA_Encoder_GetParam(ORVA_HANDLE encoder, uintptr_t a, uintptr_t b);
ORVA_EXPORT(uint32_t) ORVA_Encoder_GetChannelInfo(ORVA_HANDLE encoder, ORVA_CINFO* out);
ORVA_EXPORT(uint32_t) ORVA_Encoder_GetCurPos(ORVA_HANDLE encoder, ORVA_POSITION* out);
ORVA_EXPORT(uint32_t) ORVA_Encoder_IsOpen(ORVA_HANDLE encoder, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Encoder_IsEof(ORVA_HANDLE encoder, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Encoder_GetFlags(ORVA_HANDLE encoder, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Encoder_Seek(ORVA_HANDLE encoder, uintptr_t value);

ORVA_EXPORT(uint32_t) ORVA_Device_GetDeviceNums(ORVA_HANDLE device, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Device_GetDevice(ORVA_HANDLE device, uint32_t index, ORVA_DEVICE_DESCRIPTION* out);
ORVA_EXPORT(uint32_t) ORVA_Device_IsOpen(ORVA_HANDLE device, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Device_Startup(ORVA_HANDLE device, const ORVA_DEVICE_SETTING* setting);
ORVA_EXPORT(uint32_t) ORVA_Device_Terminate(ORVA_HANDLE device, uint32_t immediate);
ORVA_EXPORT(uint32_t) ORVA_Device_GetChannelInfo(ORVA_HANDLE device, ORVA_CINFO* out);
ORVA_EXPORT(uint32_t) ORVA_Device_GetCurTime(ORVA_HANDLE device, ORVA_TIME* out);
/* *out = the operation's count; 0 when that count is ORVA_FRAMES_FAILED. */
ORVA_EXPORT(uint32_t) ORVA_Device_Process(ORVA_HANDLE device, void* buffer, uint32_t frames, uint32_t* out);
/* 1 when the device takes the channel info as it is. No last error. */
ORVA_EXPORT(uint32_t) ORVA_Device_IsCInfoSupport(const ORVA_DEVICE_DESCRIPTION* device, const ORVA_CINFO* cinfo);
/* Rewrites the channel info into the nearest one the device takes; 0 when
 * the device takes none. No last error. */
ORVA_EXPORT(uint32_t) ORVA_Device_ChooseNearCInfo(const ORVA_DEVICE_DESCRIPTION* device, ORVA_CINFO* cinfo);

/* An inactive DSP is skipped by Process, which then succeeds. */
ORVA_EXPORT(uint32_t) ORVA_DSP_Process(ORVA_HANDLE dsp, ORVA_FRAMEBUFFER* frames, void* record);
ORVA_EXPORT(uint32_t) ORVA_DSP_SetParam(ORVA_HANDLE dsp, uintptr_t a, uintptr_t b);
ORVA_EXPORT(uint32_t) ORVA_DSP_GetParam(ORVA_HANDLE dsp, uintptr_t a, uintptr_t b);
ORVA_EXPORT(uint32_t) ORVA_DSP_Reset(ORVA_HANDLE dsp);
ORVA_EXPORT(uint32_t) ORVA_DSP_Active(ORVA_HANDLE dsp, uint32_t on);
ORVA_EXPORT(uint32_t) ORVA_DSP_IsActive(ORVA_HANDLE dsp, uint32_t* out);
/* Values that are not greater than 0.0 (NaN too) store 0.0. */
ORVA_EXPORT(uint32_t) ORVA_DSP_SetCoeff(ORVA_HANDLE dsp, float coefficient);
ORVA_EXPORT(uint32_t) ORVA_DSP_GetCoeff(ORVA_HANDLE dsp, float* out);

/* ---- byte buffers ------------------------------------------------------------------------ */

ORVA_EXPORT(uint32_t) ORVA_Buffer_Create(ORVA_INSTANCE* instance, uint16_t type, uint32_t size, ORVA_BUFFER** out);
ORVA_EXPORT(uint32_t) ORVA_Buffer_Copy(ORVA_BUFFER* buffer, ORVA_BUFFER** out);
ORVA_EXPORT(uint32_t) ORVA_Buffer_GetPointer(ORVA_BUFFER* buffer, void** out);
ORVA_EXPORT(uint32_t) ORVA_Buffer_GetType(ORVA_BUFFER* buffer, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Buffer_GetWritePos(ORVA_BUFFER* buffer, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Buffer_GetReadPos(ORVA_BUFFER* buffer, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Buffer_GetSize(ORVA_BUFFER* buffer, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Buffer_GetRealSize(ORVA_BUFFER* buffer, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Buffer_GetFreeSize(ORVA_BUFFER* buffer, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Buffer_GetUsedSize(ORVA_BUFFER* buffer, uint32_t* out);
/* Positions beyond the capacity (type 4: the size) are refused. */
ORVA_EXPORT(uint32_t) ORVA_Buffer_SetWritePos(ORVA_BUFFER* buffer, uint32_t position);
ORVA_EXPORT(uint32_t) ORVA_Buffer_SetReadPos(ORVA_BUFFER* buffer, uint32_t position);
ORVA_EXPORT(uint32_t) ORVA_Buffer_Reset(ORVA_BUFFER* buffer);
ORVA_EXPORT(uint32_t) ORVA_Buffer_Resize(ORVA_BUFFER* buffer, uint32_t size);
/* *bytes: in, the bytes wanted (offered); out, the bytes done. */
ORVA_EXPORT(uint32_t) ORVA_Buffer_Read(ORVA_BUFFER* buffer, void* out, uint32_t* bytes);
ORVA_EXPORT(uint32_t) ORVA_Buffer_Write(ORVA_BUFFER* buffer, const void* data, uint32_t* bytes);
ORVA_EXPORT(uint32_t) ORVA_Buffer_IsFull(ORVA_BUFFER* buffer, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Buffer_IsEmpty(ORVA_BUFFER* buffer, uint32_t* out);

/* ---- frame buffers ------------------------------------------------------------------------ */

ORVA_EXPORT(uint32_t) ORVA_FrameBuffer_Create(ORVA_INSTANCE* instance, uint32_t capacity, ORVA_FRAMEBUFFER** out);
ORVA_EXPORT(uint32_t) ORVA_FrameBuffer_Write(ORVA_FRAMEBUFFER* fb, uint32_t frameBytes, const void* frames, uint32_t count, uint32_t* written);
ORVA_EXPORT(uint32_t) ORVA_FrameBuffer_Read(ORVA_FRAMEBUFFER* fb, uint32_t frameBytes, void* out, uint32_t count, uint32_t* read);
ORVA_EXPORT(uint32_t) ORVA_FrameBuffer_Prepare(ORVA_FRAMEBUFFER* fb, uint32_t frameBytes, uint32_t count, void** at);
ORVA_EXPORT(uint32_t) ORVA_FrameBuffer_Unprepare(ORVA_FRAMEBUFFER* fb, uint32_t frameBytes, uint32_t count);
ORVA_EXPORT(uint32_t) ORVA_FrameBuffer_Resize(ORVA_FRAMEBUFFER* fb, uint32_t bytes, uint32_t clear);
ORVA_EXPORT(uint32_t) ORVA_FrameBuffer_Reset(ORVA_FRAMEBUFFER* fb);
ORVA_EXPORT(uint32_t) ORVA_FrameBuffer_Get(ORVA_FRAMEBUFFER* fb, void** out);
ORVA_EXPORT(uint32_t) ORVA_FrameBuffer_GetValidFrames(ORVA_FRAMEBUFFER* fb, uint32_t* out);

/* ---- streams ------------------------------------------------------------------------------ */

ORVA_EXPORT(uint32_t) ORVA_Stream_Create(ORVA_INSTANCE* instance, uint16_t type, ORVA_STREAM** out);
ORVA_EXPORT(uint32_t) ORVA_Stream_Open(ORVA_STREAM* stream, const void* pathOrSize, const ORVA_WCHAR* mode);
ORVA_EXPORT(uint32_t) ORVA_Stream_Close(ORVA_STREAM* stream);
ORVA_EXPORT(uint32_t) ORVA_Stream_Tell(ORVA_STREAM* stream, uint32_t* high, uint32_t* low);
ORVA_EXPORT(uint32_t) ORVA_Stream_Length(ORVA_STREAM* stream, uint32_t* high, uint32_t* low);
ORVA_EXPORT(uint32_t) ORVA_Stream_Write(ORVA_STREAM* stream, const void* data, uint32_t bytes, uint32_t* written);
ORVA_EXPORT(uint32_t) ORVA_Stream_Read(ORVA_STREAM* stream, void* data, uint32_t bytes, uint32_t* read);
/* high may be null: low is then a signed 32-bit offset. */
ORVA_EXPORT(uint32_t) ORVA_Stream_Seek(ORVA_STREAM* stream, int32_t low, int32_t* high, uint32_t origin);
ORVA_EXPORT(uint32_t) ORVA_Stream_ToHandle(ORVA_STREAM* stream, void** out);
ORVA_EXPORT(uint32_t) ORVA_Stream_Path(ORVA_STREAM* stream, ORVA_WCHAR* buffer, uint32_t chars);
ORVA_EXPORT(uint32_t) ORVA_Stream_Truncate(ORVA_STREAM* stream, int32_t low, int32_t* high);
ORVA_EXPORT(uint32_t) ORVA_Stream_Truncate64(ORVA_STREAM* stream, uint64_t length);
ORVA_EXPORT(uint32_t) ORVA_Stream_Tell64(ORVA_STREAM* stream, uint64_t* out);
ORVA_EXPORT(uint32_t) ORVA_Stream_Length64(ORVA_STREAM* stream, uint64_t* out);
ORVA_EXPORT(uint32_t) ORVA_Stream_Seek64(ORVA_STREAM* stream, int64_t offset, uint32_t origin);
ORVA_EXPORT(uint32_t) ORVA_ParseFileParam(ORVA_INSTANCE* instance, const ORVA_FILEPARAM* param, uint32_t access,
                                          uint32_t* created, ORVA_STREAM** out);

/* ---- sound descriptions ---------------------------------------------------------------- */

ORVA_EXPORT(uint32_t) ORVA_Sound_Create(ORVA_INSTANCE* instance, uint16_t extension, ORVA_SOUND** out);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetExtend(ORVA_SOUND* sound, uint16_t* size, void** data);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetSize(ORVA_SOUND* sound, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetInstance(ORVA_SOUND* sound, ORVA_INSTANCE** out);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetChannelInfo(ORVA_SOUND* sound, ORVA_CINFO* out);
ORVA_EXPORT(uint32_t) ORVA_Sound_SetChannelInfo(ORVA_SOUND* sound, const ORVA_CINFO* cinfo);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetBitRate(ORVA_SOUND* sound, float* out);
ORVA_EXPORT(uint32_t) ORVA_Sound_SetBitRate(ORVA_SOUND* sound, float value);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetAverBitRate(ORVA_SOUND* sound, float* out);
ORVA_EXPORT(uint32_t) ORVA_Sound_SetAverBitRate(ORVA_SOUND* sound, float value);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetQuality(ORVA_SOUND* sound, float* out);
ORVA_EXPORT(uint32_t) ORVA_Sound_SetQuality(ORVA_SOUND* sound, float value);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetDuration(ORVA_SOUND* sound, ORVA_TIME* out);
ORVA_EXPORT(uint32_t) ORVA_Sound_SetDuration(ORVA_SOUND* sound, const ORVA_TIME* duration);
/* two time values: start, then end */
ORVA_EXPORT(uint32_t) ORVA_Sound_GetRange(ORVA_SOUND* sound, ORVA_TIME* out);
ORVA_EXPORT(uint32_t) ORVA_Sound_SetRange(ORVA_SOUND* sound, const ORVA_TIME* range);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetCoderGUID(ORVA_SOUND* sound, ORVA_GUID* out);
ORVA_EXPORT(uint32_t) ORVA_Sound_SetCoderGUID(ORVA_SOUND* sound, const ORVA_GUID* guid);
/* Text getters copy min(chars, capacity) characters, the last one replaced
 * by a terminator; setters store min(capacity, chars) positions, the last
 * one a terminator, and stop early at the text's own terminator. */
ORVA_EXPORT(uint32_t) ORVA_Sound_GetFileType(ORVA_SOUND* sound, ORVA_WCHAR* buffer, uint32_t chars);
ORVA_EXPORT(uint32_t) ORVA_Sound_SetFileType(ORVA_SOUND* sound, const ORVA_WCHAR* text, uint32_t chars);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetEncoding(ORVA_SOUND* sound, ORVA_WCHAR* buffer, uint32_t chars);
ORVA_EXPORT(uint32_t) ORVA_Sound_SetEncoding(ORVA_SOUND* sound, const ORVA_WCHAR* text, uint32_t chars);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetPath(ORVA_SOUND* sound, ORVA_WCHAR* buffer, uint32_t chars);
ORVA_EXPORT(uint32_t) ORVA_Sound_SetPath(ORVA_SOUND* sound, const ORVA_WCHAR* text, uint32_t chars);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetTitle(ORVA_SOUND* sound, ORVA_WCHAR* buffer, uint32_t chars);
ORVA_EXPORT(uint32_t) ORVA_Sound_SetTitle(ORVA_SOUND* sound, const ORVA_WCHAR* text, uint32_t chars);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetArtist(ORVA_SOUND* sound, ORVA_WCHAR* buffer, uint32_t chars);
ORVA_EXPORT(uint32_t) ORVA_Sound_SetArtist(ORVA_SOUND* sound, const ORVA_WCHAR* text, uint32_t chars);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetAlbum(ORVA_SOUND* sound, ORVA_WCHAR* buffer, uint32_t chars);
ORVA_EXPORT(uint32_t) ORVA_Sound_SetAlbum(ORVA_SOUND* sound, const ORVA_WCHAR* text, uint32_t chars);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetComment(ORVA_SOUND* sound, ORVA_WCHAR* buffer, uint32_t chars);
ORVA_EXPORT(uint32_t) ORVA_Sound_SetComment(ORVA_SOUND* sound, const ORVA_WCHAR* text, uint32_t chars);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetGenre(ORVA_SOUND* sound, ORVA_WCHAR* buffer, uint32_t chars);
ORVA_EXPORT(uint32_t) ORVA_Sound_SetGenre(ORVA_SOUND* sound, const ORVA_WCHAR* text, uint32_t chars);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetTagIndex(ORVA_SOUND* sound, uint8_t* out);
ORVA_EXPORT(uint32_t) ORVA_Sound_SetTagIndex(ORVA_SOUND* sound, uint8_t value);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetTagNums(ORVA_SOUND* sound, uint8_t* out);
ORVA_EXPORT(uint32_t) ORVA_Sound_SetTagNums(ORVA_SOUND* sound, uint8_t value);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetTrack(ORVA_SOUND* sound, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Sound_SetTrack(ORVA_SOUND* sound, uint32_t value);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetYear(ORVA_SOUND* sound, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Sound_SetYear(ORVA_SOUND* sound, uint32_t value);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetMainTag(ORVA_SOUND* sound, ORVA_HANDLE* out);
ORVA_EXPORT(uint32_t) ORVA_Sound_SetMainTag(ORVA_SOUND* sound, ORVA_HANDLE tag);
ORVA_EXPORT(uint32_t) ORVA_Sound_GetSelTag(ORVA_SOUND* sound, ORVA_HANDLE* out);
ORVA_EXPORT(uint32_t) ORVA_Sound_SetSelTag(ORVA_SOUND* sound, uintptr_t value);
ORVA_EXPORT(uint32_t) ORVA_Sound_ReadOnly(ORVA_SOUND* sound, uint32_t flag);

/* ---- song parsing ------------------------------------------------------------------------ */

ORVA_EXPORT(uint32_t) ORVA_Ins_ParseSong(ORVA_SONG_PARSE* request);
ORVA_EXPORT(uint32_t) ORVA_Ins_Action_ParseSong(ORVA_SONG_PARSE* request);
ORVA_EXPORT(uint32_t) ORVA_Ins_Action_ParseSongEx(uint32_t describe, ORVA_SONG_PARSE* request);

/* ---- text encodings ------------------------------------------------------------------ */

/* Every converted text is a new block of the memory layer, followed by a
 * zero terminator of four bytes, and is released with ORVA_Text_Release.
 * Sizes are bytes; lengths are elements of the coder type (1, 2 or 4 bytes).
 * A null text or a type outside 0..9 gives 0. */
ORVA_EXPORT(const ORVA_TEXT_CODER*) ORVA_Text_FindCoderByType(uint32_t type);
/* Converts up to the terminator; *sizeOut counts the result's terminator. */
ORVA_EXPORT(void*) ORVA_Text_Encoding(const void* text, uint32_t fromType, uint32_t toType);
ORVA_EXPORT(void*) ORVA_Text_EncodingEx(const void* text, uint32_t fromType, uint32_t toType, uint32_t* sizeOut);
/* Converts size / element size whole elements, terminator or not; *sizeOut
 * counts no terminator. */
ORVA_EXPORT(void*) ORVA_Text_Encoding3(const void* text, uint32_t size, uint32_t fromType, uint32_t toType,
                                       uint32_t* sizeOut);
/* The type comes from the data's byte-order mark, else defaultType; the mark
 * is converted with the text, which ends at its terminator or at size. */
ORVA_EXPORT(void*) ORVA_Text_EncodingUseBOM(const void* data, uint32_t size, uint32_t defaultType, uint32_t toType,
                                            uint32_t* sizeOut);
ORVA_EXPORT(void) ORVA_Text_Release(void* block);
/* Convert into buffers shared by every caller and thread, overwritten by the
 * next call; a longer result is cut after its last whole character that fits
 * and always terminated. Bad arguments give an empty text. */
ORVA_EXPORT(ORVA_WCHAR*) ORVA_Text_ToUnicodeS(const void* text, uint32_t fromType);
ORVA_EXPORT(char*) ORVA_Text_ToSystemS(const ORVA_WCHAR* text, uint32_t toType);
ORVA_EXPORT(uint32_t) ORVA_Text_Length(const void* text, uint32_t type);
ORVA_EXPORT(uint32_t) ORVA_Text_Size(const void* text, uint32_t type);
ORVA_EXPORT(uint32_t) ORVA_Text_SizeToLength(uint32_t size, uint32_t type);
/* 0 when the size would not fit 32 bits. */
ORVA_EXPORT(uint32_t) ORVA_Text_LengthToSize(uint32_t length, uint32_t type);
ORVA_EXPORT(uint32_t) ORVA_Text_GetElemSize(uint32_t type);
/* Four zero bytes: a terminator for every element size. */
ORVA_EXPORT(const void*) ORVA_Text_GetNullTerminate(uint32_t type);
ORVA_EXPORT(uint32_t) ORVA_Text_GetBOMSize(uint32_t type);
ORVA_EXPORT(uint32_t) ORVA_Text_CheckBOM(const void* data, uint32_t size, uint32_t defaultType);
/* Writes the type's mark; its length, or 0 for no mark or too little room. */
ORVA_EXPORT(uint32_t) ORVA_Text_PutBOM(void* buffer, uint32_t room, uint32_t type);
/* Both take a block of the memory layer and its size in bytes, and return the
 * possibly moved block with *size adjusted; 0 when the block had to grow and
 * could not, in which case the block is left as it was. */
ORVA_EXPORT(void*) ORVA_Text_WriteBOM(void* block, uint32_t* size, uint32_t type);
ORVA_EXPORT(void*) ORVA_Text_EraseBOM(void* block, uint32_t* size);

/* ---- tags -------------------------------------------------------------------------- */

/* Each checks the tag (1, 27) and calls the operation of the same name (25
 * when the tag kind lacks it). The setters answer 1 exactly when the
 * operation's result is positive; the others pass the operation's result on. */
ORVA_EXPORT(uint32_t) ORVA_Tag_GetType(ORVA_TAG* tag, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Tag_GetItemAsString(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes);
ORVA_EXPORT(uint32_t) ORVA_Tag_GetItemAsStringEx(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes,
                                                 uint32_t storedType, uint32_t wantedType);
ORVA_EXPORT(uint32_t) ORVA_Tag_GetItemAsInt(ORVA_TAG* tag, const char* name, int32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Tag_GetItemAsBinary(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes);
ORVA_EXPORT(uint32_t) ORVA_Tag_SetItemAsString(ORVA_TAG* tag, const char* name, const ORVA_WCHAR* text);
ORVA_EXPORT(uint32_t) ORVA_Tag_SetItemAsStringEx(ORVA_TAG* tag, const char* name, const void* text,
                                                 uint32_t sourceType, uint32_t storedType);
ORVA_EXPORT(uint32_t) ORVA_Tag_SetItemAsInt(ORVA_TAG* tag, const char* name, uint32_t value);
ORVA_EXPORT(uint32_t) ORVA_Tag_SetItemAsBinary(ORVA_TAG* tag, const char* name, const void* data, uint32_t bytes);
ORVA_EXPORT(uint32_t) ORVA_Tag_DelItemByIndex(ORVA_TAG* tag, uint32_t index);
ORVA_EXPORT(uint32_t) ORVA_Tag_DelItemByName(ORVA_TAG* tag, const char* name);
ORVA_EXPORT(uint32_t) ORVA_Tag_GetItemNums(ORVA_TAG* tag);
/* Copies the name cut to bytes - 1 characters, always terminated. */
ORVA_EXPORT(uint32_t) ORVA_Tag_GetItemNameByIndex(ORVA_TAG* tag, uint32_t index, char* buffer, uint32_t bytes);
ORVA_EXPORT(uint32_t) ORVA_Tag_Load(ORVA_TAG* tag, ORVA_STREAM* stream);
ORVA_EXPORT(uint32_t) ORVA_Tag_Save(ORVA_TAG* tag, ORVA_STREAM* stream);
ORVA_EXPORT(uint32_t) ORVA_Tag_Clear(ORVA_TAG* tag);
/* position and length may be 0. */
ORVA_EXPORT(uint32_t) ORVA_Tag_Erase(ORVA_TAG* tag, ORVA_STREAM* stream, uint32_t cut, uint64_t* position,
                                     uint64_t* length);
ORVA_EXPORT(void*) ORVA_Tag_GetHeader(ORVA_TAG* tag);
ORVA_EXPORT(ORVA_TAG_FIELD*) ORVA_Tag_GetItem(ORVA_TAG* tag, const char* name);
ORVA_EXPORT(uint32_t) ORVA_Tag_SetItem(ORVA_TAG* tag, const char* name, ORVA_TAG_FIELD* field);
ORVA_EXPORT(uint32_t) ORVA_Tag_GetChildNums(ORVA_TAG* tag);
ORVA_EXPORT(ORVA_TAG*) ORVA_Tag_GetChild(ORVA_TAG* tag, uint32_t index);
/* The union owns the child once it is added. */
ORVA_EXPORT(uint32_t) ORVA_Tag_AddChild(ORVA_TAG* tag, ORVA_TAG* child);
ORVA_EXPORT(uint32_t) ORVA_Tag_DelChild(ORVA_TAG* tag, uint32_t type);
ORVA_EXPORT(uint32_t) ORVA_Tag_GetDefaultCoderType(ORVA_TAG* tag);
ORVA_EXPORT(uint32_t) ORVA_Tag_SetDefaultCoderType(ORVA_TAG* tag, uint32_t type);
ORVA_EXPORT(uint32_t) ORVA_Tag_IsModified(ORVA_TAG* tag);
ORVA_EXPORT(uint32_t) ORVA_Tag_SetModify(ORVA_TAG* tag, uint32_t modified);
ORVA_EXPORT(uint32_t) ORVA_Tag_IsCreate(ORVA_TAG* tag);
ORVA_EXPORT(uint32_t) ORVA_Tag_IsLoaded(ORVA_TAG* tag);

/* New empty tags; 0 when memory is short. */
ORVA_EXPORT(ORVA_TAG*) ORVA_Tag_CreateAPE(ORVA_INSTANCE* instance);
ORVA_EXPORT(ORVA_TAG*) ORVA_Tag_CreateID3V1(ORVA_INSTANCE* instance);
ORVA_EXPORT(ORVA_TAG*) ORVA_Tag_CreateID3V2(ORVA_INSTANCE* instance);
ORVA_EXPORT(ORVA_TAG*) ORVA_Tag_CreateXiph(ORVA_INSTANCE* instance);
ORVA_EXPORT(ORVA_TAG*) ORVA_Tag_CreateUnion(ORVA_INSTANCE* instance);
/* A union with an APE (0x04), ID3v2 (0x01) and ID3v1 (0x02) child, in that
 * order, for each bit set. */
#define ORVA_UNION_ID3V2 0x01u
#define ORVA_UNION_ID3V1 0x02u
#define ORVA_UNION_APE   0x04u
ORVA_EXPORT(ORVA_TAG*) ORVA_Tag_CreateUnionInter(ORVA_INSTANCE* instance, uint8_t flags);

/* The length of the ID3v2 tag at the stream's position, or 0xFFFFFFFF. The
 * stream goes back to where it was when restore is nonzero or there is no
 * tag, else it is left after the tag's body. */
ORVA_EXPORT(uint32_t) ORVA_Tag_ID3V2_Skip(ORVA_STREAM* stream, uint32_t restore);
ORVA_EXPORT(ORVA_ID3V2_IMAGE*) ORVA_Tag_ID3V2_FieldImageCreate(const char* mime, uint32_t pictureType,
                                                               const ORVA_WCHAR* description, uint32_t size);
ORVA_EXPORT(uint32_t) ORVA_Tag_ID3V2_FieldImageDelete(ORVA_ID3V2_IMAGE* field);
ORVA_EXPORT(uint32_t) ORVA_Tag_ID3V2_FieldImageSetDescribeW(ORVA_ID3V2_IMAGE* field, const ORVA_WCHAR* text);
/* A new text (ORVA_Text_Release) in the coder type; 0 without description. */
ORVA_EXPORT(void*) ORVA_Tag_ID3V2_FieldImageGetDescribe(const ORVA_ID3V2_IMAGE* field, uint32_t coderType);
ORVA_EXPORT(uint32_t) ORVA_Tag_ID3V2_FieldImageResizeBuffer(ORVA_ID3V2_IMAGE* field, uint32_t size);
/* The frame ID table: 96 entries of up to four characters. */
#define ORVA_ID3V2_FRAME_IDS 96u
ORVA_EXPORT(const char*) ORVA_Tag_ID3V2_FrameIDToTagName(uint32_t index);
ORVA_EXPORT(uint32_t) ORVA_Tag_ID3V2_TagNameToFrameID(const char* name);

/* A zeroed record of recordSize bytes (at least the common part, at most
 * 65535) with the name copied and a zeroed value block of dataSize bytes; 0
 * for a name of 31 or more characters, a size of 0 or short memory. */
ORVA_EXPORT(ORVA_TAG_FIELD*) ORVA_Tag_AllocField(const char* name, uint32_t recordSize, uint32_t dataSize);
ORVA_EXPORT(void) ORVA_Tag_FreeField(ORVA_TAG_FIELD* field);

/* Copies every item of src into dst as text; the number copied. */
ORVA_EXPORT(uint32_t) ORVA_Tag_Duplicate(ORVA_TAG* dst, ORVA_TAG* src);
/* The tag (or child of a union) to read from by the read order, its child
 * position in *index (0xFF when none; index may be 0); 0 when none. */
ORVA_EXPORT(ORVA_TAG*) ORVA_Tag_AutoChooseReadTag(ORVA_TAG* tag, uint32_t order, uint8_t* index);
/* The tags the order wants, up to capacity of them in out; the number
 * wanted, which may exceed capacity; 0xFFFFFFFF for a bad tag. */
ORVA_EXPORT(uint32_t) ORVA_Tag_AutoChooseWriteTag(ORVA_TAG* tag, uint32_t order, ORVA_TAG** out, uint32_t capacity,
                                                  uint32_t clearOthers);
ORVA_EXPORT(uint32_t) ORVA_Tag_AutoDuplicateTag(ORVA_TAG* src, ORVA_TAG** targets, uint32_t count);
/* The number of tags saved; 0xFFFFFFFF for a bad tag or stream. */
ORVA_EXPORT(uint32_t) ORVA_Tag_AutoSave(ORVA_TAG* tag, ORVA_STREAM* stream, uint32_t force);

ORVA_EXPORT(uint32_t) ORVA_TagGenre_Size(void);
/* "Other" for an index from ORVA_TAG_GENRE_COUNT on. */
ORVA_EXPORT(const ORVA_WCHAR*) ORVA_TagGenre_GetW(uint32_t index);
/* Converted into the buffer of ORVA_Text_ToSystemS, shared by every caller. */
ORVA_EXPORT(const char*) ORVA_TagGenre_GetA(uint32_t index);
/* Exact, case-sensitive match; ORVA_TAG_GENRE_COUNT when absent. */
ORVA_EXPORT(uint32_t) ORVA_TagGenre_IndexOfW(const ORVA_WCHAR* name);
ORVA_EXPORT(uint32_t) ORVA_TagGenre_IndexOfA(const char* name);

/* ---- mixing engine: engine, sources, inputs, outputs ------------------------------ */

/* Engine creation flags. */
#define ORVA_ENGINE_START_OUTPUTS      0x01u  /* an added output is started at once */
#define ORVA_ENGINE_PARK_NO_OUTPUT     0x04u  /* the mixer thread parks while no output is started */
#define ORVA_ENGINE_PARK_NO_INPUT      0x08u  /* the mixer thread parks while no input is playing */
/* While no device output is attached, cycles follow each other without a
   pause: memory, stream and encoder outputs are rendered as fast as the
   processor allows. A device output paces the engine as usual. With
   ORVA_ENGINE_PARK_NO_INPUT the thread rests while no input plays instead
   of rendering silence as fast. */
#define ORVA_ENGINE_OFFLINE            0x10u

/* Source status. */
#define ORVA_SOURCE_STOPPED  1u
#define ORVA_SOURCE_PLAYING  2u  /* an output: started */
#define ORVA_SOURCE_PAUSED   3u

/* Mixer thread state (ORVA_Engine_GetRuntime). */
#define ORVA_ENGINE_ENDED    0u
#define ORVA_ENGINE_PARKED   1u
#define ORVA_ENGINE_RUNNING  2u

/* A source's loop count that plays forever. */
#define ORVA_LOOP_FOREVER    255u

ORVA_EXPORT(uint32_t) ORVA_Engine_Create(ORVA_INSTANCE* instance, uint32_t flags, ORVA_HANDLE* out);
ORVA_EXPORT(uint32_t) ORVA_Engine_GetInstance(ORVA_HANDLE engine, ORVA_INSTANCE** out);
/* Clamped to [0, 1]; NaN stores 0. */
ORVA_EXPORT(uint32_t) ORVA_Engine_SetVolume(ORVA_HANDLE engine, float volume);
ORVA_EXPORT(uint32_t) ORVA_Engine_GetVolume(ORVA_HANDLE engine, float* out);
/* An input, input group or output; a source attached anywhere already fails with 22. */
ORVA_EXPORT(uint32_t) ORVA_Engine_AddSource(ORVA_HANDLE engine, ORVA_HANDLE source);
/* Stops and detaches; the source stays the caller's. */
ORVA_EXPORT(uint32_t) ORVA_Engine_RemoveSource(ORVA_HANDLE engine, ORVA_HANDLE source);
/* Stops, detaches and closes the source. */
ORVA_EXPORT(uint32_t) ORVA_Engine_DeleteSource(ORVA_HANDLE engine, ORVA_HANDLE source);
/* which 0: every output; otherwise every input and input group. */
ORVA_EXPORT(uint32_t) ORVA_Engine_RemoveAllSource(ORVA_HANDLE engine, uint32_t which);
ORVA_EXPORT(uint32_t) ORVA_Engine_DeleteAllSource(ORVA_HANDLE engine, uint32_t which);
/* seconds since the mixer thread started (may be null) and its state. */
ORVA_EXPORT(uint32_t) ORVA_Engine_GetRuntime(ORVA_HANDLE engine, uint32_t unused, float* seconds, uint32_t* state);

ORVA_EXPORT(uint32_t) ORVA_Source_GetInstance(ORVA_HANDLE source, ORVA_INSTANCE** out);
ORVA_EXPORT(uint32_t) ORVA_Source_GetEngine(ORVA_HANDLE source, ORVA_HANDLE* out);
ORVA_EXPORT(uint32_t) ORVA_Source_GetGroup(ORVA_HANDLE source, ORVA_HANDLE* out);
ORVA_EXPORT(uint32_t) ORVA_Source_IsInput(ORVA_HANDLE source, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Source_IsOutput(ORVA_HANDLE source, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Source_IsGroup(ORVA_HANDLE source, uint32_t* out);
/* 255 while the source is in no engine. */
ORVA_EXPORT(uint32_t) ORVA_Source_GetID(ORVA_HANDLE source, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Source_GetStatus(ORVA_HANDLE source, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Source_IsVirtual(ORVA_HANDLE source, uint32_t* out);
/* An input's share of the mix is its priority / the sum of its engine's. */
ORVA_EXPORT(uint32_t) ORVA_Source_SetPriority(ORVA_HANDLE source, uint32_t priority);
ORVA_EXPORT(uint32_t) ORVA_Source_GetPriority(ORVA_HANDLE source, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Source_GetLoopTimes(ORVA_HANDLE source, uint8_t* out);
ORVA_EXPORT(uint32_t) ORVA_Source_SetUserData(ORVA_HANDLE source, uint32_t value);
ORVA_EXPORT(uint32_t) ORVA_Source_GetUserData(ORVA_HANDLE source, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Source_IsEof(ORVA_HANDLE source, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Source_GetCurTime(ORVA_HANDLE source, ORVA_TIME* out);
/* DSP chains: Delete closes the DSP, Remove resets it and hands it back. */
ORVA_EXPORT(uint32_t) ORVA_Source_AddDSP(ORVA_HANDLE source, ORVA_HANDLE dsp);
ORVA_EXPORT(uint32_t) ORVA_Source_DeleteDSP(ORVA_HANDLE source, ORVA_HANDLE dsp);
ORVA_EXPORT(uint32_t) ORVA_Source_RemoveDSP(ORVA_HANDLE source, ORVA_HANDLE dsp);
ORVA_EXPORT(uint32_t) ORVA_Source_SetDSPCoeff(ORVA_HANDLE source, float c1, float c2, float c3);
/* Each pointer may be null, not all three. */
ORVA_EXPORT(uint32_t) ORVA_Source_GetDSPCoeff(ORVA_HANDLE source, float* c1, float* c2, float* c3);

/* Inputs over memory. Offsets are bytes; a null start is 0, a null end the
 * buffer's real size or the stream's length. The input owns the buffer or
 * stream from its successful creation on (unless its kind word has bit 20
 * set); a static block stays the caller's and must outlive the input. */
ORVA_EXPORT(uint32_t) ORVA_Input_CreateByBuffer(ORVA_INSTANCE* instance, ORVA_BUFFER* buffer, const ORVA_CINFO* cinfo,
                                                const uint32_t* start, const uint32_t* end, ORVA_HANDLE* out);
ORVA_EXPORT(uint32_t) ORVA_Input_CreateByStream(ORVA_INSTANCE* instance, ORVA_STREAM* stream, const ORVA_CINFO* cinfo,
                                                const uint64_t* start, const uint64_t* end, ORVA_HANDLE* out);
/* The block must hold more than 4 whole frames. */
ORVA_EXPORT(uint32_t) ORVA_Input_CreateByStatic(ORVA_INSTANCE* instance, const void* block, uint32_t bytes,
                                                const ORVA_CINFO* cinfo, ORVA_HANDLE* out);
/* Inputs that decode a file. The song is parsed with every registered
 * decoder (LoadByDecoder: with that decoder) and its first sound kept; the
 * decoder is started when the input is played. The input owns the stream,
 * sound and decoder it is given from its successful creation on (unless
 * their kind word has bit 20 set), and keeps its own copy of a path. A file
 * that no decoder describes fails with 25. */
ORVA_EXPORT(uint32_t) ORVA_Input_LoadByPath(ORVA_INSTANCE* instance, const ORVA_WCHAR* path, ORVA_HANDLE* out);
ORVA_EXPORT(uint32_t) ORVA_Input_LoadByStream(ORVA_INSTANCE* instance, ORVA_STREAM* stream, ORVA_HANDLE* out);
ORVA_EXPORT(uint32_t) ORVA_Input_LoadBySound(ORVA_INSTANCE* instance, ORVA_SOUND* sound, ORVA_HANDLE* out);
/* file or sound may be null, not both. */
ORVA_EXPORT(uint32_t) ORVA_Input_LoadByDecoder(ORVA_INSTANCE* instance, ORVA_HANDLE decoder, const ORVA_FILEPARAM* file,
                                               ORVA_SOUND* sound, ORVA_HANDLE* out);
/* Decodes the whole file at once into a buffer input. */
ORVA_EXPORT(uint32_t) ORVA_Input_LoadByCacheStream(ORVA_INSTANCE* instance, const ORVA_WCHAR* path, ORVA_HANDLE* out);
/* A capture device, opened with a copy of the setting when the input is
 * played; an open device fails with 12. */
ORVA_EXPORT(uint32_t) ORVA_Input_CreateByDevice(ORVA_INSTANCE* instance, ORVA_HANDLE device,
                                                const ORVA_DEVICE_SETTING* setting, ORVA_HANDLE* out);
/* loops: the new loop count (255 forever), or null to keep the count. */
ORVA_EXPORT(uint32_t) ORVA_Input_Play(ORVA_HANDLE input, const uint8_t* loops);
ORVA_EXPORT(uint32_t) ORVA_Input_Stop(ORVA_HANDLE input);
ORVA_EXPORT(uint32_t) ORVA_Input_Pause(ORVA_HANDLE input);
ORVA_EXPORT(uint32_t) ORVA_Input_Resume(ORVA_HANDLE input);
ORVA_EXPORT(uint32_t) ORVA_Input_Seek(ORVA_HANDLE input, const ORVA_TIME* time);
ORVA_EXPORT(uint32_t) ORVA_Input_GetDuration(ORVA_HANDLE input, ORVA_TIME* out);
ORVA_EXPORT(uint32_t) ORVA_Input_SetVolume(ORVA_HANDLE input, float volume);
ORVA_EXPORT(uint32_t) ORVA_Input_GetVolume(ORVA_HANDLE input, float* out);
/* Held to [0.1, 5.0]; NaN stores 0.1. */
ORVA_EXPORT(uint32_t) ORVA_Input_SetPitch(ORVA_HANDLE input, float pitch);
ORVA_EXPORT(uint32_t) ORVA_Input_GetPitch(ORVA_HANDLE input, float* out);
/* Matrix modes 0..4; another value is not taken. */
ORVA_EXPORT(uint32_t) ORVA_Input_SetMatMode(ORVA_HANDLE input, uint32_t mode);
ORVA_EXPORT(uint32_t) ORVA_Input_GetMatMode(ORVA_HANDLE input, uint32_t* out);
/* The speaker is the lowest set bit of the flag among bits 0..17. */
ORVA_EXPORT(uint32_t) ORVA_Input_SetMatGain(ORVA_HANDLE input, uint32_t speakerFlag, float gain);
ORVA_EXPORT(uint32_t) ORVA_Input_GetMatGain(ORVA_HANDLE input, uint32_t speakerFlag, float* out);
/* Interpolation 0 nearest, 1 linear, 2 Catmull-Rom, 3 quadratic; larger values store 3. */
ORVA_EXPORT(uint32_t) ORVA_Input_SetResampler(ORVA_HANDLE input, uint32_t mode);
ORVA_EXPORT(uint32_t) ORVA_Input_GetResampler(ORVA_HANDLE input, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Input_GetChannelFormat(ORVA_HANDLE input, ORVA_CINFO* out);
ORVA_EXPORT(uint32_t) ORVA_Input_GetRawChannelFormat(ORVA_HANDLE input, ORVA_CINFO* out);
/* The virtual stage converts what the input's kind delivers into another
 * channel format before the engine mixes it (the input must be stopped).
 * enable 0 or a null format removes the stage. The In/Out volumes, matrix
 * mode, speaker gains and pitch of the stage are those of its raw side and
 * its virtual side; they fail with 25 while there is no stage. */
ORVA_EXPORT(uint32_t) ORVA_Input_SetVirtual(ORVA_HANDLE input, uint32_t enable, const ORVA_CINFO* format,
                                            uint32_t scaleMix, uint32_t matMode);
ORVA_EXPORT(uint32_t) ORVA_Input_SetVolumeInVirtual(ORVA_HANDLE input, float volume);
ORVA_EXPORT(uint32_t) ORVA_Input_GetVolumeInVirtual(ORVA_HANDLE input, float* out);
ORVA_EXPORT(uint32_t) ORVA_Input_SetVolumeOutVirtual(ORVA_HANDLE input, float volume);
ORVA_EXPORT(uint32_t) ORVA_Input_GetVolumeOutVirtual(ORVA_HANDLE input, float* out);
ORVA_EXPORT(uint32_t) ORVA_Input_SetScaleMixVirtual(ORVA_HANDLE input, uint32_t scaleMix);
ORVA_EXPORT(uint32_t) ORVA_Input_GetScaleMixVirtual(ORVA_HANDLE input, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Input_SetMatModeVirtual(ORVA_HANDLE input, uint32_t mode);
ORVA_EXPORT(uint32_t) ORVA_Input_GetMatModeVirtual(ORVA_HANDLE input, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Input_SetMatGainVirtual(ORVA_HANDLE input, uint32_t speakerFlag, float gain);
ORVA_EXPORT(uint32_t) ORVA_Input_GetMatGainVirtual(ORVA_HANDLE input, uint32_t speakerFlag, float* out);
ORVA_EXPORT(uint32_t) ORVA_Input_SetPitchVirtual(ORVA_HANDLE input, float pitch);
ORVA_EXPORT(uint32_t) ORVA_Input_GetPitchVirtual(ORVA_HANDLE input, float* out);
/* DSPs run once per output on the input's frames converted to that
 * output's format. Delete closes the DSP, Remove resets it and hands it back. */
ORVA_EXPORT(uint32_t) ORVA_Input_AddLaterDSP(ORVA_HANDLE input, ORVA_HANDLE dsp);
ORVA_EXPORT(uint32_t) ORVA_Input_DeleteLaterDSP(ORVA_HANDLE input, ORVA_HANDLE dsp);
ORVA_EXPORT(uint32_t) ORVA_Input_RemoveLaterDSP(ORVA_HANDLE input, ORVA_HANDLE dsp);

/* 3D processing of an input (or input group): a mono source placed around a
 * listener. Active3D needs a stopped source; a source that is not mono on
 * the front-centre speaker gets a virtual stage to that format, which
 * switching 3D off removes again. Play3D plays with 3D on, Play with it
 * off. The setters and getters need 3D on (26); SetDistance3D, SetCone3D
 * and their getters take pointers that may be null to leave a field. */
ORVA_EXPORT(uint32_t) ORVA_Input_Active3D(ORVA_HANDLE input, uint32_t enable);
ORVA_EXPORT(uint32_t) ORVA_Input_IsActive3D(ORVA_HANDLE input, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Input_Play3D(ORVA_HANDLE input, const uint8_t* loops);
ORVA_EXPORT(uint32_t) ORVA_Input_BindListener3D(ORVA_HANDLE input, ORVA_HANDLE listener);
ORVA_EXPORT(uint32_t) ORVA_Input_SetRollOff3D(ORVA_HANDLE input, float rolloff);
ORVA_EXPORT(uint32_t) ORVA_Input_GetRollOff3D(ORVA_HANDLE input, float* rolloff);
/* Stores 1 / strength as the roll-off. */
ORVA_EXPORT(uint32_t) ORVA_Input_SetStrength3D(ORVA_HANDLE input, float strength);
ORVA_EXPORT(uint32_t) ORVA_Input_SetDopplerGain3D(ORVA_HANDLE input, float gain);
ORVA_EXPORT(uint32_t) ORVA_Input_GetDopplerGain3D(ORVA_HANDLE input, float* gain);
ORVA_EXPORT(uint32_t) ORVA_Input_SetPosition3D(ORVA_HANDLE input, float x, float y, float z);
ORVA_EXPORT(uint32_t) ORVA_Input_GetPosition3D(ORVA_HANDLE input, float* x, float* y, float* z);
ORVA_EXPORT(uint32_t) ORVA_Input_SetVelocity3D(ORVA_HANDLE input, float x, float y, float z);
ORVA_EXPORT(uint32_t) ORVA_Input_GetVelocity3D(ORVA_HANDLE input, float* x, float* y, float* z);
/* velocity = new - old position, then position = new. */
ORVA_EXPORT(uint32_t) ORVA_Input_Move3D(ORVA_HANDLE input, float x, float y, float z);
ORVA_EXPORT(uint32_t) ORVA_Input_SetDirection3D(ORVA_HANDLE input, float x, float y, float z);
ORVA_EXPORT(uint32_t) ORVA_Input_GetDirection3D(ORVA_HANDLE input, float* x, float* y, float* z);
/* Distances below 1.0 store 1.0. */
ORVA_EXPORT(uint32_t) ORVA_Input_SetDistance3D(ORVA_HANDLE input, const float* reference, const float* maximum);
ORVA_EXPORT(uint32_t) ORVA_Input_GetDistance3D(ORVA_HANDLE input, float* reference, float* maximum);
/* Angles in degrees, held to [0, 360]. */
ORVA_EXPORT(uint32_t) ORVA_Input_SetCone3D(ORVA_HANDLE input, const float* inner, const float* outer,
                                           const float* outerGain);
ORVA_EXPORT(uint32_t) ORVA_Input_GetCone3D(ORVA_HANDLE input, float* inner, float* outer, float* outerGain);
ORVA_EXPORT(uint32_t) ORVA_Input_SetHeadRelative3D(ORVA_HANDLE input, uint32_t relative);
ORVA_EXPORT(uint32_t) ORVA_Input_GetHeadRelative3D(ORVA_HANDLE input, uint32_t* relative);

/* Input groups (kind word 0x40000005): an input whose frames are the mix of
 * up to 32 members (inputs or groups), each at priority / the members'
 * priority sum, converted into the group's format. A group gets its format
 * from SetVirtual (given, or derived from its members) and is added to an
 * engine (or another group) like an input. Members play without a started
 * output of their own; a member slot's id is its id in the group. */
ORVA_EXPORT(uint32_t) ORVA_InputGroup_Create(ORVA_INSTANCE* instance, uint32_t scaleMix, ORVA_HANDLE* out);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_AddSource(ORVA_HANDLE group, ORVA_HANDLE source);
/* A source that is not a member of this group fails with 31. */
ORVA_EXPORT(uint32_t) ORVA_InputGroup_RemoveSource(ORVA_HANDLE group, ORVA_HANDLE source);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_DeleteSource(ORVA_HANDLE group, ORVA_HANDLE source);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_RemoveAllSource(ORVA_HANDLE group);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_DeleteAllSource(ORVA_HANDLE group);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetCount(ORVA_HANDLE group, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetSource(ORVA_HANDLE group, uint32_t id, ORVA_HANDLE* out);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_IsExisted(ORVA_HANDLE group, ORVA_HANDLE source, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_Play(ORVA_HANDLE group, const uint8_t* loops);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_Play3D(ORVA_HANDLE group, const uint8_t* loops);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_Stop(ORVA_HANDLE group);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_Pause(ORVA_HANDLE group);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_Resume(ORVA_HANDLE group);
/* Seeks every member that is not stopped to the time less its start in the group. */
ORVA_EXPORT(uint32_t) ORVA_InputGroup_Seek(ORVA_HANDLE group, const ORVA_TIME* time);
/* The member with that id, as ORVA_Input_Play and the others; an empty id or
 * one above 31 fails with 23. */
ORVA_EXPORT(uint32_t) ORVA_InputGroup_PlayI(ORVA_HANDLE group, uint32_t id, const uint8_t* loops);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_StopI(ORVA_HANDLE group, uint32_t id);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_PauseI(ORVA_HANDLE group, uint32_t id);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_ResumeI(ORVA_HANDLE group, uint32_t id);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SeekI(ORVA_HANDLE group, uint32_t id, const ORVA_TIME* time);
/* Milliseconds: the latest end among the playing members. */
ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetDuration(ORVA_HANDLE group, ORVA_TIME* out);
/* How the group is mixed into the engine's outputs; these take an input too. */
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetVolume(ORVA_HANDLE source, float volume);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetVolume(ORVA_HANDLE source, float* volume);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetPitch(ORVA_HANDLE source, float pitch);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetPitch(ORVA_HANDLE source, float* pitch);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetMatMode(ORVA_HANDLE source, uint32_t mode);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetMatMode(ORVA_HANDLE source, uint32_t* mode);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetMatGain(ORVA_HANDLE source, uint32_t speakerFlag, float gain);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetMatGain(ORVA_HANDLE source, uint32_t speakerFlag, float* gain);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetResampler(ORVA_HANDLE source, uint32_t mode);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetResampler(ORVA_HANDLE source, uint32_t* mode);
/* How the members are mixed into the group. */
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetScaleMix(ORVA_HANDLE group, uint32_t scaleMix);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetScaleMix(ORVA_HANDLE group, uint32_t* scaleMix);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetVolumeVirtual(ORVA_HANDLE group, float volume);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetVolumeVirtual(ORVA_HANDLE group, float* volume);
/* A stopped group without 3D only (28, 25). With enable and a format: that
 * format; otherwise the largest channel count among the members with the
 * rate and sample format most of them share (25 without members). */
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetVirtual(ORVA_HANDLE group, uint32_t enable, const ORVA_CINFO* format,
                                                 uint32_t scaleMix, uint32_t matMode);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetChannelFormat(ORVA_HANDLE group, ORVA_CINFO* out);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetRawChannelFormat(ORVA_HANDLE group, ORVA_CINFO* out);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_AddLaterDSP(ORVA_HANDLE group, ORVA_HANDLE dsp);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_DeleteLaterDSP(ORVA_HANDLE group, ORVA_HANDLE dsp);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_RemoveLaterDSP(ORVA_HANDLE group, ORVA_HANDLE dsp);
/* The same 3D functions under the input group family; each accepts an
 * input or a group alike. */
ORVA_EXPORT(uint32_t) ORVA_InputGroup_Active3D(ORVA_HANDLE source, uint32_t enable);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_IsActive3D(ORVA_HANDLE source, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_BindListener3D(ORVA_HANDLE source, ORVA_HANDLE listener);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetRollOff3D(ORVA_HANDLE source, float rolloff);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetRollOff3D(ORVA_HANDLE source, float* rolloff);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetStrength3D(ORVA_HANDLE source, float strength);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetDopplerGain3D(ORVA_HANDLE source, float gain);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetDopplerGain3D(ORVA_HANDLE source, float* gain);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetPosition3D(ORVA_HANDLE source, float x, float y, float z);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetPosition3D(ORVA_HANDLE source, float* x, float* y, float* z);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetVelocity3D(ORVA_HANDLE source, float x, float y, float z);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetVelocity3D(ORVA_HANDLE source, float* x, float* y, float* z);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_Move3D(ORVA_HANDLE source, float x, float y, float z);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetDirection3D(ORVA_HANDLE source, float x, float y, float z);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetDirection3D(ORVA_HANDLE source, float* x, float* y, float* z);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetDistance3D(ORVA_HANDLE source, const float* reference, const float* maximum);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetDistance3D(ORVA_HANDLE source, float* reference, float* maximum);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetCone3D(ORVA_HANDLE source, const float* inner, const float* outer, const float* outerGain);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetCone3D(ORVA_HANDLE source, float* inner, float* outer, float* outerGain);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetHeadRelative3D(ORVA_HANDLE source, uint32_t relative);
ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetHeadRelative3D(ORVA_HANDLE source, uint32_t* relative);

/* The listener (kind 33). Sources bound to it keep a pointer to it; closing
 * the listener unbinds them all, closing a source unbinds that one. Every
 * setter makes the bound sources relink at the next cycle. Space: x right, y up; the listener
 * faces (0, 0, -1) with up (0, 1, 0) at first. */
ORVA_EXPORT(uint32_t) ORVA_Listener_Create(ORVA_INSTANCE* instance, ORVA_HANDLE* out);
ORVA_EXPORT(uint32_t) ORVA_Listener_AddSource(ORVA_HANDLE listener, ORVA_HANDLE source);
/* A source that is not bound to this listener fails with 23. */
ORVA_EXPORT(uint32_t) ORVA_Listener_RemoveSource(ORVA_HANDLE listener, ORVA_HANDLE source);
ORVA_EXPORT(uint32_t) ORVA_Listener_RemoveAllSource(ORVA_HANDLE listener);
ORVA_EXPORT(uint32_t) ORVA_Listener_IsExisted(ORVA_HANDLE listener, ORVA_HANDLE source, uint32_t* out);
ORVA_EXPORT(uint32_t) ORVA_Listener_SetPosition(ORVA_HANDLE listener, float x, float y, float z);
ORVA_EXPORT(uint32_t) ORVA_Listener_GetPosition(ORVA_HANDLE listener, float* x, float* y, float* z);
ORVA_EXPORT(uint32_t) ORVA_Listener_SetVelocity(ORVA_HANDLE listener, float x, float y, float z);
ORVA_EXPORT(uint32_t) ORVA_Listener_GetVelocity(ORVA_HANDLE listener, float* x, float* y, float* z);
ORVA_EXPORT(uint32_t) ORVA_Listener_SetDirection(ORVA_HANDLE listener, float forwardX, float forwardY, float forwardZ,
                                                 float upX, float upY, float upZ);
ORVA_EXPORT(uint32_t) ORVA_Listener_GetDirection(ORVA_HANDLE listener, float* forwardX, float* forwardY,
                                                 float* forwardZ, float* upX, float* upY, float* upZ);
/* forward x = sin(angle), forward z = cos(angle); the getter gives acos(forward z). */
ORVA_EXPORT(uint32_t) ORVA_Listener_SetDirectionAngle(ORVA_HANDLE listener, float degrees);
ORVA_EXPORT(uint32_t) ORVA_Listener_GetDirectionAngle(ORVA_HANDLE listener, float* degrees);
/* velocity = new - old position, then position = new. */
ORVA_EXPORT(uint32_t) ORVA_Listener_Move(ORVA_HANDLE listener, float x, float y, float z);
ORVA_EXPORT(uint32_t) ORVA_Listener_SetMetersPerUnit(ORVA_HANDLE listener, float meters);
ORVA_EXPORT(uint32_t) ORVA_Listener_GetMetersPerUnit(ORVA_HANDLE listener, float* meters);
ORVA_EXPORT(uint32_t) ORVA_Listener_SetVolume(ORVA_HANDLE listener, float volume);
ORVA_EXPORT(uint32_t) ORVA_Listener_GetVolume(ORVA_HANDLE listener, float* volume);
/* With a factor: stores it held to [0, 1]; without: stores the speed of sound. */
ORVA_EXPORT(uint32_t) ORVA_Listener_SetDopplerCoeff(ORVA_HANDLE listener, const float* factor, const float* speed);
ORVA_EXPORT(uint32_t) ORVA_Listener_GetDopplerCoeff(ORVA_HANDLE listener, float* factor, float* speed);
/* 0 none, 1 inverse clamped, 2 linear clamped, 3 exponent clamped. */
ORVA_EXPORT(uint32_t) ORVA_Listener_SetDistanceModel(ORVA_HANDLE listener, uint32_t model);
ORVA_EXPORT(uint32_t) ORVA_Listener_GetDistanceModel(ORVA_HANDLE listener, uint32_t* model);

/* Outputs into memory. A buffer output writes from its start offset (null:
 * 0) up to its end offset (null: 0xFFFFFFFF); a stream output up to its byte
 * limit (null: no limit). Ownership as for inputs. */
ORVA_EXPORT(uint32_t) ORVA_Output_CreateByBuffer(ORVA_INSTANCE* instance, ORVA_BUFFER* buffer, const ORVA_CINFO* cinfo,
                                                 const uint32_t* start, const uint32_t* end, uint32_t scaleMix,
                                                 ORVA_HANDLE* out);
ORVA_EXPORT(uint32_t) ORVA_Output_CreateByStream(ORVA_INSTANCE* instance, ORVA_STREAM* stream, const ORVA_CINFO* cinfo,
                                                 const uint64_t* limit, uint32_t scaleMix, ORVA_HANDLE* out);
/* The block must hold more than 4 whole frames. */
ORVA_EXPORT(uint32_t) ORVA_Output_CreateByStatic(ORVA_INSTANCE* instance, void* block, uint32_t bytes,
                                                 const ORVA_CINFO* cinfo, ORVA_HANDLE* out);
/* A playback device, opened when the output starts with a copy of the
 * setting (direction playback, user words 0); the output's format is the
 * setting's channel info. An open device fails with 12, a second user word
 * other than 0 with 25. The output owns the device from then on. */
ORVA_EXPORT(uint32_t) ORVA_Output_CreateByDevice(ORVA_INSTANCE* instance, ORVA_HANDLE device,
                                                 const ORVA_DEVICE_SETTING* setting, uint32_t scaleMix,
                                                 ORVA_HANDLE* out);
/* An encoder writing the target the sound describes, to the file record
 * (null: the sound's path); the output's format is the sound's channel
 * info. The output owns encoder, sound and the record's stream. */
ORVA_EXPORT(uint32_t) ORVA_Output_CreateByEncoder(ORVA_INSTANCE* instance, ORVA_HANDLE encoder,
                                                  const ORVA_FILEPARAM* file, ORVA_SOUND* sound, uint32_t scaleMix,
                                                  ORVA_HANDLE* out);
ORVA_EXPORT(uint32_t) ORVA_Output_Startup(ORVA_HANDLE output);
ORVA_EXPORT(uint32_t) ORVA_Output_Terminate(ORVA_HANDLE output);
ORVA_EXPORT(uint32_t) ORVA_Output_Pause(ORVA_HANDLE output);
ORVA_EXPORT(uint32_t) ORVA_Output_Resume(ORVA_HANDLE output);
ORVA_EXPORT(uint32_t) ORVA_Output_SetVolume(ORVA_HANDLE output, float volume);
ORVA_EXPORT(uint32_t) ORVA_Output_GetVolume(ORVA_HANDLE output, float* out);
ORVA_EXPORT(uint32_t) ORVA_Output_SetScaleMix(ORVA_HANDLE output, uint32_t flag);
ORVA_EXPORT(uint32_t) ORVA_Output_GetScaleMix(ORVA_HANDLE output, uint32_t* out);
/* Held to [0, 1]. */
ORVA_EXPORT(uint32_t) ORVA_Output_SetHeadDampen(ORVA_HANDLE output, float dampen);
ORVA_EXPORT(uint32_t) ORVA_Output_GetHeadDampen(ORVA_HANDLE output, float* out);
ORVA_EXPORT(uint32_t) ORVA_Output_GetChannelFormat(ORVA_HANDLE output, ORVA_CINFO* out);
ORVA_EXPORT(uint32_t) ORVA_Output_GetRawChannelFormat(ORVA_HANDLE output, ORVA_CINFO* out);
/* Seconds of output time since the output started and the last cycle's
 * milliseconds on it; either pointer may be null, not both. */
ORVA_EXPORT(uint32_t) ORVA_Output_GetRuntime(ORVA_HANDLE output, float* seconds, uint32_t* milliseconds);

#endif /* ORVA_H */
