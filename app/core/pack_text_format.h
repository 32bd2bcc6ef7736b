// Texts of the language pack's string table that hold printf-style fields
// ("%04u年", "标题： %s"). A pack is a file the user can exchange, so its
// texts are never given to printf: each field takes the next value only
// when the value is of the field's kind (%u or %d a number, %s a text);
// any other field, and a field with no value left, stays as written.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "text.h"

namespace horavox {

struct PackTextValue {
    static PackTextValue Number(uint32_t number) { return {false, number, nullptr}; }
    // Null reads as the empty text.
    static PackTextValue Text(const HvChar* text) { return {true, 0, text}; }

    bool is_text;
    uint32_t number;
    const HvChar* text;
};

// Fields: '%' ['-' | '0'] [width up to 64] then 'u', 'd' or 's'; "%%" is
// one percent sign.
HvString FormatPackText(const HvString& format, std::initializer_list<PackTextValue> values);

}  // namespace horavox
