// The application object: the program's entry, its start-up and shutdown,
// and the state the settings window, the announcer and the alarm center
// share. There is one, theApp.
#pragma once

#include <windows.h>

#include <memory>

#include "announcer.h"
#include "config_record.h"
#include "engine_session.h"
#include "lingpak_binding.h"
#include "text.h"

namespace horavox::ui {

// What the end of the settings window's modal run asks for.
enum RunState : int32_t {
    kRunQuit = 0,
    kRunRebindPack = 1,  // the settings name another pack: bind it, then show again
    kRunShowAgain = 2,
};

class CHoravoxApp {
public:
    CHoravoxApp();
    ~CHoravoxApp();

    // Runs the program to its end; always false (no message loop of the
    // application: the process ends when the entry returns).
    bool InitInstance(const wchar_t* command_line);

    // Releases a bound pack; the program's bound pack hands the resource
    // module back to the program first.
    void ReleasePack(LangPackBinding& binding);

    // Stops and joins a running announcement.
    void StopAnnouncement();

    HINSTANCE program_module = nullptr;  // icon 128 and cursor 129
    LangPackBinding binding;
    std::unique_ptr<ConfigRecord> config;
    HvString program_folder;  // without a trailing separator
    RunState run_state = kRunQuit;
    EngineHandles engine;
    std::unique_ptr<Announcer> announcer;
    bool start_in_tray = false;  // consumed once by the settings window
    HANDLE instance_event = nullptr;

private:
    // Binds the settings' pack, falling back to the defaults; false (after
    // telling the user) when no pack is usable.
    bool BindStartPack();
    void Shutdown();

    HINSTANCE restore_module_ = nullptr;  // resource module while the pack is bound
};

extern CHoravoxApp theApp;

}  // namespace horavox::ui
