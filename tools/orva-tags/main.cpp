// orva-tags: lists, sets, removes and erases the tags of sound files from
// the command line, through orva's tag formats.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "item_names.h"
#include "listing_output.h"
#include "orva.h"
#include "orva_objects.h"
#include "safe_replace.h"
#include "tag_formats.h"
#include "tag_listing.h"

namespace {

using orva_tags::FileStream;
using orva_tags::Format;
using orva_tags::LoadedTag;

// Exit codes: 1 a file could not be read or changed, 2 a bad command line.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Printed to standard output for --help, and to standard error when there are no arguments at all.
const char kUsage[] =
    "usage: orva-tags FILE...                         list every tag of the files\n"
    "       orva-tags --json FILE...                  the same as one JSON document\n"
    "       orva-tags set FORMAT NAME VALUE FILE      set an item (text) in one tag\n"
    "       orva-tags remove FORMAT NAME FILE         remove an item from one tag\n"
    "       orva-tags erase FORMAT FILE               remove a whole tag from the file\n"
    "FORMAT is id3v2, ape or id3v1. NAME is title, artist, album, year, track, genre,\n"
    "comment, or the format's own item name (an ID3v2 frame such as TPE2, an APE key).\n";

// Returns the code so that callers can write return fail(...).
int fail(const std::string& message, int code = kExitFailed) {
    std::fprintf(stderr, "orva-tags: %s\n", message.c_str());
    return code;
}

// One unreadable file does not stop the others; once any file fails, the result stays 1. In JSON
// mode the failed file still gets an entry, and everything is printed once at the end.
int list(ORVA_INSTANCE* instance, const std::vector<std::string>& paths, bool as_json) {
    int result = 0;
    std::vector<orva_tags::FileListing> listings;
    for (const std::string& path : paths) {
        orva_tags::FileListing listing = orva_tags::read_listing(instance, path);
        if (!listing.error.empty()) result = fail(listing.error);
        if (as_json) {
            listings.push_back(std::move(listing));
        } else {
            std::fputs(orva_tags::text_listing(listing).c_str(), stdout);
        }
    }
    if (as_json) std::fputs(orva_tags::json_listing(listings).c_str(), stdout);
    return result;
}

// Changes the file through a copy that takes its place only when the whole
// change succeeded; `change` edits the copy through an orva file stream and
// answers what went wrong, or "".
template <typename Change>
int change_file(ORVA_INSTANCE* instance, const std::string& path, Change change) {
    // The orva stream on the copy is closed when this lambda returns, so it is closed before
    // replace_through_copy copies the permissions and renames the copy.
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
    // edit also gets whether the file already had such a tag: set then works on an empty tag,
    // while remove refuses.
    return change_file(instance, path, [&](ORVA_STREAM* file) -> std::string {
        LoadedTag tag(instance, format, file);
        if (!tag.get()) return "out of memory";
        // A failed edit returns before saving, so the copy is discarded and the original stays as
        // it was.
        const std::string problem = edit(tag.get(), tag.loaded());
        if (!problem.empty()) return problem;
        // Rewinds before saving, as LoadedTag does before loading, so the save does not depend on
        // where loading left the stream.
        ORVA_Stream_Seek64(file, 0, ORVA_SEEK_BEGIN);
        if (ORVA_Tag_Save(tag.get(), file) != 1) {
            // A tag read only in part is not written back, because that would drop the unread
            // rest.
            if (ORVA_GetLastError() == ORVA_ERROR_TAG_INCOMPLETE) {
                return "the " + std::string(format.display) + " tag of " + path +
                       " is damaged and could be read only in part; writing it back would lose the rest (erase it "
                       "to start a new one)";
            }
            return "could not write the " + std::string(format.display) + " tag into " + path;
        }
        return "";
    });
}

int erase(ORVA_INSTANCE* instance, const Format& format, const std::string& path) {
    return change_file(instance, path, [&](ORVA_STREAM* file) -> std::string {
        LoadedTag tag(instance, format, file);
        // Erasing a tag the file does not have fails with exit code 1 rather than doing nothing.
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
    // Opens the file read-only; an unopenable file or one shorter than 4 bytes counts as not RIFF.
    FileStream file(instance, path, false);
    char magic[4] = {};
    uint32_t read = 0;
    return file.get() && ORVA_Stream_Read(file.get(), magic, sizeof magic, &read) && read == 4 &&
           std::memcmp(magic, "RIFF", 4) == 0;
}

int run(ORVA_INSTANCE* instance, const std::vector<std::string>& args) {
    // No arguments: usage on standard error and exit code 2. --help or -h: usage on standard
    // output and 0.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? kExitUsage : 0;
    }
    const std::string& command = args[0];
    if (command == "--json") {
        // --json without any file is a usage error.
        if (args.size() < 2) return fail(std::string("--json needs at least one file\n") + kUsage, kExitUsage);
        return list(instance, std::vector<std::string>(args.begin() + 1, args.end()), true);
    }
    // Any first argument that is not a command counts as a file, so a file named "set" must be
    // listed as "./set".
    if (command != "set" && command != "remove" && command != "erase") return list(instance, args, false);

    // The counts include the command itself: "set id3v2 title Morning song.mp3" is 5 arguments.
    const size_t wanted = command == "set" ? 5 : command == "remove" ? 4 : 3;
    if (args.size() != wanted) return fail("wrong number of arguments for " + command + "\n" + kUsage, kExitUsage);
    const Format* format = orva_tags::find_format(args[1]);
    if (!format) return fail("unknown tag format '" + args[1] + "' (id3v2, ape or id3v1)", kExitUsage);
    // The file is always the last argument.
    const std::string& path = args.back();
    // Compares the format's own name rather than the user's spelling, and refuses before any copy
    // is made, so the file is left untouched.
    if (std::string(format->name) == "id3v2" && is_riff_file(instance, path)) {
        return fail(path + " is a RIFF file: an ID3v2 tag in front of it would make it unplayable");
    }
    if (command == "erase") return erase(instance, *format, path);

    // The translated name goes to the engine, while messages quote args[2] so that users see their
    // own spelling.
    const std::string name = orva_tags::engine_item_name(args[2]);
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
    // Ignores whether the tag existed: set adds the tag to a file that had none.
    return edit_tag(instance, *format, path, [&](ORVA_TAG* tag, bool) -> std::string {
        // Any failure is reported as a name the format cannot hold.
        if (ORVA_Tag_SetItemAsString(tag, name.c_str(), reinterpret_cast<const ORVA_WCHAR*>(value.c_str())) != 1) {
            return std::string(format->display) + " tags cannot hold an item named " + args[2];
        }
        return "";
    });
}

}  // namespace

int main(int argc, char** argv) {
    // The engine instance serves every stream and tag in run, and all of those are scoped inside
    // run, so they are closed before the instance.
    ORVA_INSTANCE* instance = ORVA_Initialize(0);
    if (!instance) return fail("the engine could not start");
    // argv[0], the program's name, is dropped.
    const int result = run(instance, std::vector<std::string>(argv + 1, argv + argc));
    ORVA_CloseHandle(instance);
    return result;
}
