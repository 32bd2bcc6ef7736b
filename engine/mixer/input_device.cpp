// Inputs that record from a capture device object: opened when the input
// is played, closed when it stops; the mixer reads what the device captured.
#include "core/handle.h"
#include "core/last_error.h"
#include "mixer/input.h"
#include "mixer/owned.h"

namespace orva::mixer {

namespace {

// Reported by device_duration as a length of -1 milliseconds, since a live recording has no fixed
// end.
constexpr double kUnknownDuration = -1.0;

DevicePart& part_of(Source* source) { return input_of(source)->kind.device; }

// Starting, stopping and the open test all go to the device part's helpers, reached through the
// input's kind.device.
uint32_t ORVA_CALLBACK device_start(Source* source) { return device_part_start(part_of(source)); }
uint32_t ORVA_CALLBACK device_stop(Source* source) { return device_part_stop(part_of(source)); }
uint32_t ORVA_CALLBACK device_is_open(Source* source) { return device_part_is_open(part_of(source)); }
// The input counts as ended exactly when the device is not open, so before the first start and
// after a stop it reports 1, and while recording it reports 0.
uint32_t ORVA_CALLBACK device_is_eof(Source* source) { return device_part_is_open(part_of(source)) ? 0 : 1; }
uint32_t ORVA_CALLBACK device_current_time(Source* source, ORVA_TIME* out) {
    return device_part_current_time(part_of(source), out);
}
uint32_t ORVA_CALLBACK device_raw_channel_info(Source* source, ORVA_CINFO* out) {
    return device_part_raw_channel_info(part_of(source), out);
}

// The device's Process fills destination with up to frames captured frames; a device without
// Process makes every read return kReadFailed.
uint32_t ORVA_CALLBACK device_read(Input* input, void* destination, uint32_t frames) {
    ORVA_DEVICE_OBJECT* device = input->kind.device.device;
    return device->Process ? device->Process(device, destination, frames) : kReadFailed;
}

// A live recording has no position to go to.
uint32_t ORVA_CALLBACK device_seek(Input*, const ORVA_TIME*) { return fail(ORVA_ERROR_NO_OPERATION); }

// This always succeeds, so callers get the -1 millisecond marker rather than an error and must
// treat a negative value as unknown.
uint32_t ORVA_CALLBACK device_duration(Input*, ORVA_TIME* out) {
    *out = ORVA_TIME{ORVA_TIME_MILLISECONDS, 0, kUnknownDuration};
    return 1;
}

// Only the device needs closing, and not when it carries the kept flag; the setting lives by value
// inside the part.
void release_device(Input* input) { close_unless_kept(input->kind.device.device); }

}  // namespace

}  // namespace orva::mixer

using namespace orva;
using namespace orva::mixer;

ORVA_EXPORT(uint32_t) ORVA_Input_CreateByDevice(ORVA_INSTANCE* instance, ORVA_HANDLE device,
                                                const ORVA_DEVICE_SETTING* setting, ORVA_HANDLE* out) {
    if (!usable_instance(instance) || !device || !setting || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!check_typed(device, kind_id(ORVA_KIND_DEVICE))) return 0;
    auto* object = static_cast<ORVA_DEVICE_OBJECT*>(device);
    // A device that is already open is refused with ORVA_ERROR_NOT_STOPPED; a device without
    // IsOpen counts as closed.
    if (object->IsOpen && object->IsOpen(object)) return fail(ORVA_ERROR_NOT_STOPPED);
    // The input's channel layout comes from the setting's CInfo, not from the device.
    Input* input = allocate_input(instance, setting->CInfo);
    if (!input) return 0;
    DevicePart& part = input->kind.device;
    part.device = object;
    // The setting is copied, so the caller's struct need not outlive this call.
    part.setting = *setting;
    input->source.ops = SourceOps{device_start, device_stop, device_is_eof, device_is_open, device_current_time,
                                  device_raw_channel_info, nullptr};  // the device answers without the lock
    input->read = device_read;
    input->seek = device_seek;
    input->duration = device_duration;
    input->release_kind = release_device;
    *out = input;
    return 1;
}
