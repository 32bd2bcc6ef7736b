// pcmfeed.dll as the engine sees it: loaded from the program folder (the
// tests' working directory) through ORVA_Ins_LoadPlugin, files described by
// ORVA_Ins_ParseSong and decoded by a decoder object the engine creates.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "orva.h"
#include "wave_files.h"

namespace loaded_plugin {

using WideString = std::basic_string<ORVA_WCHAR>;
using wave_files::Bytes;

// Converts to the engine's wide character strings: wstring on Windows, UTF-16 code units
// elsewhere.
inline WideString wide(const std::filesystem::path& path) {
#if defined(_WIN32)
    return path.wstring();
#else
    return path.u16string();
#endif
}

// Keeps only the low byte of each character, so comparisons are right only for ASCII text such as
// the names and types checked here.
inline std::string narrow(const ORVA_WCHAR* text) {
    std::string out;
    for (; *text; ++text) out += char(*text);
    return out;
}

// A fresh folder under the temporary folder, removed with its contents.
class TempFolder {
public:
    TempFolder() {
        // The steady clock's tick count goes into the name so that fixtures made one after another
        // get different folders.
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = std::filesystem::temp_directory_path() / ("pcmfeed-test-" + std::to_string(ticks));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // remove_all reports through the error code rather than throwing, so the destructor cannot
        // throw; a leftover folder is ignored.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Overwrites any file of that name. The stream closes on return, so the bytes are written
    // before the caller hands the path on.
    std::filesystem::path write(const std::string& name, const Bytes& bytes) const {
        const std::filesystem::path file = path_ / name;
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return file;
    }

private:
    std::filesystem::path path_;
};

// Reads the whole file as bytes; a path that cannot be opened gives an empty result.
inline Bytes read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Fields of the packed sound record, copied out byte by byte (a reference
// to a misaligned field is not allowed).
template <typename Field>
Field field_at(const ORVA_SOUND* sound, size_t offset) {
    Field out;
    // memcpy from the raw bytes works at any offset, where reading through a reference to the
    // packed field would not be allowed.
    std::memcpy(&out, reinterpret_cast<const uint8_t*>(sound) + offset, sizeof out);
    return out;
}
inline ORVA_CINFO cinfo_of(const ORVA_SOUND* s) { return field_at<ORVA_CINFO>(s, offsetof(ORVA_SOUND, CInfo)); }
inline ORVA_TIME duration_of(const ORVA_SOUND* s) { return field_at<ORVA_TIME>(s, offsetof(ORVA_SOUND, Duration)); }
// The range's end is the second ORVA_TIME in Range, right after its start.
inline ORVA_TIME range_end_of(const ORVA_SOUND* s) { return field_at<ORVA_TIME>(s, offsetof(ORVA_SOUND, Range) + sizeof(ORVA_TIME)); }
inline ORVA_GUID coder_of(const ORVA_SOUND* s) { return field_at<ORVA_GUID>(s, offsetof(ORVA_SOUND, CoderGuid)); }

// What decoding a whole file gave.
struct Decoded {
    bool described = false;
    bool started = false;
    ORVA_CINFO sound_cinfo{};
    ORVA_CINFO decoder_cinfo{};
    ORVA_TIME duration{};
    ORVA_GUID coder{};
    std::string file_type;
    std::string encoding;
    Bytes frames;               // in the delivered format
    uint32_t frame_count = 0;
};

inline uint32_t frame_bytes(const ORVA_CINFO& cinfo) {
    // Bytes of one delivered sample times the channel count named in the mode word.
    return ORVA_SFMT_BYTES(cinfo.sfmt) * ORVA_CHANNEL_COUNT(cinfo.mode);
}

// A memory stream of the engine holding bytes, standing at position.
inline ORVA_STREAM* memory_stream(ORVA_INSTANCE* instance, const Bytes& bytes, uint64_t position = 0) {
    ORVA_STREAM* stream = nullptr;
    // Returns nullptr when the engine cannot create the stream; callers assert on it.
    if (!ORVA_Stream_Create(instance, ORVA_STREAM_MEMORY, &stream)) return nullptr;
    const ORVA_WCHAR mode[] = {'r', 'b', 0};
    ORVA_Stream_Open(stream, reinterpret_cast<const void*>(uintptr_t(bytes.size())), mode);
    uint32_t written = 0;
    // An empty byte vector skips the write, so no pointer to zero bytes is handed to the stream.
    if (!bytes.empty()) ORVA_Stream_Write(stream, bytes.data(), uint32_t(bytes.size()), &written);
    // Leaves the stream where the caller's file begins, which is the position a decoder given this
    // stream takes as the file's start.
    ORVA_Stream_Seek64(stream, int64_t(position), ORVA_SEEK_BEGIN);
    return stream;
}

class PcmfeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        instance = ORVA_Initialize(0);
        ASSERT_NE(instance, nullptr);
        const WideString path = wide(std::filesystem::current_path() / "pcmfeed.dll");
        // On failure the engine's last error text goes into the assertion message.
        ASSERT_EQ(ORVA_Ins_LoadPlugin(instance, path.c_str(), &plugin), 1u) << ORVA_GetLastError();
    }
    void TearDown() override {
        // instance stays nullptr when ORVA_Initialize failed, so only a real instance is closed.
        if (instance) ORVA_CloseHandle(instance);
    }

    // The first sound ORVA_Ins_ParseSong gives for a path; nullptr when the
    // parse fails. The caller closes the sound.
    ORVA_SOUND* parse(const WideString& path, uint32_t tag_read_order = ORVA_TAG_READ_NONE) {
        ORVA_SONG_PARSE request{};
        request.Instance = instance;
        request.Path = path.c_str();
        request.TagReadOrder = tag_read_order;
        // nullptr when no module takes the path.
        if (!ORVA_Ins_ParseSong(&request)) return nullptr;
        ORVA_SOUND* sound = nullptr;
        uint32_t count = ORVA_Array_GetCount(request.Sounds);
        // A wave file is one song, so more than one sound is reported. The extra sounds are still
        // closed, and only sound 0 is returned.
        EXPECT_EQ(count, 1u);
        if (count > 0) ORVA_Array_Get(request.Sounds, 0, &sound);
        for (uint32_t i = 1; i < count; ++i) {
            ORVA_SOUND* other = nullptr;
            ORVA_Array_Get(request.Sounds, i, &other);
            ORVA_CloseHandle(other);
        }
        // Only the array is closed here; ownership of sound 0 passes to the caller.
        ORVA_CloseHandle(request.Sounds);
        return sound;
    }

    // A decoder object of the module that described the sound.
    ORVA_HANDLE create_decoder(const ORVA_SOUND* sound) {
        ORVA_HANDLE decoder = nullptr;
        // coder_of gives the GUID of the module that described the sound, and the engine creates
        // an object of that module.
        const ORVA_GUID coder = coder_of(sound);
        EXPECT_EQ(ORVA_Ins_CreateObject(instance, &coder, &decoder), 1u) << ORVA_GetLastError();
        return decoder;
    }

    // Parses, starts and decodes the whole file, chunk frames at a time.
    Decoded decode_file(const WideString& path, uint32_t chunk = 1000) {
        Decoded out;
        ORVA_SOUND* sound = parse(path);
        if (!sound) return out;
        out.described = true;
        out.sound_cinfo = cinfo_of(sound);
        out.duration = duration_of(sound);
        out.coder = coder_of(sound);
        out.file_type = narrow(sound->FileType);
        out.encoding = narrow(sound->Encoding);

        ORVA_HANDLE decoder = create_decoder(sound);
        ORVA_FILEPARAM file{};
        file.Flags = ORVA_FILEPARAM_PATH;
        file.Path = path.c_str();
        // Startup gets both the path and the parsed sound, as an input would pass them.
        if (decoder && ORVA_Decoder_Startup(decoder, &file, sound)) {
            out.started = true;
            ORVA_Decoder_GetChannelInfo(decoder, &out.decoder_cinfo);
            const uint32_t bytes = frame_bytes(out.decoder_cinfo);
            std::vector<uint8_t> buffer(size_t(chunk) * bytes + 1);
            uint32_t eof = 0;
            // The guard caps the loop at a million calls, so a decoder that never reports the end
            // stops the loop instead of hanging it; the eof check below then records it.
            for (int guard = 0; guard < 1000000; ++guard) {
                ORVA_Decoder_IsEof(decoder, &eof);
                if (eof) break;
                uint32_t got = 0;
                // A failed Decode leaves the loop with eof still 0, and the check after the loop
                // reports that.
                if (!ORVA_Decoder_Decode(decoder, buffer.data(), chunk, &got)) break;
                EXPECT_LE(got, chunk);
                // Only the frames Decode reported are kept, so a short last call adds no stale
                // buffer bytes.
                out.frames.insert(out.frames.end(), buffer.begin(), buffer.begin() + size_t(got) * bytes);
                out.frame_count += got;
            }
            EXPECT_EQ(eof, 1u);
            ORVA_Decoder_Terminate(decoder, 1);
        }
        // The decoder is closed whether or not Startup succeeded, and the sound is closed after
        // it.
        if (decoder) ORVA_CloseHandle(decoder);
        ORVA_CloseHandle(sound);
        return out;
    }

    ORVA_INSTANCE* instance = nullptr;
    ORVA_PLUGIN* plugin = nullptr;
};

}  // namespace loaded_plugin
