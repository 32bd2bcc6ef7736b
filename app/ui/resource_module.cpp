#include "resource_module.h"

namespace horavox::ui {

namespace {

// Set on the window thread only, at start-up and when the pack changes.
HINSTANCE g_resource_module = nullptr;

}  // namespace

HINSTANCE ResourceModule() { return g_resource_module ? g_resource_module : GetModuleHandleW(nullptr); }

void SetResourceModule(HINSTANCE module) { g_resource_module = module; }

namespace {

std::wstring StringOf(HINSTANCE module, UINT id) {
    const wchar_t* text = nullptr;
    // Length 0 asks for a pointer into the loaded resource itself.
    const int length = LoadStringW(module, id, reinterpret_cast<wchar_t*>(&text), 0);
    return length > 0 && text ? std::wstring(text, size_t(length)) : std::wstring();
}

}  // namespace

std::wstring LoadResourceString(UINT id) {
    const std::wstring text = StringOf(ResourceModule(), id);
    return text.empty() ? StringOf(GetModuleHandleW(nullptr), id) : text;
}

HINSTANCE DialogModule(UINT id) {
    const auto has_template = [id](HINSTANCE module) {
        return FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG) != nullptr;
    };
    const HINSTANCE module = ResourceModule();
    if (has_template(module)) return module;
    const HINSTANCE program = GetModuleHandleW(nullptr);
    return has_template(program) ? program : module;
}

int ShowMessage(HWND owner, const std::wstring& text, UINT type) {
    return MessageBoxW(owner, text.c_str(), L"Horavox", type);
}

}  // namespace horavox::ui
