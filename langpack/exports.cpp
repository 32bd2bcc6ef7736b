// The five exports the program binds by name.
#include "lingpak.h"
#include "phrase_builder.h"
#include "tables.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kPathChars = 260;
constexpr ZPL_WCHAR kSeparator = 0x5C;   // backslash

// The one result buffer of ZPL_HV_GetSoundPath; the caller copies the path
// before its next call.
ZPL_WCHAR g_sound_path[kPathChars];

const ZPL_WCHAR kEmptyText[1] = {0};

// Length of text, or limit when no terminator comes within limit characters.
size_t bounded_length(const ZPL_WCHAR* text, size_t limit) {
    size_t length = 0;
    while (length < limit && text[length] != 0) {
        ++length;
    }
    return length;
}

}  // namespace

extern "C" {

ZPL_API int32_t ZPL_CALL ZPL_HV_Init(LangPackInfo* info) {
    if (info == nullptr) {
        return 0;
    }
    std::memset(info, 0, sizeof(*info));
    info->code_page = lingpak::kCodePage;
    const size_t name_length = bounded_length(lingpak::kDisplayName, ZPL_DISPLAY_NAME_CHARS - 1);
    std::memcpy(info->display_name, lingpak::kDisplayName, name_length * sizeof(ZPL_WCHAR));
    info->interface_version = lingpak::kInterfaceVersion;
    return 1;
}

ZPL_API int32_t ZPL_CALL ZPL_HV_Parse(const uint8_t* order, const ZplLocalTime* time, SoundSegment** segments,
                                      int32_t* count) {
    if (segments != nullptr) {
        *segments = nullptr;
    }
    if (count != nullptr) {
        *count = 0;
    }
    if (order == nullptr || time == nullptr || segments == nullptr || count == nullptr) {
        return 0;
    }

    const lingpak::Phrase phrase = lingpak::build_phrase(order, *time);
    // An empty phrase still gets a block of its own, so success always hands
    // back an array the caller can release.
    const size_t records = phrase.count > 0 ? static_cast<size_t>(phrase.count) : 1;
    auto* array = static_cast<SoundSegment*>(std::malloc(records * sizeof(SoundSegment)));
    if (array == nullptr) {
        return 0;
    }
    for (int i = 0; i < phrase.count; ++i) {
        array[i].sound_index = phrase.sounds[i];
        array[i].start = -1.0;
        array[i].end = -1.0;
    }
    *segments = array;
    *count = phrase.count;
    return 1;
}

ZPL_API void ZPL_CALL ZPL_HV_Release(SoundSegment* segments) {
    std::free(segments);
}

ZPL_API const ZPL_WCHAR* ZPL_CALL ZPL_HV_GetFlagName(uint32_t code) {
    if (code >= lingpak::kFlagNameCount) {
        return kEmptyText;
    }
    return lingpak::kFlagNames[code];
}

// base, one backslash, then the table entry (which starts with its own
// backslash). A null base, an index outside the table or a path that would
// not fit the 260-character buffer gives an empty string: a cut path could
// name some other file, an empty one fails to open.
ZPL_API const ZPL_WCHAR* ZPL_CALL ZPL_HV_GetSoundPath(const ZPL_WCHAR* base, int32_t index) {
    g_sound_path[0] = 0;
    if (base == nullptr || index < 0 || index >= lingpak::kSoundCount) {
        return g_sound_path;
    }
    const ZPL_WCHAR* entry = lingpak::kSoundEntries[index];
    const size_t base_length = bounded_length(base, kPathChars);
    const size_t entry_length = bounded_length(entry, kPathChars);
    if (base_length + 1 + entry_length + 1 > kPathChars) {
        return g_sound_path;
    }
    std::memcpy(g_sound_path, base, base_length * sizeof(ZPL_WCHAR));
    g_sound_path[base_length] = kSeparator;
    std::memcpy(g_sound_path + base_length + 1, entry, entry_length * sizeof(ZPL_WCHAR));
    g_sound_path[base_length + 1 + entry_length] = 0;
    return g_sound_path;
}

}  // extern "C"
