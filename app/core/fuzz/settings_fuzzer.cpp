// Whatever bytes "hvc.config" holds: the loaded record is repaired, and the
// alarm table, the manager's row texts, the due check with its popups and
// answers, and the pack's text formatter work on it without reading or
// writing outside it. The first bytes of the input also serve as a pack
// text with fields.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "alarm_edit.h"
#include "alarm_scheduler.h"
#include "alarm_table.h"
#include "config_file.h"
#include "local_time.h"
#include "pack_text_format.h"

namespace {

using namespace horavox;

// 2026-12-14 08:00 UTC: a fixed moment, so a run depends on its input only.
constexpr int64_t kNow = 1797235200;

class QuietHost : public AlarmHost {
public:
    int64_t Now() override { return kNow; }
    void StartTimer() override {}
    void StopTimer() override {}
    bool CreatePopupWindow(AlarmPopup&) override { return true; }
    void ShowPopup(AlarmPopup&, bool) override {}
    void HidePopup(AlarmPopup&) override {}
    void DestroyPopupWindow(AlarmPopup&) override {}
    void RunCommand(const HvString&) override {}
};

void ListRows(ConfigRecord& config) {
    using V = PackTextValue;
    for (int n = 0; n < int(config.event_count); ++n) {
        AlarmEvent* event = NthUsedAlarmEvent(config, n);
        if (!event) continue;
        IsAlarmPending(*event, kNow);
        PeriodEntryOfFlags(event->flags);
        FormatPackText(HV_TEXT("%04u-%02u-%02u %02u:%02u"),
                       {V::Number(event->time.year), V::Number(event->time.month), V::Number(event->time.day),
                        V::Number(event->time.hour), V::Number(event->time.minute)});
        AlarmOrdinalOfTitle(config, event->title);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto config = std::make_unique<ConfigRecord>();
    std::memcpy(config.get(), data, size < sizeof(ConfigRecord) ? size : sizeof(ConfigRecord));
    RepairLoadedConfig(*config);
    ListRows(*config);

    QuietHost host;
    AlarmScheduler scheduler(*config, host);
    config->alarm_system_on = 1;
    scheduler.StartIfEnabled();
    scheduler.OnTimer();
    // Answer every popup with an answer taken from the input.
    for (size_t i = 0; !scheduler.open_popups().empty() && i < 2048; ++i) {
        AlarmPopup* popup = scheduler.open_popups().front().get();
        const int32_t answer = size > 0 ? int32_t(data[i % size] % 4) : 0;
        popup->answer = answer;
        scheduler.OnAlertClosed(popup);  // frees the popup unless it is snoozed
        if (answer == kAnswerSnooze || answer > kAnswerEdited) break;
    }
    scheduler.OnTimer();
    scheduler.CloseAllPopups();
    ListRows(*config);

    HvString text;
    for (size_t i = 0; i + 1 < size && i < 512; i += 2) text += HvChar(data[i] | data[i + 1] << 8);
    FormatPackText(text, {PackTextValue::Number(1024), PackTextValue::Text(HV_TEXT("title"))});
    return 0;
}
