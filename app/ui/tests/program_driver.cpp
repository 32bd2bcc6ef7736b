/*
 * Helpers that run a copy of Horavox.exe in a folder of its own and work its windows from outside.
 * ProgramTest::SetUp builds the folder, Start launches processes there and records each one, and
 * TearDown ends any still running before it removes the folder. Windows are found by process id
 * and class name, and every wait polls a condition through WaitFor. Messages whose parameters
 * point to data, such as those of list views, use a RemoteBlock: memory allocated in the target
 * process, so the pointer is valid there.
 */
#include "program_driver.h"

#include <commctrl.h>

namespace program_driver {

const wchar_t kSettingsCaption[] = L"Zephyl语音报时器";

fs::path BuildFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(path).parent_path();
}

// The condition is tested before the clock, so it runs at least once even with a zero timeout. It
// is then polled every 20 ms until it holds or the deadline passes; the default 20000 ms allows
// about 1000 polls.
bool WaitFor(const std::function<bool()>& condition, DWORD timeout_ms) {
    const ULONGLONG end = GetTickCount64() + timeout_ms;
    while (!condition()) {
        if (GetTickCount64() > end) return false;
        Sleep(20);
    }
    return true;
}

std::wstring TextOf(HWND window) {
    // Titles longer than 511 characters come back cut short, and HasChildText's comparisons see
    // only that part.
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

std::wstring ControlText(HWND dialog, int id) {
    wchar_t text[2048] = {};
    DWORD_PTR ignored = 0;
    // The timeout keeps a hung target from blocking the test. If the call times out the buffer
    // stays zeroed, so the result is empty.
    SendMessageTimeoutW(GetDlgItem(dialog, id), WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                        kPatienceMs, &ignored);
    return text;
}

void ClickCheckBox(HWND dialog, int id, bool checked) {
    HWND box = GetDlgItem(dialog, id);
    SendMessageW(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    // BM_SETCHECK on its own sends no notification. BN_CLICKED is sent so the dialog's handler
    // runs and enables or disables the controls that depend on the box.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(box));
}

RemoteBlock::RemoteBlock(DWORD process_id, size_t size)
    : process_(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id)) {
    // If the process cannot be opened, address_ stays null, and Write and Read then return false.
    if (process_)
        address_ = static_cast<char*>(VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

RemoteBlock::~RemoteBlock() {
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
}

bool RemoteBlock::Write(const void* data, size_t size, size_t offset) {
    // The caller keeps offset plus size within the size given to the constructor.
    return address_ && WriteProcessMemory(process_, address_ + offset, data, size, nullptr);
}

bool RemoteBlock::Read(void* data, size_t size, size_t offset) const {
    return address_ && ReadProcessMemory(process_, address_ + offset, data, size, nullptr);
}

std::wstring ListCellText(DWORD process_id, HWND list, int row, int column) {
    constexpr int kChars = 512;
    // The block holds an LVITEMW at offset 0, followed by the text buffer. pszText points into the
    // target's own memory, so the list view writes the text there.
    RemoteBlock block(process_id, sizeof(LVITEMW) + kChars * sizeof(wchar_t));
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = reinterpret_cast<wchar_t*>(block.address() + sizeof(LVITEMW));
    item.cchTextMax = kChars;
    const wchar_t empty = 0;
    // Writing a zero first means a cell with no text reads back as empty rather than as whatever
    // was in the block.
    if (!block.Write(&item, sizeof item) || !block.Write(&empty, sizeof empty, sizeof item)) return L"<no memory>";
    SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(block.address()));
    wchar_t text[kChars] = {};
    // Only 511 of the 512 characters are read, which leaves the last element zero and the string
    // always terminated.
    block.Read(text, sizeof text - sizeof(wchar_t), sizeof item);
    return text;
}

void SelectListRow(DWORD process_id, HWND list, int row) {
    RemoteBlock block(process_id, sizeof(LVITEMW));
    LVITEMW item{};
    // stateMask picks the bits LVM_SETITEMSTATE changes, and state gives their new values, so the
    // row becomes both selected and focused.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    if (block.Write(&item, sizeof item))
        SendMessageW(list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(block.address()));
}

namespace {

struct WindowSearch {
    DWORD process_id;
    const wchar_t* class_name;
    bool hidden_too;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (owner == search->process_id && wcscmp(name, search->class_name) == 0 &&
        (search->hidden_too || IsWindowVisible(window)))
        search->found.push_back(window);
    // Returning TRUE keeps the enumeration going, so every matching window is collected.
    return TRUE;
}

}  // namespace

std::vector<HWND> WindowsOf(DWORD process_id, const wchar_t* class_name, bool hidden_too) {
    WindowSearch search{process_id, class_name, hidden_too, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> DialogsOf(DWORD process_id, bool hidden_too) { return WindowsOf(process_id, L"#32770", hidden_too); }

HWND FindDialog(DWORD process_id, const std::function<bool(HWND)>& match, bool hidden_too) {
    for (HWND window : DialogsOf(process_id, hidden_too))
        if (match(window)) return window;
    return nullptr;
}

bool HasChildText(HWND window, const std::wstring& text) {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (TextOf(child) == text) return true;
    return false;
}

HWND OpenTrayMenu(DWORD process_id, HWND settings) {
    PostMessageW(settings, kTrayNotify, 128, WM_RBUTTONUP);
    HWND menu = nullptr;
    WaitFor([&] {
        const std::vector<HWND> menus = WindowsOf(process_id, L"#32768");
        menu = menus.empty() ? nullptr : menus.front();
        return menu != nullptr;
    });
    return menu;
}

void ProgramTest::SetUp() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The name joins the test's name and this process's id. remove_all clears anything left in
    // that folder by an earlier run.
    folder = fs::temp_directory_path() /
             ("horavox-" + std::string(test->name()) + "-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* file : {"Horavox.exe", "orva.dll", "hvhook.dll", "lingpak.dat", "wavegate.dll", "pcmfeed.dll"})
        fs::copy_file(BuildFolder() / file, folder / file);
}

void ProgramTest::TearDown() {
    for (PROCESS_INFORMATION& process : processes) {
        // Only processes still running are terminated. Each one then gets up to kPatienceMs to
        // exit before its handles are closed.
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, kPatienceMs);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    std::error_code ignored;
    // The error_code overload means a file still in use does not throw from TearDown.
    fs::remove_all(folder, ignored);
}

void ProgramTest::AddRecordings() {
    fs::copy(BuildFolder() / "lingpak", folder / "lingpak", fs::copy_options::recursive);
}

PROCESS_INFORMATION ProgramTest::Start(const std::wstring& arguments) {
    // The path is quoted because the temporary folder may contain spaces. CreateProcessW needs a
    // writable buffer, so command.data() is passed.
    std::wstring command = L"\"" + (folder / "Horavox.exe").wstring() + L"\"";
    if (!arguments.empty()) command += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // The working directory is the test folder, so the program's relative paths resolve inside it.
    EXPECT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.wstring().c_str(),
                               &startup, &process))
        << GetLastError();
    processes.push_back(process);
    return process;
}

HWND ProgramTest::WaitForSettingsWindow(DWORD process_id, bool hidden_too) {
    HWND window = nullptr;
    WaitFor([&] {
        window = FindDialog(process_id, [](HWND w) { return TextOf(w) == kSettingsCaption; }, hidden_too);
        return window != nullptr;
    });
    // A sent WM_NULL returns only after the window's thread has handled it, which proves the
    // window is answering messages.
    if (window) SendMessageW(window, WM_NULL, 0, 0);
    return window;
}

bool ProgramTest::Ended(const PROCESS_INFORMATION& process) {
    return WaitForSingleObject(process.hProcess, kPatienceMs) == WAIT_OBJECT_0;
}

}  // namespace program_driver
