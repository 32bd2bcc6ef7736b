// Decoder, encoder, device and DSP objects with scripted operations: each
// operation counts its calls, keeps its arguments and answers what the test
// put in its script. Written against orva.h alone, so that a test plug-in
// can offer them too.
#pragma once

#include "orva.h"

namespace scripted {

// Sized so that each array can be indexed by operation word directly. The decoder uses words
// 7..21, the encoder 7..20, the device 7..14 and the DSP 7..10, so slots 0..6 are never touched by
// these operations and stay zero.
constexpr int kWords = 22;  // operation words 7..21

// One record per object. The test fills answer before the engine calls in, then reads calls and
// the argument slots afterwards. Because each make_ function value-initialises the wrapper, an
// operation with no scripted answer returns 0, which pointer-returning operations turn into null.
struct Script {
    uint32_t calls[kWords];
    uintptr_t first[kWords];   // arguments after the object, by word
    uintptr_t second[kWords];
    uintptr_t third[kWords];
    // Operations that return a pointer reinterpret this word as an address, so the test must store
    // to_word of a record that outlives the call.
    uintptr_t answer[kWords];  // a number, or the address of a record
};

// Only the latest call's arguments survive, because each call overwrites first, second and third
// while calls keeps accumulating. Arguments an operation lacks are stored as 0. Example: decode(o,
// buf, 512) adds 1 to calls[14], stores buf's address in first[14], 512 in second[14] and 0 in
// third[14], then returns answer[14]. The word must be below kWords.
inline uintptr_t play(Script& script, int word, uintptr_t a = 0, uintptr_t b = 0, uintptr_t c = 0) {
    ++script.calls[word];
    script.first[word] = a;
    script.second[word] = b;
    script.third[word] = c;
    return script.answer[word];
}

template <typename T>
uintptr_t to_word(T* pointer) {
    return reinterpret_cast<uintptr_t>(pointer);
}

template <typename Object>
Script& script_of(ORVA_HANDLE object) {
    return static_cast<Object*>(object)->script;
}

// Close functions: one for objects the test keeps on its stack, one for
// objects allocated through the engine instance.
inline void ORVA_CALLBACK close_nothing(ORVA_HANDLE) {}
// Reads the owning instance from the header and hands the memory back to it. Use this only for
// objects whose memory came from that instance, and only after the header has been filled.
inline void ORVA_CALLBACK free_object(ORVA_HANDLE object) {
    static_cast<ORVA_HANDLE_HEADER*>(object)->Owner->Free(object);
}

// ---- decoder --------------------------------------------------------------

struct Decoder {
    // Must stay the first member, because script_of casts the handle straight to Decoder*.
    ORVA_DECODER_OBJECT object;
    Script script;
};

namespace decoder_ops {
inline Script& s(ORVA_HANDLE o) { return script_of<Decoder>(o); }
// Each operation's word follows its place in make_decoder, counting from 7, so GetFileDescribeNums
// is 7 and SetParam is 21.
inline uint32_t ORVA_CALLBACK nums(ORVA_HANDLE o) { return uint32_t(play(s(o), 7)); }
inline const ORVA_FILE_DESCRIPTION* ORVA_CALLBACK describe(ORVA_HANDLE o, uint32_t index) {
    // The index is recorded, but the reply does not depend on it, so every index gets the same
    // scripted description.
    return reinterpret_cast<const ORVA_FILE_DESCRIPTION*>(play(s(o), 8, index));
}
inline uint32_t ORVA_CALLBACK flags(ORVA_HANDLE o) { return uint32_t(play(s(o), 9)); }
inline uint32_t ORVA_CALLBACK is_support(ORVA_HANDLE o, const ORVA_FILEPARAM* f) { return uint32_t(play(s(o), 10, to_word(f))); }
inline uint32_t ORVA_CALLBACK seek(ORVA_HANDLE o, const ORVA_TIME* t) { return uint32_t(play(s(o), 11, to_word(t))); }
// The only decoder operation that fills all three argument slots: the file parameter address,
// what, and the array address.
inline uint32_t ORVA_CALLBACK decode_info(ORVA_HANDLE o, const ORVA_FILEPARAM* f, uint32_t what, ORVA_ARRAY* a) {
    return uint32_t(play(s(o), 12, to_word(f), what, to_word(a)));
}
inline uint32_t ORVA_CALLBACK startup(ORVA_HANDLE o, const ORVA_FILEPARAM* f, ORVA_HANDLE sound) {
    return uint32_t(play(s(o), 13, to_word(f), to_word(sound)));
}
// Records the buffer address and the frame count but writes nothing into the buffer. The count
// returned is whatever was scripted, whatever frames was.
inline uint32_t ORVA_CALLBACK decode(ORVA_HANDLE o, void* buffer, uint32_t frames) {
    return uint32_t(play(s(o), 14, to_word(buffer), frames));
}
inline uint32_t ORVA_CALLBACK terminate(ORVA_HANDLE o, uint32_t immediate) { return uint32_t(play(s(o), 15, immediate)); }
inline uint32_t ORVA_CALLBACK is_eof(ORVA_HANDLE o) { return uint32_t(play(s(o), 16)); }
inline const ORVA_POSITION* ORVA_CALLBACK position(ORVA_HANDLE o) {
    return reinterpret_cast<const ORVA_POSITION*>(play(s(o), 17));
}
inline uint32_t ORVA_CALLBACK is_open(ORVA_HANDLE o) { return uint32_t(play(s(o), 18)); }
inline const ORVA_CINFO* ORVA_CALLBACK cinfo(ORVA_HANDLE o) { return reinterpret_cast<const ORVA_CINFO*>(play(s(o), 19)); }
inline uint32_t ORVA_CALLBACK get_param(ORVA_HANDLE o, uintptr_t a, uintptr_t b) { return uint32_t(play(s(o), 20, a, b)); }
inline uint32_t ORVA_CALLBACK set_param(ORVA_HANDLE o, uintptr_t a, uintptr_t b) { return uint32_t(play(s(o), 21, a, b)); }
}  // namespace decoder_ops

// Every word filled; the kind word is what the engine would stamp.
inline Decoder make_decoder(ORVA_INSTANCE* owner, ORVA_CLOSEPROC close = close_nothing) {
    using namespace decoder_ops;
    Decoder d{};
    // The close procedure defaults to close_nothing for objects on the test's stack. Pass
    // free_object only when the memory came from owner.
    d.object.Header.Header = ORVA_HANDLE_HEADER{close, ORVA_KIND_DECODER, owner};
    d.object.GetFileDescribeNums = nums;
    d.object.GetFileDescribe = describe;
    d.object.GetFlags = flags;
    d.object.IsSupport = is_support;
    d.object.Seek = seek;
    d.object.DecodeInfo = decode_info;
    d.object.Startup = startup;
    d.object.Decode = decode;
    d.object.Terminate = terminate;
    d.object.IsEof = is_eof;
    d.object.GetCurPos = position;
    d.object.IsOpen = is_open;
    d.object.GetChannelInfo = cinfo;
    d.object.GetParam = get_param;
    d.object.SetParam = set_param;
    // The result is returned by value, so take the handle from the variable that finally holds it,
    // not from a temporary.
    return d;
}

// ---- encoder --------------------------------------------------------------

struct Encoder {
    ORVA_ENCODER_OBJECT object;
    Script script;
};

namespace encoder_ops {
// The encoder numbers its words by its own assignment order, so the same operation name has a
// different word here. For example, GetFlags is 19 and Seek is 20, where the decoder uses 9 and
// 11.
inline Script& s(ORVA_HANDLE o) { return script_of<Encoder>(o); }
inline uint32_t ORVA_CALLBACK nums(ORVA_HANDLE o) { return uint32_t(play(s(o), 7)); }
inline const ORVA_FILE_DESCRIPTION* ORVA_CALLBACK describe(ORVA_HANDLE o, uint32_t index) {
    return reinterpret_cast<const ORVA_FILE_DESCRIPTION*>(play(s(o), 8, index));
}
// The scripted answer is returned as a handle, so an unscripted tag request yields null.
inline ORVA_HANDLE ORVA_CALLBACK create_tag(ORVA_HANDLE o) { return reinterpret_cast<ORVA_HANDLE>(play(s(o), 9)); }
inline uint32_t ORVA_CALLBACK startup(ORVA_HANDLE o, const ORVA_FILEPARAM* f, uintptr_t value) {
    return uint32_t(play(s(o), 10, to_word(f), value));
}
inline uint32_t ORVA_CALLBACK encode(ORVA_HANDLE o, const void* buffer, uint32_t frames) {
    return uint32_t(play(s(o), 11, to_word(buffer), frames));
}
inline uint32_t ORVA_CALLBACK terminate(ORVA_HANDLE o) { return uint32_t(play(s(o), 12)); }
inline uint32_t ORVA_CALLBACK set_param(ORVA_HANDLE o, uintptr_t a, uintptr_t b) { return uint32_t(play(s(o), 13, a, b)); }
inline uint32_t ORVA_CALLBACK get_param(ORVA_HANDLE o, uintptr_t a, uintptr_t b) { return uint32_t(play(s(o), 14, a, b)); }
inline const ORVA_CINFO* ORVA_CALLBACK cinfo(ORVA_HANDLE o) { return reinterpret_cast<const ORVA_CINFO*>(play(s(o), 15)); }
inline const ORVA_POSITION* ORVA_CALLBACK position(ORVA_HANDLE o) {
    return reinterpret_cast<const ORVA_POSITION*>(play(s(o), 16));
}
inline uint32_t ORVA_CALLBACK is_open(ORVA_HANDLE o) { return uint32_t(play(s(o), 17)); }
inline uint32_t ORVA_CALLBACK is_eof(ORVA_HANDLE o) { return uint32_t(play(s(o), 18)); }
inline uint32_t ORVA_CALLBACK flags(ORVA_HANDLE o) { return uint32_t(play(s(o), 19)); }
// Unlike the decoder's Seek, this one receives a plain word instead of an ORVA_TIME pointer, and
// records it as the first argument.
inline uint32_t ORVA_CALLBACK seek(ORVA_HANDLE o, uintptr_t value) { return uint32_t(play(s(o), 20, value)); }
}  // namespace encoder_ops

inline Encoder make_encoder(ORVA_INSTANCE* owner, ORVA_CLOSEPROC close = close_nothing) {
    using namespace encoder_ops;
    Encoder e{};
    e.object.Header.Header = ORVA_HANDLE_HEADER{close, ORVA_KIND_ENCODER, owner};
    e.object.GetFileDescribeNums = nums;
    e.object.GetFileDescribe = describe;
    e.object.CreateTag = create_tag;
    e.object.Startup = startup;
    e.object.Encode = encode;
    e.object.Terminate = terminate;
    e.object.SetParam = set_param;
    e.object.GetParam = get_param;
    e.object.GetChannelInfo = cinfo;
    e.object.GetCurPos = position;
    e.object.IsOpen = is_open;
    e.object.IsEof = is_eof;
    e.object.GetFlags = flags;
    e.object.Seek = seek;
    return e;
}

// ---- device ---------------------------------------------------------------

constexpr uint32_t kListSize = 8;

// GetDeviceNums answers from the script (word 7); GetDevice answers from
// the list, whose empty entries stand for indexes without a description.
struct Device {
    ORVA_DEVICE_OBJECT object;
    Script script;
    // Value-initialisation in make_device leaves every entry null until the test fills it.
    const ORVA_DEVICE_DESCRIPTION* list[kListSize];
};

namespace device_ops {
inline Script& s(ORVA_HANDLE o) { return script_of<Device>(o); }
inline uint32_t ORVA_CALLBACK nums(ORVA_HANDLE o) { return uint32_t(play(s(o), 7)); }
inline const ORVA_DEVICE_DESCRIPTION* ORVA_CALLBACK device(ORVA_HANDLE o, uint32_t index) {
    // The call is counted and its index recorded even when the index is out of range, but
    // answer[8] is never used; the reply comes from the list instead.
    play(s(o), 8, index);
    // An index of kListSize or more returns null without reading list, so with 8 entries, index 8
    // gets null.
    return index < kListSize ? static_cast<Device*>(o)->list[index] : nullptr;
}
inline uint32_t ORVA_CALLBACK is_open(ORVA_HANDLE o) { return uint32_t(play(s(o), 9)); }
inline uint32_t ORVA_CALLBACK startup(ORVA_HANDLE o, const ORVA_DEVICE_SETTING* setting) {
    return uint32_t(play(s(o), 10, to_word(setting)));
}
inline uint32_t ORVA_CALLBACK terminate(ORVA_HANDLE o, uint32_t immediate) { return uint32_t(play(s(o), 11, immediate)); }
inline const ORVA_CINFO* ORVA_CALLBACK cinfo(ORVA_HANDLE o) { return reinterpret_cast<const ORVA_CINFO*>(play(s(o), 12)); }
inline const ORVA_TIME* ORVA_CALLBACK time(ORVA_HANDLE o) { return reinterpret_cast<const ORVA_TIME*>(play(s(o), 13)); }
inline uint32_t ORVA_CALLBACK process(ORVA_HANDLE o, void* buffer, uint32_t frames) {
    return uint32_t(play(s(o), 14, to_word(buffer), frames));
}
}  // namespace device_ops

inline Device make_device(ORVA_INSTANCE* owner, ORVA_CLOSEPROC close = close_nothing) {
    using namespace device_ops;
    Device d{};
    d.object.Header.Header = ORVA_HANDLE_HEADER{close, ORVA_KIND_DEVICE, owner};
    d.object.GetDeviceNums = nums;
    d.object.GetDevice = device;
    d.object.IsOpen = is_open;
    d.object.Startup = startup;
    d.object.Terminate = terminate;
    d.object.GetChannelInfo = cinfo;
    d.object.GetCurTime = time;
    d.object.Process = process;
    return d;
}

// ---- DSP ------------------------------------------------------------------

struct Dsp {
    ORVA_DSP_OBJECT object;
    Script script;
};

namespace dsp_ops {
inline Script& s(ORVA_HANDLE o) { return script_of<Dsp>(o); }
// Records the frame buffer address first and the record address second; nothing in the buffer is
// changed.
inline uint32_t ORVA_CALLBACK process(ORVA_HANDLE o, ORVA_FRAMEBUFFER* frames, void* record) {
    return uint32_t(play(s(o), 7, to_word(frames), to_word(record)));
}
inline uint32_t ORVA_CALLBACK set_param(ORVA_HANDLE o, uintptr_t a, uintptr_t b) { return uint32_t(play(s(o), 8, a, b)); }
inline uint32_t ORVA_CALLBACK get_param(ORVA_HANDLE o, uintptr_t a, uintptr_t b) { return uint32_t(play(s(o), 9, a, b)); }
inline uint32_t ORVA_CALLBACK reset(ORVA_HANDLE o) { return uint32_t(play(s(o), 10)); }
}  // namespace dsp_ops

inline Dsp make_dsp(ORVA_INSTANCE* owner, ORVA_CLOSEPROC close = close_nothing) {
    using namespace dsp_ops;
    Dsp d{};
    d.object.Header.Header = ORVA_HANDLE_HEADER{close, ORVA_KIND_DSP, owner};
    d.object.Process = process;
    d.object.SetParam = set_param;
    d.object.GetParam = get_param;
    d.object.Reset = reset;
    // Set explicitly because value-initialisation would leave it at 0; it is the only field here
    // that is neither a header word nor an operation.
    d.object.Coefficient = 1.0f;
    return d;
}

}  // namespace scripted
