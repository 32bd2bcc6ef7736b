// orva-tags: lists, sets, removes and erases the tags of sound files from
// the command line, through orva's tag formats.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "orva.h"
#include "safe_replace.h"
#include "tag_formats.h"

namespace {

using orva_tags::Format;

// Exit codes: 1 a file could not be read or changed, 2 a bad command line.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: orva-tags FILE...                         list every tag of the files\n"
    "       orva-tags set FORMAT NAME VALUE FILE      set an item (text) in one tag\n"
    "       orva-tags remove FORMAT NAME FILE         remove an item from one tag\n"
    "       orva-tags erase FORMAT FILE               remove a whole tag from the file\n"
    "FORMAT is id3v2, ape or id3v1. NAME is title, artist, album, year, track, genre,\n"
    "comment, or the format's own item name (an ID3v2 frame such as TPE2, an APE key).\n";

int fail(const std::string& message, int code = kExitFailed) {
    std::fprintf(stderr, "orva-tags: %s\n", message.c_str());
    return code;
}

// An open file stream, closed at the end of its scope.
class FileStream {
public:
    FileStream(ORVA_INSTANCE* instance, const std::string& path, bool writable) {
        const std::u16string wide = orva_tags::to_utf16(path);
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

// A tag of one format loaded from the start of the stream, closed at the end
// of its scope. loaded() tells whether the file has such a tag.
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

// An item's value as a line of text: text as UTF-8, pictures and raw bytes
// described by their size.
std::string value_of(ORVA_TAG* tag, const char* name) {
    if (std::string(name) == "APIC") {
        ORVA_ID3V2_IMAGE image{};
        if (ORVA_Tag_GetItemAsBinary(tag, name, &image, sizeof image) == sizeof image) {
            return "picture " + std::string(image.Mime) + ", type " + std::to_string(image.PictureType) + ", " +
                   std::to_string(image.DataSize) + " bytes";
        }
    }
    uint32_t type = 0;
    ORVA_Tag_GetType(tag, &type);
    const ORVA_TAG_FIELD* field = ORVA_Tag_GetItem(tag, name);
    const bool binary = type == ORVA_TAG_APE && field &&
                        (reinterpret_cast<const ORVA_APE_FIELD*>(field)->Flags & ORVA_APE_ITEM_BINARY);
    const uint32_t size = ORVA_Tag_GetItemAsStringEx(tag, name, nullptr, 0, ORVA_Tag_GetDefaultCoderType(tag),
                                                     ORVA_TEXT_UTF8);
    if (binary || size == ORVA_TAG_NO_ITEM) {
        const uint32_t bytes = ORVA_Tag_GetItemAsBinary(tag, name, nullptr, 0);
        return "binary, " + std::to_string(bytes == ORVA_TAG_NO_ITEM ? 0 : bytes) + " bytes";
    }
    std::vector<char> text(size + 1, 0);
    ORVA_Tag_GetItemAsStringEx(tag, name, text.data(), size, ORVA_Tag_GetDefaultCoderType(tag), ORVA_TEXT_UTF8);
    // Lists of several values come out separated by zero bytes.
    std::string value(text.data(), size);
    while (!value.empty() && value.back() == '\0') value.pop_back();
    for (char& c : value) {
        if (c == '\0') c = '/';
    }
    return value;
}

int list(ORVA_INSTANCE* instance, const std::vector<std::string>& paths) {
    int result = 0;
    for (const std::string& path : paths) {
        FileStream file(instance, path, false);
        if (!file.get()) {
            result = fail("cannot open " + path);
            continue;
        }
        std::printf("%s\n", path.c_str());
        bool any = false;
        for (const Format& format : orva_tags::kFormats) {
            LoadedTag tag(instance, format, file.get());
            if (!tag.loaded()) continue;
            any = true;
            const uint32_t count = ORVA_Tag_GetItemNums(tag.get());
            std::printf("  %s, %u item%s\n", format.display, count, count == 1 ? "" : "s");
            for (uint32_t i = 0; i < count; ++i) {
                char name[ORVA_TAG_NAME_BYTES] = {};
                if (!ORVA_Tag_GetItemNameByIndex(tag.get(), i, name, sizeof name)) continue;
                std::printf("    %s = %s\n", name, value_of(tag.get(), name).c_str());
            }
        }
        if (!any) std::printf("  no tags\n");
    }
    return result;
}

// Changes the file through a copy that takes its place only when the whole
// change succeeded; `change` edits the copy through an orva file stream and
// answers what went wrong, or "".
template <typename Change>
int change_file(ORVA_INSTANCE* instance, const std::string& path, Change change) {
    const std::string problem = orva_tags::replace_through_copy(path, [&](const std::string& copy) -> std::string {
        FileStream file(instance, copy, true);
        if (!file.get()) return "cannot open the copy of " + path + " for writing";
        return change(file.get());
    });
    return problem.empty() ? 0 : fail(problem);
}

// Loads the file's tag of the format (an empty one when there is none),
// lets `edit` change it, and saves it.
template <typename Edit>
int edit_tag(ORVA_INSTANCE* instance, const Format& format, const std::string& path, Edit edit) {
    return change_file(instance, path, [&](ORVA_STREAM* file) -> std::string {
        LoadedTag tag(instance, format, file);
        if (!tag.get()) return "out of memory";
        const std::string problem = edit(tag.get(), tag.loaded());
        if (!problem.empty()) return problem;
        ORVA_Stream_Seek64(file, 0, ORVA_SEEK_BEGIN);
        if (ORVA_Tag_Save(tag.get(), file) != 1) {
            return "could not write the " + std::string(format.display) + " tag into " + path;
        }
        return "";
    });
}

int erase(ORVA_INSTANCE* instance, const Format& format, const std::string& path) {
    return change_file(instance, path, [&](ORVA_STREAM* file) -> std::string {
        LoadedTag tag(instance, format, file);
        if (!tag.loaded()) return path + " has no " + format.display + " tag";
        ORVA_Stream_Seek64(file, 0, ORVA_SEEK_BEGIN);
        if (ORVA_Tag_Erase(tag.get(), file, 1, nullptr, nullptr) != 1) {
            return "could not remove the " + std::string(format.display) + " tag from " + path;
        }
        return "";
    });
}

// RIFF files (wave files) must begin with their RIFF header; they keep an
// ID3v2 tag in a chunk of their own.
bool is_riff_file(ORVA_INSTANCE* instance, const std::string& path) {
    FileStream file(instance, path, false);
    char magic[4] = {};
    uint32_t read = 0;
    return file.get() && ORVA_Stream_Read(file.get(), magic, sizeof magic, &read) && read == 4 &&
           std::memcmp(magic, "RIFF", 4) == 0;
}

int run(ORVA_INSTANCE* instance, const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? kExitUsage : 0;
    }
    const std::string& command = args[0];
    if (command != "set" && command != "remove" && command != "erase") return list(instance, args);

    const size_t wanted = command == "set" ? 5 : command == "remove" ? 4 : 3;
    if (args.size() != wanted) return fail("wrong number of arguments for " + command + "\n" + kUsage, kExitUsage);
    const Format* format = orva_tags::find_format(args[1]);
    if (!format) return fail("unknown tag format '" + args[1] + "' (id3v2, ape or id3v1)", kExitUsage);
    const std::string& path = args.back();
    if (std::string(format->name) == "id3v2" && is_riff_file(instance, path)) {
        return fail(path + " is a RIFF file: an ID3v2 tag in front of it would make it unplayable");
    }
    if (command == "erase") return erase(instance, *format, path);

    const std::string name = orva_tags::item_name(args[2]);
    if (command == "remove") {
        return edit_tag(instance, *format, path, [&](ORVA_TAG* tag, bool loaded) -> std::string {
            if (!loaded) return path + " has no " + format->display + " tag";
            if (ORVA_Tag_DelItemByName(tag, name.c_str()) != 1) {
                return "the " + std::string(format->display) + " tag has no item " + args[2];
            }
            return "";
        });
    }
    const std::u16string value = orva_tags::to_utf16(args[3]);
    return edit_tag(instance, *format, path, [&](ORVA_TAG* tag, bool) -> std::string {
        if (ORVA_Tag_SetItemAsString(tag, name.c_str(), reinterpret_cast<const ORVA_WCHAR*>(value.c_str())) != 1) {
            return std::string(format->display) + " tags cannot hold an item named " + args[2];
        }
        return "";
    });
}

}  // namespace

int main(int argc, char** argv) {
    ORVA_INSTANCE* instance = ORVA_Initialize(0);
    if (!instance) return fail("the engine could not start");
    const int result = run(instance, std::vector<std::string>(argv + 1, argv + argc));
    ORVA_CloseHandle(instance);
    return result;
}
