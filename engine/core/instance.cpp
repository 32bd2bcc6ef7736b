// ORVA_Initialize, the engine instance record with its service table, the
// instance close and the two per-instance defaults.
#include <cstddef>

#include "core/handle.h"
#include "core/last_error.h"
#include "core/memory.h"
#include "orva.h"
#include "tags/file_tail.h"
#include "tags/xiph_tag.h"

namespace {

// A new instance starts with this unit; ORVA_Ins_SetDefaultTimeUnit can replace it with any
// nonzero unit.
constexpr uint32_t kMillisecondsUnit = 4;

// Plug-ins read the service table by word position. On the 32-bit target
// word n sits at byte 4n; on 64-bit targets the words are pointer-sized and
// the one f64 (words 37..38) takes a single pointer-sized word.
constexpr size_t word(size_t n) {
    // On 32 bits, word 39 gives 37*4 + 8 + 0 = 156 = 39*4, so the f64 fills words 37 and 38. On 64
    // bits, word 39 gives 37*8 + 8 = 304 = 38*8, so each later word sits one pointer below its
    // number times eight. None of the checks below passes 38.
    return n <= 37 ? n * sizeof(void*) : 37 * sizeof(void*) + sizeof(double) + (n - 39) * sizeof(void*);
}

// Each check pins a field to the word plug-ins read it at. Inserting, removing or reordering a
// field before it breaks the build instead of silently shifting every later entry.
#define ORVA_CHECK_WORD(field, n) static_assert(offsetof(ORVA_INSTANCE, field) == word(n), #field " must sit at word " #n)
// The three words before Malloc are where header_of finds the handle header, at the record's
// start.
ORVA_CHECK_WORD(Malloc, 3);
ORVA_CHECK_WORD(Sample_Free, 9);
ORVA_CHECK_WORD(Stream_Create, 10);
ORVA_CHECK_WORD(CloseHandle, 12);
ORVA_CHECK_WORD(SetLastError, 14);
ORVA_CHECK_WORD(Tag_CreateAPE, 15);
ORVA_CHECK_WORD(Tag_ID3V2_Skip, 22);
ORVA_CHECK_WORD(Xiph_LocateCommentBlock, 25);
ORVA_CHECK_WORD(ParseFileParam, 26);
ORVA_CHECK_WORD(Ins_GetDefaultTimeUnit, 27);
ORVA_CHECK_WORD(GuessChannelMode, 28);
ORVA_CHECK_WORD(Time_Cvt, 29);
ORVA_CHECK_WORD(Time_AddFrameNums, 36);
// TimeDataNull is the field that holds the f64; the word-39 check after it confirms it takes a
// double's width.
ORVA_CHECK_WORD(TimeDataNull, 37);
ORVA_CHECK_WORD(TimeNull, 39);
ORVA_CHECK_WORD(Sound_Create, 40);
ORVA_CHECK_WORD(Sound_GetExtend, 41);
ORVA_CHECK_WORD(Array_Create, 42);
ORVA_CHECK_WORD(Array_Unlock, 60);
ORVA_CHECK_WORD(LinkList_Create, 61);
ORVA_CHECK_WORD(LinkList_GetTop, 63);
ORVA_CHECK_WORD(LinkList_Unlock, 76);
ORVA_CHECK_WORD(Device_IsCInfoSupport, 77);
ORVA_CHECK_WORD(Device_ChooseNearCInfo, 78);
ORVA_CHECK_WORD(Sample_GetZero, 79);
ORVA_CHECK_WORD(Sample_IsValidSFmt, 81);
ORVA_CHECK_WORD(Cvt_ASCSelectProc, 82);
ORVA_CHECK_WORD(Cvt_ASCAnyToAny2, 83);
ORVA_CHECK_WORD(FrameBuffer_Create, 84);
ORVA_CHECK_WORD(FrameBuffer_GetValidFrames, 90);
ORVA_CHECK_WORD(Buffer_Create, 91);
ORVA_CHECK_WORD(Buffer_IsEmpty, 108);
ORVA_CHECK_WORD(Text_ToUnicodeS, 109);
ORVA_CHECK_WORD(Text_Release, 125);
ORVA_CHECK_WORD(Tag_ID3V2_FieldImageGetDescribe, 126);
ORVA_CHECK_WORD(TagGenre_Size, 143);
ORVA_CHECK_WORD(File_SetLengthW, 144);
ORVA_CHECK_WORD(Stream_MoveTail, 148);
ORVA_CHECK_WORD(Ins_Action_ParseSong, 149);
ORVA_CHECK_WORD(Ins_Action_ParseSongEx, 150);
ORVA_CHECK_WORD(Ins_ParseSong, 151);
ORVA_CHECK_WORD(Ins_GetDefaultTagReadFlag, 152);
ORVA_CHECK_WORD(GetVersion, 154);
ORVA_CHECK_WORD(GetVersionStringA, 156);
ORVA_CHECK_WORD(Ins_LoadPlugin, 157);
ORVA_CHECK_WORD(Ins_CreateObject2, 165);
ORVA_CHECK_WORD(Ins_GetPlusByIndex, 169);
ORVA_CHECK_WORD(Plus_GetPlusMain, 170);
ORVA_CHECK_WORD(Module_CreateModuleObject, 176);
ORVA_CHECK_WORD(Ins_GetFactory, 177);
ORVA_CHECK_WORD(Factory_GetActiveModuleByGUID, 187);
ORVA_CHECK_WORD(ObjectList_Build, 188);
ORVA_CHECK_WORD(ObjectList_Count, 197);
ORVA_CHECK_WORD(Sample_ClipAnyI08, 198);
ORVA_CHECK_WORD(Sample_ClipAnyF64, 203);
// This is the last service word checked. The fields from word 205 on hold the engine's own state
// and are checked only on 32-bit targets.
ORVA_CHECK_WORD(Unused204, 204);
#undef ORVA_CHECK_WORD

#if UINTPTR_MAX == 0xFFFFFFFFu
// 888 bytes is 222 four-byte words: words 0..204 up to Unused204, then Reserved, the two registry
// lists, twelve words of factories and the two defaults.
static_assert(sizeof(ORVA_INSTANCE) == 888, "the engine instance is 222 words");
static_assert(offsetof(ORVA_INSTANCE, Reserved) == 205 * 4, "word 205");
static_assert(offsetof(ORVA_INSTANCE, ModuleList) == 206 * 4, "word 206");
static_assert(offsetof(ORVA_INSTANCE, PluginList) == 207 * 4, "word 207");
// Four factory records of three words each fill words 208..219, one per type that ORVA_Initialize
// sets up.
static_assert(offsetof(ORVA_INSTANCE, Factories) == 208 * 4 && sizeof(ORVA_FACTORY) == 12, "words 208..219");
static_assert(offsetof(ORVA_INSTANCE, DefaultTimeUnit) == 220 * 4, "word 220");
static_assert(offsetof(ORVA_INSTANCE, DefaultTagReadFlags) == 221 * 4, "word 221");
#endif

// Points each service entry at its implementation. Fields not assigned here, such as Unused204,
// keep the value that the ORVA_INSTANCE{} assignment in ORVA_Initialize gave them.
void fill_service_table(ORVA_INSTANCE* ins) {
    ins->Malloc = ORVA_Malloc;
    ins->Calloc = ORVA_Calloc;
    ins->Realloc = ORVA_Realloc;
    ins->Free = ORVA_Free;
    ins->Sample_Alloc = ORVA_Sample_Alloc;
    ins->Sample_Realloc = ORVA_Sample_Realloc;
    ins->Sample_Free = ORVA_Free;  // one function serves both names
    ins->Stream_Create = ORVA_Stream_Create;
    ins->CloseHandle = ORVA_CloseHandle;
    ins->GetLastError = ORVA_GetLastError;
    ins->SetLastError = ORVA_SetLastError;
    ins->ParseFileParam = ORVA_ParseFileParam;
    ins->Ins_GetDefaultTimeUnit = ORVA_Ins_GetDefaultTimeUnit;
    ins->GuessChannelMode = ORVA_GuessChannelMode;

    ins->Time_Cvt = ORVA_Time_Cvt;
    ins->Time_Cvt2 = ORVA_Time_Cvt2;
    ins->Time_Compare = ORVA_Time_Compare;
    ins->Time_Range = ORVA_Time_Range;
    ins->Time_RangeAndCvt = ORVA_Time_RangeAndCvt;
    ins->Time_Sub = ORVA_Time_Sub;
    ins->Time_Add = ORVA_Time_Add;
    ins->Time_AddFrameNums = ORVA_Time_AddFrameNums;
    ins->TimeDataNull = ORVA_TIMEDATANULL;
    ins->TimeNull = ORVA_TIMENULL;

    ins->Sound_Create = ORVA_Sound_Create;
    ins->Sound_GetExtend = ORVA_Sound_GetExtend;
    ins->Array_Create = ORVA_Array_Create;
    ins->Array_Duplicate = ORVA_Array_Duplicate;
    ins->Array_Resize = ORVA_Array_Resize;
    ins->Array_GetSize = ORVA_Array_GetSize;
    ins->Array_GetCount = ORVA_Array_GetCount;
    ins->Array_Get = ORVA_Array_Get;
    ins->Array_Set = ORVA_Array_Set;
    ins->Array_Insert = ORVA_Array_Insert;
    ins->Array_PushTop = ORVA_Array_PushTop;
    ins->Array_PushBottom = ORVA_Array_PushBottom;
    ins->Array_PopTop = ORVA_Array_PopTop;
    ins->Array_PopBottom = ORVA_Array_PopBottom;
    ins->Array_Remove = ORVA_Array_Remove;
    ins->Array_RemoveRange = ORVA_Array_RemoveRange;
    ins->Array_Clear = ORVA_Array_Clear;
    ins->Array_Sort = ORVA_Array_Sort;
    ins->Array_GetElemSize = ORVA_Array_GetElemSize;
    ins->Array_Lock = ORVA_Array_Lock;
    ins->Array_Unlock = ORVA_Array_Unlock;

    ins->LinkList_Create = ORVA_LinkList_Create;
    ins->LinkList_Clear = ORVA_LinkList_Clear;
    ins->LinkList_GetTop = ORVA_LinkList_GetTop;
    ins->LinkList_GetBottom = ORVA_LinkList_GetBottom;
    ins->LinkList_GetCount = ORVA_LinkList_GetCount;
    ins->LinkList_Get = ORVA_LinkList_Get;
    ins->LinkList_PushBottom = ORVA_LinkList_PushBottom;
    ins->LinkList_PushTop = ORVA_LinkList_PushTop;
    ins->LinkList_Insert = ORVA_LinkList_Insert;
    ins->LinkList_Erase = ORVA_LinkList_Erase;
    ins->LinkList_GetItemData = ORVA_LinkList_GetItemData;
    ins->LinkList_SetItemData = ORVA_LinkList_SetItemData;
    ins->LinkList_Next = ORVA_LinkList_Next;
    ins->LinkList_Prev = ORVA_LinkList_Prev;
    ins->LinkList_Lock = ORVA_LinkList_Lock;
    ins->LinkList_Unlock = ORVA_LinkList_Unlock;

    ins->Device_IsCInfoSupport = ORVA_Device_IsCInfoSupport;
    ins->Device_ChooseNearCInfo = ORVA_Device_ChooseNearCInfo;
    ins->Sample_GetZero = ORVA_Sample_GetZero;
    ins->Sample_Zero = ORVA_Sample_Zero;
    ins->Sample_IsValidSFmt = ORVA_Sample_IsValidSFmt;
    ins->Cvt_ASCSelectProc = ORVA_Cvt_ASCSelectProc;
    ins->Cvt_ASCAnyToAny2 = ORVA_Cvt_ASCAnyToAny2;

    ins->FrameBuffer_Create = ORVA_FrameBuffer_Create;
    ins->FrameBuffer_Write = ORVA_FrameBuffer_Write;
    ins->FrameBuffer_Read = ORVA_FrameBuffer_Read;
    ins->FrameBuffer_Resize = ORVA_FrameBuffer_Resize;
    ins->FrameBuffer_Reset = ORVA_FrameBuffer_Reset;
    ins->FrameBuffer_Get = ORVA_FrameBuffer_Get;
    ins->FrameBuffer_GetValidFrames = ORVA_FrameBuffer_GetValidFrames;

    ins->Buffer_Create = ORVA_Buffer_Create;
    ins->Buffer_Copy = ORVA_Buffer_Copy;
    ins->Buffer_GetPointer = ORVA_Buffer_GetPointer;
    ins->Buffer_GetType = ORVA_Buffer_GetType;
    ins->Buffer_GetWritePos = ORVA_Buffer_GetWritePos;
    ins->Buffer_GetReadPos = ORVA_Buffer_GetReadPos;
    ins->Buffer_GetSize = ORVA_Buffer_GetSize;
    ins->Buffer_GetRealSize = ORVA_Buffer_GetRealSize;
    ins->Buffer_GetFreeSize = ORVA_Buffer_GetFreeSize;
    ins->Buffer_GetUsedSize = ORVA_Buffer_GetUsedSize;
    ins->Buffer_SetWritePos = ORVA_Buffer_SetWritePos;
    ins->Buffer_SetReadPos = ORVA_Buffer_SetReadPos;
    ins->Buffer_Reset = ORVA_Buffer_Reset;
    ins->Buffer_Resize = ORVA_Buffer_Resize;
    ins->Buffer_Read = ORVA_Buffer_Read;
    ins->Buffer_Write = ORVA_Buffer_Write;
    ins->Buffer_IsFull = ORVA_Buffer_IsFull;
    ins->Buffer_IsEmpty = ORVA_Buffer_IsEmpty;

    ins->Text_ToUnicodeS = ORVA_Text_ToUnicodeS;
    ins->Text_ToSystemS = ORVA_Text_ToSystemS;
    ins->Text_CheckBOM = ORVA_Text_CheckBOM;
    ins->Text_WriteBOM = ORVA_Text_WriteBOM;
    ins->Text_PutBOM = ORVA_Text_PutBOM;
    ins->Text_EraseBOM = ORVA_Text_EraseBOM;
    ins->Text_EncodingUseBOM = ORVA_Text_EncodingUseBOM;
    ins->Text_GetBOMSize = ORVA_Text_GetBOMSize;
    ins->Text_FindCoderByType = ORVA_Text_FindCoderByType;
    ins->Text_Encoding = ORVA_Text_Encoding;
    ins->Text_EncodingEx = ORVA_Text_EncodingEx;
    ins->Text_Encoding3 = ORVA_Text_Encoding3;
    ins->Text_Length = ORVA_Text_Length;
    ins->Text_Size = ORVA_Text_Size;
    ins->Text_SizeToLength = ORVA_Text_SizeToLength;
    ins->Text_LengthToSize = ORVA_Text_LengthToSize;
    ins->Text_Release = ORVA_Text_Release;

    ins->Tag_CreateAPE = ORVA_Tag_CreateAPE;
    ins->Tag_CreateID3V1 = ORVA_Tag_CreateID3V1;
    ins->Tag_CreateID3V2 = ORVA_Tag_CreateID3V2;
    ins->Tag_CreateXiph = ORVA_Tag_CreateXiph;
    ins->Tag_CreateUnion = ORVA_Tag_CreateUnion;
    ins->Tag_CreateUnionInter = ORVA_Tag_CreateUnionInter;
    // These three Xiph entries, and the file-length and tail-moving entries further down, point at
    // functions in orva::tags rather than at ORVA_ exports.
    ins->Xiph_ReadCommentBlock = orva::tags::xiph_read_block;
    ins->Xiph_WriteCommentBlock = orva::tags::xiph_write_block;
    ins->Xiph_LocateCommentBlock = orva::tags::xiph_locate_block;
    ins->Tag_ID3V2_Skip = ORVA_Tag_ID3V2_Skip;
    ins->Tag_ID3V2_FieldImageGetDescribe = ORVA_Tag_ID3V2_FieldImageGetDescribe;
    ins->Tag_ID3V2_FieldImageSetDescribeW = ORVA_Tag_ID3V2_FieldImageSetDescribeW;
    ins->Tag_ID3V2_FieldImageCreate = ORVA_Tag_ID3V2_FieldImageCreate;
    ins->Tag_ID3V2_FieldImageDelete = ORVA_Tag_ID3V2_FieldImageDelete;
    ins->Tag_ID3V2_FieldImageResizeBuffer = ORVA_Tag_ID3V2_FieldImageResizeBuffer;
    ins->Tag_ID3V2_FrameIDToTagName = ORVA_Tag_ID3V2_FrameIDToTagName;
    ins->Tag_ID3V2_TagNameToFrameID = ORVA_Tag_ID3V2_TagNameToFrameID;
    ins->Tag_Duplicate = ORVA_Tag_Duplicate;
    ins->Tag_AutoChooseWriteTag = ORVA_Tag_AutoChooseWriteTag;
    ins->Tag_AutoDuplicateTag = ORVA_Tag_AutoDuplicateTag;
    ins->Tag_AutoSave = ORVA_Tag_AutoSave;
    ins->Tag_AutoChooseReadTag = ORVA_Tag_AutoChooseReadTag;
    ins->Tag_AllocField = ORVA_Tag_AllocField;
    ins->Tag_FreeField = ORVA_Tag_FreeField;
    ins->TagGenre_IndexOfW = ORVA_TagGenre_IndexOfW;
    ins->TagGenre_IndexOfA = ORVA_TagGenre_IndexOfA;
    ins->TagGenre_GetW = ORVA_TagGenre_GetW;
    ins->TagGenre_GetA = ORVA_TagGenre_GetA;
    ins->TagGenre_Size = ORVA_TagGenre_Size;

    ins->File_SetLengthW = orva::tags::file_set_length_w;
    ins->File_SetLengthA = orva::tags::file_set_length_a;
    ins->File_SetLengthHandle = orva::tags::file_set_length_handle;
    ins->File_MoveTail = orva::tags::file_move_tail;
    ins->Stream_MoveTail = orva::tags::stream_move_tail;

    ins->Ins_Action_ParseSong = ORVA_Ins_Action_ParseSong;
    ins->Ins_Action_ParseSongEx = ORVA_Ins_Action_ParseSongEx;
    ins->Ins_ParseSong = ORVA_Ins_ParseSong;
    ins->Ins_GetDefaultTagReadFlag = ORVA_Ins_GetDefaultTagReadFlag;
    ins->Ins_SetDefaultTagReadFlag = ORVA_Ins_SetDefaultTagReadFlag;
    ins->GetVersion = ORVA_GetVersion;
    ins->GetVersionStringW = ORVA_GetVersionStringW;
    ins->GetVersionStringA = ORVA_GetVersionStringA;

    ins->Ins_CreateObject = ORVA_Ins_CreateObject;
    ins->Ins_LoadPlugin = ORVA_Ins_LoadPlugin;
    ins->Ins_UnloadPlugin = ORVA_Ins_UnloadPlugin;
    ins->Ins_RegisterPluginModule = ORVA_Ins_RegisterPluginModule;
    ins->Ins_UnregisterPluginModule = ORVA_Ins_UnregisterPluginModule;
    ins->Ins_RegisterModule = ORVA_Ins_RegisterModule;
    ins->Ins_UnregisterModule = ORVA_Ins_UnregisterModule;
    ins->Ins_GetModule = ORVA_Ins_GetModule;
    ins->Ins_LookupModule = ORVA_Ins_LookupModule;
    // Word 165 reuses ORVA_Ins_CreateObject, so both create entries behave the same.
    ins->Ins_CreateObject2 = ORVA_Ins_CreateObject;
    ins->Ins_GetModuleCount = ORVA_Ins_GetModuleCount;
    ins->Ins_GetModuleByIndex = ORVA_Ins_GetModuleByIndex;
    ins->Ins_GetPlusCount = ORVA_Ins_GetPlusCount;
    ins->Ins_GetPlusByIndex = ORVA_Ins_GetPlusByIndex;
    ins->Plus_GetPlusMain = ORVA_Plus_GetPlusMain;
    ins->Plus_GetPlusGuid = ORVA_Plus_GetPlusGuid;
    ins->Plus_GetPlusInfo = ORVA_Plus_GetPlusInfo;
    ins->Module_GetModuleMain = ORVA_Module_GetModuleMain;
    ins->Module_GetModuleGuid = ORVA_Module_GetModuleGuid;
    ins->Module_GetModuleInfo = ORVA_Module_GetModuleInfo;
    ins->Module_CreateModuleObject = ORVA_Module_CreateModuleObject;
    ins->Ins_GetFactory = ORVA_Ins_GetFactory;
    ins->Factory_GetModuleCount = ORVA_Factory_GetModuleCount;
    ins->Factory_GetModuleByIndex = ORVA_Factory_GetModuleByIndex;
    ins->Factory_GetModuleByGUID = ORVA_Factory_GetModuleByGUID;
    ins->Factory_Active = ORVA_Factory_Active;
    ins->Factory_ActiveList = ORVA_Factory_ActiveList;
    ins->Factory_GetActiveList = ORVA_Factory_GetActiveList;
    ins->Factory_IsActive = ORVA_Factory_IsActive;
    ins->Factory_GetActiveModuleCount = ORVA_Factory_GetActiveModuleCount;
    ins->Factory_GetActiveModuleByIndex = ORVA_Factory_GetActiveModuleByIndex;
    ins->Factory_GetActiveModuleByGUID = ORVA_Factory_GetActiveModuleByGUID;
    ins->ObjectList_Build = ORVA_ObjectList_Build;
    ins->ObjectList_Create = ORVA_ObjectList_Create;
    ins->ObjectList_Lock = ORVA_ObjectList_Lock;
    ins->ObjectList_Unlock = ORVA_ObjectList_Unlock;
    ins->ObjectList_Add = ORVA_ObjectList_Add;
    ins->ObjectList_Del = ORVA_ObjectList_Del;
    ins->ObjectList_Clear = ORVA_ObjectList_Clear;
    ins->ObjectList_Lookup = ORVA_ObjectList_Lookup;
    ins->ObjectList_Get = ORVA_ObjectList_Get;
    ins->ObjectList_Count = ORVA_ObjectList_Count;

    ins->Sample_ClipAnyI08 = ORVA_Sample_ClipAnyI08;
    ins->Sample_ClipAnyI16 = ORVA_Sample_ClipAnyI16;
    ins->Sample_ClipAnyI32 = ORVA_Sample_ClipAnyI32;
    ins->Sample_ClipAnyF32 = ORVA_Sample_ClipAnyF32;
    ins->Sample_ClipAnyI64 = ORVA_Sample_ClipAnyI64;
    ins->Sample_ClipAnyF64 = ORVA_Sample_ClipAnyF64;
}

// Closes every record of a registry list, front to back. Each record's close
// unlinks it from the list; a record that cannot be closed, or whose close
// leaves it linked, is dropped from the list so the walk always ends.
void close_records(ORVA_LINKLIST* list) {
    // The top is fetched again on each pass rather than walked node by node, because each close
    // changes the list under the walk.
    while (ORVA_LISTNODE* top = ORVA_LinkList_GetTop(list)) {
        // The item data is the record's handle held as an integer. A 0 there reaches
        // ORVA_CloseHandle as null, which returns 0 without a call and leaves the count unchanged,
        // so the node is erased below.
        const uintptr_t record = ORVA_LinkList_GetItemData(list, top);
        // Progress is judged by the count, not by the node. If the close unlinked any record the
        // count fell and the loop moves on; if not, the front node is erased.
        const uint32_t count_before = ORVA_LinkList_GetCount(list);
        ORVA_CloseHandle(reinterpret_cast<ORVA_HANDLE>(record));
        // The front is asked for again because the close may have changed the list even when the
        // count came back the same.
        if (ORVA_LinkList_GetCount(list) == count_before) ORVA_LinkList_Erase(list, ORVA_LinkList_GetTop(list));
    }
}

// ORVA_CloseHandle reaches this through the header that ORVA_Initialize set. Plug-in records close
// before module records, and the factory lists close after both. The record itself is freed only
// once every list created against it is closed.
void ORVA_CALLBACK instance_close(ORVA_HANDLE handle) {
    auto* ins = static_cast<ORVA_INSTANCE*>(handle);
    close_records(ins->PluginList);
    ORVA_CloseHandle(ins->PluginList);
    close_records(ins->ModuleList);
    ORVA_CloseHandle(ins->ModuleList);
    // A factory list left 0 by ORVA_Initialize reaches ORVA_CloseHandle as null, which returns 0
    // without a call.
    for (ORVA_FACTORY& factory : ins->Factories) {
        ORVA_CloseHandle(factory.Modules);
        ORVA_CloseHandle(factory.Active);
    }
    // ORVA_Free runs before orva::memory::stop, mirroring ORVA_Initialize, where
    // orva::memory::start runs before the record's ORVA_Malloc.
    ORVA_Free(ins);
    orva::memory::stop();
}

}  // namespace

// Returns a new instance, or null if the record or either registry list cannot be created. A
// missing factory list does not fail the call. reserved is only stored. Each failure path undoes
// the earlier steps in reverse and ends with one orva::memory::stop.
ORVA_EXPORT(ORVA_INSTANCE*) ORVA_Initialize(uint32_t reserved) {
    // This must precede the first ORVA_Malloc, since the instance record itself comes from the
    // allocator. Each start is matched by a stop, either on a failure path here or in
    // instance_close.
    orva::memory::start();
    // The record is allocated unzeroed; every word is written below.
    auto* ins = static_cast<ORVA_INSTANCE*>(ORVA_Malloc(sizeof(ORVA_INSTANCE)));
    if (!ins) {
        // Keep the start count balanced: no instance exists to close it.
        orva::memory::stop();
        return nullptr;
    }
    *ins = ORVA_INSTANCE{};
    ins->Reserved = reserved;
    // Owner points at the instance itself, so check_typed's owner and close tests pass for it, and
    // ORVA_CloseHandle on the instance runs instance_close.
    ins->Header = ORVA_HANDLE_HEADER{instance_close, ORVA_KIND_INSTANCE, ins};
    ins->DefaultTimeUnit = kMillisecondsUnit;
    // The table is complete before the first ORVA_LinkList_Create receives ins.
    fill_service_table(ins);

    ins->ModuleList = ORVA_LinkList_Create(ins, 0);
    if (!ins->ModuleList) {
        // No list exists yet, so freeing the record alone undoes this attempt.
        ORVA_Free(ins);
        orva::memory::stop();
        return nullptr;
    }
    ins->PluginList = ORVA_LinkList_Create(ins, 0);
    if (!ins->PluginList) {
        // The module list is closed through its handle before the record it was created against is
        // freed.
        ORVA_CloseHandle(ins->ModuleList);
        ORVA_Free(ins);
        orva::memory::stop();
        return nullptr;
    }
    // A factory list that cannot be allocated stays 0: the lookups of the
    // registry treat a missing list as an empty one.
    for (uint32_t type = 0; type < 4; ++type) {
        // Type equals the array index, 0 through 3.
        ins->Factories[type].Type = type;
        // Modules and Active are created separately, so either one may be 0 while the other
        // exists.
        ins->Factories[type].Modules = ORVA_LinkList_Create(ins, 0);
        ins->Factories[type].Active = ORVA_LinkList_Create(ins, 0);
    }
    // The instance is returned even when some factory lists are 0.
    return ins;
}

ORVA_EXPORT(uint32_t) ORVA_Ins_GetDefaultTimeUnit(ORVA_INSTANCE* instance) {
    // A null instance sets no last error. Provided the field changes only through
    // ORVA_Ins_SetDefaultTimeUnit, only a null instance yields 0 here: the instance starts at
    // kMillisecondsUnit and the setter refuses 0.
    return instance ? instance->DefaultTimeUnit : 0;  // 0: the null time value's unit
}

ORVA_EXPORT(uint32_t) ORVA_Ins_SetDefaultTimeUnit(ORVA_INSTANCE* instance, uint32_t unit) {
    // A refusal returns 0 without setting the last error, unlike the tag-flag functions below.
    if (!instance || unit == 0) return 0;
    const uint32_t previous = instance->DefaultTimeUnit;
    instance->DefaultTimeUnit = unit;
    // Because 0 is never stored here, a nonzero return marks success. Example: a fresh instance
    // set to unit 2 returns 4, and setting it back returns 2.
    return previous;
}

// A missing instance or out pointer is refused rather than dereferenced.
ORVA_EXPORT(uint32_t) ORVA_Ins_GetDefaultTagReadFlag(ORVA_INSTANCE* instance, uint32_t* out) {
    if (!instance || !out) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    *out = instance->DefaultTagReadFlags;
    return 1;
}

// Any value, 0 included, replaces the old flags; the previous flags are not returned, and success
// returns 1.
ORVA_EXPORT(uint32_t) ORVA_Ins_SetDefaultTagReadFlag(ORVA_INSTANCE* instance, uint32_t flags) {
    if (!instance) return orva::fail(ORVA_ERROR_INVALID_ARGUMENT);
    instance->DefaultTagReadFlags = flags;
    return 1;
}
