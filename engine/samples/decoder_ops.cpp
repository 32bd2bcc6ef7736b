// The ORVA_Decoder_ exports: handle and argument checks in front of the
// decoder object's own operations.
#include <cstddef>

#include "samples/module_ops.h"

using namespace orva;
using namespace orva::samples;

#if UINTPTR_MAX == 0xFFFFFFFFu
// On 32-bit builds these checks pin the decoder object to 22 four-byte words, with
// GetFileDescribeNums at word 7, Decode at 14, GetChannelInfo at 19 and SetParam at 21, so this
// code and a decoder built elsewhere agree on which slot holds which operation; a field added or
// moved fails the build here instead of calling the wrong slot at run time.
static_assert(sizeof(ORVA_DECODER_OBJECT) == 22 * 4, "a decoder object has words 0..21");
static_assert(offsetof(ORVA_DECODER_OBJECT, GetFileDescribeNums) == 7 * 4, "decoder operations start at word 7");
static_assert(offsetof(ORVA_DECODER_OBJECT, Decode) == 14 * 4, "Decode is word 14");
static_assert(offsetof(ORVA_DECODER_OBJECT, GetChannelInfo) == 19 * 4, "GetChannelInfo is word 19");
static_assert(offsetof(ORVA_DECODER_OBJECT, SetParam) == 21 * 4, "SetParam is word 21");
// The sizes of the description and position records fix how many bytes the copies in
// GetFileDescribe and GetCurPos move into the caller's record.
static_assert(sizeof(ORVA_FILE_DESCRIPTION) == 120, "a file description is 120 bytes");
static_assert(sizeof(ORVA_POSITION) == 32 && offsetof(ORVA_POSITION, Duration) == 16, "a position record is 32 bytes");
#endif

namespace {

// Gives the handle back as a decoder object only when check_typed accepts it with kDecoderId;
// otherwise null, and each export then returns 0 at once, adding no error of its own.
ORVA_DECODER_OBJECT* decoder_of(ORVA_HANDLE handle) {
    return check_typed(handle, kDecoderId) ? static_cast<ORVA_DECODER_OBJECT*>(handle) : nullptr;
}

}  // namespace

// Every export checks in the same order: the handle, then the caller's pointers, then whether the
// decoder fills in the operation. So a bad handle is reported ahead of a null pointer, and a null
// pointer ahead of a missing operation.
ORVA_EXPORT(uint32_t) ORVA_Decoder_GetFileDescribeNums(ORVA_HANDLE decoder, uint32_t* out) {
    ORVA_DECODER_OBJECT* d = decoder_of(decoder);
    if (!d) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!d->GetFileDescribeNums) return fail(ORVA_ERROR_NO_OPERATION);
    *out = d->GetFileDescribeNums(decoder);
    return 1;
}

// A decoder without a description at that index fails without a last error.
ORVA_EXPORT(uint32_t) ORVA_Decoder_GetFileDescribe(ORVA_HANDLE decoder, uint32_t index, ORVA_FILE_DESCRIPTION* out) {
    ORVA_DECODER_OBJECT* d = decoder_of(decoder);
    if (!d) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!d->GetFileDescribe) return fail(ORVA_ERROR_NO_OPERATION);
    // The returned record is copied out by value, so the caller's copy does not depend on the
    // pointer staying valid after the call.
    const ORVA_FILE_DESCRIPTION* description = d->GetFileDescribe(decoder, index);
    if (!description) return 0;
    *out = *description;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Decoder_GetFlags(ORVA_HANDLE decoder, uint32_t* out) {
    ORVA_DECODER_OBJECT* d = decoder_of(decoder);
    if (!d) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!d->GetFlags) return fail(ORVA_ERROR_NO_OPERATION);
    *out = d->GetFlags(decoder);
    return 1;
}

// The file record is required too: a decoder reads it without checking.
ORVA_EXPORT(uint32_t) ORVA_Decoder_IsSupport(ORVA_HANDLE decoder, const ORVA_FILEPARAM* file, uint32_t* out) {
    ORVA_DECODER_OBJECT* d = decoder_of(decoder);
    if (!d) return 0;
    if (!file || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!d->IsSupport) return fail(ORVA_ERROR_NO_OPERATION);
    *out = d->IsSupport(decoder, file);
    return 1;
}

// The time record is checked for null only; its contents go to the decoder unexamined.
ORVA_EXPORT(uint32_t) ORVA_Decoder_Seek(ORVA_HANDLE decoder, const ORVA_TIME* time) {
    ORVA_DECODER_OBJECT* d = decoder_of(decoder);
    if (!d) return 0;
    if (!time) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!d->Seek) return fail(ORVA_ERROR_NO_OPERATION);
    // Seek's result is passed straight back, so what it means is the decoder's own.
    return d->Seek(decoder, time);
}

ORVA_EXPORT(uint32_t) ORVA_Decoder_DecodeInfo(ORVA_HANDLE decoder, const ORVA_FILEPARAM* file, uint32_t what,
                                              ORVA_ARRAY* sounds) {
    ORVA_DECODER_OBJECT* d = decoder_of(decoder);
    if (!d) return 0;
    // what is passed on unchecked; only the two pointers are required.
    if (!file || !sounds) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!d->DecodeInfo) return fail(ORVA_ERROR_NO_OPERATION);
    return d->DecodeInfo(decoder, file, what, sounds);
}

ORVA_EXPORT(uint32_t) ORVA_Decoder_Startup(ORVA_HANDLE decoder, const ORVA_FILEPARAM* file, ORVA_HANDLE sound) {
    ORVA_DECODER_OBJECT* d = decoder_of(decoder);
    if (!d) return 0;
    if (!file || !sound) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!d->Startup) return fail(ORVA_ERROR_NO_OPERATION);
    return d->Startup(decoder, file, sound);
}

// The count is stored even when it reports failure; the result tells which.
ORVA_EXPORT(uint32_t) ORVA_Decoder_Decode(ORVA_HANDLE decoder, void* buffer, uint32_t frames, uint32_t* out) {
    ORVA_DECODER_OBJECT* d = decoder_of(decoder);
    if (!d) return 0;
    // A zero frame count is refused here, so a decoder's Decode never sees one.
    if (!buffer || frames == 0 || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!d->Decode) return fail(ORVA_ERROR_NO_OPERATION);
    *out = d->Decode(decoder, buffer, frames);
    // Any other count, zero included, reports success.
    return *out == ORVA_FRAMES_FAILED ? 0 : 1;
}

// Terminate takes no pointer from the caller, so only the handle and the operation are checked,
// and immediate goes through as given.
ORVA_EXPORT(uint32_t) ORVA_Decoder_Terminate(ORVA_HANDLE decoder, uint32_t immediate) {
    ORVA_DECODER_OBJECT* d = decoder_of(decoder);
    if (!d) return 0;
    if (!d->Terminate) return fail(ORVA_ERROR_NO_OPERATION);
    return d->Terminate(decoder, immediate);
}

ORVA_EXPORT(uint32_t) ORVA_Decoder_IsEof(ORVA_HANDLE decoder, uint32_t* out) {
    ORVA_DECODER_OBJECT* d = decoder_of(decoder);
    if (!d) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!d->IsEof) return fail(ORVA_ERROR_NO_OPERATION);
    *out = d->IsEof(decoder);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Decoder_GetCurPos(ORVA_HANDLE decoder, ORVA_POSITION* out) {
    ORVA_DECODER_OBJECT* d = decoder_of(decoder);
    if (!d) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!d->GetCurPos) return fail(ORVA_ERROR_NO_OPERATION);
    // GetCurPos hands back a pointer to the decoder's record; copy_record copies sizeof *out bytes
    // of it into out, and its result is the export's.
    return copy_record(d->GetCurPos(decoder), out, sizeof *out);
}

ORVA_EXPORT(uint32_t) ORVA_Decoder_IsOpen(ORVA_HANDLE decoder, uint32_t* out) {
    ORVA_DECODER_OBJECT* d = decoder_of(decoder);
    if (!d) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!d->IsOpen) return fail(ORVA_ERROR_NO_OPERATION);
    *out = d->IsOpen(decoder);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Decoder_GetChannelInfo(ORVA_HANDLE decoder, ORVA_CINFO* out) {
    ORVA_DECODER_OBJECT* d = decoder_of(decoder);
    if (!d) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!d->GetChannelInfo) return fail(ORVA_ERROR_NO_OPERATION);
    return copy_record(d->GetChannelInfo(decoder), out, sizeof *out);
}

// a and b pass through unchecked in GetParam and SetParam alike: whether either is a pointer, and
// what it means, is left to the decoder.
ORVA_EXPORT(uint32_t) ORVA_Decoder_GetParam(ORVA_HANDLE decoder, uintptr_t a, uintptr_t b) {
    ORVA_DECODER_OBJECT* d = decoder_of(decoder);
    if (!d) return 0;
    if (!d->GetParam) return fail(ORVA_ERROR_NO_OPERATION);
    return d->GetParam(decoder, a, b);
}

ORVA_EXPORT(uint32_t) ORVA_Decoder_SetParam(ORVA_HANDLE decoder, uintptr_t a, uintptr_t b) {
    ORVA_DECODER_OBJECT* d = decoder_of(decoder);
    if (!d) return 0;
    if (!d->SetParam) return fail(ORVA_ERROR_NO_OPERATION);
    return d->SetParam(decoder, a, b);
}
