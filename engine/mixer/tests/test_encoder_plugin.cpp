// tp_encoder.dll: an encoder module for the tests of encoder outputs. It
// writes the frames it is given unchanged (in the format of the target's
// sound) to the target's stream, and takes no more once SetParam(1, n) has
// limited it to n frames. It links nothing of orva: the engine instance
// handed to CreateObject is its only way into the engine.
#include <cstddef>
#include <cstring>

#include "modules/tests/test_module.h"
#include "orva.h"

#if defined(_WIN32)
// Exported with C linkage so the loader can find ORVA_GetPlusMains by its plain name: on Windows
// it goes into the DLL's export table, elsewhere it stays visible even when other symbols are
// hidden.
#  define PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#  define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

using namespace test_module;

// The only id set_param accepts. A value of 0 means no limit, because encode and is_eof look at
// the limit only when it is nonzero.
constexpr uintptr_t kLimitParam = 1;

// Per-object state, allocated zeroed by create_encoder, so limit starts at 0 and open stays 0
// until startup succeeds.
struct RawEncoder {
    ORVA_ENCODER_OBJECT ops;  // first: the object pointer is the record
    ORVA_STREAM* stream;
    uint32_t owns_stream;
    uint32_t open;
    // Bytes per frame: sample size times channel count, set by startup. With 4-byte samples and 2
    // channels it is 8.
    uint32_t frame_bytes;
    // Frames accepted since the last startup; position and duration both mirror it.
    uint64_t frames;
    uint64_t limit;
    ORVA_CINFO cinfo;
    ORVA_POSITION where;
    ORVA_FILE_DESCRIPTION description;
};

RawEncoder* of(ORVA_HANDLE o) { return static_cast<RawEncoder*>(o); }
ORVA_INSTANCE* instance_of(RawEncoder* e) { return e->ops.Header.Header.Owner; }

// Closes the stream only when ParseFileParam reported that the encoder owns it. A stream the
// caller supplied stays open. A second call finds stream null and only clears the flags.
void release(RawEncoder* e) {
    if (e->owns_stream && e->stream) instance_of(e)->CloseHandle(e->stream);
    e->stream = nullptr;
    e->owns_stream = 0;
    e->open = 0;
}

uint32_t ORVA_CALLBACK nums(ORVA_HANDLE) { return 1; }
const ORVA_FILE_DESCRIPTION* ORVA_CALLBACK describe(ORVA_HANDLE o, uint32_t index) {
    return index == 0 ? &of(o)->description : nullptr;
}
ORVA_HANDLE ORVA_CALLBACK create_tag(ORVA_HANDLE) { return nullptr; }

// value: the array holding the sound that describes the target.
uint32_t ORVA_CALLBACK startup(ORVA_HANDLE o, const ORVA_FILEPARAM* target, uintptr_t value) {
    RawEncoder* e = of(o);
    ORVA_INSTANCE* instance = instance_of(e);
    // Startup may run again on an open encoder, so the previous stream is released first and every
    // count starts over.
    release(e);
    auto* sounds = reinterpret_cast<ORVA_ARRAY*>(value);
    ORVA_SOUND* sound = nullptr;
    if (!target || !sounds || !instance->Array_Get(sounds, 0, &sound) || !sound) return 0;
    std::memcpy(&e->cinfo, reinterpret_cast<const unsigned char*>(sound) + offsetof(ORVA_SOUND, CInfo), sizeof e->cinfo);
    e->frame_bytes = ORVA_SFMT_BYTES(e->cinfo.sfmt) * ORVA_CHANNEL_COUNT(e->cinfo.mode);
    // A zero frame size is refused here, which also keeps encode from dividing by zero.
    if (!e->frame_bytes) return 0;
    // On success this sets both stream and owns_stream. On failure open stays 0, so encode returns
    // ORVA_FRAMES_FAILED.
    if (!instance->ParseFileParam(instance, target, ORVA_ACCESS_WRITE, &e->owns_stream, &e->stream)) return 0;
    e->frames = 0;
    e->where.Current = ORVA_TIME{ORVA_TIME_FRAMES, 0, 0.0};
    e->where.Duration = ORVA_TIME{ORVA_TIME_FRAMES, 0, 0.0};
    e->open = 1;
    return 1;
}

uint32_t ORVA_CALLBACK encode(ORVA_HANDLE o, const void* buffer, uint32_t frames) {
    RawEncoder* e = of(o);
    if (!e->open || !buffer) return ORVA_FRAMES_FAILED;
    // Clamps the request to what the limit leaves. With limit 100 and 90 frames written, a call
    // with 32 frames writes 10.
    if (e->limit && e->frames + frames > e->limit) frames = uint32_t(e->limit - e->frames);
    // Returns 0 rather than failure once the limit is reached or no frames are asked for.
    if (frames == 0) return 0;
    const uint32_t written = e->stream->Write(e->stream, buffer, frames * e->frame_bytes);
    // A partial write counts only whole frames. For example, 20 bytes at 8 bytes per frame counts
    // 2.
    const uint32_t taken = written / e->frame_bytes;
    e->frames += taken;
    e->where.Current.value = double(e->frames);
    e->where.Duration.value = double(e->frames);
    return taken;
}

uint32_t ORVA_CALLBACK terminate(ORVA_HANDLE o) {
    release(of(o));
    return 1;
}
uint32_t ORVA_CALLBACK set_param(ORVA_HANDLE o, uintptr_t what, uintptr_t value) {
    if (what != kLimitParam) return 0;
    of(o)->limit = value;
    return 1;
}
uint32_t ORVA_CALLBACK get_param(ORVA_HANDLE, uintptr_t, uintptr_t) { return 0; }
const ORVA_CINFO* ORVA_CALLBACK cinfo(ORVA_HANDLE o) { return &of(o)->cinfo; }
const ORVA_POSITION* ORVA_CALLBACK position(ORVA_HANDLE o) { return &of(o)->where; }
uint32_t ORVA_CALLBACK is_open(ORVA_HANDLE o) { return of(o)->open; }
uint32_t ORVA_CALLBACK is_eof(ORVA_HANDLE o) {
    RawEncoder* e = of(o);
    // End of data means either not open, or a nonzero limit already reached.
    return !e->open || (e->limit && e->frames >= e->limit) ? 1 : 0;
}
uint32_t ORVA_CALLBACK flags(ORVA_HANDLE) { return 0; }
uint32_t ORVA_CALLBACK seek(ORVA_HANDLE, uintptr_t) { return 0; }

// Close callback from the handle header. It releases the stream, then frees the record through the
// instance that allocated it.
void ORVA_CALLBACK close_encoder(ORVA_HANDLE o) {
    RawEncoder* e = of(o);
    ORVA_INSTANCE* instance = instance_of(e);
    release(e);
    instance->Free(e);
}

// The instance passed in becomes the header's owner; every later call into the engine goes through
// it.
ORVA_HANDLE ORVA_CALLBACK create_encoder(ORVA_MODULE_MAIN* main, ORVA_INSTANCE* instance) {
    auto* e = static_cast<RawEncoder*>(instance->Calloc(1, sizeof(RawEncoder)));
    if (!e) return nullptr;
    e->ops.Header.Header = ORVA_HANDLE_HEADER{close_encoder, ORVA_KIND_ENCODER, instance};
    e->ops.Header.GetModuleInfo = object_info;
    e->ops.Header.HasWindow = object_has_window;
    e->ops.Header.ShowWindow = object_show_window;
    e->ops.Header.Main = main;
    e->ops.GetFileDescribeNums = nums;
    e->ops.GetFileDescribe = describe;
    e->ops.CreateTag = create_tag;
    e->ops.Startup = startup;
    e->ops.Encode = encode;
    e->ops.Terminate = terminate;
    e->ops.SetParam = set_param;
    e->ops.GetParam = get_param;
    e->ops.GetChannelInfo = cinfo;
    e->ops.GetCurPos = position;
    e->ops.IsOpen = is_open;
    e->ops.IsEof = is_eof;
    e->ops.GetFlags = flags;
    e->ops.Seek = seek;
    return e;
}

TestModule g_encoder = make_module_creating(ORVA_MODULE_ENCODER, 0xE4C0DE01, "Raw frames", create_encoder);
ORVA_MODULE_MAIN* ORVA_CALL encoder_main() { return &g_encoder.main; }

}  // namespace

// Only index 0 yields a main getter; any other index returns null.
PLUGIN_EXPORT ORVA_GETMAINPROC ORVA_CALL ORVA_GetPlusMains(int32_t index) { return index == 0 ? encoder_main : nullptr; }
