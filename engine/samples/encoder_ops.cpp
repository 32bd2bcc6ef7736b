// The ORVA_Encoder_ exports: handle and argument checks in front of the
// encoder object's own operations.
#include <cstddef>

#include "samples/module_ops.h"

using namespace orva;
using namespace orva::samples;

#if UINTPTR_MAX == 0xFFFFFFFFu
// On 32-bit builds these fix an 84-byte object whose operations begin at word 7, with Encode at
// 11, GetChannelInfo at 15 and Seek in the last word, 20.
static_assert(sizeof(ORVA_ENCODER_OBJECT) == 21 * 4, "an encoder object has words 0..20");
static_assert(offsetof(ORVA_ENCODER_OBJECT, GetFileDescribeNums) == 7 * 4, "encoder operations start at word 7");
static_assert(offsetof(ORVA_ENCODER_OBJECT, Encode) == 11 * 4, "Encode is word 11");
static_assert(offsetof(ORVA_ENCODER_OBJECT, GetChannelInfo) == 15 * 4, "GetChannelInfo is word 15");
static_assert(offsetof(ORVA_ENCODER_OBJECT, Seek) == 20 * 4, "Seek is word 20");
#endif

namespace {

// Returns the handle as an encoder object only when check_typed accepts the encoder kind id.
// Otherwise it returns nullptr, and each export returns 0 without calling fail.
ORVA_ENCODER_OBJECT* encoder_of(ORVA_HANDLE handle) {
    return check_typed(handle, kEncoderId) ? static_cast<ORVA_ENCODER_OBJECT*>(handle) : nullptr;
}

}  // namespace

// As in every export here, the checks go handle, output pointer, operation, so the first one that
// fails decides the error.
ORVA_EXPORT(uint32_t) ORVA_Encoder_GetFileDescribeNums(ORVA_HANDLE encoder, uint32_t* out) {
    ORVA_ENCODER_OBJECT* e = encoder_of(encoder);
    if (!e) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!e->GetFileDescribeNums) return fail(ORVA_ERROR_NO_OPERATION);
    *out = e->GetFileDescribeNums(encoder);
    return 1;
}

// An encoder without a description at that index fails without a last error.
ORVA_EXPORT(uint32_t) ORVA_Encoder_GetFileDescribe(ORVA_HANDLE encoder, uint32_t index, ORVA_FILE_DESCRIPTION* out) {
    ORVA_ENCODER_OBJECT* e = encoder_of(encoder);
    if (!e) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!e->GetFileDescribe) return fail(ORVA_ERROR_NO_OPERATION);
    // The record is copied by struct assignment, sizeof(ORVA_FILE_DESCRIPTION) bytes, rather than
    // through copy_record.
    const ORVA_FILE_DESCRIPTION* description = e->GetFileDescribe(encoder, index);
    if (!description) return 0;
    *out = *description;
    return 1;
}

// Whatever handle the operation returns, null included, is stored and the call still returns 1.
ORVA_EXPORT(uint32_t) ORVA_Encoder_CreateTag(ORVA_HANDLE encoder, ORVA_HANDLE* out) {
    ORVA_ENCODER_OBJECT* e = encoder_of(encoder);
    if (!e) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!e->CreateTag) return fail(ORVA_ERROR_NO_OPERATION);
    *out = e->CreateTag(encoder);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Encoder_Startup(ORVA_HANDLE encoder, const ORVA_FILEPARAM* target, uintptr_t value) {
    ORVA_ENCODER_OBJECT* e = encoder_of(encoder);
    if (!e) return 0;
    // A zero value is refused along with a null target, before the operation word is looked at;
    // value is otherwise opaque here.
    if (!target || !value) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!e->Startup) return fail(ORVA_ERROR_NO_OPERATION);
    return e->Startup(encoder, target, value);
}

// Unlike Decode and Process, a failed count is handed on with result 1.
ORVA_EXPORT(uint32_t) ORVA_Encoder_Encode(ORVA_HANDLE encoder, const void* buffer, uint32_t frames, uint32_t* out) {
    ORVA_ENCODER_OBJECT* e = encoder_of(encoder);
    if (!e) return 0;
    // A call with no frames never reaches the module; it fails as a null pointer would.
    if (!buffer || frames == 0 || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!e->Encode) return fail(ORVA_ERROR_NO_OPERATION);
    *out = e->Encode(encoder, buffer, frames);
    return 1;
}

// Terminate takes no arguments, so only the handle and the operation word are checked.
ORVA_EXPORT(uint32_t) ORVA_Encoder_Terminate(ORVA_HANDLE encoder) {
    ORVA_ENCODER_OBJECT* e = encoder_of(encoder);
    if (!e) return 0;
    if (!e->Terminate) return fail(ORVA_ERROR_NO_OPERATION);
    return e->Terminate(encoder);
}

// a and b are opaque words, and the module's result is returned unchanged, so its meaning is the
// module's.
ORVA_EXPORT(uint32_t) ORVA_Encoder_SetParam(ORVA_HANDLE encoder, uintptr_t a, uintptr_t b) {
    ORVA_ENCODER_OBJECT* e = encoder_of(encoder);
    if (!e) return 0;
    if (!e->SetParam) return fail(ORVA_ERROR_NO_OPERATION);
    return e->SetParam(encoder, a, b);
}

ORVA_EXPORT(uint32_t) ORVA_Encoder_GetParam(ORVA_HANDLE encoder, uintptr_t a, uintptr_t b) {
    ORVA_ENCODER_OBJECT* e = encoder_of(encoder);
    if (!e) return 0;
    if (!e->GetParam) return fail(ORVA_ERROR_NO_OPERATION);
    return e->GetParam(encoder, a, b);
}

ORVA_EXPORT(uint32_t) ORVA_Encoder_GetChannelInfo(ORVA_HANDLE encoder, ORVA_CINFO* out) {
    ORVA_ENCODER_OBJECT* e = encoder_of(encoder);
    if (!e) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!e->GetChannelInfo) return fail(ORVA_ERROR_NO_OPERATION);
    // copy_record copies sizeof(ORVA_CINFO) bytes from the returned record, or fails with the
    // no-operation error when the module returns none.
    return copy_record(e->GetChannelInfo(encoder), out, sizeof *out);
}

ORVA_EXPORT(uint32_t) ORVA_Encoder_GetCurPos(ORVA_HANDLE encoder, ORVA_POSITION* out) {
    ORVA_ENCODER_OBJECT* e = encoder_of(encoder);
    if (!e) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!e->GetCurPos) return fail(ORVA_ERROR_NO_OPERATION);
    // Same pattern, with sizeof(ORVA_POSITION) bytes copied.
    return copy_record(e->GetCurPos(encoder), out, sizeof *out);
}

// The module's value is stored unaltered, so nonzero values other than 1 reach the caller.
ORVA_EXPORT(uint32_t) ORVA_Encoder_IsOpen(ORVA_HANDLE encoder, uint32_t* out) {
    ORVA_ENCODER_OBJECT* e = encoder_of(encoder);
    if (!e) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!e->IsOpen) return fail(ORVA_ERROR_NO_OPERATION);
    *out = e->IsOpen(encoder);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Encoder_IsEof(ORVA_HANDLE encoder, uint32_t* out) {
    ORVA_ENCODER_OBJECT* e = encoder_of(encoder);
    if (!e) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!e->IsEof) return fail(ORVA_ERROR_NO_OPERATION);
    *out = e->IsEof(encoder);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Encoder_GetFlags(ORVA_HANDLE encoder, uint32_t* out) {
    ORVA_ENCODER_OBJECT* e = encoder_of(encoder);
    if (!e) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!e->GetFlags) return fail(ORVA_ERROR_NO_OPERATION);
    *out = e->GetFlags(encoder);
    return 1;
}

// A zero value fails as an invalid argument even when the encoder has no Seek.
ORVA_EXPORT(uint32_t) ORVA_Encoder_Seek(ORVA_HANDLE encoder, uintptr_t value) {
    ORVA_ENCODER_OBJECT* e = encoder_of(encoder);
    if (!e) return 0;
    if (!value) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!e->Seek) return fail(ORVA_ERROR_NO_OPERATION);
    return e->Seek(encoder, value);
}
