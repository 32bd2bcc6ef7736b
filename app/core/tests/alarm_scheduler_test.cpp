// The scheduler against a stand-in window and a test clock: due check,
// firing, the three answers, snoozed popups coming back, closing all.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "alarm_scheduler.h"
#include "alarm_table.h"
#include "config_file.h"
#include "local_time.h"

namespace horavox {
namespace {

// Only the date, hour and minute are set. Every other field stays zero from value-initialisation,
// so seconds are zero, and the default hour of 8:00 matches the times most tests add.
ZplLocalTime At(int year, int month, int day, int hour = 8, int minute = 0) {
    ZplLocalTime time{};
    time.year = uint16_t(year), time.month = uint16_t(month), time.day = uint16_t(day);
    time.hour = uint16_t(hour), time.minute = uint16_t(minute);
    return time;
}

// A date that cannot be converted fails the test and gives 0 rather than passing silently as a
// real time.
int64_t Seconds(const ZplLocalTime& time) {
    int64_t seconds = 0;
    EXPECT_TRUE(LocalTimeToSeconds(time, &seconds));
    return seconds;
}

// Records what the scheduler asks of the window, as short lines.
class FakeHost : public AlarmHost {
public:
    // The scheduler reads time only through Now. Storing into now, directly or through TickAt,
    // therefore decides which events are due.
    int64_t Now() override { return now; }
    void StartTimer() override { log.push_back("start timer"); }
    void StopTimer() override { log.push_back("stop timer"); }
    // Each host call is appended to log in call order, so tests can compare the exact sequence.
    // The return value lets a test make window creation fail.
    bool CreatePopupWindow(AlarmPopup& popup) override {
        log.push_back("create " + Title(popup));
        return windows_can_open;
    }
    // The delayed flag is true when a snoozed popup comes back, which logs "show delayed" instead
    // of "show".
    void ShowPopup(AlarmPopup& popup, bool delayed) override {
        log.push_back(std::string(delayed ? "show delayed " : "show ") + Title(popup));
    }
    void HidePopup(AlarmPopup& popup) override { log.push_back("hide " + Title(popup)); }
    void DestroyPopupWindow(AlarmPopup& popup) override { log.push_back("destroy " + Title(popup)); }
    void RunCommand(const HvString& command_line) override { log.push_back("run " + Utf8FromText(command_line)); }

    // Swapping with an empty vector returns everything logged so far and leaves log empty. Each
    // check therefore sees only the calls made since the previous TakeLog.
    std::vector<std::string> TakeLog() {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    int64_t now = 0;
    bool windows_can_open = true;
    std::vector<std::string> log;

private:
    // The title is read from the popup's event at the moment of the call, bounded by kTitleChars.
    static std::string Title(const AlarmPopup& popup) {
        return Utf8FromText(TextOf(popup.event->title, kTitleChars));
    }
};

using Log = std::vector<std::string>;

class AlarmSchedulerTest : public ::testing::Test {
protected:
    // The alarm system is on in every test; TimerRunsOnlyWithTheAlarmSystemOn switches it off
    // itself.
    AlarmSchedulerTest() { config.alarm_system_on = 1; }

    // Adds an event with no description or sound path and expects 1 from AddAlarmEvent. The
    // pointer returned comes from a title lookup, which finds the first used slot with that title.
    AlarmEvent* Add(const char* title, const ZplLocalTime& time, uint32_t flags, const char* command = "") {
        const HvString name = TextFromUtf8(title);
        EXPECT_EQ(AddAlarmEvent(config, name.c_str(), nullptr, time, flags, nullptr, TextFromUtf8(command).c_str()), 1);
        return FindAlarmEventByTitle(config, name.c_str());
    }
    // The clock moves before OnTimer runs, so that tick's due check sees the new time.
    void TickAt(const ZplLocalTime& time) {
        host.now = Seconds(time);
        scheduler.OnTimer();
    }
    // at() throws on a bad index, so a popup that never opened fails the test here. The first
    // answer removes a popup from the list, so Popup(0) then names the next one.
    AlarmPopup* Popup(size_t index) { return scheduler.open_popups().at(index).get(); }
    // OnAlertClosed takes the answer from the popup, so it has to be set before the call.
    void Answer(AlarmPopup* popup, AlarmAnswer answer) {
        popup->answer = answer;
        scheduler.OnAlertClosed(popup);
    }

    // Members initialise in declaration order. config binds after owned holds the record, and
    // scheduler is built after both config and host exist.
    std::unique_ptr<ConfigRecord> owned = std::make_unique<ConfigRecord>();
    ConfigRecord& config = *owned;
    FakeHost host;
    AlarmScheduler scheduler{config, host};
};

// While alarm_system_on is 0, StartIfEnabled starts nothing. Called twice while on, it asks the
// host for the timer once, as the single "start timer" line shows.
TEST_F(AlarmSchedulerTest, TimerRunsOnlyWithTheAlarmSystemOn) {
    config.alarm_system_on = 0;
    scheduler.StartIfEnabled();
    EXPECT_FALSE(scheduler.timer_running());
    config.alarm_system_on = 1;
    scheduler.StartIfEnabled();
    scheduler.StartIfEnabled();
    EXPECT_TRUE(scheduler.timer_running());
    EXPECT_EQ(host.TakeLog(), Log{"start timer"});
}

TEST_F(AlarmSchedulerTest, OneTimePopupFiresOnceAndAcknowledgingDeletesIt) {
    AlarmEvent* event = Add("wake", At(2030, 1, 10, 8, 0), kAlarmShowPopup);
    // One minute before its time the event is not due, and nothing is logged.
    TickAt(At(2030, 1, 10, 7, 59));
    EXPECT_TRUE(host.TakeLog().empty());

    TickAt(At(2030, 1, 10, 8, 0));  // at the minute itself
    EXPECT_EQ(host.TakeLog(), (Log{"create wake", "show wake"}));
    ASSERT_EQ(scheduler.open_popups().size(), 1u);
    EXPECT_TRUE(scheduler.IsAlerting(event));
    EXPECT_EQ(Popup(0)->remind_time.hour, 8);

    TickAt(At(2030, 1, 10, 9, 0));  // alerting: not again
    EXPECT_TRUE(host.TakeLog().empty());

    // For a one-time event, acknowledging hides and then destroys the window and deletes the
    // event, so in_use and event_count drop to 0.
    Answer(Popup(0), kAnswerAcknowledged);
    EXPECT_EQ(host.TakeLog(), (Log{"hide wake", "destroy wake"}));
    EXPECT_TRUE(scheduler.open_popups().empty());
    EXPECT_TRUE(scheduler.alerting_events().empty());
    EXPECT_EQ(event->in_use, 0);
    EXPECT_EQ(config.event_count, 0);
}

TEST_F(AlarmSchedulerTest, RepeatingEventsMoveOnWhenTheyFire) {
    AlarmEvent* daily = Add("daily", At(2030, 1, 10, 8, 0), kAlarmShowPopup | kAlarmRepeat | kAlarmEveryDay);
    AlarmEvent* leap = Add("leap", At(2012, 2, 29, 8, 0), kAlarmShowPopup | kAlarmRepeat | kAlarmEveryYear);
    // Both events fire in one tick, in the order of their slots: daily was added first.
    TickAt(At(2030, 1, 10, 8, 0));
    EXPECT_EQ(host.TakeLog(), (Log{"create daily", "show daily", "create leap", "show leap"}));
    // A daily event that fired at 08:00 on the 10th moves one day on, to the 11th.
    EXPECT_EQ(daily->time.day, 11);
    // Eighteen missed years fire once; the event moves on to its next
    // time in the future, keeping its day rule.
    EXPECT_EQ(leap->time.year, 2030);
    EXPECT_EQ(leap->time.month, 2);
    EXPECT_EQ(leap->time.day, 29);

    // The first acknowledgement removes daily's popup, so Popup(0) is then leap's.
    Answer(Popup(0), kAnswerAcknowledged);
    Answer(Popup(0), kAnswerAcknowledged);
    EXPECT_EQ(config.event_count, 2) << "repeating events stay when acknowledged";
    host.TakeLog();

    TickAt(At(2030, 1, 10, 8, 1));
    EXPECT_TRUE(host.TakeLog().empty()) << "nothing is late any more";
    // At the new time the daily event fires again and moves on to the 12th.
    TickAt(At(2030, 1, 11, 8, 0));
    EXPECT_EQ(host.TakeLog(), (Log{"create daily", "show daily"}));
    EXPECT_EQ(daily->time.day, 12);
}

TEST_F(AlarmSchedulerTest, SnoozedPopupComesBackFiveMinutesAfterItsLastRemindTime) {
    Add("tea", At(2030, 1, 10, 8, 0), kAlarmShowPopup);
    TickAt(At(2030, 1, 10, 8, 0));
    AlarmPopup* popup = Popup(0);
    host.TakeLog();

    // The answer comes at 08:01, yet remind_time becomes 08:05, five minutes after the previous
    // remind time 08:00, not after the answer.
    host.now = Seconds(At(2030, 1, 10, 8, 1));
    Answer(popup, kAnswerSnooze);
    // Snoozing only hides the window. The popup stays open and its event stays alerting, so it
    // returns without being created again.
    EXPECT_EQ(host.TakeLog(), Log{"hide tea"});
    EXPECT_EQ(popup->remind_time.minute, 5);
    EXPECT_EQ(scheduler.open_popups().size(), 1u);
    EXPECT_EQ(scheduler.alerting_events().size(), 1u);

    // At 08:04 the remind time has not come, so nothing happens. At 08:05 the same window is shown
    // with delayed set.
    TickAt(At(2030, 1, 10, 8, 4));
    EXPECT_TRUE(host.TakeLog().empty());
    TickAt(At(2030, 1, 10, 8, 5));
    EXPECT_EQ(host.TakeLog(), Log{"show delayed tea"});
    TickAt(At(2030, 1, 10, 8, 6));
    EXPECT_TRUE(host.TakeLog().empty()) << "a visible popup is not shown again";

    // Answered only at 08:20: 08:10 has passed, so it is back at the next tick.
    host.now = Seconds(At(2030, 1, 10, 8, 20));
    Answer(popup, kAnswerSnooze);
    // 08:05 plus five minutes gives 08:10, though the clock already says 08:20.
    EXPECT_EQ(popup->remind_time.minute, 10);
    TickAt(At(2030, 1, 10, 8, 20));
    // Snoozing hid the popup. Since 08:10 has already passed at the 08:20 tick, it is shown again
    // within that tick.
    EXPECT_EQ(host.TakeLog(), (Log{"hide tea", "show delayed tea"}));
    Answer(popup, kAnswerSnooze);
    // Each snooze adds five minutes to the last remind time: 08:00, 08:05, 08:10, 08:15.
    EXPECT_EQ(popup->remind_time.minute, 15);
}

TEST_F(AlarmSchedulerTest, CommandRunsOnceWhenItsEventFires) {
    // The command line reaches RunCommand as stored, quotes and backslashes included.
    Add("both", At(2030, 1, 10, 8, 0), kAlarmShowPopup | kAlarmRunCommand, "backup.cmd \"D:\\my files\"");
    Add("command only", At(2030, 1, 10, 8, 0), kAlarmRunCommand, "notify.exe");
    Add("popup only", At(2030, 1, 10, 8, 0), kAlarmShowPopup, "never.exe");
    Add("empty command", At(2030, 1, 10, 8, 0), kAlarmRunCommand, "");
    TickAt(At(2030, 1, 10, 8, 0));
    // A popup event logs create and show before its command runs. A command without
    // kAlarmRunCommand never runs, and an empty command with the flag logs no run.
    EXPECT_EQ(host.TakeLog(), (Log{"create both", "show both", "run backup.cmd \"D:\\my files\"", "run notify.exe",
                                   "create popup only", "show popup only"}));
    TickAt(At(2030, 1, 10, 9, 0));
    EXPECT_TRUE(host.TakeLog().empty()) << "command events stay alerting";
    // All four events count as alerting after firing, including the command-only ones and the one
    // with an empty command.
    EXPECT_EQ(scheduler.alerting_events().size(), 4u);
}

TEST_F(AlarmSchedulerTest, ClosingAllPopupsLetsStillDueEventsFireAgain) {
    Add("one time", At(2030, 1, 10, 8, 0), kAlarmShowPopup);
    Add("command", At(2030, 1, 10, 8, 0), kAlarmRunCommand, "x");
    scheduler.StartIfEnabled();
    TickAt(At(2030, 1, 10, 8, 0));
    AlarmPopup* stale = Popup(0);
    host.TakeLog();

    scheduler.CloseAllPopups();  // the window is shown
    // The timer stops before each popup is hidden and destroyed. The alerting list is emptied too,
    // including the command-only event, which had no popup.
    EXPECT_EQ(host.TakeLog(), (Log{"stop timer", "hide one time", "destroy one time"}));
    EXPECT_FALSE(scheduler.timer_running());
    EXPECT_TRUE(scheduler.open_popups().empty());
    EXPECT_TRUE(scheduler.alerting_events().empty());

    // The popup's answer was still queued when it was closed.
    scheduler.OnAlertClosed(stale);  // freed: compared, never read
    // The closed popup is no longer open, so its late answer logs nothing and deletes no event:
    // event_count stays 2.
    EXPECT_TRUE(host.TakeLog().empty());
    EXPECT_EQ(config.event_count, 2);

    scheduler.StartIfEnabled();  // hidden again
    TickAt(At(2030, 1, 10, 9, 0));
    // With the alerting list empty, both events still due at 09:00 fire again: the one-time popup
    // is recreated and the command runs a second time.
    EXPECT_EQ(host.TakeLog(), (Log{"start timer", "create one time", "show one time", "run x"}));
}

TEST_F(AlarmSchedulerTest, EditedEventStaysAndFiresAtItsNewTime) {
    AlarmEvent* event = Add("meeting", At(2030, 1, 10, 8, 0), kAlarmShowPopup);
    TickAt(At(2030, 1, 10, 8, 0));
    event->time = At(2030, 1, 10, 9, 0);  // the editor opened from the popup
    // An edited answer closes the popup and ends alerting but keeps even a one-time event.
    Answer(Popup(0), kAnswerEdited);
    EXPECT_EQ(event->in_use, 1);
    EXPECT_TRUE(scheduler.open_popups().empty());
    EXPECT_FALSE(scheduler.IsAlerting(event));
    host.TakeLog();

    // The event now fires only at its edited time: 08:30 is before 09:00.
    TickAt(At(2030, 1, 10, 8, 30));
    EXPECT_TRUE(host.TakeLog().empty());
    TickAt(At(2030, 1, 10, 9, 0));
    EXPECT_EQ(host.TakeLog(), (Log{"create meeting", "show meeting"}));
}

TEST_F(AlarmSchedulerTest, AcknowledgingDeletesThePopupsOwnEventEvenWithADuplicateTitle) {
    // This event is set for 2031, so it is not due; it only holds the title "A" in slot 0.
    AlarmEvent* first = Add("A", At(2031, 1, 1), kAlarmShowPopup | kAlarmRepeat | kAlarmEveryDay);
    AlarmEvent* second = Add("B", At(2030, 1, 10, 8, 0), kAlarmShowPopup);
    CopyText(second->title, kTitleChars, HV_TEXT("A"));  // renamed to an existing title
    TickAt(At(2030, 1, 10, 8, 0));
    ASSERT_EQ(scheduler.open_popups().size(), 1u);
    // Acknowledging deletes the popup's own event in slot 1, not the first event titled "A" that a
    // title lookup would find.
    Answer(Popup(0), kAnswerAcknowledged);
    EXPECT_EQ(first->in_use, 1);
    EXPECT_EQ(second->in_use, 0);
    EXPECT_EQ(config.event_count, 1);
}

TEST_F(AlarmSchedulerTest, EventsInSlotOrderAndOddTimes) {
    Add("late", At(2030, 1, 10, 8, 0), kAlarmShowPopup);
    Add("ancient", At(1800, 1, 1), kAlarmShowPopup);  // before 1900: due at once
    Add("future", At(2099, 1, 1), kAlarmShowPopup);
    Add("zero", ZplLocalTime{}, kAlarmShowPopup);
    // Events fire in slot order, not time order. A year before 1900 and an all-zero time are due,
    // while 2099 is not.
    TickAt(At(2030, 1, 10, 8, 0));
    EXPECT_EQ(host.TakeLog(), (Log{"create late", "show late", "create ancient", "show ancient", "create zero",
                                   "show zero"}));
}

TEST_F(AlarmSchedulerTest, PopupThatCannotOpenStillMarksItsEventAlerting) {
    AlarmEvent* event = Add("no window", At(2030, 1, 10, 8, 0), kAlarmShowPopup);
    // create is still logged, but the failed window is not kept in open_popups.
    host.windows_can_open = false;
    TickAt(At(2030, 1, 10, 8, 0));
    EXPECT_TRUE(scheduler.open_popups().empty());
    EXPECT_TRUE(scheduler.IsAlerting(event));
    // Calls with a null argument only have to return without fault.
    scheduler.OnAlarmDue(nullptr);
    scheduler.OnAlertClosed(nullptr);
}

// A damaged settings file: every byte random but the magic. After the
// repair that loading does, the table walks and the scheduler never fault.
TEST(AlarmSchedulerDamagedRecord, RandomRecordsNeverFault) {
    // A fixed seed gives the same bytes on every run.
    std::mt19937 random(1234);
    auto owned = std::make_unique<ConfigRecord>();
    ConfigRecord& config = *owned;
    for (int round = 0; round < 4; ++round) {
        unsigned char* raw = reinterpret_cast<unsigned char*>(&config);
        for (size_t i = 0; i < sizeof config; ++i) raw[i] = static_cast<unsigned char>(random());
        // Some slots with plausible times, so that events really fire.
        for (int slot = 0; slot < 1024; slot += 7) config.events[slot].time.year = uint16_t(1800 + random() % 400);
        // The repair runs before anything reads the table. alarm_system_on is set after it, so the
        // timer starts whatever the repair left.
        RepairLoadedConfig(config);
        config.alarm_system_on = 1;

        // Each ordinal below event_count must name a used slot.
        for (int n = 0; n < config.event_count; ++n) ASSERT_NE(NthUsedAlarmEvent(config, n), nullptr);
        FakeHost host;
        host.now = 4102444800;  // 2100-01-01 UTC
        AlarmScheduler scheduler(config, host);
        scheduler.StartIfEnabled();
        scheduler.OnTimer();
        // With the clock this far on, more than ten events must fire, so the scheduler runs on
        // real due events and not only on an empty table.
        EXPECT_GT(scheduler.alerting_events().size(), 10u);
        // Each answer removes the front popup, so the loop ends. Alternating answers exercise both
        // deleting and keeping events.
        for (int n = 0; !scheduler.open_popups().empty(); ++n) {
            AlarmPopup* popup = scheduler.open_popups().front().get();
            popup->answer = n % 2 == 0 ? kAnswerAcknowledged : kAnswerEdited;
            scheduler.OnAlertClosed(popup);
        }
        scheduler.OnTimer();
        scheduler.CloseAllPopups();
        // After another tick and closing all, the count still matches the used slots, however many
        // events the acknowledgements deleted.
        EXPECT_EQ(config.event_count, CountUsedAlarmSlots(config));
    }
}

}  // namespace
}  // namespace horavox
