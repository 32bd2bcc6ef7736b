// Item records: the common part every tag format's items start with.
#include <cstddef>
#include <cstring>

#include "core/last_error.h"
#include "orva.h"

#if UINTPTR_MAX == 0xFFFFFFFFu
// Checked only with 32-bit pointers: a 2-byte record size, the name up to offset 36, then the data
// pointer and the size.
static_assert(offsetof(ORVA_TAG_FIELD, Name) == 2, "the name follows the record size");
static_assert(offsetof(ORVA_TAG_FIELD, Data) == 36 && offsetof(ORVA_TAG_FIELD, Size) == 40, "data pointer, size");
static_assert(sizeof(ORVA_TAG_FIELD) == 44, "the common part of an item record is 44 bytes");
#endif

namespace {

// The record's size travels as 16 bits and must hold the common part the
// record is written through.
constexpr uint32_t kLargestRecord = 0xFFFFu;

}  // namespace

// Returns a zeroed record of recordSize bytes, so any format's fields past the common part start
// at zero, with a zeroed data buffer of dataSize bytes. A null name, zero data, a record outside
// the common part's size to 65535, or an over-long name fails as an invalid argument.
ORVA_EXPORT(ORVA_TAG_FIELD*) ORVA_Tag_AllocField(const char* name, uint32_t recordSize, uint32_t dataSize) {
    if (!name || dataSize == 0 || recordSize < sizeof(ORVA_TAG_FIELD) || recordSize > kLargestRecord) {
        return orva::fail_null<ORVA_TAG_FIELD>(ORVA_ERROR_INVALID_ARGUMENT);
    }
    // Reading at most one byte past the limit finds an over-long name without scanning it whole.
    const size_t length = strnlen(name, ORVA_TAG_NAME_MAX + 1);
    if (length > ORVA_TAG_NAME_MAX) return orva::fail_null<ORVA_TAG_FIELD>(ORVA_ERROR_INVALID_ARGUMENT);

    auto* field = static_cast<ORVA_TAG_FIELD*>(ORVA_Calloc(1, recordSize));
    if (!field) return orva::fail_null<ORVA_TAG_FIELD>(ORVA_ERROR_OUT_OF_MEMORY);
    field->Data = ORVA_Calloc(1, dataSize);
    if (!field->Data) {
        // The record is freed when its data buffer cannot be had, so a failure leaves nothing
        // allocated.
        ORVA_Free(field);
        return orva::fail_null<ORVA_TAG_FIELD>(ORVA_ERROR_OUT_OF_MEMORY);
    }
    field->RecordSize = static_cast<uint16_t>(recordSize);
    // No terminator is copied; the bytes after the name stay zero from the allocation.
    std::memcpy(field->Name, name, length);
    field->Size = dataSize;
    return field;
}

ORVA_EXPORT(void) ORVA_Tag_FreeField(ORVA_TAG_FIELD* field) {
    if (!field) return;
    ORVA_Free(field->Data);
    ORVA_Free(field);
}
