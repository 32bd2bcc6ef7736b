/*
 * Turns a menu's items owner-drawn while the object lives, drawn in the system menu font with
 * highlight, check mark and grayed states. The constructor records each item's position, text and
 * separator flag and tags its item data with kItemTag plus the item's index. OnMeasureItem,
 * OnDrawItem and OnMenuChar find items by that data and answer false for anything else, so the
 * owner window falls back to default handling. Because the system no longer draws the text,
 * OnMenuChar matches keyboard mnemonics itself.
 */
#include "owner_drawn_menu.h"

#include <algorithm>
#include <cwctype>

namespace horavox::ui {

namespace {

constexpr int kTextMargin = 8;
constexpr int kSeparatorHeight = 8;

// Marks our items' data so items of other menus are told apart.
constexpr ULONG_PTR kItemTag = 0x48560000;
constexpr ULONG_PTR kItemIndexMask = 0xFFFF;

// "E&xit" becomes "Exit" and "A&&B" becomes "A&B"; a trailing '&' is kept.
std::wstring WithoutMnemonicMarker(const std::wstring& text) {
    std::wstring plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) ++i;
        plain += text[i];
    }
    return plain;
}

// "Save && E&xit" yields 'x'; a doubled '&' is skipped, and text without a mnemonic yields 0.
wchar_t MnemonicOf(const std::wstring& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&') continue;
        if (text[i + 1] != L'&') return wchar_t(std::towlower(text[i + 1]));
        ++i;
    }
    return 0;
}

}  // namespace

OwnerDrawnMenu::OwnerDrawnMenu(HMENU menu) : menu_(menu) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // Without the metrics, font_ stays null and the device context's font is used.
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        font_ = CreateFontIndirectW(&metrics.lfMenuFont);

    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        wchar_t text[256] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 256;
        // Items that cannot be read are skipped; the index comes from items_.size(), so indices
        // stay dense.
        if (!GetMenuItemInfoW(menu, UINT(position), TRUE, &info)) continue;
        const bool separator = (info.fType & MFT_SEPARATOR) != 0;
        items_.push_back(Item{UINT(position), separator ? std::wstring() : std::wstring(text), separator});

        MENUITEMINFOW owner_drawn{};
        owner_drawn.cbSize = sizeof owner_drawn;
        owner_drawn.fMask = MIIM_FTYPE | MIIM_DATA;
        owner_drawn.fType = (info.fType & MFT_SEPARATOR) | MFT_OWNERDRAW;
        // The low 16 bits hold the index, read back through kItemIndexMask.
        owner_drawn.dwItemData = kItemTag | (items_.size() - 1);
        SetMenuItemInfoW(menu, UINT(position), TRUE, &owner_drawn);
    }
}

OwnerDrawnMenu::~OwnerDrawnMenu() {
    if (font_) DeleteObject(font_);
}

const OwnerDrawnMenu::Item* OwnerDrawnMenu::ItemOf(ULONG_PTR data) const {
    // Data without our tag belongs to another menu's item.
    if ((data & ~kItemIndexMask) != kItemTag) return nullptr;
    const size_t index = data & kItemIndexMask;
    return index < items_.size() ? &items_[index] : nullptr;
}

bool OwnerDrawnMenu::OnMeasureItem(MEASUREITEMSTRUCT* item) {
    if (item->CtlType != ODT_MENU) return false;
    const Item* entry = ItemOf(item->itemData);
    if (!entry) return false;
    if (entry->separator) {
        item->itemWidth = 0;
        item->itemHeight = kSeparatorHeight;
        return true;
    }
    HDC dc = GetDC(nullptr);
    HGDIOBJ old_font = font_ ? SelectObject(dc, font_) : nullptr;
    const std::wstring plain = WithoutMnemonicMarker(entry->text);
    SIZE size{};
    GetTextExtentPoint32W(dc, plain.c_str(), int(plain.size()), &size);
    if (old_font) SelectObject(dc, old_font);
    ReleaseDC(nullptr, dc);
    // Width is text plus check column plus three margins: 60-pixel text with a 15-pixel check
    // gives 60 + 15 + 24 = 99.
    item->itemWidth = UINT(size.cx + GetSystemMetrics(SM_CXMENUCHECK) + 3 * kTextMargin);
    // Never shorter than a standard menu row.
    item->itemHeight = UINT(std::max<LONG>(size.cy + 6, GetSystemMetrics(SM_CYMENU)));
    return true;
}

bool OwnerDrawnMenu::OnDrawItem(const DRAWITEMSTRUCT* item) {
    if (item->CtlType != ODT_MENU) return false;
    const Item* entry = ItemOf(item->itemData);
    if (!entry) return false;
    HDC dc = item->hDC;
    RECT area = item->rcItem;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    FillRect(dc, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    if (entry->separator) {
        RECT line = area;
        // The etched line runs along the middle of the item.
        line.top += (area.bottom - area.top) / 2;
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return true;
    }

    const int check_width = GetSystemMetrics(SM_CXMENUCHECK);
    if (item->itemState & ODS_CHECKED) {
        RECT mark{area.left + kTextMargin / 2, area.top, area.left + kTextMargin / 2 + check_width, area.bottom};
        mark.top += (area.bottom - area.top - check_width) / 2;
        mark.bottom = mark.top + check_width;
        DrawFrameControl(dc, &mark, DFC_MENU, DFCS_MENUCHECK | (selected ? DFCS_PUSHED : 0));
    }
    int text_colour = selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    if (item->itemState & (ODS_GRAYED | ODS_DISABLED)) text_colour = COLOR_GRAYTEXT;
    SetTextColor(dc, GetSysColor(text_colour));
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old_font = font_ ? SelectObject(dc, font_) : nullptr;
    RECT text = area;
    // The text starts after the check column and one margin.
    text.left += check_width + kTextMargin;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    // DT_HIDEPREFIX hides the mnemonic underline while keyboard cues are off.
    if (item->itemState & ODS_NOACCEL) format |= DT_HIDEPREFIX;
    DrawTextW(dc, entry->text.c_str(), int(entry->text.size()), &text, format);
    if (old_font) SelectObject(dc, old_font);
    return true;
}

bool OwnerDrawnMenu::OnMenuChar(wchar_t key, HMENU menu, LRESULT* result) {
    if (menu != menu_) return false;
    const wchar_t wanted = wchar_t(std::towlower(key));
    for (const Item& item : items_) {
        if (!item.separator && MnemonicOf(item.text) == wanted) {
            *result = MAKELRESULT(item.position, MNC_EXECUTE);
            return true;
        }
    }
    *result = MAKELRESULT(0, MNC_IGNORE);
    return true;
}

}  // namespace horavox::ui
