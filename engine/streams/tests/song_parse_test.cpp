// Song parsing with scripted decoders that accept paths, streams or both:
// what each decoder is offered, where the streams stand, and that every
// stream the parse opens is closed again.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "samples/tests/scripted_objects.h"
#include "streams/tests/temp_folder.h"

namespace {

// kPaths and kStreams share the bits 0x02 and 0x10 and differ in one bit each. In the tests below,
// a decoder added with kPaths is offered ORVA_FILEPARAM_PATH and one added with kStreams is
// offered ORVA_FILEPARAM_STREAM. A decoder lacking 0x10 is never asked at all.
constexpr uint32_t kPaths = 0x02 | 0x10 | 0x04;
constexpr uint32_t kStreams = 0x02 | 0x10 | 0x08;
// The union of both masks. When a request carries both a path and a stream, a decoder with kBoth
// is offered both at once, as BothOfferedAndDecodersOutOfTheParseAreSkipped checks.
constexpr uint32_t kBoth = kPaths | kStreams;

// A decoder whose answers the test sets and which writes down what it saw.
struct FakeDecoder {
    // fake() casts the handle the callbacks receive straight to FakeDecoder*, so base must stay
    // the first member.
    scripted::Decoder base;
    // fake_flags reports this to the engine. add() overwrites the kBoth default.
    uint32_t flags = kBoth;
    // IsSupport returns this. DecodeInfo returns describes, but only after it has already pushed a
    // sound.
    bool supports = true;
    bool describes = true;
    // Becomes the duration of the sound DecodeInfo creates, and reads back as the range's end
    // value.
    double seconds = 2.0;
    ORVA_TAG* main_tag = nullptr;  // given to the first sound described
    // seen by IsSupport / DecodeInfo
    uint32_t support_calls = 0;
    uint32_t info_calls = 0;
    // Holds a copy of the last parameter. The path text is kept in its own WideString, so checks
    // made after the parse do not read through the parameter's pointer.
    ORVA_FILEPARAM offered{};
    WideString offered_path;
    ORVA_STREAM* request_stream = nullptr;  // word 3 of the request while IsSupport runs
    // ~0 stands for "never asked". position_of also yields ~0 for a null stream, so a path-only
    // offer reads as ~0 and never as 0.
    uint64_t position_at_support = ~0ull;
    uint64_t position_at_info = ~0ull;
    // Holds the what argument of the last DecodeInfo. The tests expect 3 with the default tag
    // order and 2 with ORVA_TAG_READ_NONE.
    uint32_t what = 0;
};

// The callbacks receive only the decoder handle and the file parameter, so the request is reached
// through this global. SetUp sets it and TearDown clears it.
ORVA_SONG_PARSE* g_request = nullptr;  // the request under test, for the decoders to look at

FakeDecoder* fake(ORVA_HANDLE object) { return reinterpret_cast<FakeDecoder*>(object); }

// Starts at ~0 and returns that unchanged when the stream is null.
uint64_t position_of(ORVA_STREAM* stream) {
    uint64_t position = ~0ull;
    if (stream) ORVA_Stream_Tell64(stream, &position);
    return position;
}

uint32_t ORVA_CALLBACK fake_flags(ORVA_HANDLE o) { return fake(o)->flags; }

// Records what was offered and where the stream stood. It then reads 7 bytes so that the stream
// has moved. For a caller's stream at offset 100, the read leaves it at 107, and the tests expect
// 100 again at DecodeInfo and after the parse.
uint32_t ORVA_CALLBACK fake_is_support(ORVA_HANDLE o, const ORVA_FILEPARAM* file) {
    FakeDecoder* d = fake(o);
    ++d->support_calls;
    d->offered = *file;
    d->offered_path = (file->Flags & ORVA_FILEPARAM_PATH) ? WideString(file->Path) : WideString();
    // Taken during the call, to see which stream the parse has placed in the request while
    // decoders run.
    d->request_stream = g_request->Stream;
    d->position_at_support = position_of(file->Stream);
    if (file->Stream) {
        char skip[7];
        uint32_t read = 0;
        ORVA_Stream_Read(file->Stream, skip, sizeof(skip), &read);  // moves it on
    }
    return d->supports ? 1 : 0;
}

// Creates a sound with the decoder object's owner and gives it the scripted duration and, once,
// the main tag. It appends the sound to the engine's array. If sound creation fails, it returns 0
// without pushing anything.
uint32_t ORVA_CALLBACK fake_decode_info(ORVA_HANDLE o, const ORVA_FILEPARAM* file, uint32_t what, ORVA_ARRAY* sounds) {
    FakeDecoder* d = fake(o);
    ++d->info_calls;
    d->what = what;
    d->position_at_info = position_of(file->Stream);
    ORVA_SOUND* sound = nullptr;
    if (!ORVA_Sound_Create(d->base.object.Header.Header.Owner, 0, &sound)) return 0;
    const ORVA_TIME duration{ORVA_TIME_SECONDS, 0, d->seconds};
    ORVA_Sound_SetDuration(sound, &duration);
    if (d->main_tag) ORVA_Sound_SetMainTag(sound, d->main_tag);
    // Cleared so the tag goes to one sound only. The tag test sets it again on each round.
    d->main_tag = nullptr;
    // When describes is false, the engine has to drop this sound again.
    // FailedDecodeInfoDropsItsSoundsAndTheNextDecoderDescribes checks this by counting.
    ORVA_Array_PushBottom(sounds, &sound);  // even a decoder that then fails
    return d->describes ? 1 : 0;
}

// Each test gets a new instance, an empty decoder list used as request.Decoders, and a 300-byte
// file to parse.
class SongParseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ins = ORVA_Initialize(0);
        ASSERT_NE(ins, nullptr);
        // Only decoders a test adds to this list are tried, because the request names it.
        ASSERT_EQ(ORVA_ObjectList_Create(ins, ORVA_MODULE_DECODER, &list), 1u);
        file = folder.path() / "song.bin";
        // 300 bytes, so the offsets 100 and 250 used below lie inside the file.
        std::ofstream(file, std::ios::binary) << std::string(300, 'x');
        path = wide(file);
        request.Instance = ins;
        request.Decoders = list;
        g_request = &request;
    }
    void TearDown() override {
        // Sounds go first, then the caller's stream and the list. The instance goes last because
        // everything else was created on it.
        close_sounds();
        if (stream) ORVA_CloseHandle(stream);
        // The FakeDecoder objects in decoders are destroyed only after TearDown, as fixture
        // members. So they still exist while the list is closed.
        ORVA_CloseHandle(list);  // the decoders live in the fixture
        ORVA_CloseHandle(ins);
        g_request = nullptr;
    }
    // Builds a decoder, hooks the three scripted callbacks and registers base.object with the
    // list. The unique_ptr keeps each decoder at a fixed address while the vector grows, since the
    // list holds a pointer into it.
    FakeDecoder& add(uint32_t flags, bool supports = true) {
        auto decoder = std::make_unique<FakeDecoder>();
        decoder->base = scripted::make_decoder(ins);
        decoder->base.object.GetFlags = fake_flags;
        decoder->base.object.IsSupport = fake_is_support;
        decoder->base.object.DecodeInfo = fake_decode_info;
        decoder->flags = flags;
        decoder->supports = supports;
        EXPECT_EQ(ORVA_ObjectList_AddObject(list, &decoder->base.object), 1u);
        decoders.push_back(std::move(decoder));
        return *decoders.back();
    }
    // Opens the fixture file as the caller's own stream and sets the start offset. The parse is
    // expected to leave the stream at this offset, whatever the decoders do to it.
    void open_callers_stream(uint64_t offset) {
        ASSERT_EQ(ORVA_Stream_Create(ins, ORVA_STREAM_FILE, &stream), 1u);
        const ORVA_WCHAR mode[] = {'r', 'b', 0};
        ASSERT_EQ(ORVA_Stream_Open(stream, path.c_str(), mode), 1u);
        request.Stream = stream;
        request.Offset = offset;
    }
    ORVA_SOUND* sound_at(uint32_t index) {
        ORVA_SOUND* sound = nullptr;
        ORVA_Array_Get(request.Sounds, index, &sound);
        return sound;
    }
    // Returns at once when there is no array. Otherwise it closes every sound, then the array, and
    // nulls the field, so the next parse in a loop starts without an array.
    void close_sounds() {
        if (!request.Sounds) return;
        for (uint32_t i = 0; i < ORVA_Array_GetCount(request.Sounds); ++i) ORVA_CloseHandle(sound_at(i));
        ORVA_CloseHandle(request.Sounds);
        request.Sounds = nullptr;
    }

    TempFolder folder;
    std::filesystem::path file;
    WideString path;
    ORVA_INSTANCE* ins = nullptr;
    ORVA_OBJECTLIST* list = nullptr;
    ORVA_STREAM* stream = nullptr;
    // Value-initialised, so every field a test does not set is zero or null.
    ORVA_SONG_PARSE request{};
    std::vector<std::unique_ptr<FakeDecoder>> decoders;
};

// The instance's service slots must point at the exported parse functions.
TEST_F(SongParseTest, ServiceSlotsAreFilled) {
    EXPECT_EQ(ins->Ins_Action_ParseSong, &ORVA_Ins_Action_ParseSong);
    EXPECT_EQ(ins->Ins_Action_ParseSongEx, &ORVA_Ins_Action_ParseSongEx);
    EXPECT_EQ(ins->Ins_ParseSong, &ORVA_Ins_ParseSong);
}

// The first decoder declines the stream it is offered. The second takes the path but declines. The
// third takes the stream and describes the sound.
TEST_F(SongParseTest, PathOnlyRequestOffersThePathOrAStreamOpenedOnIt) {
    FakeDecoder& declines = add(kStreams, false);
    FakeDecoder& takes_path = add(kPaths, false);
    FakeDecoder& takes_stream = add(kStreams);
    // Only a path is given, so any stream the decoders see is one the parse opened itself.
    request.Path = path.c_str();

    ASSERT_EQ(ORVA_Ins_Action_ParseSong(&request), 1u);
    EXPECT_EQ(declines.offered.Flags, ORVA_FILEPARAM_STREAM);
    EXPECT_NE(declines.request_stream, nullptr) << "the opened stream sits in word 3 while the parse runs";
    EXPECT_EQ(declines.request_stream, declines.offered.Stream);
    EXPECT_EQ(takes_path.offered.Flags, ORVA_FILEPARAM_PATH);
    EXPECT_EQ(takes_path.offered_path, path);
    EXPECT_EQ(takes_stream.offered.Flags, ORVA_FILEPARAM_STREAM);
    // The third decoder's IsSupport moved the stream from 0 to 7, yet DecodeInfo sees 0.
    EXPECT_EQ(takes_stream.position_at_info, 0u) << "seeked back to the start before DecodeInfo";
    EXPECT_EQ(request.Stream, nullptr) << "the parse's own stream is closed and word 3 cleared";
    ASSERT_EQ(ORVA_Array_GetCount(request.Sounds), 1u);
    // 260 is the path capacity of a sound record, as sound_test.cpp checks.
    ORVA_WCHAR sound_path[260];
    ORVA_Sound_GetPath(sound_at(0), sound_path, 260);
    EXPECT_EQ(WideString(sound_path), path);
}

// With a caller's stream, the parse must put it back at request.Offset on every outcome, and it
// must neither close nor replace the stream.
TEST_F(SongParseTest, CallersStreamIsLeftAtItsStartOffset) {
    struct Case {
        const char* name;
        bool supports;
        bool describes;
        // describe is the first argument to ParseSongEx. With 0, no DecodeInfo runs and a
        // supporting decoder alone gives a result of 1.
        uint32_t describe;
        uint32_t result;
    };
    const Case cases[] = {
        {"described", true, true, 1, 1},
        {"declined", false, true, 1, 0},
        {"DecodeInfo failed", true, false, 1, 0},
        {"support only", true, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the list so only this case's decoder is tried. Earlier FakeDecoders stay alive in
        // the fixture's vector.
        ASSERT_EQ(ORVA_ObjectList_Clear(list), 1u);
        FakeDecoder& decoder = add(kStreams, c.supports);
        decoder.describes = c.describes;
        open_callers_stream(100);
        // Worked trace for the described case: the stream is moved to 250, is back at 100 for
        // IsSupport, is read to 107, returns to 100 for DecodeInfo, and ends at 100.
        ORVA_Stream_Seek64(stream, 250, ORVA_SEEK_BEGIN);

        EXPECT_EQ(ORVA_Ins_Action_ParseSongEx(c.describe, &request), c.result);
        EXPECT_EQ(decoder.offered.Stream, stream);
        EXPECT_EQ(decoder.position_at_support, 100u);
        // Declined and support-only cases never reach DecodeInfo, so position_at_info stays ~0
        // there.
        if (decoder.info_calls) {
            EXPECT_EQ(decoder.position_at_info, 100u);
        }
        EXPECT_EQ(position_of(stream), 100u);
        // The caller's stream stays in the request. The test closes it itself before the next
        // case.
        EXPECT_EQ(request.Stream, stream);
        close_sounds();
        ORVA_CloseHandle(stream);
        stream = nullptr;
    }
}

TEST_F(SongParseTest, StreamOnlyRequestOffersTheStreamsPathToPathDecoders) {
    // Both decoders decline, so the result is 0 and the array the parse made can be checked as
    // closed.
    FakeDecoder& takes_path = add(kPaths, false);
    FakeDecoder& takes_both = add(kBoth, false);
    open_callers_stream(0);

    EXPECT_EQ(ORVA_Ins_Action_ParseSong(&request), 0u);
    // A path-only decoder is given the path the caller's file stream was opened on.
    EXPECT_EQ(takes_path.offered.Flags, ORVA_FILEPARAM_PATH);
    EXPECT_EQ(takes_path.offered_path, path);
    EXPECT_EQ(takes_both.offered.Flags, ORVA_FILEPARAM_STREAM) << "a stream is offered as it is";
    EXPECT_EQ(request.Sounds, nullptr) << "an array the parse made for nothing is closed";

    // A memory stream has no path: a path-only decoder is skipped.
    ORVA_STREAM* memory = nullptr;
    ASSERT_EQ(ORVA_Stream_Create(ins, ORVA_STREAM_MEMORY, &memory), 1u);
    ASSERT_EQ(ORVA_Stream_Open(memory, reinterpret_cast<const void*>(uintptr_t(64)), nullptr), 1u);
    ASSERT_EQ(ORVA_ObjectList_Clear(list), 1u);
    // This decoder would accept, but a support_calls count of 0 shows it was never offered
    // anything.
    FakeDecoder& skipped = add(kPaths);
    request.Stream = memory;
    EXPECT_EQ(ORVA_Ins_Action_ParseSong(&request), 0u);
    EXPECT_EQ(skipped.support_calls, 0u);
    ORVA_CloseHandle(memory);
    // The memory stream is closed here. The file stream is still closed by TearDown through the
    // fixture's own member.
    request.Stream = nullptr;
}

TEST_F(SongParseTest, BothOfferedAndDecodersOutOfTheParseAreSkipped) {
    FakeDecoder& not_parsing = add(0x02 | 0x04 | 0x08);  // lacks 0x10
    FakeDecoder& both = add(kBoth);
    request.Path = path.c_str();
    open_callers_stream(0);

    ASSERT_EQ(ORVA_Ins_Action_ParseSong(&request), 1u);
    // Left out although it would accept, because its flags lack 0x10.
    EXPECT_EQ(not_parsing.support_calls, 0u);
    EXPECT_EQ(both.offered.Flags, ORVA_FILEPARAM_PATH | ORVA_FILEPARAM_STREAM);
    EXPECT_EQ(both.what, 3u) << "tags asked for";

    close_sounds();
    // The array is closed first, so the second parse starts fresh. Turning tag reading off changes
    // what from 3 to 2.
    request.TagReadOrder = ORVA_TAG_READ_NONE;
    ASSERT_EQ(ORVA_Ins_Action_ParseSong(&request), 1u);
    EXPECT_EQ(both.what, 2u);
}

// The request has neither a path nor a stream, so no decoder is asked.
TEST_F(SongParseTest, NothingToOfferFindsNoDecoder) {
    FakeDecoder& decoder = add(kBoth);
    // 77 is a marker value. It stays in place when nothing sets the last error.
    ORVA_SetLastError(77);
    EXPECT_EQ(ORVA_Ins_ParseSong(&request), 0u);
    EXPECT_EQ(decoder.support_calls, 0u);
    EXPECT_EQ(request.Sounds, nullptr);
    EXPECT_EQ(ORVA_GetLastError(), 77u) << "the search sets no last error";

    EXPECT_EQ(ORVA_Ins_Action_ParseSong(nullptr), 0u);
    ORVA_SONG_PARSE no_list{};
    no_list.Instance = ins;
    EXPECT_EQ(ORVA_Ins_Action_ParseSong(&no_list), 0u);
    // The error is read only after both calls, so at least the second one, with a list-less and
    // empty request, leaves ORVA_ERROR_INVALID_ARGUMENT.
    EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_INVALID_ARGUMENT));
}

// The stream decoder comes first, so the parse tries to open the missing file. That failure stops
// it before the path decoder is asked.
TEST_F(SongParseTest, UnopenablePathEndsTheParse) {
    FakeDecoder& takes_stream = add(kStreams);
    FakeDecoder& takes_path = add(kPaths);
    const WideString missing = wide(folder.path() / "missing.bin");
    request.Path = missing.c_str();

    EXPECT_EQ(ORVA_Ins_ParseSong(&request), 0u);
    EXPECT_EQ(takes_stream.support_calls, 0u);
    EXPECT_EQ(takes_path.support_calls, 0u) << "the whole parse ends";
    EXPECT_EQ(request.Stream, nullptr);
    EXPECT_EQ(request.Sounds, nullptr);
}

// The first decoder pushes a sound and then fails. The engine must remove that sound and move on
// to the second decoder.
TEST_F(SongParseTest, FailedDecodeInfoDropsItsSoundsAndTheNextDecoderDescribes) {
    FakeDecoder& fails = add(kPaths);
    fails.describes = false;
    FakeDecoder& second = add(kPaths);
    second.seconds = 3.0;
    request.Path = path.c_str();
    ORVA_SOUND* callers = nullptr;
    // A sound of the caller's own is put in the array first. It has to survive at index 0.
    ASSERT_EQ(ORVA_Sound_Create(ins, 0, &callers), 1u);
    request.Sounds = ORVA_Array_Create(ins, 4, sizeof(ORVA_HANDLE), 0);
    ORVA_Array_PushBottom(request.Sounds, &callers);

    ORVA_SetLastError(77);
    ASSERT_EQ(ORVA_Ins_ParseSong(&request), 1u);
    // A successful parse resets the last error from 77 to 0.
    EXPECT_EQ(ORVA_GetLastError(), 0u);
    EXPECT_EQ(fails.info_calls, 1u);
    ASSERT_EQ(ORVA_Array_GetCount(request.Sounds), 2u) << "the caller's sound and the second decoder's";
    EXPECT_EQ(sound_at(0), callers);
    ORVA_TIME callers_range[2]{};
    ORVA_Sound_GetRange(callers, callers_range);
    // A range unit of 0 shows the engine fills in only the sounds the parse added.
    EXPECT_EQ(callers_range[0].unit, 0u) << "the caller's sound is not completed again";

    ORVA_SOUND* sound = sound_at(1);
    ORVA_TIME range[2]{};
    ORVA_Sound_GetRange(sound, range);
    // The added sound's start gets the instance's default unit and 0. Its end is the decoder's 3.0
    // seconds.
    EXPECT_EQ(range[0].unit, ORVA_Ins_GetDefaultTimeUnit(ins));
    EXPECT_EQ(range[0].value, 0.0);
    EXPECT_EQ(range[1].unit, ORVA_TIME_SECONDS);
    EXPECT_EQ(range[1].value, 3.0);
    uint8_t index = 0, count = 0;
    ORVA_Sound_GetTagIndex(sound, &index);
    ORVA_Sound_GetTagNums(sound, &count);
    // With no main tag given, both the tag index and the tag count read 0xFF.
    EXPECT_EQ(index, 0xFFu);
    EXPECT_EQ(count, 0xFFu);
}

// Read orders: one tag type per byte from the low byte, 0xFF ending.
constexpr uint32_t kId3v1ThenApe = 0xFFFF0200u;
constexpr uint32_t kApeOnly = 0xFFFFFF02u;

TEST_F(SongParseTest, TextsComeFromTheTagTheReadOrderPrefers) {
    const struct {
        uint32_t order;
        uint8_t index;
        const char* title;
        uint32_t year;
        uint32_t track;
    } cases[] = {{kId3v1ThenApe, 1, "v1 title", 0, 5}, {kApeOnly, 0, "APE title", 1999, 0}};
    FakeDecoder& decoder = add(kPaths);
    for (const auto& c : cases) {
        // A fresh union tag each round, because the decoder hands a tag to one sound only. Child 0
        // is the APE tag and child 1 the ID3v1 tag.
        ORVA_TAG* main_tag = ORVA_Tag_CreateUnionInter(ins, ORVA_UNION_APE | ORVA_UNION_ID3V1);
        ASSERT_NE(main_tag, nullptr);
        ORVA_TAG* ape = ORVA_Tag_GetChild(main_tag, 0);
        ORVA_TAG* v1 = ORVA_Tag_GetChild(main_tag, 1);
        ORVA_Tag_SetItemAsString(ape, "ORVA_TITLE", wide("APE title").c_str());
        ORVA_Tag_SetItemAsString(ape, "ORVA_ARTIST", wide("An artist name that is far too long to fit").c_str());
        ORVA_Tag_SetItemAsInt(ape, "ORVA_YEAR", 1999);
        ORVA_Tag_SetItemAsString(v1, "ORVA_TITLE", wide("v1 title").c_str());
        ORVA_Tag_SetItemAsInt(v1, "ORVA_TRACK", 5);
        decoder.main_tag = main_tag;
        request.Path = path.c_str();
        request.TagReadOrder = c.order;
        ASSERT_EQ(ORVA_Ins_ParseSong(&request), 1u);
        ORVA_SOUND* sound = sound_at(0);
        uint8_t index = 0, count = 0;
        ORVA_Sound_GetTagIndex(sound, &index);
        ORVA_Sound_GetTagNums(sound, &count);
        EXPECT_EQ(count, 2u);
        EXPECT_EQ(index, c.index);
        ORVA_HANDLE selected = nullptr;
        ORVA_Sound_GetSelTag(sound, &selected);
        EXPECT_EQ(selected, ORVA_Tag_GetChild(main_tag, c.index));
        ORVA_WCHAR text[64] = {};
        ORVA_Sound_GetTitle(sound, text, 64);
        EXPECT_EQ(WideString(text), wide(c.title));
        uint32_t number = 0;
        ORVA_Sound_GetYear(sound, &number);
        EXPECT_EQ(number, c.year);
        ORVA_Sound_GetTrack(sound, &number);
        EXPECT_EQ(number, c.track);
        if (c.index == 0) {  // cut to the field, terminated
            ORVA_Sound_GetArtist(sound, text, 64);
            // The artist field holds 32 characters, so 31 letters survive plus the terminator.
            EXPECT_EQ(WideString(text), wide("An artist name that is far too "));
        }

        // The selected tag may be any child of the main tag, and only that.
        EXPECT_EQ(ORVA_Sound_SetSelTag(sound, reinterpret_cast<uintptr_t>(v1)), 1u);
        ORVA_TAG* stranger = ORVA_Tag_CreateAPE(ins);
        EXPECT_EQ(ORVA_Sound_SetSelTag(sound, reinterpret_cast<uintptr_t>(stranger)), 0u);
        EXPECT_EQ(ORVA_GetLastError(), uint32_t(ORVA_ERROR_NOT_FOUND));
        ORVA_CloseHandle(stranger);
        // Closed so the next round's sound_at(0) is the new sound.
        close_sounds();
    }
}

// With describe at 0, no array is made, no DecodeInfo runs and the last error is cleared.
TEST_F(SongParseTest, SupportOnlyLeavesTheResultWordAlone) {
    FakeDecoder& decoder = add(kPaths);
    request.Path = path.c_str();
    ORVA_SetLastError(77);
    EXPECT_EQ(ORVA_Ins_Action_ParseSongEx(0, &request), 1u);
    EXPECT_EQ(ORVA_GetLastError(), 0u);
    EXPECT_EQ(request.Sounds, nullptr);
    EXPECT_EQ(decoder.info_calls, 0u);
}

// With no list and no decoder registered on the instance, nothing supports the file. Decoders and
// Sounds both stay null.
TEST_F(SongParseTest, WithoutAListEveryRegisteredDecoderIsTried) {
    request.Decoders = nullptr;
    request.Path = path.c_str();
    EXPECT_EQ(ORVA_Ins_ParseSong(&request), 0u) << "no decoder registered";
    EXPECT_EQ(request.Decoders, nullptr);
    EXPECT_EQ(request.Sounds, nullptr);
}

}  // namespace
