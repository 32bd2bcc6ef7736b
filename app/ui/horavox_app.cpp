/*
 * Runs the whole program from InitInstance. It checks for another instance, loads the
 * configuration, binds the pack, and starts the engine and announcer. It then shows the settings
 * window modally for as long as run_state asks for it, and ends with Shutdown. The bound pack's
 * module replaces the program's as the resource module, and restore_module_ remembers the
 * program's module so ReleasePack can hand it back before the pack goes.
 */
#include "horavox_app.h"

#include <commctrl.h>
#include <shellapi.h>

#include <vector>

#include "autorun.h"
#include "config_file.h"
#include "horavox_dlg.h"
#include "registry_autorun.h"
#include "resource_module.h"
#include "startup.h"

namespace horavox::ui {

namespace {

// Shown when not even the default pack binds, so it cannot come from a pack.
const wchar_t kDamagedInstall[] = L"文件可能已经破坏，请重新安装程序！";
const wchar_t kInstanceEventName[] = L"ZPL_HORAVOX";

// Returns no arguments when CommandLineToArgvW fails; otherwise the array it allocates is copied
// and then freed with LocalFree.
std::vector<HvString> SplitCommandLine(const wchar_t* command_line) {
    std::vector<HvString> arguments;
    int count = 0;
    wchar_t** split = CommandLineToArgvW(command_line, &count);
    if (!split) return arguments;
    for (int i = 0; i < count; ++i) arguments.emplace_back(split[i]);
    LocalFree(split);
    return arguments;
}

HvString ProgramPath() {
    wchar_t path[kPathChars] = {};
    GetModuleFileNameW(nullptr, path, kPathChars);
    return path;
}

}  // namespace

CHoravoxApp theApp;

CHoravoxApp::CHoravoxApp() : config(std::make_unique<ConfigRecord>()) {}

CHoravoxApp::~CHoravoxApp() = default;

void CHoravoxApp::ReleasePack(LangPackBinding& pack) {
    if (!pack.live) return;
    if (&pack == &binding && restore_module_) {
        SetResourceModule(restore_module_);
        restore_module_ = nullptr;
    }
    ReleaseLanguagePack(pack);
}

void CHoravoxApp::StopAnnouncement() {
    if (announcer) announcer->Stop();
}

bool CHoravoxApp::BindStartPack() {
    if (BindPackWithFallback(*config, binding, program_folder) == PackStart::Unusable) {
        MessageBoxW(nullptr, kDamagedInstall, nullptr, MB_ICONERROR);
        return false;
    }
    // Set only after a successful bind, so ReleasePack restores the program's module only for a
    // pack this method bound.
    restore_module_ = program_module;
    SetResourceModule(static_cast<HINSTANCE>(binding.module));
    return true;
}

bool CHoravoxApp::InitInstance(const wchar_t* command_line) {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), 0xFF};
    InitCommonControlsEx(&controls);

    // A second copy ends silently; the first is not told.
    instance_event = CreateEventW(nullptr, FALSE, TRUE, kInstanceEventName);
    // The handle stays open until Shutdown so the name stays taken; ERROR_ALREADY_EXISTS means
    // another process already holds it.
    if (!instance_event || GetLastError() == ERROR_ALREADY_EXISTS) {
        if (instance_event) CloseHandle(instance_event);
        instance_event = nullptr;
        return false;
    }

    start_in_tray = IsTrayStart(SplitCommandLine(command_line));
    const HvString program_path = ProgramPath();
    program_folder = FolderOfPath(program_path);
    LoadConfig(*config, program_folder);
    if (!BindStartPack()) return false;

    StartEngine(program_folder, &engine);
    AnnouncerContext context;
    context.binding = &binding;
    context.settings = config.get();
    context.instance = engine.instance;
    context.engine = engine.engine;
    context.program_folder = program_folder;
    // The announcer reaches the binding, the settings and the engine through pointers and handles,
    // so it is stopped before any of them is released.
    announcer = std::make_unique<Announcer>(context);

    auto window = std::make_unique<CHoravoxDlg>();
    RegistryAutorunStore run_key;
    ApplyAutorun(run_key, config->autorun != 0, program_path);

    run_state = kRunShowAgain;
    do {
        window->DoModal();
        // kRunShowAgain reruns the window as it is. kRunRebindPack stops any announcement before
        // its pack is released, binds the new pack and saves. Any other state ends the loop.
        if (run_state != kRunRebindPack) continue;
        StopAnnouncement();
        ReleasePack(binding);
        if (!BindStartPack()) return false;
        SaveConfig(*config, program_folder);
        run_state = kRunShowAgain;
    } while (run_state == kRunShowAgain);

    Shutdown();
    return false;
}

void CHoravoxApp::Shutdown() {
    SaveConfig(*config, program_folder);
    StopAnnouncement();
    announcer.reset();
    CloseEngine(&engine);
    if (instance_event) CloseHandle(instance_event);
    instance_event = nullptr;
}

}  // namespace horavox::ui
