#include "alarm_scheduler.h"

#include <algorithm>

#include "alarm_table.h"
#include "local_time.h"

namespace horavox {

bool SnoozeRemindTime(ZplLocalTime& remind_time) {
    int64_t seconds = 0;
    ZplLocalTime later{};
    if (!LocalTimeToSeconds(remind_time, &seconds) || !SecondsToLocalTime(seconds + kSnoozeSeconds, &later)) {
        return false;
    }
    remind_time = later;
    return true;
}

AlarmScheduler::AlarmScheduler(ConfigRecord& config, AlarmHost& host) : config_(config), host_(host) {}

AlarmScheduler::~AlarmScheduler() = default;

void AlarmScheduler::StartIfEnabled() {
    if (timer_running_ || config_.alarm_system_on == 0) return;
    host_.StartTimer();
    timer_running_ = true;
}

void AlarmScheduler::OnTimer() {
    RunDueCheck();
    const int64_t now = host_.Now();
    // Index loop: a host call may close popups, and the set must not be
    // walked through stale iterators.
    for (size_t i = 0; i < popups_.size(); ++i) ShowAgainIfDue(*popups_[i], now);
}

void AlarmScheduler::RunDueCheck() {
    const int64_t now = host_.Now();
    for (AlarmEvent& event : config_.events) {
        if (!IsSlotUsed(event) || IsAlerting(&event)) continue;
        int64_t due = 0;
        if (!LocalTimeToSeconds(event.time, &due)) continue;  // a date the system rejects never fires
        if (now < due) continue;
        // The window sends itself WM_ALARMDUE here; a message sent within
        // its own thread is a direct call, so the handler is called directly.
        OnAlarmDue(&event);
        if (event.flags & kAlarmRepeat) AdvanceAlarmPast(event.time, event.flags, now);
    }
}

void AlarmScheduler::OnAlarmDue(AlarmEvent* event) {
    if (event == nullptr || IsAlerting(event)) return;
    if (event->flags & kAlarmShowPopup) {
        auto popup = std::make_unique<AlarmPopup>();
        popup->event = event;
        popup->answer = kAnswerAcknowledged;
        popup->remind_time = event->time;
        if (host_.CreatePopupWindow(*popup)) {
            popup->visible = true;
            AlarmPopup& shown = *popup;
            popups_.push_back(std::move(popup));
            host_.ShowPopup(shown, IsDelayed(shown));
        }
    }
    if (event->flags & kAlarmRunCommand) {
        // An empty command line would only start and end the interpreter.
        const HvString command = TextOf(event->command_line, kPathChars);
        if (!command.empty()) host_.RunCommand(command);
    }
    alerting_.push_back(event);
}

void AlarmScheduler::OnAlertClosed(AlarmPopup* popup) {
    auto found = std::find_if(popups_.begin(), popups_.end(),
                              [popup](const std::unique_ptr<AlarmPopup>& open) { return open.get() == popup; });
    if (found == popups_.end()) return;
    AlarmEvent* event = popup->event;
    switch (popup->answer) {
    case kAnswerSnooze:
        SnoozeRemindTime(popup->remind_time);
        host_.HidePopup(*popup);
        popup->visible = false;
        return;
    case kAnswerAcknowledged:
        StopAlerting(event);
        ClosePopup(popup);
        // The popup's own slot goes, not the first event with its title:
        // titles can repeat once an event has been renamed, and deleting by
        // title would remove another event and leave this one to fire again.
        if (!(event->flags & kAlarmRepeat)) DeleteAlarmEvent(config_, event);
        return;
    case kAnswerEdited:
        StopAlerting(event);
        ClosePopup(popup);
        return;
    default:
        return;  // not an answer a popup gives
    }
}

void AlarmScheduler::CloseAllPopups() {
    host_.StopTimer();
    for (auto& popup : popups_) {
        host_.HidePopup(*popup);
        host_.DestroyPopupWindow(*popup);
    }
    popups_.clear();
    timer_running_ = false;
    alerting_.clear();
}

bool AlarmScheduler::IsAlerting(const AlarmEvent* event) const {
    return std::find(alerting_.begin(), alerting_.end(), event) != alerting_.end();
}

void AlarmScheduler::ShowAgainIfDue(AlarmPopup& popup, int64_t now) {
    if (popup.visible) return;
    int64_t remind = 0;
    if (!LocalTimeToSeconds(popup.remind_time, &remind) || now < remind) return;
    popup.answer = kAnswerAcknowledged;
    popup.visible = true;
    host_.ShowPopup(popup, IsDelayed(popup));
}

bool AlarmScheduler::IsDelayed(const AlarmPopup& popup) const {
    int64_t event_seconds = 0;
    int64_t remind_seconds = 0;
    const bool event_ok = LocalTimeToSeconds(popup.event->time, &event_seconds);
    const bool remind_ok = LocalTimeToSeconds(popup.remind_time, &remind_seconds);
    return !(event_ok && remind_ok && event_seconds == remind_seconds);
}

void AlarmScheduler::ClosePopup(AlarmPopup* popup) {
    auto found = std::find_if(popups_.begin(), popups_.end(),
                              [popup](const std::unique_ptr<AlarmPopup>& open) { return open.get() == popup; });
    if (found == popups_.end()) return;
    std::unique_ptr<AlarmPopup> owned = std::move(*found);
    popups_.erase(found);
    host_.HidePopup(*owned);
    host_.DestroyPopupWindow(*owned);
}

void AlarmScheduler::StopAlerting(const AlarmEvent* event) {
    alerting_.erase(std::remove(alerting_.begin(), alerting_.end(), event), alerting_.end());
}

}  // namespace horavox
