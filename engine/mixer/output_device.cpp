// Outputs that play through a device object: the device is opened when the
// output starts and closed when it stops; the mixer writes into its queue,
// which paces the mixer thread.
#include "core/handle.h"
#include "core/last_error.h"
#include "mixer/output.h"
#include "mixer/owned.h"

namespace orva::mixer {

namespace {

// The device part sits in the kind union; only outputs made by ORVA_Output_CreateByDevice use it.
DevicePart& part_of(Source* source) { return output_of(source)->kind.device; }

uint32_t ORVA_CALLBACK device_start(Source* source) { return device_part_start(part_of(source)); }
uint32_t ORVA_CALLBACK device_stop(Source* source) { return device_part_stop(part_of(source)); }
uint32_t ORVA_CALLBACK device_is_open(Source* source) { return device_part_is_open(part_of(source)); }
// The output reports its end once the device is no longer open.
uint32_t ORVA_CALLBACK device_is_eof(Source* source) { return device_part_is_open(part_of(source)) ? 0 : 1; }
uint32_t ORVA_CALLBACK device_current_time(Source* source, ORVA_TIME* out) {
    return device_part_current_time(part_of(source), out);
}
uint32_t ORVA_CALLBACK device_raw_channel_info(Source* source, ORVA_CINFO* out) {
    return device_part_raw_channel_info(part_of(source), out);
}

uint32_t ORVA_CALLBACK device_write(Output* output, const void* frames, uint32_t count) {
    ORVA_DEVICE_OBJECT* device = output->kind.device.device;
    // Process moves frames in both directions; for playback it only reads them.
    return device->Process ? device->Process(device, const_cast<void*>(frames), count) : kWriteFailed;
}

// Reports the buffer length from the setting copied at creation.
float ORVA_CALLBACK device_buffer_length(Output* output) { return output->kind.device.setting.BufferLength; }

// Closes the device object unless its handle carries the kept bit.
void release_device(Output* output) { close_unless_kept(output->kind.device.device); }

}  // namespace

}  // namespace orva::mixer

using namespace orva;
using namespace orva::mixer;

ORVA_EXPORT(uint32_t) ORVA_Output_CreateByDevice(ORVA_INSTANCE* instance, ORVA_HANDLE device,
                                                 const ORVA_DEVICE_SETTING* setting, uint32_t scaleMix,
                                                 ORVA_HANDLE* out) {
    if (!usable_instance(instance) || !device || !setting || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!check_typed(device, kind_id(ORVA_KIND_DEVICE))) return 0;
    auto* object = static_cast<ORVA_DEVICE_OBJECT*>(device);
    // A device that is already open is refused, because the output opens it itself when it starts.
    if (object->IsOpen && object->IsOpen(object)) return fail(ORVA_ERROR_NOT_STOPPED);
    // A non-zero second user word is refused with no operation; both user words are cleared in the
    // copy below.
    if (setting->UserWords[1] != 0) return fail(ORVA_ERROR_NO_OPERATION);
    Output* output = allocate_output(instance, setting->CInfo, scaleMix);
    if (!output) return 0;
    DevicePart& part = output->kind.device;
    part.device = object;
    part.setting = *setting;
    // Whatever direction the caller gave, the copy is set to playback.
    part.setting.Direction = ORVA_DIRECTION_PLAYBACK;
    part.setting.UserWords[0] = 0;
    part.setting.UserWords[1] = 0;
    output->source.ops = SourceOps{device_start, device_stop, device_is_eof, device_is_open, device_current_time,
                                   device_raw_channel_info, nullptr};  // the device answers without the lock
    output->write = device_write;
    output->buffer_length = device_buffer_length;
    output->release_kind = release_device;
    // Marks the output so the engine paces its cycles on the device's blocking writes, as
    // described at is_device.
    output->is_device = true;
    *out = output;
    return 1;
}
