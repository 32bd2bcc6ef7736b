// Input groups: members mixed at their share of the priorities, the
// group's format, transport of the group and of single members, and the
// checks of the exports. Driven by the engine's own cycles.
#include <vector>

#include "mixer/tests/mixer_fixture.h"

namespace {

using namespace mixer_test;

constexpr float kRate = 8000.0f;
// One engine cycle writes this many frames into the static output, and the tests index out in
// blocks of this size.
constexpr uint32_t kCycleFrames = 200;  // 8000 Hz x 0.1 s x 0.25
constexpr uint32_t kMonoCentre = 0x01000004u;

// out starts at 9.0 so a sample the engine never wrote stands apart from any mixed value; loud and
// soft last 16 cycles, so they do not run out within a test.
class GroupTest : public MixerTest {
protected:
    // Uses EXPECT rather than ASSERT, so a failed create still returns, possibly a null handle,
    // and the test goes on.
    ORVA_HANDLE new_group(uint32_t mode = kMonoCentre, float rate = kRate) {
        ORVA_HANDLE group = nullptr;
        EXPECT_EQ(ORVA_InputGroup_Create(ins, 0, &group), 1u);
        const ORVA_CINFO format = cinfo(ORVA_SFMT_F32, mode, rate);
        EXPECT_EQ(ORVA_InputGroup_SetVirtual(group, 1, &format, 0, 4), 1u);
        return group;
    }
    // A free (not attached) input over constant samples.
    ORVA_HANDLE new_input(const std::vector<float>& samples, uint32_t mode = kMono, float rate = kRate) {
        const ORVA_CINFO info = cinfo(ORVA_SFMT_F32, mode, rate);
        ORVA_HANDLE input = nullptr;
        EXPECT_EQ(ORVA_Input_CreateByStatic(ins, samples.data(), uint32_t(samples.size() * sizeof(float)), &info, &input), 1u);
        return input;
    }
    // Also checks the duration comes back in milliseconds, so the value can be compared with
    // millisecond sums directly.
    double duration_ms(ORVA_HANDLE group) {
        ORVA_TIME duration{};
        EXPECT_EQ(ORVA_InputGroup_GetDuration(group, &duration), 1u);
        EXPECT_EQ(duration.unit, ORVA_TIME_MILLISECONDS);
        return duration.value;
    }

    std::vector<float> out = std::vector<float>(8 * kCycleFrames, 9.0f);
    std::vector<float> loud = std::vector<float>(16 * kCycleFrames, 0.4f);
    std::vector<float> soft = std::vector<float>(16 * kCycleFrames, 0.2f);
};

// With equal priorities each member weighs 0.5, so every frame of the first cycle is 0.5 * 0.4 +
// 0.5 * 0.2 = 0.3.
TEST_F(GroupTest, MembersMixAtTheirShareOfThePriorities) {
    add_static_output(out, kMono, kRate);
    ORVA_HANDLE group = new_group();
    ORVA_HANDLE first = new_input(loud);
    ORVA_HANDLE second = new_input(soft);
    ASSERT_EQ(ORVA_InputGroup_AddSource(group, first), 1u);
    ASSERT_EQ(ORVA_InputGroup_AddSource(group, second), 1u);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, group), 1u);
    ASSERT_EQ(ORVA_InputGroup_Play(group, nullptr), 1u);
    // Id 0 is the first member added, as GetSource with id 0 returns it in ExportChecks.
    ASSERT_EQ(ORVA_InputGroup_PlayI(group, 0, nullptr), 1u);
    ASSERT_EQ(ORVA_Input_Play(second, nullptr), 1u);  // a member plays without a started output of its own
    cycle();
    for (uint32_t f = 0; f < kCycleFrames; ++f) ASSERT_NEAR(out[f], 0.5f * 0.4f + 0.5f * 0.2f, 1e-6) << f;

    // The expected weights 0.75 and 0.25 fit 1500 against 500 for the second member, giving 0.3 +
    // 0.05 = 0.35.
    ASSERT_EQ(ORVA_Source_SetPriority(first, 1500), 1u);
    cycle();
    EXPECT_NEAR(out[kCycleFrames + 5], 0.75f * 0.4f + 0.25f * 0.2f, 1e-6);
    ASSERT_EQ(ORVA_InputGroup_RemoveSource(group, second), 1u);  // stopped and detached
    uint32_t status = 0;
    ASSERT_EQ(ORVA_Source_GetStatus(second, &status), 1u);
    EXPECT_EQ(status, ORVA_SOURCE_STOPPED);
    cycle();
    // With only the first member left it weighs the whole 0.4.
    EXPECT_NEAR(out[2 * kCycleFrames + 5], 0.4f, 1e-6);
    ASSERT_EQ(ORVA_InputGroup_PauseI(group, 0), 1u);
    cycle();
    // A paused member gives exactly 0.0, not the 9.0 fill, so the cycle still writes its block.
    EXPECT_EQ(out[3 * kCycleFrames + 5], 0.0f);
    // Once removed, the member no longer goes with the group, so the test closes it itself.
    ORVA_CloseHandle(second);
}

TEST_F(GroupTest, GroupsNestAndConvertTheirMembers) {
    // Four cycles of 200 stereo frames, two floats each.
    std::vector<float> stereo_out(4 * kCycleFrames * 2, 9.0f);
    add_static_output(stereo_out, kStereo, kRate);
    ORVA_HANDLE outer = new_group(kStereo);
    ORVA_HANDLE inner = new_group(kMonoCentre, 2 * kRate);
    ORVA_HANDLE member = new_input(loud);
    ASSERT_EQ(ORVA_InputGroup_AddSource(inner, member), 1u);
    ASSERT_EQ(ORVA_InputGroup_AddSource(outer, inner), 1u);
    // Error 22 here is the same code ExportChecks expects for a duplicate member and for a source
    // already in an engine.
    ASSERT_EQ(ORVA_InputGroup_AddSource(inner, outer), 0u);  // its own ancestor
    EXPECT_EQ(ORVA_GetLastError(), 22u);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, outer), 1u);
    ASSERT_EQ(ORVA_InputGroup_Play(outer, nullptr), 1u);
    ASSERT_EQ(ORVA_InputGroup_PlayI(outer, 0, nullptr), 1u);
    ASSERT_EQ(ORVA_Input_Play(member, nullptr), 1u);
    cycle();
    cycle();
    // mono 8000 -> mono 16000 (the inner group) -> stereo 8000, mode 4 all along.
    EXPECT_NEAR(stereo_out[2 * kCycleFrames + 10], 0.4f, 1e-5);
    EXPECT_NEAR(stereo_out[2 * kCycleFrames + 11], 0.4f, 1e-5);
    uint32_t flag = 0;
    ASSERT_EQ(ORVA_Source_IsVirtual(member, &flag), 1u);
    EXPECT_EQ(flag, 1u);  // converted to the inner group's format by its stage
}

TEST_F(GroupTest, FormatComesFromTheMembersWhenNoneIsGiven) {
    ORVA_HANDLE group = nullptr;
    ASSERT_EQ(ORVA_InputGroup_Create(ins, 0, &group), 1u);
    // Fails with 25 when there are no members to take a format from.
    EXPECT_EQ(ORVA_InputGroup_SetVirtual(group, 0, nullptr, 0, 4), 0u);  // no members, nothing to derive
    EXPECT_EQ(ORVA_GetLastError(), 25u);
    const std::vector<float> stereo(400, 0.1f);
    // Members of mono 16000, stereo 8000 and mono 8000 should give a group format of stereo at
    // 8000; no handles are kept, since they close with the group.
    ASSERT_EQ(ORVA_InputGroup_AddSource(group, new_input(loud, kMono, 16000.0f)), 1u);
    ASSERT_EQ(ORVA_InputGroup_AddSource(group, new_input(stereo, kStereo, 8000.0f)), 1u);
    ASSERT_EQ(ORVA_InputGroup_AddSource(group, new_input(soft, kMono, 8000.0f)), 1u);
    ASSERT_EQ(ORVA_InputGroup_SetVirtual(group, 0, nullptr, 0, 4), 1u);
    ORVA_CINFO format{};
    ASSERT_EQ(ORVA_InputGroup_GetChannelFormat(group, &format), 1u);
    EXPECT_EQ(format.mode, kStereo);
    EXPECT_EQ(format.rate, 8000.0f);
    uint32_t count = 0;
    ASSERT_EQ(ORVA_InputGroup_GetCount(group, &count), 1u);
    EXPECT_EQ(count, 3u);
    ORVA_CloseHandle(group);  // closes the members with it
}

TEST_F(GroupTest, PositionAndDurationFollowTheMembers) {
    add_static_output(out, kMono, kRate);
    ORVA_HANDLE group = new_group();
    const std::vector<float> short_sound(400, 0.3f);  // 50 ms
    ORVA_HANDLE member = new_input(short_sound);
    ASSERT_EQ(ORVA_InputGroup_AddSource(group, member), 1u);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, group), 1u);
    ASSERT_EQ(ORVA_InputGroup_Play(group, nullptr), 1u);
    cycle();
    ORVA_TIME now{};
    ASSERT_EQ(ORVA_Source_GetCurTime(group, &now), 1u);
    // 200 frames at 8000 Hz make 25 ms.
    EXPECT_NEAR(now.value, 25.0, 1e-9);  // one cycle of 200 frames

    const uint8_t three = 3;
    ASSERT_EQ(ORVA_InputGroup_PlayI(group, 0, &three), 1u);
    // The expected value is the 25 ms already played plus three passes of the 50 ms member.
    EXPECT_NEAR(duration_ms(group), 25.0 + 3 * 50.0, 1e-9);
    ASSERT_EQ(ORVA_InputGroup_StopI(group, 0), 1u);
    const uint8_t forever = ORVA_LOOP_FOREVER;
    ASSERT_EQ(ORVA_InputGroup_PlayI(group, 0, &forever), 1u);
    // Looping forever reports this fixed very large duration.
    EXPECT_EQ(duration_ms(group), 999999999999999.0);

    // Seeking the group seeks the member relative to where it started.
    const ORVA_TIME at{ORVA_TIME_MILLISECONDS, 0, 45.0};
    ASSERT_EQ(ORVA_InputGroup_Seek(group, &at), 1u);
    ASSERT_EQ(ORVA_Source_GetCurTime(group, &now), 1u);
    EXPECT_EQ(now.value, 45.0);
    const ORVA_TIME start{ORVA_TIME_MILLISECONDS, 0, 0.0};
    ASSERT_EQ(ORVA_InputGroup_SeekI(group, 0, &start), 1u);
    uint32_t eof = 1;
    ASSERT_EQ(ORVA_Source_IsEof(group, &eof), 1u);
    EXPECT_EQ(eof, 0u);  // a group ends only when stopped
}

// Each case resets the last error to 0 first so a stale code cannot pass, and SCOPED_TRACE names
// the case that fails.
TEST_F(GroupTest, ExportChecks) {
    std::vector<float> block(4 * kCycleFrames);
    ORVA_HANDLE output = add_static_output(block, kMono, kRate);
    ORVA_HANDLE group = new_group();
    ORVA_HANDLE member = new_input(loud);
    ORVA_HANDLE attached = add_static_input(soft, kMono, kRate);
    ASSERT_EQ(ORVA_InputGroup_AddSource(group, member), 1u);
    // call receives the group, its member and an input attached to the engine, in that order.
    struct Case { const char* name; uint32_t (*call)(ORVA_HANDLE group, ORVA_HANDLE member, ORVA_HANDLE other); uint32_t error; };
    const Case cases[] = {
        {"PlayI with id 40", [](ORVA_HANDLE g, ORVA_HANDLE, ORVA_HANDLE) { return ORVA_InputGroup_PlayI(g, 40, nullptr); }, 23},
        {"PlayI with an empty id", [](ORVA_HANDLE g, ORVA_HANDLE, ORVA_HANDLE) { return ORVA_InputGroup_PlayI(g, 7, nullptr); }, 23},
        {"SeekI with id 32", [](ORVA_HANDLE g, ORVA_HANDLE, ORVA_HANDLE) {
             const ORVA_TIME t{ORVA_TIME_MILLISECONDS, 0, 0.0};
             return ORVA_InputGroup_SeekI(g, 32, &t); }, 23},
        {"an input as the group", [](ORVA_HANDLE, ORVA_HANDLE m, ORVA_HANDLE o) { return ORVA_InputGroup_AddSource(m, o); }, 1},
        {"a member twice", [](ORVA_HANDLE g, ORVA_HANDLE m, ORVA_HANDLE) { return ORVA_InputGroup_AddSource(g, m); }, 22},
        {"a source in an engine", [](ORVA_HANDLE g, ORVA_HANDLE, ORVA_HANDLE o) { return ORVA_InputGroup_AddSource(g, o); }, 22},
        {"the group itself", [](ORVA_HANDLE g, ORVA_HANDLE, ORVA_HANDLE) { return ORVA_InputGroup_AddSource(g, g); }, 22},
        {"remove a stranger", [](ORVA_HANDLE g, ORVA_HANDLE, ORVA_HANDLE o) { return ORVA_InputGroup_RemoveSource(g, o); }, 31},
        {"count without out", [](ORVA_HANDLE g, ORVA_HANDLE, ORVA_HANDLE) { return ORVA_InputGroup_GetCount(g, nullptr); }, 1},
        {"group volume without out", [](ORVA_HANDLE g, ORVA_HANDLE, ORVA_HANDLE) { return ORVA_InputGroup_GetVolume(g, nullptr); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ORVA_SetLastError(0);
        EXPECT_EQ(c.call(group, member, attached), 0u);
        EXPECT_EQ(ORVA_GetLastError(), c.error);
    }
    ORVA_SetLastError(0);
    // The last error was reset just before, so this proves the refusal sets no error.
    EXPECT_EQ(ORVA_Engine_AddSource(engine, member), 0u);  // refused quietly: it belongs to its group
    EXPECT_EQ(ORVA_GetLastError(), 0u);
    // The output handle is not a group, and fails with 27.
    EXPECT_EQ(ORVA_InputGroup_SetVolume(output, 1.0f), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 27u);
    ORVA_HANDLE source = nullptr;
    EXPECT_EQ(ORVA_InputGroup_GetSource(group, 40, &source), 0u);
    ASSERT_EQ(ORVA_InputGroup_GetSource(group, 0, &source), 1u);
    EXPECT_EQ(source, member);
    uint32_t flag = 0;
    ASSERT_EQ(ORVA_InputGroup_IsExisted(group, member, &flag), 1u);
    EXPECT_EQ(flag, 1u);
    // Setting 77 first shows that a null group fails without touching the last error.
    ORVA_SetLastError(77);
    EXPECT_EQ(ORVA_InputGroup_Play(nullptr, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 77u);
    // The group's own mix settings take inputs and groups alike.
    ASSERT_EQ(ORVA_InputGroup_SetVolume(group, 0.5f), 1u);
    // A plain input attached to the engine accepts the group's pitch call.
    ASSERT_EQ(ORVA_InputGroup_SetPitch(attached, 7.0f), 1u);
    float pitch = 0.0f;
    ASSERT_EQ(ORVA_InputGroup_GetPitch(attached, &pitch), 1u);
    EXPECT_EQ(pitch, 7.0f);  // stored as given

    // A playing group keeps its format; a 3D group refuses a new one.
    ASSERT_EQ(ORVA_Engine_AddSource(engine, group), 1u);
    ASSERT_EQ(ORVA_InputGroup_Play(group, nullptr), 1u);
    const ORVA_CINFO stereo = cinfo(ORVA_SFMT_F32, kStereo, kRate);
    // The group is playing, so a new format fails with 28.
    EXPECT_EQ(ORVA_InputGroup_SetVirtual(group, 1, &stereo, 0, 4), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 28u);
    ASSERT_EQ(ORVA_InputGroup_Stop(group), 1u);
    ASSERT_EQ(ORVA_InputGroup_Active3D(group, 1), 1u);  // mono on the front centre already
    // Stopped but 3D, the group still refuses a stereo format, now with 25.
    EXPECT_EQ(ORVA_InputGroup_SetVirtual(group, 1, &stereo, 0, 4), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 25u);
    // Members cannot go 3D.
    EXPECT_EQ(ORVA_Input_Active3D(member, 1), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 25u);
}

TEST_F(GroupTest, ClosingTheGroupSparesKeptMembers) {
    ORVA_HANDLE group = new_group();
    ORVA_HANDLE kept = new_input(loud);
    ORVA_HANDLE owned = new_input(soft);
    // Marks the member kept through its handle header, so deleting the group below must leave it
    // alive.
    static_cast<ORVA_HANDLE_HEADER*>(kept)->Kind |= ORVA_KIND_KEPT;
    ASSERT_EQ(ORVA_InputGroup_AddSource(group, kept), 1u);
    ASSERT_EQ(ORVA_InputGroup_AddSource(group, owned), 1u);
    ASSERT_EQ(ORVA_Engine_AddSource(engine, group), 1u);
    // Deleting the group from the engine leaves the kept member with no group and id 255, and the
    // test then closes it itself.
    ASSERT_EQ(ORVA_Engine_DeleteSource(engine, group), 1u);
    ORVA_HANDLE left = nullptr;
    ASSERT_EQ(ORVA_Source_GetGroup(kept, &left), 1u);
    EXPECT_EQ(left, nullptr);
    uint32_t id = 0;
    ASSERT_EQ(ORVA_Source_GetID(kept, &id), 1u);
    EXPECT_EQ(id, 255u);
    ORVA_CloseHandle(kept);
}

}  // namespace
