// 3D placement: the output pan table, where a source lands around the
// listener (direction, distance, cone, head shadow, Doppler), and 3D
// inputs heard through an engine's cycles.
#include <cfloat>
#include <cmath>
#include <vector>

#include "mixer/pan_table.h"
#include "mixer/spatial.h"
#include "mixer/tests/mixer_fixture.h"

namespace {

using namespace mixer_test;
using orva::mixer::ListenerView;
using orva::mixer::MixParams;
using orva::mixer::Params3D;
using orva::mixer::Placement;

constexpr float kRate = 8000.0f;
constexpr uint32_t kCycleFrames = 200;  // 8000 Hz x 0.1 s x 0.25

// Builds the speaker layout for a channel mode; if the build fails, the failure is recorded and
// the zeroed layout is still returned, so the caller's checks go on against it.
orva::mixer::SpeakerLayout layout_of(uint32_t mode) {
    orva::mixer::SpeakerLayout layout{};
    EXPECT_TRUE(orva::mixer::build_speaker_layout(mode, &layout));
    return layout;
}

// One row of layout.channels gains per pan direction, row n starting at n * channels. The -1 fill
// makes any entry that build_pan_table leaves unwritten fail the range and equality checks below.
std::vector<float> pan_table_of(uint32_t mode) {
    const auto layout = layout_of(mode);
    std::vector<float> table(orva::mixer::kPanDirections * layout.channels, -1.0f);
    orva::mixer::build_pan_table(layout, table.data());
    return table;
}

// A listener at the origin facing (0, 0, -1), up (0, 1, 0), inverse model.
ListenerView default_listener() {
    // Value-initialised, so the listener's position and velocity are zero. The distance model set
    // here is the one whose expected gains are traced in DistanceModels.
    ListenerView view{};
    view.distance_model = orva::mixer::kDistanceInverseClamped;
    view.doppler_factor = 1.0f;
    view.speed_of_sound = 343.3f;
    view.forward[2] = -1.0f;
    view.up[1] = 1.0f;
    view.volume = 1.0f;
    return view;
}

// Mix parameters for an F32 source at kRate in the mode passed here. Pitch is set afterwards so
// the Doppler test can show that a source's own pitch passes through unchanged when nothing moves.
MixParams mono_params(float pitch = 1.0f) {
    MixParams mix{};
    EXPECT_TRUE(orva::mixer::init_mix_params(cinfo(ORVA_SFMT_F32, 0x01000004u, kRate), &mix));
    mix.pitch = pitch;
    return mix;
}

// Starts from the library defaults, so every placement test differs from them only in position and
// in the fields it sets itself.
Params3D at(float x, float y, float z) {
    Params3D spatial = orva::mixer::default_params_3d();
    spatial.position[0] = x;
    spatial.position[1] = y;
    spatial.position[2] = z;
    return spatial;
}

TEST(PanTableTest, StereoSharesEachDirectionBetweenItsTwoSpeakers) {
    const std::vector<float> table = pan_table_of(kStereo);  // FL at -90, FR at 90 degrees
    struct Case { uint32_t direction; float left; float right; };
    // The cases imply 128 indices per quarter turn: 0 ahead, 128 right, 256 behind, 384 left.
    // Ahead and behind split equally between the pair at 0.707107 each, so the squares sum to 1
    // and the power is kept.
    const Case cases[] = {{0, 0.707107f, 0.707107f}, {128, 0.0f, 1.0f}, {256, 0.707107f, 0.707107f}, {384, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        // Entry for speaker s of direction n is table[n * channels + s]; stereo has channels = 2.
        EXPECT_NEAR(table[c.direction * 2], c.left, 1e-5);
        EXPECT_NEAR(table[c.direction * 2 + 1], c.right, 1e-5);
    }
}

TEST(PanTableTest, CentreTakesTheFrontAndTheSubwooferFollowsTheLargestGain) {
    const std::vector<float> table = pan_table_of(kSurround51);  // FL FR FC LFE BL BR
    const float* ahead = &table[0];
    // Straight ahead goes wholly to the centre speaker, so the front pair gets nothing.
    EXPECT_NEAR(ahead[2], 1.0f, 1e-6);   // front centre
    EXPECT_NEAR(ahead[0], 0.0f, 1e-6);
    EXPECT_NEAR(ahead[1], 0.0f, 1e-6);
    // The low-frequency channel carries 0.7 of the largest gain in its row: 0.7 x 1 ahead, and 0.7
    // x 0.707107 behind.
    EXPECT_NEAR(ahead[3], 0.7f, 1e-6);   // low frequency: 0.7 x the largest
    const float* behind = &table[256 * 6];  // between the back pair at -120 and 120
    EXPECT_NEAR(behind[4], 0.707107f, 1e-5);
    EXPECT_NEAR(behind[5], 0.707107f, 1e-5);
    EXPECT_NEAR(behind[3], 0.7f * 0.707107f, 1e-5);
    // Every direction and every speaker stays in [0, 1]; a leftover -1 fill would fail here.
    for (uint32_t n = 0; n < orva::mixer::kPanDirections; ++n)
        for (uint32_t o = 0; o < 6; ++o) ASSERT_TRUE(table[n * 6 + o] >= 0.0f && table[n * 6 + o] <= 1.0f) << n;
}

TEST(PanTableTest, OneChannelTakesEveryDirection) {
    const std::vector<float> table = pan_table_of(kMono);
    // With one speaker, each direction puts its whole gain there, so every entry is exactly 1.
    for (float gain : table) ASSERT_EQ(gain, 1.0f);
}

TEST(PlacementTest, DirectionIndexAroundAListenerFacingMinusZ) {
    struct Case { float x, y, z; uint32_t index; };
    // (1, 0, -1) is 45 degrees to the right of ahead, half of the 128 quarter turn, so index 64.
    const Case cases[] = {{1, 0, 0, 128}, {0, 0, -1, 0}, {-1, 0, 0, 384}, {0, 0, 1, 256}, {1, 0, -1, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
        EXPECT_EQ(place_source(mono_params(), at(c.x, c.y, c.z), default_listener(), 0.25f).pan_index, c.index);
    }
    // The same sources seen by a listener turned around (facing +z).
    ListenerView turned = default_listener();
    turned.forward[2] = 1.0f;
    // Facing +z, a source at +x is on the listener's left, so 384 instead of 128.
    EXPECT_EQ(place_source(mono_params(), at(1, 0, 0), turned, 0.25f).pan_index, 384u);
    // Head-relative positions are already in listener space.
    Params3D relative = at(1, 0, 0);
    relative.head_relative = 1;
    // Head-relative positions ignore the listener's orientation, so the turned listener still
    // hears +x at 128, as the default listener does.
    EXPECT_EQ(place_source(mono_params(), relative, turned, 0.25f).pan_index, 128u);
}

TEST(PlacementTest, DistanceModels) {
    struct Case { const char* name; uint32_t model; float distance; float maximum; float rolloff; float gain; };
    // Each source sits straight ahead at the given distance, so only the model, the maximum and
    // the roll-off change the gain. The expected values fit a reference distance of 1. Inverse: 1
    // / (1 + rolloff x (d - 1)), so 1/(1+3) = 0.25 at 4, 1/(1+2x3) = 1/7 with roll-off 2, and d
    // clamped to [1, max], giving 0.5 at max 2. Linear: 1 - (d - 1)/(max - 1) = 1 - 2/4 = 0.5.
    // Exponent: d^-rolloff = 0.25. An unknown model gives gain 1, as none does.
    const Case cases[] = {
        {"inverse at 4", 1, 4.0f, FLT_MAX, 1.0f, 0.25f},
        {"inverse beyond the maximum", 1, 10.0f, 2.0f, 1.0f, 0.5f},
        {"inverse inside the reference", 1, 0.5f, FLT_MAX, 1.0f, 1.0f},
        {"inverse, roll-off 2", 1, 4.0f, FLT_MAX, 2.0f, 1.0f / 7.0f},
        {"linear halfway", 2, 3.0f, 5.0f, 1.0f, 0.5f},
        {"linear beyond the maximum", 2, 9.0f, 5.0f, 1.0f, 0.0f},
        {"exponent at 4", 3, 4.0f, FLT_MAX, 1.0f, 0.25f},
        {"none", 0, 4.0f, FLT_MAX, 1.0f, 1.0f},
        {"unknown model", 7, 4.0f, FLT_MAX, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListenerView listener = default_listener();
        listener.distance_model = c.model;
        Params3D spatial = at(0, 0, -c.distance);
        spatial.max_distance = c.maximum;
        spatial.rolloff = c.rolloff;
        EXPECT_NEAR(place_source(mono_params(), spatial, listener, 0.25f).distance_gain, c.gain, 1e-6);
    }
}

TEST(PlacementTest, HeadShadowAndConeTakeHighFrequencies) {
    const Placement behind = place_source(mono_params(), at(0, 0, 1), default_listener(), 0.25f);
    EXPECT_NEAR(behind.cone_high_gain, 1.0f - 90.0f / 90.1f * 0.25f, 1e-6);
    EXPECT_EQ(behind.cone_gain, 1.0f);
    const Placement aside = place_source(mono_params(), at(1, 0, 0), default_listener(), 0.25f);
    EXPECT_EQ(aside.cone_high_gain, 1.0f);

    // A source ahead that points away from the listener: c = 180 degrees.
    Params3D away = at(0, 0, -2);
    // The source is at -z and points further -z, away from the listener at the origin, so the
    // angle between its direction and the line to the listener is 180 degrees.
    away.direction[2] = -1.0f;
    away.cone_inner = 90.0f;
    away.cone_outer = 270.0f;
    away.cone_outer_gain = 0.2f;
    const Placement cone = place_source(mono_params(), away, default_listener(), 0.25f);
    // 180 lies halfway from the inner 90 to the outer 270, so the gain is 1 + (0.2 - 1) x 0.5 =
    // 0.6. The high-frequency gain also falls halfway, to 0.5.
    EXPECT_NEAR(cone.cone_gain, 1.0f + (0.2f - 1.0f) * 0.5f, 1e-6);
    EXPECT_NEAR(cone.cone_high_gain, 0.5f, 1e-6);
    // With the outer edge at 120, the 180-degree angle lies past it, so the full outer gain of 0.2
    // applies.
    away.cone_outer = 120.0f;
    EXPECT_NEAR(place_source(mono_params(), away, default_listener(), 0.25f).cone_gain, 0.2f, 1e-6);
}

TEST(PlacementTest, DopplerFollowsTheVelocitiesAlongTheLine) {
    // Nothing moves, so the source's own pitch of 1.5 comes out unchanged.
    EXPECT_EQ(place_source(mono_params(1.5f), at(0, 0, -10), default_listener(), 0.25f).pitch, 1.5f);

    Params3D approaching = at(0, 0, -10);
    approaching.velocity[2] = 10.0f;
    // The source moves toward the listener at 10, giving c / (c - 10) = 343.3 / 333.3.
    EXPECT_NEAR(place_source(mono_params(), approaching, default_listener(), 0.25f).pitch, 343.3f / 333.3f, 1e-5);
    ListenerView chasing = default_listener();
    chasing.velocity[2] = -10.0f;  // the listener moves towards the source
    // The listener moves toward the source at 10, giving (c + 10) / c = 353.3 / 343.3.
    EXPECT_NEAR(place_source(mono_params(), at(0, 0, -10), chasing, 0.25f).pitch, 353.3f / 343.3f, 1e-5);
    // Faster than sound is held just below it; the pitch stays finite.
    approaching.velocity[2] = 1e9f;
    const float pitch = place_source(mono_params(), approaching, default_listener(), 0.25f).pitch;
    EXPECT_TRUE(std::isfinite(pitch));
    EXPECT_GT(pitch, 1.0f);
    // With the factor at 0, the moving listener no longer shifts the pitch, which stays at 1.
    chasing.doppler_factor = 0.0f;
    EXPECT_EQ(place_source(mono_params(), at(0, 0, -10), chasing, 0.25f).pitch, 1.0f);
}

// Through an engine: a mono 3D input into a stereo output.
class Spatial3DTest : public MixerTest {
protected:
    void SetUp() override {
        MixerTest::SetUp();
        // Every test here gets one listener, created after the fixture's engine and closed before
        // the fixture's teardown.
        ASSERT_EQ(ORVA_Listener_Create(ins, &listener), 1u);
    }
    void TearDown() override {
        ORVA_CloseHandle(listener);
        MixerTest::TearDown();
    }
    // Left and right of output frame f of cycle k.
    float left(uint32_t k, uint32_t f = 10) const { return out[(k * kCycleFrames + f) * 2]; }
    // Interleaved stereo: frame f of cycle k sits at (k * kCycleFrames + f) * 2, left first.
    float right(uint32_t k, uint32_t f = 10) const { return out[(k * kCycleFrames + f) * 2 + 1]; }

    ORVA_HANDLE listener = nullptr;
    // Eight stereo cycles, prefilled with 9 so that a frame the mixer never wrote cannot pass as 0
    // or 0.5.
    std::vector<float> out = std::vector<float>(8 * kCycleFrames * 2, 9.0f);
    // Sixteen cycles of a constant 0.5, so the input outlasts every test's cycles and each checked
    // frame reads 0.5 times the placement gains.
    std::vector<float> in = std::vector<float>(16 * kCycleFrames, 0.5f);
};

TEST_F(Spatial3DTest, SourceMovesAndListenerTurnsBetweenCycles) {
    add_static_output(out, kStereo, kRate);
    ORVA_HANDLE input = add_static_input(in, kMono, kRate);
    ASSERT_EQ(ORVA_Input_Active3D(input, 1), 1u);
    ASSERT_EQ(ORVA_Input_SetPosition3D(input, 1, 0, 0), 1u);
    ASSERT_EQ(ORVA_Input_Play3D(input, nullptr), 1u);

    // 3D is on but no listener is bound, so the input plays yet contributes nothing.
    cycle();  // no listener yet: silent, but playing
    EXPECT_EQ(left(0), 0.0f);
    EXPECT_EQ(right(0), 0.0f);
    ASSERT_EQ(ORVA_Input_BindListener3D(input, listener), 1u);
    cycle();  // to the right
    EXPECT_NEAR(left(1), 0.0f, 1e-6);
    // At distance 1, the reference distance, the gain is 1, and direction 128 sends all of it
    // right: 0.5 x 1.
    EXPECT_NEAR(right(1), 0.5f, 1e-6);
    ASSERT_EQ(ORVA_Input_SetPosition3D(input, -1, 0, 0), 1u);
    cycle();  // to the left
    EXPECT_NEAR(left(2), 0.5f, 1e-6);
    EXPECT_NEAR(right(2), 0.0f, 1e-6);
    // Forward is now +z with up +y, so -x becomes the listener's right.
    ASSERT_EQ(ORVA_Listener_SetDirection(listener, 0, 0, 1, 0, 1, 0), 1u);
    cycle();  // the listener turned around: right again
    EXPECT_NEAR(left(3), 0.0f, 1e-6);
    EXPECT_NEAR(right(3), 0.5f, 1e-6);
    ASSERT_EQ(ORVA_Listener_SetPosition(listener, 2, 0, 0), 1u);  // 3 away, still to the right
    cycle();
    EXPECT_NEAR(left(4), 0.0f, 1e-6);
    // The listener at (2, 0, 0) is 3 from the source at (-1, 0, 0). The inverse gain is 1 / (1 +
    // (3 - 1)) = 1/3, so 0.5 / 3 on the right.
    EXPECT_NEAR(right(4), 0.5f / 3.0f, 1e-6);
    ASSERT_EQ(ORVA_Listener_RemoveSource(listener, input), 1u);
    cycle();  // unbound: silent again
    EXPECT_EQ(left(5), 0.0f);
    EXPECT_EQ(right(5), 0.0f);
}

TEST_F(Spatial3DTest, StereoInputGetsAMonoStageWhile3DIsOn) {
    add_static_output(out, kStereo, kRate);
    const std::vector<float> stereo(8 * kCycleFrames * 2, 0.25f);
    ORVA_HANDLE input = add_static_input(stereo, kStereo, kRate);
    // Turning 3D on gives a stereo input a virtual mono front-centre stage, while the raw format
    // still reports stereo.
    ASSERT_EQ(ORVA_Input_Active3D(input, 1), 1u);
    uint32_t flag = 0;
    ORVA_CINFO format{};
    ASSERT_EQ(ORVA_Source_IsVirtual(input, &flag), 1u);
    EXPECT_EQ(flag, 1u);
    ASSERT_EQ(ORVA_Input_GetChannelFormat(input, &format), 1u);
    EXPECT_EQ(format.mode, orva::mixer::kMonoFrontCentre);
    ASSERT_EQ(ORVA_Input_GetRawChannelFormat(input, &format), 1u);
    EXPECT_EQ(format.mode, kStereo);

    // Both channels are heard from the one point (straight ahead here).
    ASSERT_EQ(ORVA_Input_SetPosition3D(input, 0, 0, -1), 1u);
    // Binding from the listener's side works like ORVA_Input_BindListener3D.
    ASSERT_EQ(ORVA_Listener_AddSource(listener, input), 1u);
    ASSERT_EQ(ORVA_Input_Play3D(input, nullptr), 1u);
    cycle();
    // Straight ahead is direction 0, split 0.707107 to each side; each side reads one channel's
    // 0.25 times that.
    EXPECT_NEAR(left(0), 0.25f * 0.707107f, 1e-5);
    EXPECT_NEAR(right(0), 0.25f * 0.707107f, 1e-5);

    // Play (not Play3D) switches 3D off, and the stage goes with it.
    ASSERT_EQ(ORVA_Input_Stop(input), 1u);
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    ASSERT_EQ(ORVA_Input_IsActive3D(input, &flag), 1u);
    EXPECT_EQ(flag, 0u);
    ASSERT_EQ(ORVA_Source_IsVirtual(input, &flag), 1u);
    EXPECT_EQ(flag, 0u);
    ASSERT_EQ(ORVA_Input_GetChannelFormat(input, &format), 1u);
    EXPECT_EQ(format.mode, kStereo);
    cycle();
    // With 3D off, the stereo input maps channel to channel, so each side is exactly 0.25.
    EXPECT_EQ(left(1), 0.25f);
    EXPECT_EQ(right(1), 0.25f);
}

// Each side can go first without leaving the other a dangling pointer.
TEST_F(Spatial3DTest, BindingSurvivesClosingEitherSide) {
    ORVA_HANDLE first = add_static_input(in, kMono, kRate);
    ORVA_HANDLE second = add_static_input(in, kMono, kRate);
    ORVA_HANDLE other = nullptr;
    ASSERT_EQ(ORVA_Listener_Create(ins, &other), 1u);
    ASSERT_EQ(ORVA_Listener_AddSource(listener, first), 1u);
    // Adding an input already bound to this listener succeeds and changes nothing.
    ASSERT_EQ(ORVA_Listener_AddSource(listener, first), 1u);  // bound already: nothing changes
    ASSERT_EQ(ORVA_Listener_AddSource(listener, second), 1u);
    // An input is bound to at most one listener: adding it to another unbinds it from the first,
    // so removing it from the first then fails with 23.
    ASSERT_EQ(ORVA_Listener_AddSource(other, second), 1u);   // moves to the other listener
    uint32_t bound = 9;
    ASSERT_EQ(ORVA_Listener_IsExisted(listener, second, &bound), 1u);
    EXPECT_EQ(bound, 0u);
    ASSERT_EQ(ORVA_Listener_IsExisted(other, second, &bound), 1u);
    EXPECT_EQ(bound, 1u);
    EXPECT_EQ(ORVA_Listener_RemoveSource(listener, second), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 23u);

    // The input goes first; the listener's list must not keep it (the
    // listener's walks below would read freed memory).
    ORVA_Engine_DeleteSource(engine, first);
    ASSERT_EQ(ORVA_Listener_SetVolume(listener, 0.5f), 1u);
    // Closing the listener that second was bound to must leave second free to bind to another
    // listener.
    ORVA_CloseHandle(other);                     // the listener goes first
    ASSERT_EQ(ORVA_Input_Active3D(second, 1), 1u);
    ASSERT_EQ(ORVA_Input_BindListener3D(second, listener), 1u);
    // RemoveAllSource unbinds each input, so second then reads as not bound.
    ASSERT_EQ(ORVA_Listener_RemoveAllSource(listener), 1u);
    ASSERT_EQ(ORVA_Listener_IsExisted(listener, second, &bound), 1u);
    EXPECT_EQ(bound, 0u);
}

TEST_F(Spatial3DTest, ListenerSettersStoreAndHold) {
    float x = 0, y = 0, z = 0, a = 0, b = 0, c = 0;
    ASSERT_EQ(ORVA_Listener_GetDirection(listener, &x, &y, &z, &a, &b, &c), 1u);
    // A new listener faces -z with up +y, as default_listener assumes.
    EXPECT_EQ(z, -1.0f);
    EXPECT_EQ(b, 1.0f);
    ASSERT_EQ(ORVA_Listener_SetPosition(listener, 1, 2, 3), 1u);
    // Moving from (1, 2, 3) to (2, 4, 6) stores the difference (1, 2, 3) as the velocity and the
    // target as the position.
    ASSERT_EQ(ORVA_Listener_Move(listener, 2, 4, 6), 1u);
    ASSERT_EQ(ORVA_Listener_GetVelocity(listener, &x, &y, &z), 1u);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(z, 3.0f);
    ASSERT_EQ(ORVA_Listener_GetPosition(listener, &x, &y, &z), 1u);
    EXPECT_EQ(z, 6.0f);
    // An angle of 90 turns forward from -z to +x, as the check on x after GetDirection shows.
    ASSERT_EQ(ORVA_Listener_SetDirectionAngle(listener, 90.0f), 1u);
    ASSERT_EQ(ORVA_Listener_GetDirectionAngle(listener, &a), 1u);
    EXPECT_NEAR(a, 90.0f, 1e-3);
    ASSERT_EQ(ORVA_Listener_GetDirection(listener, &x, &y, &z, &a, &b, &c), 1u);
    EXPECT_NEAR(x, 1.0f, 1e-6);

    float factor = 0.5f, speed = 0.0f;
    const float too_much = 3.0f, faster = 500.0f;
    ASSERT_EQ(ORVA_Listener_SetDopplerCoeff(listener, &too_much, &faster), 1u);  // the factor only
    ASSERT_EQ(ORVA_Listener_GetDopplerCoeff(listener, &factor, &speed), 1u);
    EXPECT_EQ(factor, 1.0f);
    EXPECT_EQ(speed, 343.3f);
    ASSERT_EQ(ORVA_Listener_SetDopplerCoeff(listener, nullptr, &faster), 1u);
    ASSERT_EQ(ORVA_Listener_GetDopplerCoeff(listener, nullptr, &speed), 1u);
    EXPECT_EQ(speed, 500.0f);
    uint32_t model = 0;
    ASSERT_EQ(ORVA_Listener_GetDistanceModel(listener, &model), 1u);
    // The default model is 1, the inverse model whose gains DistanceModels traces.
    EXPECT_EQ(model, 1u);
    ASSERT_EQ(ORVA_Listener_SetMetersPerUnit(listener, 0.3f), 1u);
    ASSERT_EQ(ORVA_Listener_GetMetersPerUnit(listener, &a), 1u);
    EXPECT_EQ(a, 0.3f);
}

TEST_F(Spatial3DTest, SourceSettersStoreAndHold) {
    ORVA_HANDLE input = add_static_input(in, kMono, kRate);
    ASSERT_EQ(ORVA_Input_Active3D(input, 1), 1u);
    float reference = 0, maximum = 0, inner = 0, outer = 0, gain = 0;
    const float half = 0.5f, far = 50.0f, wide = 400.0f, narrow = -5.0f, quiet = 0.1f;
    // A reference distance of 0.5 leaves the reference at 1; the maximum keeps its default
    // FLT_MAX.
    ASSERT_EQ(ORVA_Input_SetDistance3D(input, &half, nullptr), 1u);
    ASSERT_EQ(ORVA_Input_GetDistance3D(input, &reference, &maximum), 1u);
    EXPECT_EQ(reference, 1.0f);
    EXPECT_EQ(maximum, FLT_MAX);
    ASSERT_EQ(ORVA_Input_SetDistance3D(input, nullptr, &far), 1u);
    ASSERT_EQ(ORVA_Input_GetDistance3D(input, nullptr, &maximum), 1u);
    EXPECT_EQ(maximum, 50.0f);
    // Cone angles outside [0, 360] read back clamped: -5 becomes 0 and 400 becomes 360. The outer
    // gain 0.1 is stored as given.
    ASSERT_EQ(ORVA_Input_SetCone3D(input, &narrow, &wide, &quiet), 1u);
    ASSERT_EQ(ORVA_Input_GetCone3D(input, &inner, &outer, &gain), 1u);
    EXPECT_EQ(inner, 0.0f);
    EXPECT_EQ(outer, 360.0f);
    EXPECT_EQ(gain, 0.1f);
    // A strength of 4 reads back as a roll-off of 1/4 = 0.25.
    ASSERT_EQ(ORVA_Input_SetStrength3D(input, 4.0f), 1u);
    ASSERT_EQ(ORVA_Input_GetRollOff3D(input, &gain), 1u);
    EXPECT_EQ(gain, 0.25f);
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(ORVA_Input_SetPosition3D(input, 1, 1, 1), 1u);
    // From (1, 1, 1) to (4, 1, -1), the velocity is the difference (3, 0, -2).
    ASSERT_EQ(ORVA_Input_Move3D(input, 4, 1, -1), 1u);
    ASSERT_EQ(ORVA_Input_GetVelocity3D(input, &x, &y, &z), 1u);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, -2.0f);
    uint32_t relative = 9;
    ASSERT_EQ(ORVA_Input_GetHeadRelative3D(input, &relative), 1u);
    EXPECT_EQ(relative, 0u);
}

TEST_F(Spatial3DTest, ValidationFailures) {
    std::vector<float> block(4 * kCycleFrames * 2);
    ORVA_HANDLE output = add_static_output(block, kStereo, kRate);
    ORVA_HANDLE input = add_static_input(in, kMono, kRate);
    float value = 0;
    uint32_t word = 0;
    struct Case { const char* name; uint32_t (*call)(ORVA_HANDLE input, ORVA_HANDLE listener, ORVA_HANDLE output); uint32_t error; };
    // Each case must return 0 and set the listed error code. The numbers are the library's codes
    // as returned, not decoded here.
    const Case cases[] = {
        {"listener null", [](ORVA_HANDLE, ORVA_HANDLE, ORVA_HANDLE) { return ORVA_Listener_SetVolume(nullptr, 1); }, 1},
        {"listener of another kind", [](ORVA_HANDLE in, ORVA_HANDLE, ORVA_HANDLE) { return ORVA_Listener_SetVolume(in, 1); }, 27},
        {"listener getter without out", [](ORVA_HANDLE, ORVA_HANDLE l, ORVA_HANDLE) { return ORVA_Listener_GetVolume(l, nullptr); }, 1},
        {"position getter, one out missing", [](ORVA_HANDLE, ORVA_HANDLE l, ORVA_HANDLE) {
             float a = 0, b = 0;
             return ORVA_Listener_GetPosition(l, &a, &b, nullptr); }, 1},
        {"Doppler without values", [](ORVA_HANDLE, ORVA_HANDLE l, ORVA_HANDLE) { return ORVA_Listener_SetDopplerCoeff(l, nullptr, nullptr); }, 1},
        {"bind an output", [](ORVA_HANDLE, ORVA_HANDLE l, ORVA_HANDLE out) { return ORVA_Listener_AddSource(l, out); }, 27},
        {"bind to no listener", [](ORVA_HANDLE in, ORVA_HANDLE, ORVA_HANDLE) { return ORVA_Input_BindListener3D(in, nullptr); }, 1},
        {"remove an unbound source", [](ORVA_HANDLE in, ORVA_HANDLE l, ORVA_HANDLE) { return ORVA_Listener_RemoveSource(l, in); }, 23},
        {"3D setter with 3D off", [](ORVA_HANDLE in, ORVA_HANDLE, ORVA_HANDLE) { return ORVA_Input_SetPosition3D(in, 1, 2, 3); }, 26},
        {"3D getter with 3D off", [](ORVA_HANDLE in, ORVA_HANDLE, ORVA_HANDLE) {
             float v = 0;
             return ORVA_Input_GetDopplerGain3D(in, &v); }, 26},
        {"3D getter without out", [](ORVA_HANDLE in, ORVA_HANDLE, ORVA_HANDLE) { return ORVA_Input_GetRollOff3D(in, nullptr); }, 1},
        {"3D on an output", [](ORVA_HANDLE, ORVA_HANDLE, ORVA_HANDLE out) { return ORVA_Input_Active3D(out, 1); }, 27},
        {"3D setter on an output", [](ORVA_HANDLE, ORVA_HANDLE, ORVA_HANDLE out) { return ORVA_Input_SetRollOff3D(out, 1); }, 27},
        {"Play3D of an output", [](ORVA_HANDLE, ORVA_HANDLE, ORVA_HANDLE out) { return ORVA_Input_Play3D(out, nullptr); }, 27},
        {"IsActive3D without out", [](ORVA_HANDLE in, ORVA_HANDLE, ORVA_HANDLE) { return ORVA_Input_IsActive3D(in, nullptr); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each call, so a code left by an earlier case cannot pass for this one.
        ORVA_SetLastError(0);
        EXPECT_EQ(c.call(input, listener, output), 0u);
        EXPECT_EQ(ORVA_GetLastError(), c.error);
    }
    // Null sources fail quietly.
    ORVA_SetLastError(77);
    EXPECT_EQ(ORVA_Input_Active3D(nullptr, 1), 0u);
    EXPECT_EQ(ORVA_Input_SetRollOff3D(nullptr, 1.0f), 0u);
    EXPECT_EQ(ORVA_Input_GetCone3D(nullptr, &value, nullptr, nullptr), 0u);
    EXPECT_EQ(ORVA_Listener_AddSource(listener, nullptr), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 77u);
    EXPECT_EQ(ORVA_Listener_Create(nullptr, &listener), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 1u);

    // Switching 3D needs a stopped input.
    ASSERT_EQ(ORVA_Input_Play(input, nullptr), 1u);
    EXPECT_EQ(ORVA_Input_Active3D(input, 1), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 28u);
    ASSERT_EQ(ORVA_Input_IsActive3D(input, &word), 1u);
    EXPECT_EQ(word, 0u);
    // A 3D input refuses a virtual stage of the caller's.
    ASSERT_EQ(ORVA_Input_Stop(input), 1u);
    ASSERT_EQ(ORVA_Input_Active3D(input, 1), 1u);
    const ORVA_CINFO stereo = cinfo(ORVA_SFMT_F32, kStereo, kRate);
    // With 3D on, the input refuses a stereo virtual stage from the caller and sets error 25.
    EXPECT_EQ(ORVA_Input_SetVirtual(input, 1, &stereo, 0, 0), 0u);
    EXPECT_EQ(ORVA_GetLastError(), 25u);
}

}  // namespace
