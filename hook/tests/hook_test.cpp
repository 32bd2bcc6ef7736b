// The installed hook, fed with key events synthesized through SendInput
// while a window of the test has the focus: what reaches the window as
// WM_SPEAKTIME, and what the foreground window still sees.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "hvhook.h"

namespace {

constexpr WORD kF12 = VK_F12, kT = 'T';

struct Counts {
    int speak_time = 0;
    int key_ups = 0;       // the foreground window sees the keys too
    int key_messages = 0;  // every key event that reached the window
};

bool IsKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* counts = reinterpret_cast<Counts*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (counts && message == WM_SPEAKTIME) ++counts->speak_time;
    if (counts && message == WM_KEYUP) ++counts->key_ups;
    if (counts && IsKeyMessage(message)) ++counts->key_messages;
    return DefWindowProcW(window, message, wparam, lparam);
}

void PumpOnce() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

class HookTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = TargetProc;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"HvhookTestTarget";
        RegisterClassW(&window_class);
        window = CreateWindowExW(0, L"HvhookTestTarget", L"hvhook test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&counts));
        SetForegroundWindow(window);
        SetFocus(window);
        PumpOnce();
    }

    // Injects one key event and pumps until the window has it. The hook
    // runs before the key goes on to the window (and sends WM_SPEAKTIME
    // from inside), so once the window has the key, the hook has seen it:
    // a check that nothing fired then means something.
    void Send(WORD vk, bool up) {
        const int before = counts.key_messages;
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        ASSERT_EQ(SendInput(1, &input, sizeof(input)), 1u);
        const DWORD start = GetTickCount();
        while (counts.key_messages == before && GetTickCount() - start < 5000) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            PumpOnce();
        }
        ASSERT_GT(counts.key_messages, before) << "key " << vk << (up ? " up" : " down") << " never reached the window";
    }

    // Presses a modifier and keeps it pressed. Under Wine the X11 driver sets
    // the modifiers back to what the X server holds (none: the keys are
    // injected) when the focus events of the new window come in; under load
    // that can be after the first key of a test. Such a press is made again.
    // Whether it stuck is read from the side-less key: Wine may book a
    // right-hand key injected by code as the left-hand one.
    void Hold(WORD vk) {
        const int either = vk == VK_LSHIFT || vk == VK_RSHIFT       ? VK_SHIFT
                           : vk == VK_LCONTROL || vk == VK_RCONTROL ? VK_CONTROL
                                                                    : VK_MENU;
        for (int attempt = 0; attempt < 5; ++attempt) {
            Send(vk, false);
            const DWORD start = GetTickCount();
            while (GetTickCount() - start < 150) {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
                PumpOnce();
            }
            if (GetAsyncKeyState(either) & 0x8000) return;
        }
        FAIL() << "key " << vk << " does not stay down";
    }

    void Tap(WORD vk) {
        Send(vk, false);
        Send(vk, true);
    }
    void TearDown() override {
        ZPL_HV_UnHook();
        DestroyWindow(window);
    }

    HWND window = nullptr;
    Counts counts;
};

// F12 fires at its release, once per release, and the window still gets
// the key; holding it (repeated presses) does nothing.
TEST_F(HookTest, MainKeyFiresAtEachRelease) {
    ASSERT_NE(ZPL_HV_Hook(window, kF12), nullptr);
    for (int i = 0; i < 3; ++i) Send(kF12, false);
    EXPECT_EQ(counts.speak_time, 0);
    Send(kF12, true);
    EXPECT_EQ(counts.speak_time, 1);
    Tap(kF12);
    EXPECT_EQ(counts.speak_time, 2);
    Tap('A');
    EXPECT_EQ(counts.speak_time, 2);
    EXPECT_GE(counts.key_ups, 3);
}

// Ctrl+Shift+T: both modifiers must be down at T's release.
TEST_F(HookTest, ModifiersMustBeHeld) {
    ASSERT_NE(ZPL_HV_Hook(window, kT | 0xA2u << 16 | 0xA0u << 24), nullptr);
    Hold(VK_LCONTROL);
    Tap(kT);
    EXPECT_EQ(counts.speak_time, 0);
    Hold(VK_RSHIFT);
    Tap(kT);
    Send(VK_RSHIFT, true);
    Send(VK_LCONTROL, true);
    EXPECT_EQ(counts.speak_time, 1);
}

// After UnHook nothing fires, and HookUpdate does not install a hook again;
// a second Hook replaces the first.
TEST_F(HookTest, UnhookStopsAndUpdateDoesNotInstall) {
    ASSERT_NE(ZPL_HV_Hook(window, kF12), nullptr);
    ASSERT_NE(ZPL_HV_Hook(window, kT), nullptr);
    Tap(kF12);
    Tap(kT);
    EXPECT_EQ(counts.speak_time, 1);
    EXPECT_NE(ZPL_HV_UnHook(), FALSE);
    EXPECT_EQ(ZPL_HV_UnHook(), FALSE);
    EXPECT_EQ(ZPL_HV_HookUpdate(window, kF12), uint32_t(kF12));
    Tap(kF12);
    EXPECT_EQ(counts.speak_time, 1);
}

}  // namespace
