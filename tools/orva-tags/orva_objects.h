// The engine's objects orva-tags works with, each closed at the end of its
// scope.
#pragma once

#include <string>

#include "orva.h"
#include "tag_formats.h"

namespace orva_tags {

// A file opened as an orva file stream; get() is 0 when it could not be
// opened.
class FileStream {
public:
    FileStream(ORVA_INSTANCE* instance, const std::string& path, bool writable) {
        const std::u16string wide = to_utf16(path);
        const std::u16string mode = writable ? u"rwb" : u"rb";
        if (wide.empty() || !ORVA_Stream_Create(instance, ORVA_STREAM_FILE, &stream_)) return;
        if (!ORVA_Stream_Open(stream_, wide.c_str(), reinterpret_cast<const ORVA_WCHAR*>(mode.c_str()))) {
            ORVA_CloseHandle(stream_);
            stream_ = nullptr;
        }
    }
    ~FileStream() {
        if (stream_) ORVA_CloseHandle(stream_);
    }
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;
    ORVA_STREAM* get() const { return stream_; }

private:
    ORVA_STREAM* stream_ = nullptr;
};

// A tag of one format loaded from the start of the stream. get() is 0 when
// the engine could not make the tag; loaded() tells whether the file has
// such a tag.
class LoadedTag {
public:
    LoadedTag(ORVA_INSTANCE* instance, const Format& format, ORVA_STREAM* stream) : tag_(format.create(instance)) {
        if (!tag_) return;
        ORVA_Stream_Seek64(stream, 0, ORVA_SEEK_BEGIN);
        loaded_ = ORVA_Tag_Load(tag_, stream) == 1;
    }
    ~LoadedTag() {
        if (tag_) ORVA_CloseHandle(tag_);
    }
    LoadedTag(const LoadedTag&) = delete;
    LoadedTag& operator=(const LoadedTag&) = delete;
    ORVA_TAG* get() const { return tag_; }
    bool loaded() const { return loaded_; }

private:
    ORVA_TAG* tag_ = nullptr;
    bool loaded_ = false;
};

}  // namespace orva_tags
