/*
 * Fills a WaveModule so the host can use its main as this decoder module's entry table: four entry
 * points, a descriptor naming the module, and one file description for "*.wav". The entry points
 * get back to the module by casting the main pointer, which works because main is WaveModule's
 * first member. create_object passes the main on to each new decoder, and both window entries
 * report nothing. setup_wave_module must run before any entry is called, since get_info hands out
 * a pointer into the filled record.
 */
#include "wave_module.h"

#include <cstring>

#include "wave_decoder.h"

namespace pcmfeed {
namespace {

// {A3F1C2D4-6B7E-4F10-9C2A-5D3E8B7F6A01}
const ORVA_GUID kModuleGuid = {0xA3F1C2D4u, 0x6B7Eu, 0x4F10u, {0x9C, 0x2A, 0x5D, 0x3E, 0x8B, 0x7F, 0x6A, 0x01}};

// The file description: the file pattern, then a name, as UTF-16 text in
// the description's 120 bytes.
struct FileDescriptionText {
    ORVA_WCHAR pattern[16];
    ORVA_WCHAR name[44];
};
// The local text record is copied byte for byte over the file description, so its layout must
// cover exactly the description's size.
static_assert(sizeof(FileDescriptionText) == sizeof(ORVA_FILE_DESCRIPTION), "a file description is 120 bytes");

template <size_t N>
void copy_text(ORVA_WCHAR (&target)[N], const char* text) {
    size_t i = 0;
    // Copies at most N-1 characters, widening each byte, and always writes the terminator; longer
    // text is cut. With N = 16 and "*.wav", five characters land and target[5] becomes 0.
    for (; i + 1 < N && text[i] != 0; ++i) target[i] = ORVA_WCHAR(text[i]);
    target[i] = 0;
}

// The writable counterpart of module_of, needed to return the descriptor's address.
WaveModule* writable_module_of(ORVA_MODULE_MAIN* main) { return reinterpret_cast<WaveModule*>(main); }

const ORVA_MODULE_DESCRIPTOR* ORVA_CALLBACK get_info(ORVA_MODULE_MAIN* main) {
    return main ? &writable_module_of(main)->descriptor : nullptr;
}

uint32_t ORVA_CALLBACK has_window(ORVA_MODULE_MAIN*, uint32_t) { return 0; }

uint32_t ORVA_CALLBACK show_window(ORVA_MODULE_MAIN*, uintptr_t, uintptr_t, uintptr_t) { return 0; }

ORVA_HANDLE ORVA_CALLBACK create_object(ORVA_MODULE_MAIN* main, ORVA_INSTANCE* instance) {
    if (!main) return nullptr;
    return create_wave_decoder(instance, main);
}

}  // namespace

void setup_wave_module(WaveModule* module) {
    // Clearing the whole record first leaves every descriptor field not set below at zero.
    std::memset(module, 0, sizeof *module);
    module->main.GetInfo = get_info;
    module->main.HasWindow = has_window;
    module->main.ShowWindow = show_window;
    module->main.CreateObject = create_object;

    ORVA_MODULE_DESCRIPTOR& d = module->descriptor;
    d.Type = ORVA_MODULE_DECODER;
    d.Guid = kModuleGuid;
    d.Version = 1;
    copy_text(d.Name, "ORVA Decoder PCM Wave");
    copy_text(d.Describe, "ORVA Decoder PCM Wave Module: RIFF/WAVE PCM, IEEE float, A-law and mu-law");
    copy_text(d.Copyright, "Copyright (C) the Horavox developers");

    FileDescriptionText text;
    // The record is a local, so unused characters past each terminator are zeroed here before the
    // copy.
    std::memset(&text, 0, sizeof text);
    copy_text(text.pattern, "*.wav");
    copy_text(text.name, "Wave File");
    std::memcpy(&module->file_description, &text, sizeof text);
}

}  // namespace pcmfeed
