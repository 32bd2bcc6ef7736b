// The two stream implementations behind ORVA_Stream_Create.
#pragma once

#include "orva.h"

namespace orva::streams {

// A file stream record: the stream, then the path of the open file.
struct FileStream {
    ORVA_STREAM stream;
    ORVA_WCHAR path[ORVA_STREAM_PATH_CHARS];  // all zero when closed
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(ORVA_STREAM) == 76, "a memory stream record is 76 bytes (19 words)");
static_assert(sizeof(FileStream) == 596, "a file stream record is 596 bytes");
#endif

// Closed streams owned by the instance, made from the fixed template of
// their type; 0 when memory runs out.
ORVA_STREAM* create_file_stream(ORVA_INSTANCE* owner);
ORVA_STREAM* create_memory_stream(ORVA_INSTANCE* owner);

// Closes the stream's file or buffer and frees the record (header word 0).
void ORVA_CALLBACK stream_close(ORVA_HANDLE handle);

}  // namespace orva::streams
