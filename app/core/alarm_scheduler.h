// The alarm scheduler of the settings window: the due check of timer 3000,
// firing, the answers of alert popups and closing them all. The window and
// its popups are reached only through AlarmHost, so the logic runs (and is
// tested) without any window.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "config_record.h"

namespace horavox {

// What the user answered in an alert popup.
enum AlarmAnswer : int32_t {
    kAnswerAcknowledged = 0,
    kAnswerSnooze = 1,
    kAnswerEdited = 2
};

constexpr int64_t kSnoozeSeconds = 300;
constexpr uint32_t kAlarmTimerId = 3000;
constexpr uint32_t kAlarmTimerMilliseconds = 500;

// The state of one alert popup. The host's popup window keeps a pointer to
// it, sets `answer` and hands the pointer back through OnAlertClosed.
struct AlarmPopup {
    AlarmEvent* event = nullptr;
    int32_t answer = kAnswerAcknowledged;
    ZplLocalTime remind_time{};  // when a snoozed popup is shown again
    bool visible = false;
    void* window = nullptr;  // the host's window for this popup
};

// The settings window as the scheduler sees it.
class AlarmHost {
public:
    virtual ~AlarmHost() = default;
    // Seconds since 1970 (UTC).
    virtual int64_t Now() = 0;
    virtual void StartTimer() = 0;
    virtual void StopTimer() = 0;
    // Creates the popup's window, hidden; false when it cannot be made.
    virtual bool CreatePopupWindow(AlarmPopup& popup) = 0;
    // Shows the window and starts its sound from the beginning; `delayed`
    // selects the status text of a snoozed showing or a moved event.
    virtual void ShowPopup(AlarmPopup& popup, bool delayed) = 0;
    // Hides the window and stops its sound.
    virtual void HidePopup(AlarmPopup& popup) = 0;
    virtual void DestroyPopupWindow(AlarmPopup& popup) = 0;
    // Starts a command line through the command interpreter, not waiting
    // for it to end.
    virtual void RunCommand(const HvString& command_line) = 0;
};

class AlarmScheduler {
public:
    AlarmScheduler(ConfigRecord& config, AlarmHost& host);
    ~AlarmScheduler();
    AlarmScheduler(const AlarmScheduler&) = delete;
    AlarmScheduler& operator=(const AlarmScheduler&) = delete;

    // Starts timer 3000 when the alarm system is on (the window has just
    // hidden itself into the notification area).
    void StartIfEnabled();
    bool timer_running() const { return timer_running_; }

    // Timer 3000: the due check, then snoozed popups whose time has come.
    void OnTimer();

    // Fires every used event whose time has come and that is not alerting
    // yet; a repeating event then moves on by whole periods into the future,
    // so periods it missed while the program was not running fire once.
    void RunDueCheck();

    // WM_ALARMDUE: opens a popup and/or runs the command, once per alert.
    void OnAlarmDue(AlarmEvent* event);

    // WM_ALERTCLOSED: acts on the popup's answer. A pointer that is not an
    // open popup (its popup was closed while the message was queued) is
    // ignored.
    void OnAlertClosed(AlarmPopup* popup);

    // The window is shown or destroyed: timer off, every popup gone, no
    // event alerting any more.
    void CloseAllPopups();

    bool IsAlerting(const AlarmEvent* event) const;
    const std::vector<std::unique_ptr<AlarmPopup>>& open_popups() const { return popups_; }
    const std::vector<AlarmEvent*>& alerting_events() const { return alerting_; }

private:
    void ShowAgainIfDue(AlarmPopup& popup, int64_t now);
    bool IsDelayed(const AlarmPopup& popup) const;
    void ClosePopup(AlarmPopup* popup);
    void StopAlerting(const AlarmEvent* event);

    ConfigRecord& config_;
    AlarmHost& host_;
    std::vector<std::unique_ptr<AlarmPopup>> popups_;
    std::vector<AlarmEvent*> alerting_;
    bool timer_running_ = false;
};

// The remind time of a snoozed popup: five minutes after the previous one,
// through seconds since 1970 so that a day or a clock change is crossed
// correctly. False (time unchanged) when the conversion fails.
bool SnoozeRemindTime(ZplLocalTime& remind_time);

}  // namespace horavox
