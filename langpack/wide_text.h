// UTF-16 string literals for the pack's tables: wchar_t is UTF-16 on Windows
// only, so other targets spell the same text as char16_t.
#ifndef LINGPAK_WIDE_TEXT_H
#define LINGPAK_WIDE_TEXT_H

#if defined(_WIN32)
#  define LINGPAK_TEXT(literal) L##literal
#else
#  define LINGPAK_TEXT(literal) u##literal
#endif

#endif
