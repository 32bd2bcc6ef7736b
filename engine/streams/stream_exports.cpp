// The ORVA_Stream_ exports: check the handle and the arguments, then forward
// to the record's operations. The stream type is never checked, so a record
// a host lays out itself works too.
#include "core/handle.h"
#include "core/last_error.h"
#include "streams/streams.h"

namespace orva::streams {

void ORVA_CALLBACK stream_close(ORVA_HANDLE handle) {
    auto* s = static_cast<ORVA_STREAM*>(handle);
    if (s->Close) s->Close(s);
    ORVA_Free(s);
}

}  // namespace orva::streams

namespace {

constexpr uint32_t kFailed32 = 0xFFFFFFFFu;
constexpr uint64_t kFailed64 = ~uint64_t(0);

// A live stream record whose operation is present; a host record with an
// empty slot fails with 25 instead of being called through a null pointer.
template <typename Operation>
bool usable(const ORVA_STREAM* s, Operation ORVA_STREAM::*slot) {
    if (!orva::check_typed(s, ORVA_KIND_STREAM)) return false;
    if (!(s->*slot)) return orva::fail(ORVA_ERROR_NO_OPERATION);
    return true;
}

// Origins travel as one byte; anything beyond a byte stays invalid instead
// of wrapping onto a valid origin.
uint8_t origin_byte(uint32_t origin) { return uint8_t(origin > 0xFF ? 0xFF : origin); }

}  // namespace

ORVA_EXPORT(uint32_t) ORVA_Stream_Create(ORVA_INSTANCE* instance, uint16_t type, ORVA_STREAM** out) {
    if (!instance) return 0;
    if (!out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    ORVA_STREAM* s = nullptr;
    if (type == ORVA_STREAM_FILE) s = orva::streams::create_file_stream(instance);
    else if (type == ORVA_STREAM_MEMORY) s = orva::streams::create_memory_stream(instance);
    if (!s) return 0;
    *out = s;
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Stream_Open(ORVA_STREAM* stream, const void* pathOrSize, const ORVA_WCHAR* mode) {
    if (!usable(stream, &ORVA_STREAM::Open)) return 0;
    return stream->Open(stream, pathOrSize, mode);
}

ORVA_EXPORT(uint32_t) ORVA_Stream_Close(ORVA_STREAM* stream) {
    if (!usable(stream, &ORVA_STREAM::Close)) return 0;
    stream->Close(stream);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Stream_Tell(ORVA_STREAM* stream, uint32_t* high, uint32_t* low) {
    if (!usable(stream, &ORVA_STREAM::Tell)) return 0;
    if (!high || !low) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    *low = stream->Tell(stream, high);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Stream_Length(ORVA_STREAM* stream, uint32_t* high, uint32_t* low) {
    if (!usable(stream, &ORVA_STREAM::Length)) return 0;
    if (!high || !low) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    *low = stream->Length(stream, high);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Stream_Write(ORVA_STREAM* stream, const void* data, uint32_t bytes, uint32_t* written) {
    if (!usable(stream, &ORVA_STREAM::Write)) return 0;
    if (!data || bytes == 0 || !written) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    *written = stream->Write(stream, data, bytes);
    return *written == kFailed32 ? 0 : 1;
}

ORVA_EXPORT(uint32_t) ORVA_Stream_Read(ORVA_STREAM* stream, void* data, uint32_t bytes, uint32_t* read) {
    if (!usable(stream, &ORVA_STREAM::Read)) return 0;
    if (!data || bytes == 0 || !read) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    *read = stream->Read(stream, data, bytes);
    return *read == kFailed32 ? 0 : 1;
}

ORVA_EXPORT(uint32_t) ORVA_Stream_Seek(ORVA_STREAM* stream, int32_t low, int32_t* high, uint32_t origin) {
    if (!usable(stream, &ORVA_STREAM::Seek)) return 0;
    return stream->Seek(stream, low, high, origin_byte(origin)) == kFailed32 ? 0 : 1;
}

ORVA_EXPORT(uint32_t) ORVA_Stream_ToHandle(ORVA_STREAM* stream, void** out) {
    if (!usable(stream, &ORVA_STREAM::ToHandle)) return 0;
    if (!out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = stream->ToHandle(stream);
    return 1;
}

// Copies at most `chars` characters counting the terminator; a path that
// does not fit is cut, and the terminator is written only where room is left.
ORVA_EXPORT(uint32_t) ORVA_Stream_Path(ORVA_STREAM* stream, ORVA_WCHAR* buffer, uint32_t chars) {
    if (!usable(stream, &ORVA_STREAM::Path)) return 0;
    if (!buffer || chars == 0) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    const ORVA_WCHAR* path = stream->Path(stream);
    if (!path) return 0;
    for (uint32_t i = 0; i < chars; ++i) {
        buffer[i] = path[i];
        if (path[i] == 0) break;
    }
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Stream_Truncate(ORVA_STREAM* stream, int32_t low, int32_t* high) {
    if (!usable(stream, &ORVA_STREAM::Truncate)) return 0;
    return stream->Truncate(stream, low, high);
}

ORVA_EXPORT(uint32_t) ORVA_Stream_Truncate64(ORVA_STREAM* stream, uint64_t length) {
    if (!usable(stream, &ORVA_STREAM::Truncate64)) return 0;
    return stream->Truncate64(stream, uint32_t(length), uint32_t(length >> 32));
}

ORVA_EXPORT(uint32_t) ORVA_Stream_Tell64(ORVA_STREAM* stream, uint64_t* out) {
    if (!usable(stream, &ORVA_STREAM::Tell64)) return 0;
    if (!out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = stream->Tell64(stream);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Stream_Length64(ORVA_STREAM* stream, uint64_t* out) {
    if (!usable(stream, &ORVA_STREAM::Length64)) return 0;
    if (!out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = stream->Length64(stream);
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Stream_Seek64(ORVA_STREAM* stream, int64_t offset, uint32_t origin) {
    if (!usable(stream, &ORVA_STREAM::Seek64)) return 0;
    return stream->Seek64(stream, offset, origin_byte(origin)) == kFailed64 ? 0 : 1;
}
