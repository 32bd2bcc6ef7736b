// Image fields of ID3v2 pictures and their exports.
#include "tags/id3v2_image.h"

#include <cstddef>
#include <cstring>

#include "core/last_error.h"

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(ORVA_ID3V2_IMAGE, PictureType) == 32, "the picture type follows the MIME type");
static_assert(offsetof(ORVA_ID3V2_IMAGE, Description) == 36 && offsetof(ORVA_ID3V2_IMAGE, Data) == 40 &&
                  offsetof(ORVA_ID3V2_IMAGE, DataSize) == 44,
              "description, data pointer, data size");
static_assert(sizeof(ORVA_ID3V2_IMAGE) == 48, "an image field is 48 bytes");
#endif

namespace orva::tags::id3v2 {

// ORVA_Calloc zeroes the whole record, so a new field starts with an empty MIME string, picture
// type 0 and null description and data pointers; free_image and set_mime depend on those nulls and
// zeros.
ORVA_ID3V2_IMAGE* new_image() { return static_cast<ORVA_ID3V2_IMAGE*>(ORVA_Calloc(1, sizeof(ORVA_ID3V2_IMAGE))); }

// Null is ignored, and the description and data block go before the record that points to them.
void free_image(ORVA_ID3V2_IMAGE* image) {
    if (!image) return;
    free_text(description_of(image));
    ORVA_Free(image->Data);
    ORVA_Free(image);
}

// The whole MIME array is zeroed first, so the copy is always terminated and nothing of an
// earlier, longer type remains; a null `mime` leaves it empty.
void set_mime(ORVA_ID3V2_IMAGE* image, const char* mime, uint32_t room) {
    std::memset(image->Mime, 0, sizeof image->Mime);
    if (!mime) return;
    uint32_t n = 0;
    while (n < room && n + 1 < sizeof image->Mime && mime[n]) ++n;
    std::memcpy(image->Mime, mime, n);
}

// The old description is freed before the new pointer is stored; a null `value` just removes the
// description.
void set_description(ORVA_ID3V2_IMAGE* image, TextValue* value) {
    free_text(description_of(image));
    image->Description = value;
}

}  // namespace orva::tags::id3v2

using namespace orva::tags::id3v2;

// Fails with an out-of-memory error and returns null when any allocation fails. In that case
// everything allocated so far is freed, so the caller never gets a half-built field.
ORVA_EXPORT(ORVA_ID3V2_IMAGE*) ORVA_Tag_ID3V2_FieldImageCreate(const char* mime, uint32_t pictureType,
                                                               const ORVA_WCHAR* description, uint32_t size) {
    ORVA_ID3V2_IMAGE* image = new_image();
    if (!image) return orva::fail_null<ORVA_ID3V2_IMAGE>(ORVA_ERROR_OUT_OF_MEMORY);
    set_mime(image, mime, ORVA_ID3V2_MIME_BYTES);
    image->PictureType = pictureType;
    if (description) {
        // A null `description` leaves the field without one. Otherwise the terminated UTF-16 LE
        // text is copied into a value the field owns.
        image->Description = convert_terminated(description, ORVA_TEXT_UTF16LE, ORVA_TEXT_UTF16LE);
        if (!image->Description) {
            free_image(image);
            return orva::fail_null<ORVA_ID3V2_IMAGE>(ORVA_ERROR_OUT_OF_MEMORY);
        }
    }
    // A nonzero `size` only reserves the data block and sets DataSize; writing the picture bytes
    // into it is left to the caller.
    if (size) {
        image->Data = ORVA_Malloc(size);
        if (!image->Data) {
            free_image(image);
            return orva::fail_null<ORVA_ID3V2_IMAGE>(ORVA_ERROR_OUT_OF_MEMORY);
        }
        image->DataSize = size;
    }
    return image;
}

// A null field is an invalid argument. Otherwise the description, data and record are all freed
// and 1 is returned.
ORVA_EXPORT(uint32_t) ORVA_Tag_ID3V2_FieldImageDelete(ORVA_ID3V2_IMAGE* field) {
    if (!field) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    free_image(field);
    return 1;
}

// A null `text` removes the description. If conversion fails, the old description stays and the
// call reports out of memory.
ORVA_EXPORT(uint32_t) ORVA_Tag_ID3V2_FieldImageSetDescribeW(ORVA_ID3V2_IMAGE* field, const ORVA_WCHAR* text) {
    if (!field) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    TextValue* value = nullptr;
    if (text) {
        value = convert_terminated(text, ORVA_TEXT_UTF16LE, ORVA_TEXT_UTF16LE);
        if (!value) return orva::fail(ORVA_ERROR_OUT_OF_MEMORY);
    }
    set_description(field, value);
    return 1;
}

// Needs a field that has a description and a coder type the text layer knows. The text is returned
// as a new block in that coder.
ORVA_EXPORT(void*) ORVA_Tag_ID3V2_FieldImageGetDescribe(const ORVA_ID3V2_IMAGE* field, uint32_t coderType) {
    if (!field || !field->Description || !ORVA_Text_FindCoderByType(coderType)) {
        return orva::fail_null<void>(ORVA_ERROR_INVALID_ARGUMENT);
    }
    const TextValue* value = description_of(field);
    // The converter's blocks are what ORVA_Text_Release frees, so even an
    // unchanged text goes through it.
    return ORVA_Text_Encoding3(text_bytes(value), value->size, value->coder, coderType, nullptr);
}

// Asking for the size the field already has, with data present, changes nothing. Size 0 frees the
// block and zeroes DataSize.
ORVA_EXPORT(uint32_t) ORVA_Tag_ID3V2_FieldImageResizeBuffer(ORVA_ID3V2_IMAGE* field, uint32_t size) {
    if (!field) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (field->Data && field->DataSize == size) return 1;
    if (size == 0) {
        ORVA_Free(field->Data);
        field->Data = nullptr;
        field->DataSize = 0;
        return 1;
    }
    void* block = ORVA_Realloc(field->Data, size);
    // When growing or shrinking fails, the old block is freed as well, so the field is left with
    // no data and size 0 rather than a stale size.
    if (!block) {
        ORVA_Free(field->Data);
        field->Data = nullptr;
        field->DataSize = 0;
        return orva::fail(ORVA_ERROR_OUT_OF_MEMORY);
    }
    field->Data = block;
    field->DataSize = size;
    return 1;
}
