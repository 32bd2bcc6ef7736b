// UTF-16 text in fixed buffers, the way the settings record stores it:
// wchar_t on Windows, char16_t elsewhere (never wchar_t off Windows).
#pragma once

#include <cstddef>
#include <string>

#include "lingpak.h"

namespace horavox {

using HvChar = ZPL_WCHAR;
using HvString = std::basic_string<HvChar>;

static_assert(sizeof(HvChar) == 2, "stored text is UTF-16");

#if defined(_WIN32)
#define HV_TEXT_(s) L##s
#else
#define HV_TEXT_(s) u##s
#endif
// A UTF-16 literal of the platform's text type: HV_TEXT("hvc.config").
#define HV_TEXT(s) HV_TEXT_(s)

// Characters before the first zero, looking at no more than `capacity`.
size_t TextLength(const HvChar* text, size_t capacity);

// Copies `source` into a buffer of `capacity` characters, cutting it to
// capacity - 1 characters; the buffer always ends with a zero. A null source
// leaves the buffer empty.
void CopyText(HvChar* buffer, size_t capacity, const HvChar* source);
void CopyText(HvChar* buffer, size_t capacity, const HvString& source);

// Whether the zero-terminated text in a buffer of `capacity` characters
// equals `text` exactly (case-sensitive). A null text equals nothing.
bool TextEquals(const HvChar* buffer, size_t capacity, const HvChar* text);

// The text of a buffer as a string, up to its zero or its capacity.
HvString TextOf(const HvChar* buffer, size_t capacity);

// A null pointer reads as the empty string.
HvString TextOf(const HvChar* text);

// ASCII letters only; other characters stay as they are.
void LowercaseAscii(HvChar* text, size_t length);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromText(const HvString& text);

// UTF-8 to UTF-16; an invalid byte sequence becomes U+FFFD.
HvString TextFromUtf8(const std::string& text);

}  // namespace horavox
