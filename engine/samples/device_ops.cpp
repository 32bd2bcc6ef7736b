// The ORVA_Device_ exports that forward to a device object's operations.
// The channel info choice lives in cinfo_choice.cpp.
#include <cstddef>

#include "samples/module_ops.h"

using namespace orva;
using namespace orva::samples;

#if UINTPTR_MAX == 0xFFFFFFFFu
// Compiled only where pointers are 4 bytes wide, these asserts fix the object size and the word
// index of each operation the exports below call, so a field added or moved ahead of them breaks
// the build instead of shifting the words a module fills.
static_assert(sizeof(ORVA_DEVICE_OBJECT) == 15 * 4, "a device object has words 0..14");
static_assert(offsetof(ORVA_DEVICE_OBJECT, GetDeviceNums) == 7 * 4, "device operations start at word 7");
static_assert(offsetof(ORVA_DEVICE_OBJECT, Startup) == 10 * 4, "Startup is word 10");
static_assert(offsetof(ORVA_DEVICE_OBJECT, Process) == 14 * 4, "Process is word 14");
// Name spans bytes 4 to 259, 256 bytes, and BufferLengths takes the last 8 bytes, 272 to 279; on
// these builds 280 is also how many bytes ORVA_Device_GetDevice copies out.
static_assert(sizeof(ORVA_DEVICE_DESCRIPTION) == 280, "a device description is 280 bytes");
static_assert(offsetof(ORVA_DEVICE_DESCRIPTION, Name) == 4 && offsetof(ORVA_DEVICE_DESCRIPTION, Direction) == 260,
              "name at 4, direction at 260");
static_assert(offsetof(ORVA_DEVICE_DESCRIPTION, Capabilities) == 264 && offsetof(ORVA_DEVICE_DESCRIPTION, MaxRate) == 268 &&
                  offsetof(ORVA_DEVICE_DESCRIPTION, BufferLengths) == 272,
              "capability word at 264, maximum rate at 268, buffer lengths at 272");
// UserWords sits at 28 in a 36-byte record, so it spans the final 8 bytes.
static_assert(sizeof(ORVA_DEVICE_SETTING) == 36, "a device setting is 36 bytes");
static_assert(offsetof(ORVA_DEVICE_SETTING, DeviceId) == 12 && offsetof(ORVA_DEVICE_SETTING, BufferLength) == 16 &&
                  offsetof(ORVA_DEVICE_SETTING, Direction) == 20 && offsetof(ORVA_DEVICE_SETTING, Reserved) == 24 &&
                  offsetof(ORVA_DEVICE_SETTING, UserWords) == 28,
              "device setting fields at 12, 16, 20, 24, 28");
#endif

namespace {

// Yields the handle as a device object only when check_typed accepts it with the device kind id,
// else nullptr; each export then returns 0 without calling fail itself.
ORVA_DEVICE_OBJECT* device_of(ORVA_HANDLE handle) {
    return check_typed(handle, kDeviceId) ? static_cast<ORVA_DEVICE_OBJECT*>(handle) : nullptr;
}

}  // namespace

// Checks run in a fixed order: handle, then output pointer, then operation. A null out on a device
// lacking the operation therefore reports an invalid argument rather than a missing operation.
ORVA_EXPORT(uint32_t) ORVA_Device_GetDeviceNums(ORVA_HANDLE device, uint32_t* out) {
    ORVA_DEVICE_OBJECT* d = device_of(device);
    if (!d) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!d->GetDeviceNums) return fail(ORVA_ERROR_NO_OPERATION);
    *out = d->GetDeviceNums(device);
    return 1;
}

// The index goes to the operation unchecked; a null record from it fails through copy_record with
// the no-operation error.
ORVA_EXPORT(uint32_t) ORVA_Device_GetDevice(ORVA_HANDLE device, uint32_t index, ORVA_DEVICE_DESCRIPTION* out) {
    ORVA_DEVICE_OBJECT* d = device_of(device);
    if (!d) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!d->GetDevice) return fail(ORVA_ERROR_NO_OPERATION);
    return copy_record(d->GetDevice(device, index), out, sizeof *out);
}

// The operation's value is stored as it is, not reduced to 0 or 1.
ORVA_EXPORT(uint32_t) ORVA_Device_IsOpen(ORVA_HANDLE device, uint32_t* out) {
    ORVA_DEVICE_OBJECT* d = device_of(device);
    if (!d) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!d->IsOpen) return fail(ORVA_ERROR_NO_OPERATION);
    *out = d->IsOpen(device);
    return 1;
}

// Only the setting pointer is checked; its contents and the operation's result pass through
// untouched.
ORVA_EXPORT(uint32_t) ORVA_Device_Startup(ORVA_HANDLE device, const ORVA_DEVICE_SETTING* setting) {
    ORVA_DEVICE_OBJECT* d = device_of(device);
    if (!d) return 0;
    if (!setting) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!d->Startup) return fail(ORVA_ERROR_NO_OPERATION);
    return d->Startup(device, setting);
}

// With no pointer to check, a valid handle goes straight to the operation check; immediate is
// handed on unchanged.
ORVA_EXPORT(uint32_t) ORVA_Device_Terminate(ORVA_HANDLE device, uint32_t immediate) {
    ORVA_DEVICE_OBJECT* d = device_of(device);
    if (!d) return 0;
    if (!d->Terminate) return fail(ORVA_ERROR_NO_OPERATION);
    return d->Terminate(device, immediate);
}

ORVA_EXPORT(uint32_t) ORVA_Device_GetChannelInfo(ORVA_HANDLE device, ORVA_CINFO* out) {
    ORVA_DEVICE_OBJECT* d = device_of(device);
    if (!d) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!d->GetChannelInfo) return fail(ORVA_ERROR_NO_OPERATION);
    return copy_record(d->GetChannelInfo(device), out, sizeof *out);
}

ORVA_EXPORT(uint32_t) ORVA_Device_GetCurTime(ORVA_HANDLE device, ORVA_TIME* out) {
    ORVA_DEVICE_OBJECT* d = device_of(device);
    if (!d) return 0;
    if (!out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!d->GetCurTime) return fail(ORVA_ERROR_NO_OPERATION);
    return copy_record(d->GetCurTime(device), out, sizeof *out);
}

// The count is stored even when it reports failure; the result tells which.
ORVA_EXPORT(uint32_t) ORVA_Device_Process(ORVA_HANDLE device, void* buffer, uint32_t frames, uint32_t* out) {
    ORVA_DEVICE_OBJECT* d = device_of(device);
    if (!d) return 0;
    if (!buffer || frames == 0 || !out) return fail(ORVA_ERROR_INVALID_ARGUMENT);
    if (!d->Process) return fail(ORVA_ERROR_NO_OPERATION);
    *out = d->Process(device, buffer, frames);
    // Only the exact ORVA_FRAMES_FAILED count turns into 0, and no last error is set for it here;
    // any other count, however small, is success.
    return *out == ORVA_FRAMES_FAILED ? 0 : 1;
}
