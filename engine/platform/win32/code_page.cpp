#include <windows.h>

#include <climits>

#include "platform/platform.h"

namespace orva::platform {

// Flags 0 and no default character: the conversions for 65000 and 65001
// accept nothing else, and every code page then behaves the same way.
uint32_t code_page_to_utf16(uint32_t code_page, const char* text, uint32_t bytes, ORVA_WCHAR* out, uint32_t room) {
    if (!text || bytes == 0 || bytes > INT_MAX || room > INT_MAX) return 0;
    if (!out) room = 0;
    const int n = MultiByteToWideChar(code_page, 0, text, static_cast<int>(bytes), room ? out : nullptr,
                                      static_cast<int>(room));
    return n > 0 ? static_cast<uint32_t>(n) : 0;
}

uint32_t utf16_to_code_page(uint32_t code_page, const ORVA_WCHAR* text, uint32_t units, char* out, uint32_t room) {
    if (!text || units == 0 || units > INT_MAX || room > INT_MAX) return 0;
    if (!out) room = 0;
    const int n = WideCharToMultiByte(code_page, 0, text, static_cast<int>(units), room ? out : nullptr,
                                      static_cast<int>(room), nullptr, nullptr);
    return n > 0 ? static_cast<uint32_t>(n) : 0;
}

}  // namespace orva::platform
