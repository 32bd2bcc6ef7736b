// A popup menu that the program draws itself, as the owner-drawn menu kit
// of the original dialog framework did: each item keeps its id, text, check
// mark and mnemonic, drawn in the system's menu font and colours;
// separators are etched lines. The window that tracks the menu passes it
// WM_MEASUREITEM, WM_DRAWITEM and WM_MENUCHAR while the menu is open.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace horavox::ui {

class OwnerDrawnMenu {
public:
    // Makes every item of `menu` owner-drawn. The menu stays the caller's.
    explicit OwnerDrawnMenu(HMENU menu);
    ~OwnerDrawnMenu();
    OwnerDrawnMenu(const OwnerDrawnMenu&) = delete;
    OwnerDrawnMenu& operator=(const OwnerDrawnMenu&) = delete;

    // False for items of other menus and controls.
    bool OnMeasureItem(MEASUREITEMSTRUCT* item);
    bool OnDrawItem(const DRAWITEMSTRUCT* item);
    // The item whose mnemonic is `key` is chosen; false for another menu.
    bool OnMenuChar(wchar_t key, HMENU menu, LRESULT* result);

private:
    struct Item {
        UINT position;
        std::wstring text;  // with its '&' mnemonic marker; empty for a separator
        bool separator;
    };
    const Item* ItemOf(ULONG_PTR data) const;

    HMENU menu_;
    HFONT font_ = nullptr;
    std::vector<Item> items_;
};

}  // namespace horavox::ui
