// ORVA_ParseFileParam: lets loaders take either a caller's open stream or a
// path that they open as a file stream themselves.
#include "orva.h"

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(ORVA_FILEPARAM) == 12, "flags word, path, stream");
#endif

namespace {

const ORVA_WCHAR kReadWrite[] = {'r', 'w', 'b', 0};
const ORVA_WCHAR kRead[] = {'r', 'b', 0};
const ORVA_WCHAR kWrite[] = {'w', 'b', 0};

const ORVA_WCHAR* mode_for(uint32_t access) {
    const bool read = (access & ORVA_ACCESS_READ) != 0;
    const bool write = (access & ORVA_ACCESS_WRITE) != 0;
    if (read && write) return kReadWrite;
    if (read) return kRead;
    if (write) return kWrite;
    return nullptr;
}

}  // namespace

// Sets no last error of its own. A stream it opens belongs to the caller
// (*created = 1), who must close it.
ORVA_EXPORT(uint32_t) ORVA_ParseFileParam(ORVA_INSTANCE* instance, const ORVA_FILEPARAM* param, uint32_t access,
                                          uint32_t* created, ORVA_STREAM** out) {
    if (!param || !out) return 0;
    const ORVA_WCHAR* mode = mode_for(access);
    if (!mode) return 0;
    if (param->Flags & ORVA_FILEPARAM_STREAM) {
        if (created) *created = 0;
        if (param->Stream) {
            *out = param->Stream;
            return 1;
        }
    }
    if (!(param->Flags & ORVA_FILEPARAM_PATH) || !param->Path) return 0;
    ORVA_STREAM* stream = nullptr;
    if (!ORVA_Stream_Create(instance, ORVA_STREAM_FILE, &stream)) return 0;
    if (!stream->Open(stream, param->Path, mode)) {
        ORVA_CloseHandle(stream);
        *out = nullptr;
        return 0;
    }
    if (created) *created = 1;
    *out = stream;
    return 1;
}
