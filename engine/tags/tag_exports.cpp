// The ORVA_Tag_ exports of the operation words: check the tag, then call
// the word of the same name; a tag kind that lacks it fails with 25.
#include <cstring>

#include "core/handle.h"
#include "core/last_error.h"

namespace {

// A live tag whose operation is present.
template <typename Operation>
bool usable(const ORVA_TAG* tag, Operation ORVA_TAG::*slot) {
    // Each export runs this check first, so a handle that is not a live tag is refused before its
    // operation slot is read.
    if (!orva::check_typed(tag, ORVA_KIND_TAG)) return false;
    // A null slot means the tag kind lacks the operation, and the export then returns 0 or nullptr
    // instead of calling it.
    if (!(tag->*slot)) return orva::fail(ORVA_ERROR_NO_OPERATION);
    return true;
}

// The load, save and erase words need a live stream.
template <typename Operation>
bool usable_with_stream(const ORVA_TAG* tag, Operation ORVA_TAG::*slot, const ORVA_STREAM* stream) {
    // The tag and its slot are checked before the stream, so a tag that lacks the operation
    // reports that error even when the stream is also bad.
    return usable(tag, slot) && orva::check_typed(stream, ORVA_KIND_STREAM);
}

// The result is read as signed: 3 gives 1, while 0 or 0xFFFFFFFF (that is -1) gives 0, so the
// setters answer only 1 or 0.
uint32_t positive(uint32_t result) { return static_cast<int32_t>(result) > 0 ? 1 : 0; }

}  // namespace

ORVA_EXPORT(uint32_t) ORVA_Tag_GetType(ORVA_TAG* tag, uint32_t* out) {
    if (!usable(tag, &ORVA_TAG::GetType)) return 0;
    // The output pointer is checked only after the tag, so a bad tag is reported ahead of a null
    // out.
    if (!out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = tag->GetType(tag);
    // GetType answers 1 and puts the type in out, so a type of 0 can still be told apart from a
    // failure.
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Tag_GetItemAsString(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes) {
    if (!usable(tag, &ORVA_TAG::GetItemAsString)) return 0;
    // The getters pass on the kind's count unchanged, unlike the setters, which fold it through
    // positive.
    return tag->GetItemAsString(tag, name, buffer, bytes);
}

ORVA_EXPORT(uint32_t) ORVA_Tag_GetItemAsStringEx(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes,
                                                 uint32_t storedType, uint32_t wantedType) {
    if (!usable(tag, &ORVA_TAG::GetItemAsStringEx)) return 0;
    return tag->GetItemAsStringEx(tag, name, buffer, bytes, storedType, wantedType);
}

ORVA_EXPORT(uint32_t) ORVA_Tag_GetItemAsInt(ORVA_TAG* tag, const char* name, int32_t* out) {
    if (!usable(tag, &ORVA_TAG::GetItemAsInt)) return 0;
    if (!out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    return tag->GetItemAsInt(tag, name, out);
}

ORVA_EXPORT(uint32_t) ORVA_Tag_GetItemAsBinary(ORVA_TAG* tag, const char* name, void* buffer, uint32_t bytes) {
    if (!usable(tag, &ORVA_TAG::GetItemAsBinary)) return 0;
    return tag->GetItemAsBinary(tag, name, buffer, bytes);
}

ORVA_EXPORT(uint32_t) ORVA_Tag_SetItemAsString(ORVA_TAG* tag, const char* name, const ORVA_WCHAR* text) {
    if (!usable(tag, &ORVA_TAG::SetItemAsString)) return 0;
    return positive(tag->SetItemAsString(tag, name, text));
}

ORVA_EXPORT(uint32_t) ORVA_Tag_SetItemAsStringEx(ORVA_TAG* tag, const char* name, const void* text,
                                                 uint32_t sourceType, uint32_t storedType) {
    if (!usable(tag, &ORVA_TAG::SetItemAsStringEx)) return 0;
    return positive(tag->SetItemAsStringEx(tag, name, text, sourceType, storedType));
}

ORVA_EXPORT(uint32_t) ORVA_Tag_SetItemAsInt(ORVA_TAG* tag, const char* name, uint32_t value) {
    // The value goes in as unsigned, while GetItemAsInt fills a signed int32_t.
    if (!usable(tag, &ORVA_TAG::SetItemAsInt)) return 0;
    return positive(tag->SetItemAsInt(tag, name, value));
}

ORVA_EXPORT(uint32_t) ORVA_Tag_SetItemAsBinary(ORVA_TAG* tag, const char* name, const void* data, uint32_t bytes) {
    if (!usable(tag, &ORVA_TAG::SetItemAsBinary)) return 0;
    return positive(tag->SetItemAsBinary(tag, name, data, bytes));
}

ORVA_EXPORT(uint32_t) ORVA_Tag_DelItemByIndex(ORVA_TAG* tag, uint32_t index) {
    if (!usable(tag, &ORVA_TAG::DelItemByIndex)) return 0;
    return tag->DelItemByIndex(tag, index);
}

ORVA_EXPORT(uint32_t) ORVA_Tag_DelItemByName(ORVA_TAG* tag, const char* name) {
    if (!usable(tag, &ORVA_TAG::DelItemByName)) return 0;
    return tag->DelItemByName(tag, name);
}

ORVA_EXPORT(uint32_t) ORVA_Tag_GetItemNums(ORVA_TAG* tag) {
    if (!usable(tag, &ORVA_TAG::GetItemNums)) return 0;
    return tag->GetItemNums(tag);
}

ORVA_EXPORT(uint32_t) ORVA_Tag_GetItemNameByIndex(ORVA_TAG* tag, uint32_t index, char* buffer, uint32_t bytes) {
    if (!usable(tag, &ORVA_TAG::GetItemNameByIndex)) return 0;
    // A zero size is refused here, because bytes - 1 below would wrap to 0xFFFFFFFF and lift the
    // cap.
    if (!buffer || bytes == 0) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    const char* name = tag->GetItemNameByIndex(tag, index);
    if (!name) return 0;
    // Names live in 32-byte fields; never read past one.
    size_t length = strnlen(name, ORVA_TAG_NAME_BYTES - 1);
    // The copy is cut to the buffer: the name "Title" with bytes 4 copies 3 bytes and puts the
    // terminator at index 3, giving "Tit".
    if (length > bytes - 1) length = bytes - 1;
    std::memcpy(buffer, name, length);
    buffer[length] = '\0';
    return 1;
}

ORVA_EXPORT(uint32_t) ORVA_Tag_Load(ORVA_TAG* tag, ORVA_STREAM* stream) {
    if (!usable_with_stream(tag, &ORVA_TAG::Load, stream)) return 0;
    // Load, Save and Erase return the kind's result as it is, not folded to 0 or 1.
    return tag->Load(tag, stream);
}

ORVA_EXPORT(uint32_t) ORVA_Tag_Save(ORVA_TAG* tag, ORVA_STREAM* stream) {
    if (!usable_with_stream(tag, &ORVA_TAG::Save, stream)) return 0;
    return tag->Save(tag, stream);
}

ORVA_EXPORT(uint32_t) ORVA_Tag_Clear(ORVA_TAG* tag) {
    if (!usable(tag, &ORVA_TAG::Clear)) return 0;
    return tag->Clear(tag);
}

ORVA_EXPORT(uint32_t) ORVA_Tag_Erase(ORVA_TAG* tag, ORVA_STREAM* stream, uint32_t cut, uint64_t* position,
                                     uint64_t* length) {
    if (!usable_with_stream(tag, &ORVA_TAG::Erase, stream)) return 0;
    // cut, position and length go to the kind unchecked, and the tests pass null for both outputs.
    return tag->Erase(tag, stream, cut, position, length);
}

ORVA_EXPORT(void*) ORVA_Tag_GetHeader(ORVA_TAG* tag) {
    // Pointer results come back as nullptr when the checks fail.
    if (!usable(tag, &ORVA_TAG::GetHeader)) return nullptr;
    return tag->GetHeader(tag);
}

ORVA_EXPORT(ORVA_TAG_FIELD*) ORVA_Tag_GetItem(ORVA_TAG* tag, const char* name) {
    if (!usable(tag, &ORVA_TAG::GetItem)) return nullptr;
    return tag->GetItem(tag, name);
}

ORVA_EXPORT(uint32_t) ORVA_Tag_SetItem(ORVA_TAG* tag, const char* name, ORVA_TAG_FIELD* field) {
    if (!usable(tag, &ORVA_TAG::SetItem)) return 0;
    return tag->SetItem(tag, name, field);
}

ORVA_EXPORT(uint32_t) ORVA_Tag_GetChildNums(ORVA_TAG* tag) {
    if (!usable(tag, &ORVA_TAG::GetChildNums)) return 0;
    return tag->GetChildNums(tag);
}

ORVA_EXPORT(ORVA_TAG*) ORVA_Tag_GetChild(ORVA_TAG* tag, uint32_t index) {
    if (!usable(tag, &ORVA_TAG::GetChild)) return nullptr;
    return tag->GetChild(tag, index);
}

ORVA_EXPORT(uint32_t) ORVA_Tag_AddChild(ORVA_TAG* tag, ORVA_TAG* child) {
    if (!usable(tag, &ORVA_TAG::AddChild)) return 0;
    // The child must also be a live tag, and it is checked after the parent's AddChild slot.
    if (!orva::check_typed(child, ORVA_KIND_TAG)) return 0;
    return tag->AddChild(tag, child);
}

// DelChild is given a type, passed on as it is, not a child index.
ORVA_EXPORT(uint32_t) ORVA_Tag_DelChild(ORVA_TAG* tag, uint32_t type) {
    if (!usable(tag, &ORVA_TAG::DelChild)) return 0;
    return tag->DelChild(tag, type);
}

ORVA_EXPORT(uint32_t) ORVA_Tag_GetDefaultCoderType(ORVA_TAG* tag) {
    if (!usable(tag, &ORVA_TAG::GetDefaultCoderType)) return 0;
    return tag->GetDefaultCoderType(tag);
}

ORVA_EXPORT(uint32_t) ORVA_Tag_SetDefaultCoderType(ORVA_TAG* tag, uint32_t type) {
    if (!usable(tag, &ORVA_TAG::SetDefaultCoderType)) return 0;
    return tag->SetDefaultCoderType(tag, type);
}

ORVA_EXPORT(uint32_t) ORVA_Tag_IsModified(ORVA_TAG* tag) {
    // A failed check and a kind that answers false both give 0, so a 0 here does not tell them
    // apart.
    if (!usable(tag, &ORVA_TAG::IsModified)) return 0;
    return tag->IsModified(tag);
}

ORVA_EXPORT(uint32_t) ORVA_Tag_SetModify(ORVA_TAG* tag, uint32_t modified) {
    if (!usable(tag, &ORVA_TAG::SetModify)) return 0;
    return tag->SetModify(tag, modified);
}

ORVA_EXPORT(uint32_t) ORVA_Tag_IsCreate(ORVA_TAG* tag) {
    if (!usable(tag, &ORVA_TAG::IsCreate)) return 0;
    return tag->IsCreate(tag);
}

ORVA_EXPORT(uint32_t) ORVA_Tag_IsLoaded(ORVA_TAG* tag) {
    if (!usable(tag, &ORVA_TAG::IsLoaded)) return 0;
    return tag->IsLoaded(tag);
}
