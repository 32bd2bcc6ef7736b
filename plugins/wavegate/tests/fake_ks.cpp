/*
 * Plays a kernel-streaming driver for the wave fakes. The wave message handlers answer the
 * interface-size and interface-path queries from a device's driver. fake_open_driver hands out one
 * fixed handle when a path matches a device's driver, and fake_device_io_control answers pin
 * property requests from that opened driver. State lives in the shared FakeMme: the opened driver,
 * a count of open handles, and logs of messaged ids and opened paths. Replies are built byte by
 * byte in host order, in the layouts the pin property reader walks.
 */
#include "fake_ks.h"

#include "fake_mme.h"

#include <cstring>

namespace wavegate_test {

const GUID kKsPinSet = {0x8C134960, 0x51AD, 0x11CF, {0x87, 0x8A, 0x94, 0xF8, 0x01, 0xC1, 0x00, 0x00}};
const GUID kKsInterfaceStandard = {0x1A8766A0, 0x62CE, 0x11CF, {0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00}};
const GUID kKsMediumStandard = {0x4747B320, 0x62CE, 0x11CF, {0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00}};
const GUID kKsTypeAudio = {0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const GUID kKsSubtypePcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const GUID kKsSubtypeFloat = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const GUID kKsSubtypeAc3 = {0xE06D802C, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}};
const GUID kKsNull = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

namespace {

// message() compares against only these two numbers; every other message is answered with
// MMSYSERR_NOTSUPPORTED.
const UINT kQueryInterface = 0x80C;       // DRV_QUERYDEVICEINTERFACE
const UINT kQueryInterfaceSize = 0x80D;   // DRV_QUERYDEVICEINTERFACESIZE
// fake_device_io_control serves this control code only; any other code is a parameter error.
const DWORD kIoctlKsProperty = 0x2F0003;
const DWORD kErrorInvalidParameter = 87, kErrorNotSupported = 50, kErrorNotFound = 1168;
const DWORD kErrorMoreData = 234, kErrorInsufficientBuffer = 122;
// One value stands for every open driver; a second open replaces open_driver while drivers_open
// counts both opens.
HANDLE const kDriverHandle = reinterpret_cast<HANDLE>(0x7D7D);

// Appends the raw bytes of the value as they sit in memory, so integers land in host byte order.
void put(std::vector<char>* bytes, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    bytes->insert(bytes->end(), p, p + size);
}

void put32(std::vector<char>* bytes, uint32_t value) { put(bytes, &value, sizeof value); }

// A KSMULTIPLE_ITEM list: total size and count, then the items.
std::vector<char> multiple_item(uint32_t count, const std::vector<char>& items) {
    std::vector<char> list;
    put32(&list, uint32_t(8 + items.size()));
    put32(&list, count);
    list.insert(list.end(), items.begin(), items.end());
    return list;
}

// Each identifier becomes a 24-byte record: the 16-byte set GUID, the id, then a zero third word.
std::vector<char> identifiers(const std::vector<KsId>& ids) {
    std::vector<char> items;
    for (const KsId& id : ids) {
        put(&items, &id.set, sizeof id.set);
        put32(&items, id.id);
        put32(&items, 0);
    }
    return multiple_item(uint32_t(ids.size()), items);
}

// Logs the call name and id before the driver lookup, so ids that name no device or driver are
// still recorded.
MMRESULT message(UINT_PTR id, bool output, UINT message, DWORD_PTR param1, DWORD_PTR param2) {
    FakeMme& f = fake();
    f.calls.push_back(output ? "waveOutMessage" : "waveInMessage");
    f.messaged_ids.push_back(id);
    std::shared_ptr<const FakeKsDriver> driver = driver_of(id, output);
    if (!driver) return MMSYSERR_NOTSUPPORTED;
    // The true size counts UTF-16 units plus the terminator: a 16-unit path gives (16 + 1) * 2 =
    // 34 bytes.
    DWORD bytes = DWORD((driver->path.size() + 1) * sizeof(WCHAR));
    if (message == kQueryInterfaceSize) {
        if (driver->size_message_fails) return MMSYSERR_NOTSUPPORTED;
        *reinterpret_cast<DWORD*>(param1) = driver->path_bytes ? driver->path_bytes : bytes;
        return MMSYSERR_NOERROR;
    }
    if (message == kQueryInterface) {
        if (driver->path_message_fails) return MMSYSERR_NOTSUPPORTED;
        // param2 is the caller's buffer size in bytes and must hold the whole path and its
        // terminator; a reported path_bytes smaller than that makes this call fail.
        if (param2 < bytes) return MMSYSERR_INVALPARAM;
        WCHAR* target = reinterpret_cast<WCHAR*>(param1);
        for (size_t i = 0; i < driver->path.size(); ++i) target[i] = WCHAR(driver->path[i]);
        target[driver->path.size()] = 0;
        return MMSYSERR_NOERROR;
    }
    return MMSYSERR_NOTSUPPORTED;
}

// The answer of a driver to one pin property; false when it has none.
bool answer(const FakeKsDriver& driver, uint32_t property, uint32_t pin, std::vector<char>* bytes, bool* is_list) {
    *is_list = false;
    // The pin-type count is answered before the pin index is checked, because that request is not
    // about one pin; UINT32_MAX in pin_types reports pins.size().
    if (property == kKsCTypes) {
        put32(bytes, driver.pin_types == UINT32_MAX ? uint32_t(driver.pins.size()) : driver.pin_types);
        return true;
    }
    // A pin index past the scripted pins gets no answer, which the control call reports as
    // kErrorNotFound.
    if (pin >= driver.pins.size()) return false;
    const FakePin& p = driver.pins[pin];
    switch (property) {
        case kKsDataFlow: put32(bytes, p.data_flow); return true;
        case kKsCommunication: put32(bytes, p.communication); return true;
        // is_list marks replies the caller may size first with a zero-length buffer.
        case kKsInterfaces: *bytes = identifiers(p.interfaces); *is_list = true; return true;
        case kKsMediums: *bytes = identifiers(p.mediums); *is_list = true; return true;
        case kKsDataRanges: {
            std::vector<char> items;
            // Range records are joined exactly as scripted, so padded, torn or damaged records
            // reach the reader unchanged; the count is the number of records, not of bytes.
            for (const auto& range : p.ranges) items.insert(items.end(), range.begin(), range.end());
            *bytes = multiple_item(uint32_t(p.ranges.size()), items);
            *is_list = true;
            return true;
        }
        default: return false;
    }
}

}  // namespace

// Writes the format size, flags, sample size and reserved words, then the major, sub and specifier
// GUIDs, then the channel, bit and rate limits: 4*4 + 3*16 + 5*4 = 84 bytes. format_size is both
// the recorded size and the final length, so 96 appends 12 zero bytes and a smaller value cuts off
// trailing fields.
std::vector<char> audio_range(const GUID& major, const GUID& sub, uint32_t max_channels, uint32_t format_size) {
    std::vector<char> range;
    put32(&range, format_size);
    put32(&range, 0);    // Flags
    put32(&range, 0);    // SampleSize
    put32(&range, 0);    // Reserved
    put(&range, &major, sizeof major);
    put(&range, &sub, sizeof sub);
    GUID specifier = {0x05589F81, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};   // WAVEFORMATEX
    put(&range, &specifier, sizeof specifier);
    put32(&range, max_channels);
    put32(&range, 8);       // MinimumBitsPerSample
    put32(&range, 32);      // MaximumBitsPerSample
    put32(&range, 8000);    // MinimumSampleFrequency
    put32(&range, 192000);  // MaximumSampleFrequency
    range.resize(format_size, 0);
    return range;
}

// Each channel count gives its own PCM range, in the order given: {2, 6, 4} makes three ranges.
FakePin streaming_pin(uint32_t data_flow, const std::vector<uint32_t>& channels) {
    FakePin pin;
    pin.data_flow = data_flow;
    pin.communication = kKsSink;
    pin.interfaces = {{kKsInterfaceStandard, kKsStreaming}};
    pin.mediums = {{kKsMediumStandard, kKsAnyInstance}};
    for (uint32_t n : channels) pin.ranges.push_back(audio_range(kKsTypeAudio, kKsSubtypePcm, n));
    return pin;
}

// The handle passed to the message calls is the device id cast to a handle, so it is cast back and
// used as the id.
MMRESULT MME_CALL fake_wave_out_message(HWAVEOUT out, UINT msg, DWORD_PTR param1, DWORD_PTR param2) {
    return message(reinterpret_cast<UINT_PTR>(out), true, msg, param1, param2);
}

MMRESULT MME_CALL fake_wave_in_message(HWAVEIN in, UINT msg, DWORD_PTR param1, DWORD_PTR param2) {
    return message(reinterpret_cast<UINT_PTR>(in), false, msg, param1, param2);
}

// Searches outputs before inputs, and in each list the numbered devices before WAVE_MAPPER, taken
// on the extra pass where id equals list.size(). The first device whose driver path matches
// decides: if that driver has opens false, INVALID_HANDLE_VALUE comes back even when a later
// device would match.
HANDLE MME_CALL fake_open_driver(const WCHAR* path) {
    FakeMme& f = fake();
    std::u16string name;
    // The path is read up to its terminator into a u16string, both for the log and for comparison
    // with driver paths.
    for (const WCHAR* p = path; *p; ++p) name += char16_t(*p);
    f.opened_paths.push_back(name);
    for (bool output : {true, false}) {
        const auto& list = output ? f.outputs : f.inputs;
        for (UINT_PTR id = 0; id <= list.size(); ++id) {
            UINT_PTR device = id == list.size() ? UINT_PTR(WAVE_MAPPER) : id;
            std::shared_ptr<const FakeKsDriver> driver = driver_of(device, output);
            if (!driver || driver->path != name) continue;
            if (!driver->opens) return INVALID_HANDLE_VALUE;
            // Devices that only have driver_channels get a newly built driver from each driver_of
            // call, so open_driver holds one equal to, but not the same object as, the one whose
            // path was handed out.
            f.open_driver = driver;
            ++f.drivers_open;
            return kDriverHandle;
        }
    }
    return INVALID_HANDLE_VALUE;
}

DWORD MME_CALL fake_device_io_control(HANDLE file, DWORD code, void* in, DWORD in_size, void* out, DWORD out_size,
                                      DWORD* returned) {
    FakeMme& f = fake();
    // Fails with 6 unless the handle is the fake's, a driver was opened, and at least one open
    // handle is still unclosed.
    if (file != kDriverHandle || !f.open_driver || f.drivers_open == 0) return 6;   // ERROR_INVALID_HANDLE
    // The expected input is the property header followed by the pin id and a reserved word: 16 +
    // 4*4 = 32 bytes.
    struct { GUID set; uint32_t id, flags, pin, reserved; } request;
    // Any input length other than the exact 32 bytes is a parameter error, as are missing input or
    // returned pointers.
    if (code != kIoctlKsProperty || in_size != sizeof request || !in || !returned) return kErrorInvalidParameter;
    std::memcpy(&request, in, sizeof request);
    // Only requests whose set is kKsPinSet and whose flags equal 1 are served.
    if (std::memcmp(&request.set, &kKsPinSet, sizeof(GUID)) != 0 || request.flags != 1) return kErrorNotSupported;

    const FakeKsDriver& driver = *f.open_driver;
    std::vector<char> bytes;
    bool is_list = false;
    if (!answer(driver, request.id, request.pin, &bytes, &is_list)) return kErrorNotFound;
    const KsFault& fault = driver.fault;
    // A fault hits one property on one pin; for the pin-type count the pin field is not compared.
    // A fault on a pin that answer() does not know is never reached.
    bool faulty = fault.kind != KsFault::kNone && fault.property == request.id &&
                  (request.id == kKsCTypes || fault.pin == request.pin);
    // kFails returns the scripted error before any bytes are written or a size is reported.
    if (faulty && fault.kind == KsFault::kFails) return fault.error;

    DWORD size = DWORD(bytes.size());
    // A zero-length buffer on a list property reports the needed size with kErrorMoreData; a fixed
    // 4-byte property with a zero buffer instead falls through to kErrorInsufficientBuffer.
    if (is_list && out_size == 0) {
        *returned = size;
        return kErrorMoreData;
    }
    // The buffer check comes before the short-answer fault, so kWrongSize needs room for the full
    // answer and then delivers one byte less: a 4-byte count arrives as 3 bytes.
    if (out_size < size) return kErrorInsufficientBuffer;
    if (faulty) size -= 1;   // kWrongSize: one byte short
    std::memcpy(out, bytes.data(), size);
    *returned = size;
    return 0;
}

// Only the count drops; open_driver stays set, so later control calls on the handle are refused
// through drivers_open reaching zero.
void MME_CALL fake_close_driver(HANDLE file) {
    FakeMme& f = fake();
    if (file == kDriverHandle && f.drivers_open > 0) --f.drivers_open;
}

}  // namespace wavegate_test
