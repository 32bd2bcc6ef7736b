#include "wave_decoder.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "riff_wave.h"
#include "stream_reader.h"
#include "wave_module.h"

namespace pcmfeed {
namespace {

// Frames copied straight into the caller's buffer are read in pieces of at
// most this many bytes.
const uint32_t kDirectReadBytes = 1u << 20;
static_assert(kDirectReadBytes >= kReadAheadBytes, "a direct piece may bypass the read-ahead block");

WaveDecoder* decoder_of(ORVA_HANDLE handle) { return static_cast<WaveDecoder*>(handle); }
ORVA_INSTANCE* instance_of(const WaveDecoder* d) { return d->ops.Header.Header.Owner; }

template <size_t N>
void copy_text(ORVA_WCHAR (&target)[N], const char* text) {
    size_t i = 0;
    for (; i + 1 < N && text[i] != 0; ++i) target[i] = ORVA_WCHAR(text[i]);
    target[i] = 0;
}

// ---- the file behind a file parameter record ----

// A stream to read: the caller's, or one opened on the path for this call.
struct OpenedFile {
    ORVA_STREAM* stream = nullptr;
    uint32_t created = 0;
    uint64_t start = 0;
};

void close_file(ORVA_INSTANCE* instance, OpenedFile* file) {
    if (file->created && file->stream) instance->CloseHandle(file->stream);
    *file = OpenedFile();
}

bool open_file(ORVA_INSTANCE* instance, const ORVA_FILEPARAM* param, OpenedFile* file) {
    *file = OpenedFile();
    if (!instance || !param || !instance->ParseFileParam) return false;
    if (!instance->ParseFileParam(instance, param, ORVA_ACCESS_READ, &file->created, &file->stream)) {
        *file = OpenedFile();
        return false;
    }
    if (!StreamReader::position_of(file->stream, &file->start)) {
        close_file(instance, file);
        return false;
    }
    return true;
}

// Parses the file and chooses what to deliver; false for anything this
// decoder does not play.
bool describe_file(const OpenedFile& file, WaveLayout* layout, DecodeFormat* format) {
    StreamReader reader(file.stream, file.start);
    if (parse_wave(reader, layout) != WaveParse::ok) return false;
    return choose_decode_format(*layout, format);
}

ORVA_CINFO channel_info_of(ORVA_INSTANCE* instance, const DecodeFormat& format) {
    ORVA_CINFO cinfo;
    cinfo.sfmt = format.sfmt;
    cinfo.rate = float(format.rate);
    if (format.speaker_mask != 0) {
        cinfo.mode = format.speaker_mask | (format.channels << 24);
    } else {
        cinfo.mode = format.channels << 24;
        if (instance->GuessChannelMode) instance->GuessChannelMode(uint16_t(format.channels), &cinfo.mode);
    }
    return cinfo;
}

uint64_t frames_of(const WaveLayout& layout, const DecodeFormat& format) {
    return layout.data_bytes / format.file_frame_bytes;
}

void release(WaveDecoder* d) {
    if (d->owns_stream && d->stream) instance_of(d)->CloseHandle(d->stream);
    d->stream = nullptr;
    d->owns_stream = 0;
    d->opened = 0;
    d->ahead.bytes = 0;   // a file opened later starts with an empty block
}

void update_position(WaveDecoder* d) {
    d->where.Current.unit = ORVA_TIME_FRAMES;
    d->where.Current.value = double(d->position);
    d->where.Duration.unit = ORVA_TIME_FRAMES;
    d->where.Duration.value = double(d->frame_count);
}

// ---- header forwarding ----

const ORVA_MODULE_DESCRIPTOR* ORVA_CALLBACK get_module_info(ORVA_HANDLE object) {
    ORVA_MODULE_MAIN* main = object ? decoder_of(object)->ops.Header.Main : nullptr;
    return main ? main->GetInfo(main) : nullptr;
}
uint32_t ORVA_CALLBACK has_window(ORVA_HANDLE object, uint32_t window) {
    ORVA_MODULE_MAIN* main = object ? decoder_of(object)->ops.Header.Main : nullptr;
    return main ? main->HasWindow(main, window) : 0;
}
uint32_t ORVA_CALLBACK show_window(ORVA_HANDLE object, uintptr_t a, uintptr_t b, uintptr_t c) {
    ORVA_MODULE_MAIN* main = object ? decoder_of(object)->ops.Header.Main : nullptr;
    return main ? main->ShowWindow(main, a, b, c) : 0;
}

// ---- decoder operations ----

uint32_t ORVA_CALLBACK get_file_describe_nums(ORVA_HANDLE) { return 1; }

const ORVA_FILE_DESCRIPTION* ORVA_CALLBACK get_file_describe(ORVA_HANDLE object, uint32_t index) {
    if (!object || index != 0 || !decoder_of(object)->ops.Header.Main) return nullptr;
    return &module_of(decoder_of(object)->ops.Header.Main)->file_description;
}

uint32_t ORVA_CALLBACK get_flags(ORVA_HANDLE) { return kDecoderFlags; }

uint32_t ORVA_CALLBACK is_support(ORVA_HANDLE object, const ORVA_FILEPARAM* param) {
    if (!object) return 0;
    ORVA_INSTANCE* instance = instance_of(decoder_of(object));
    OpenedFile file;
    if (!open_file(instance, param, &file)) return 0;
    WaveLayout layout;
    DecodeFormat format;
    const bool supported = describe_file(file, &layout, &format);
    close_file(instance, &file);
    return supported ? 1 : 0;
}

// The sound record is packed: its multi-byte fields are written byte by
// byte, never through a reference to a misaligned field.
template <typename Field>
void store_field(ORVA_SOUND* sound, size_t offset, const Field& value) {
    std::memcpy(reinterpret_cast<uint8_t*>(sound) + offset, &value, sizeof value);
}

void fill_sound(WaveDecoder* d, const WaveLayout& layout, const DecodeFormat& format, ORVA_SOUND* sound) {
    const float kilobits = float(double(format.rate) * format.file_frame_bytes * 8.0 / 1000.0);
    ORVA_TIME duration;
    duration.unit = ORVA_TIME_FRAMES;
    duration.padding = 0;
    duration.value = double(frames_of(layout, format));
    store_field(sound, offsetof(ORVA_SOUND, CInfo), channel_info_of(instance_of(d), format));
    store_field(sound, offsetof(ORVA_SOUND, BitRate), kilobits);
    store_field(sound, offsetof(ORVA_SOUND, AverBitRate), kilobits);
    store_field(sound, offsetof(ORVA_SOUND, Duration), duration);
    copy_text(sound->FileType, "WAV");
    copy_text(sound->Encoding, format.encoding);
    const ORVA_MODULE_MAIN* main = d->ops.Header.Main;
    if (main) store_field(sound, offsetof(ORVA_SOUND, CoderGuid), module_of(main)->descriptor.Guid);
}

// The ID3v2 tag of the file's tag chunk, loaded through the engine's tag
// service, or 0 when there is none or it cannot be read.
ORVA_TAG* read_id3_chunk(ORVA_INSTANCE* instance, const OpenedFile& file, const WaveLayout& layout) {
    if (layout.id3_bytes == 0 || !instance->Tag_CreateID3V2 || !instance->CloseHandle) return nullptr;
    if (!StreamReader::seek_to(file.stream, file.start + layout.id3_offset)) return nullptr;
    ORVA_TAG* tag = instance->Tag_CreateID3V2(instance);
    if (!tag) return nullptr;
    if (!tag->Load || tag->Load(tag, file.stream) != 1) {
        instance->CloseHandle(tag);
        return nullptr;
    }
    return tag;
}

uint32_t ORVA_CALLBACK decode_info(ORVA_HANDLE object, const ORVA_FILEPARAM* param, uint32_t what,
                                   ORVA_ARRAY* sounds) {
    if (!object || !sounds) return 0;
    WaveDecoder* d = decoder_of(object);
    ORVA_INSTANCE* instance = instance_of(d);
    if (!instance->Sound_Create || !instance->Array_PushBottom || !instance->Array_GetCount) return 0;

    OpenedFile file;
    if (!open_file(instance, param, &file)) return 0;
    WaveLayout layout;
    DecodeFormat format;
    const bool described = describe_file(file, &layout, &format);
    ORVA_TAG* tag = described && what == kDescribeWithTags ? read_id3_chunk(instance, file, layout) : nullptr;
    close_file(instance, &file);
    if (!described) return 0;

    ORVA_SOUND* sound = nullptr;
    if (!instance->Sound_Create(instance, 0, &sound) || !sound) {
        if (tag) instance->CloseHandle(tag);
        return 0;
    }
    fill_sound(d, layout, format, sound);
    // The sound owns its main tag and closes it with itself.
    store_field(sound, offsetof(ORVA_SOUND, MainTag), static_cast<ORVA_HANDLE>(tag));
    const uint32_t count = instance->Array_GetCount(sounds);
    if (instance->Array_PushBottom(sounds, &sound) < 0) {
        // The array may keep the element although it reports a failure; the
        // caller then closes it with the others.
        if (instance->Array_GetCount(sounds) == count) instance->CloseHandle(sound);
        return 0;
    }
    return 1;
}

uint32_t ORVA_CALLBACK startup(ORVA_HANDLE object, const ORVA_FILEPARAM* param, ORVA_HANDLE) {
    if (!object) return 0;
    WaveDecoder* d = decoder_of(object);
    ORVA_INSTANCE* instance = instance_of(d);
    release(d);   // a second Startup starts over

    OpenedFile file;
    if (!open_file(instance, param, &file)) return 0;
    WaveLayout layout;
    DecodeFormat format;
    if (!describe_file(file, &layout, &format)) {
        close_file(instance, &file);
        return 0;
    }
    d->stream = file.stream;
    d->owns_stream = file.created;
    d->start = file.start;
    d->data_offset = layout.data_offset;
    d->format = format;
    d->frame_count = frames_of(layout, format);
    d->position = 0;
    d->cinfo = channel_info_of(instance, format);
    d->opened = 1;
    update_position(d);
    return 1;
}

// `bytes` bytes of the file at `offset` into out; returns how many it got.
// What the read-ahead block holds is copied from there; a request of a
// block or more goes straight to the stream; anything else refills the
// block first.
uint32_t read_file(WaveDecoder* d, uint64_t offset, uint8_t* out, uint32_t bytes) {
    StreamReader reader(d->stream, d->start);
    ReadAhead& ahead = d->ahead;
    uint32_t done = 0;
    while (done < bytes) {
        const uint64_t at = offset + done;
        const uint32_t wanted = bytes - done;
        if (at >= ahead.offset && at - ahead.offset < ahead.bytes) {
            const uint32_t held = uint32_t(ahead.bytes - (at - ahead.offset));
            const uint32_t n = wanted < held ? wanted : held;
            std::memcpy(out + done, ahead.data + (at - ahead.offset), n);
            done += n;
        } else if (wanted >= kReadAheadBytes) {
            const uint32_t got = reader.read_at(at, out + done, wanted);
            done += got;
            if (got < wanted) break;
        } else {
            ahead.offset = at;
            ahead.bytes = reader.read_at(at, ahead.data, kReadAheadBytes);
            if (ahead.bytes == 0) break;
        }
    }
    return done;
}

// Reads whole frames at the current position into target, in the
// delivered format; returns how many it got.
uint32_t read_frames(WaveDecoder* d, uint8_t* target, uint32_t frames) {
    const DecodeFormat& format = d->format;
    const bool direct = format.conversion == SampleConversion::copy;
    const uint32_t piece_frames = (direct ? kDirectReadBytes : kWorkBytes) / format.file_frame_bytes;

    uint32_t done = 0;
    while (done < frames) {
        const uint32_t want = frames - done < piece_frames ? frames - done : piece_frames;
        const uint64_t offset = d->data_offset + (d->position + done) * format.file_frame_bytes;
        uint8_t* out = target + size_t(done) * format.out_frame_bytes;
        const uint32_t bytes = want * format.file_frame_bytes;
        const uint32_t got_bytes = read_file(d, offset, direct ? out : d->work, bytes);
        const uint32_t got = got_bytes / format.file_frame_bytes;
        if (!direct) convert_samples(format.conversion, d->work, out, got * format.channels);
        done += got;
        if (got < want) break;
    }
    return done;
}

uint32_t ORVA_CALLBACK decode(ORVA_HANDLE object, void* buffer, uint32_t frames) {
    if (!object) return ORVA_FRAMES_FAILED;
    WaveDecoder* d = decoder_of(object);
    if (!d->opened || (!buffer && frames != 0)) return ORVA_FRAMES_FAILED;
    const uint64_t left = d->frame_count - d->position;
    const uint32_t wanted = left < frames ? uint32_t(left) : frames;
    if (wanted == 0) return 0;

    const uint32_t got = read_frames(d, static_cast<uint8_t*>(buffer), wanted);
    d->position += got;
    // A file that ends before its frames do (cut while being read, or a
    // stream that fails) ends here: Decode must not answer 0 forever.
    if (got < wanted) d->frame_count = d->position;
    update_position(d);
    return got;
}

uint32_t ORVA_CALLBACK terminate(ORVA_HANDLE object, uint32_t) {
    if (!object) return 0;
    release(decoder_of(object));
    return 1;
}

uint32_t ORVA_CALLBACK is_eof(ORVA_HANDLE object) {
    if (!object) return 1;
    const WaveDecoder* d = decoder_of(object);
    return !d->opened || d->position >= d->frame_count ? 1 : 0;
}

const ORVA_POSITION* ORVA_CALLBACK get_cur_pos(ORVA_HANDLE object) {
    return object ? &decoder_of(object)->where : nullptr;
}

uint32_t ORVA_CALLBACK is_open(ORVA_HANDLE object) { return object ? decoder_of(object)->opened : 0; }

const ORVA_CINFO* ORVA_CALLBACK get_channel_info(ORVA_HANDLE object) {
    return object ? &decoder_of(object)->cinfo : nullptr;
}

// Any time unit; the position is the nearest frame, and a time past the end
// moves to the end.
uint32_t ORVA_CALLBACK seek(ORVA_HANDLE object, const ORVA_TIME* time) {
    if (!object || !time) return 0;
    WaveDecoder* d = decoder_of(object);
    ORVA_INSTANCE* instance = instance_of(d);
    if (!d->opened || !instance->Time_Cvt) return 0;
    if (time->unit < ORVA_TIME_HOURS || time->unit > ORVA_TIME_SAMPLES) return 0;
    ORVA_TIME frames;
    frames.unit = ORVA_TIME_FRAMES;
    frames.value = 0.0;
    if (!instance->Time_Cvt(&d->cinfo, time, ORVA_TIME_FRAMES, &frames)) return 0;
    const double value = std::floor(frames.value + 0.5);
    if (!(value >= 0.0)) return 0;   // negative or not a number
    d->position = value >= double(d->frame_count) ? d->frame_count : uint64_t(value);
    update_position(d);
    return 1;
}

uint32_t ORVA_CALLBACK get_param(ORVA_HANDLE, uintptr_t, uintptr_t) { return 0; }
uint32_t ORVA_CALLBACK set_param(ORVA_HANDLE, uintptr_t, uintptr_t) { return 0; }

void ORVA_CALLBACK close_decoder(ORVA_HANDLE object) {
    if (!object) return;
    WaveDecoder* d = decoder_of(object);
    ORVA_INSTANCE* instance = instance_of(d);
    release(d);
    if (instance) instance->Free(d);
}

}  // namespace

ORVA_HANDLE create_wave_decoder(ORVA_INSTANCE* instance, ORVA_MODULE_MAIN* main) {
    if (!instance || !instance->Calloc || !instance->Free) return nullptr;
    WaveDecoder* d = static_cast<WaveDecoder*>(instance->Calloc(1, sizeof(WaveDecoder)));
    if (!d) return nullptr;
    d->ops.Header.Header.Close = close_decoder;
    d->ops.Header.Header.Kind = ORVA_KIND_DECODER;
    d->ops.Header.Header.Owner = instance;
    d->ops.Header.GetModuleInfo = get_module_info;
    d->ops.Header.HasWindow = has_window;
    d->ops.Header.ShowWindow = show_window;
    d->ops.Header.Main = main;
    d->ops.GetFileDescribeNums = get_file_describe_nums;
    d->ops.GetFileDescribe = get_file_describe;
    d->ops.GetFlags = get_flags;
    d->ops.IsSupport = is_support;
    d->ops.Seek = seek;
    d->ops.DecodeInfo = decode_info;
    d->ops.Startup = startup;
    d->ops.Decode = decode;
    d->ops.Terminate = terminate;
    d->ops.IsEof = is_eof;
    d->ops.GetCurPos = get_cur_pos;
    d->ops.IsOpen = is_open;
    d->ops.GetChannelInfo = get_channel_info;
    d->ops.GetParam = get_param;
    d->ops.SetParam = set_param;
    update_position(d);
    d->where.Duration = ORVA_TIME{};  // no file read yet: the length is not known (unit 0)
    return d;
}

}  // namespace pcmfeed
