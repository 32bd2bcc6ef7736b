// The kernel-streaming channel query over a scripted driver: the interface
// path from WinMME, the pins it takes, the ranges it counts, and every
// failure on the way giving no answer with the driver closed again.
#include "device_list.h"
#include "fake_mme.h"
#include "ks_channel_limit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace wavegate;
using namespace wavegate_test;

namespace {

// The direction values ks_channel_limit takes.
const UINT kPlayback = 1, kCapture = 0;

// Keeps the standard streaming interface and medium of streaming_pin, so only the given ranges
// decide the answer.
FakePin pin_with(uint32_t data_flow, std::vector<std::vector<char>> ranges) {
    FakePin pin = streaming_pin(data_flow, {});
    pin.ranges = std::move(ranges);
    return pin;
}

// Runs the query for output 0 (playback) or input 0 (capture) behind the
// given driver, and checks that a driver it opened is closed again.
UINT query(const FakeKsDriver& driver, UINT direction = kPlayback) {
    // Installs a fresh fake for every query, so calls and open counts from an earlier query cannot
    // leak into it; the driver is copied into a shared pointer, leaving the caller's driver
    // unchanged.
    const MmeApi& mme = install_fake();
    // The device's own driver_channels is 0, so only the scripted driver can give an answer.
    FakeDevice device{u"Device", 0, 2, 0, false, std::make_shared<FakeKsDriver>(driver)};
    (direction == kPlayback ? fake().outputs : fake().inputs) = {device};
    UINT answer = ks_channel_limit(mme, 0, direction);
    // Opens and closes must balance after every query, including those that fail part way.
    EXPECT_EQ(fake().drivers_open, 0) << "the driver was left open";
    return answer;
}

FakeKsDriver driver_with(std::vector<FakePin> pins) {
    FakeKsDriver driver;
    driver.pins = std::move(pins);
    return driver;
}

// Each case runs in both directions; a 0 means that no pin of that direction offered a counted
// range.
TEST(KsChannelLimit, LargestMaximumChannelsOfTheStreamingPins) {
    const struct {
        const char* what;
        std::vector<FakePin> pins;
        UINT playback, capture;
    } cases[] = {
        {"PCM ranges: the widest", {streaming_pin(kKsFlowIn, {2, 6, 4})}, 6, 0},
        {"float ranges count too",
         {pin_with(kKsFlowIn, {audio_range(kKsTypeAudio, kKsSubtypePcm, 2), audio_range(kKsTypeAudio, kKsSubtypeFloat, 8)})}, 8, 0},
        {"an audio range with any subformat counts", {pin_with(kKsFlowIn, {audio_range(kKsTypeAudio, kKsNull, 12)})}, 12, 0},
        {"non-wave subformats do not count",
         {pin_with(kKsFlowIn, {audio_range(kKsTypeAudio, kKsSubtypeAc3, 16), audio_range(kKsTypeAudio, kKsSubtypePcm, 2)})}, 2, 0},
        {"a null subformat of another major type does not count",
         {pin_with(kKsFlowIn, {audio_range(kKsSubtypeAc3, kKsNull, 16), audio_range(kKsTypeAudio, kKsSubtypePcm, 2)})}, 2, 0},
        {"0xFFFF channels and more mean nothing", {streaming_pin(kKsFlowIn, {0xFFFF, 0x10000, 6})}, 6, 0},
        {"ranges padded beyond their record advance by their size",
         {pin_with(kKsFlowIn, {audio_range(kKsTypeAudio, kKsSubtypePcm, 2, 96), audio_range(kKsTypeAudio, kKsSubtypePcm, 10, 88)})}, 10, 0},
        {"the widest over all pins", {streaming_pin(kKsFlowIn, {2}), streaming_pin(kKsFlowIn, {8})}, 8, 0},
        {"playback asks pins data flows into, capture pins it flows out of",
         {streaming_pin(kKsFlowOut, {16}), streaming_pin(kKsFlowIn, {4})}, 4, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // driver_with builds a new driver for each direction, so the two queries share no state.
        EXPECT_EQ(query(driver_with(c.pins), kPlayback), c.playback);
        EXPECT_EQ(query(driver_with(c.pins), kCapture), c.capture);
    }
}

TEST(KsChannelLimit, OnlyPinsWinmmStreamsThrough) {
    // Starts from a pin that answers 6, so each case changes one property and an expected 0 marks
    // the pin as rejected.
    auto changed = [](void (*change)(FakePin&)) {
        FakePin pin = streaming_pin(kKsFlowIn, {6});
        change(pin);
        return driver_with({pin});
    };
    const struct { const char* what; FakeKsDriver driver; UINT expected; } cases[] = {
        {"communication both", changed([](FakePin& p) { p.communication = kKsBoth; }), 6},
        {"communication source", changed([](FakePin& p) { p.communication = kKsSource; }), 0},
        {"communication none", changed([](FakePin& p) { p.communication = 0; }), 0},
        {"looped streaming", changed([](FakePin& p) { p.interfaces = {{kKsInterfaceStandard, kKsControl}, {kKsInterfaceStandard, kKsLoopedStreaming}}; }), 6},
        {"control interface only", changed([](FakePin& p) { p.interfaces = {{kKsInterfaceStandard, kKsControl}}; }), 0},
        {"streaming id of another set", changed([](FakePin& p) { p.interfaces = {{kKsMediumStandard, kKsStreaming}}; }), 0},
        {"no interfaces", changed([](FakePin& p) { p.interfaces.clear(); }), 0},
        {"any-instance medium of another set", changed([](FakePin& p) { p.mediums = {{kKsInterfaceStandard, kKsAnyInstance}}; }), 0},
        {"another medium", changed([](FakePin& p) { p.mediums = {{kKsMediumStandard, 1}}; }), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(query(c.driver), c.expected);
    }
}

// Each case breaks one step of a driver that otherwise answers 8, so a 0 shows that step stopped
// the query; a path_bytes of 1 reports less than a terminator needs.
TEST(KsChannelLimit, NoAnswerWhenTheDriverCannotBeReached) {
    auto good = [] { return driver_with({streaming_pin(kKsFlowIn, {8})}); };
    const struct { const char* what; void (*script)(FakeKsDriver&); } cases[] = {
        {"no interface size", [](FakeKsDriver& d) { d.size_message_fails = true; }},
        {"no interface path", [](FakeKsDriver& d) { d.path_message_fails = true; }},
        {"an empty path", [](FakeKsDriver& d) { d.path_bytes = 1; }},
        {"an absurd path size", [](FakeKsDriver& d) { d.path_bytes = 0x7FFFFFF0; }},
        {"the driver does not open", [](FakeKsDriver& d) { d.opens = false; }},
        {"pin types unknown", [](FakeKsDriver& d) { d.fault = {KsFault::kFails, kKsCTypes, 0}; }},
        {"pin types answered in the wrong size", [](FakeKsDriver& d) { d.fault = {KsFault::kWrongSize, kKsCTypes, 0}; }},
        {"no pin types", [](FakeKsDriver& d) { d.pin_types = 0; }},
        {"an absurd number of pin types", [](FakeKsDriver& d) { d.pin_types = 0xFFFFFFFF - 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeKsDriver driver = good();
        c.script(driver);
        EXPECT_EQ(query(driver), 0u);
    }
    // The unbroken driver answers 8, so every 0 above comes from its script.
    EXPECT_EQ(query(good()), 8u);

    // A device without a driver interface is asked once and nothing is opened.
    const MmeApi& mme = install_fake();
    // Neither a scripted driver nor driver_channels: driver_of returns null, the size message
    // fails, and no path is ever opened.
    fake().outputs = {FakeDevice{u"Plain", 0, 2, 0, false}};
    EXPECT_EQ(ks_channel_limit(mme, 0, kPlayback), 0u);
    EXPECT_TRUE(fake().opened_paths.empty());
}

// A pin whose properties cannot be read is passed over; the answer comes
// from the pins that can.
TEST(KsChannelLimit, APinThatFailsAQueryIsPassedOver) {
    // The fault sits on pin 0, which offers 8; an answer of 2 from pin 1 shows pin 0 was skipped,
    // for both a failing and a short reply to each property.
    const uint32_t properties[] = {kKsDataFlow, kKsCommunication, kKsInterfaces, kKsMediums, kKsDataRanges};
    for (uint32_t property : properties) {
        for (KsFault::Kind kind : {KsFault::kFails, KsFault::kWrongSize}) {
            SCOPED_TRACE(std::to_string(property) + (kind == KsFault::kFails ? " fails" : " answers short"));
            FakeKsDriver driver = driver_with({streaming_pin(kKsFlowIn, {8}), streaming_pin(kKsFlowIn, {2})});
            driver.fault = {kind, property, 0};
            EXPECT_EQ(query(driver), 2u);
        }
    }
}

TEST(KsChannelLimit, DamagedRangeListsAreReadOnlyAsFarAsTheyGo) {
    // More ranges counted than there are bytes: the ones present count.
    FakePin short_list = streaming_pin(kKsFlowIn, {6});
    // The list now counts two records, but the second is 40 zero bytes, shorter than a range; the
    // reader must stop at the end of the bytes and keep the 6.
    short_list.ranges.push_back(std::vector<char>(40, 0));   // a torn record at the end
    FakeKsDriver driver = driver_with({short_list});
    EXPECT_EQ(query(driver), 6u);

    // A range size that would not advance or would leave the list ends the walk.
    for (uint32_t size : {0u, 63u, 0xFFFFFFF0u}) {
        SCOPED_TRACE(size);
        FakePin pin = streaming_pin(kKsFlowIn, {});
        std::vector<char> damaged = audio_range(kKsTypeAudio, kKsSubtypePcm, 6);
        std::memcpy(damaged.data(), &size, sizeof size);
        pin.ranges = {audio_range(kKsTypeAudio, kKsSubtypePcm, 4), damaged, audio_range(kKsTypeAudio, kKsSubtypePcm, 12)};
        EXPECT_LE(query(driver_with({pin})), 6u);
    }
}

TEST(KsChannelLimit, AsksTheDeviceOfTheRightDirection) {
    const MmeApi& mme = install_fake();
    // Only input 1 and output 0 have drivers, with 4 and 6 channels, so each answer names the
    // device it came from.
    fake().inputs = {FakeDevice{u"In 0", 0, 2, 0, false}, FakeDevice{u"In 1", 0, 2, 4, false}};
    fake().outputs = {FakeDevice{u"Out 0", 0, 2, 6, false}};
    EXPECT_EQ(ks_channel_limit(mme, 1, kCapture), 4u);
    // install_fake cleared the logs, so the first entries belong to this query: the input message
    // naming id 1.
    EXPECT_EQ(fake().calls.front(), "waveInMessage");
    EXPECT_EQ(fake().messaged_ids.front(), 1u);
    EXPECT_EQ(fake().opened_paths, std::vector<std::u16string>{u"fake#in#1"});
    EXPECT_EQ(ks_channel_limit(mme, 0, kPlayback), 6u);
    EXPECT_EQ(fake().opened_paths.back(), u"fake#out#0");
}

// In the device list a positive answer replaces WinMME's channel count and
// no answer keeps it.
TEST(KsChannelLimit, DecidesTheChannelLimitOfTheDeviceList) {
    FakeKsDriver unopenable = driver_with({streaming_pin(kKsFlowIn, {8})});
    unopenable.opens = false;
    // A reachable 8-channel driver lifts caps 2 to 8; an unreachable one keeps 2; with caps 0 and
    // no driver answer the expected limit is 18; a pin taking no playback data gives no answer, so
    // 2 stays.
    const struct { WORD caps; FakeKsDriver driver; uint32_t limit; } cases[] = {
        {2, driver_with({streaming_pin(kKsFlowIn, {8})}), 8},
        {2, unopenable, 2},
        {0, unopenable, 18},
        {2, driver_with({streaming_pin(kKsFlowOut, {8})}), 2},
    };
    for (const auto& c : cases) {
        const MmeApi& mme = install_fake();
        fake().outputs = {FakeDevice{u"Out", 0, c.caps, 0, false, std::make_shared<FakeKsDriver>(c.driver)}};
        DeviceList list;
        build_device_list(mme, &list);
        // The list holds two entries for the one output; the device checked is at index 1.
        ASSERT_EQ(list.count, 2u);
        // The channel limit is read from the top 8 bits of Capabilities.
        EXPECT_EQ(list.devices[1].Capabilities >> 24, c.limit);
    }
}

}  // namespace
