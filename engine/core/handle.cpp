/*
 * Implements the handle argument checks. Each one reads the header at the start of the handle,
 * then tests its kind word against an id under ORVA_KIND_ID_MASK and the side or module bits, and
 * reports failure through fail. has_live_header is the shared first step for the typed, module and
 * input checks. The side and source checks skip it and read the kind of any non-null pointer.
 * ORVA_CloseHandle dispatches to the close procedure stored in the header.
 */
#include "core/handle.h"

#include "core/last_error.h"

namespace orva {

namespace {

constexpr uint32_t kSourceId = ORVA_KIND_INPUT & ORVA_KIND_ID_MASK;       // 4
constexpr uint32_t kGroupId = ORVA_KIND_INPUT_GROUP & ORVA_KIND_ID_MASK;  // 5

// Both plain inputs and input groups count as sources.
bool is_source_id(uint32_t kind) { return kind_id(kind) == kSourceId || kind_id(kind) == kGroupId; }

bool has_live_header(const void* handle) {
    if (!handle) return false;
    const ORVA_HANDLE_HEADER* header = header_of(handle);
    return header->Owner != nullptr && header->Close != nullptr;
}

}  // namespace

bool check_typed(const void* handle, uint32_t id) {
    if (!has_live_header(handle)) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (kind_id(header_of(handle)->Kind) != id) return fail(ORVA_ERROR_WRONG_KIND);
    return true;
}

bool check_module_object(const void* handle) {
    if (!has_live_header(handle)) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!(header_of(handle)->Kind & ORVA_KIND_MODULE_OBJECT)) return fail(ORVA_ERROR_WRONG_KIND);
    return true;
}

bool check_input_side(const void* handle) {
    // A null handle returns false without calling fail, so the last error keeps its earlier value.
    if (!handle) return false;
    const uint32_t kind = header_of(handle)->Kind;
    if (!is_source_id(kind) || (kind & ORVA_KIND_OUTPUT_SIDE)) return fail(ORVA_ERROR_WRONG_KIND);
    return true;
}

bool check_output_side(const void* handle) {
    if (!handle) return false;
    const uint32_t kind = header_of(handle)->Kind;
    if (!is_source_id(kind) || (kind & ORVA_KIND_INPUT_SIDE)) return fail(ORVA_ERROR_WRONG_KIND);
    return true;
}

bool check_source(const void* handle) {
    if (!handle || !is_source_id(header_of(handle)->Kind)) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    return true;
}

bool check_input(const void* handle) {
    if (!has_live_header(handle)) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    const uint32_t kind = header_of(handle)->Kind;
    if (kind_id(kind) != kSourceId || !(kind & ORVA_KIND_INPUT_SIDE)) return fail(ORVA_ERROR_WRONG_KIND);
    return true;
}

}  // namespace orva

ORVA_EXPORT(uint32_t) ORVA_CloseHandle(ORVA_HANDLE handle) {
    if (!handle) return 0;
    ORVA_CLOSEPROC close = orva::header_of(handle)->Close;
    // A header without a close procedure returns 0 without setting the last error.
    if (!close) return 0;
    close(handle);
    return 1;
}
