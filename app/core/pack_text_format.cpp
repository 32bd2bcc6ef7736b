/*
 * Fills the printf-style fields of pack texts by walking the format one character at a time. Plain
 * characters are copied, "%%" becomes one percent sign, and at any other '%' ReadField parses the
 * flag, width and conversion. A field takes the next value only when the conversion matches the
 * value's kind; NumberText or TextOf then turns the value into text and Padded widens it.
 * Otherwise only the '%' is copied and the rest of the field follows as plain text. Values are
 * used strictly in order, so a field left as written does not use one up.
 */
#include "pack_text_format.h"

namespace horavox {

namespace {

// Wider fields are kept as written: a pack must not make a text of any
// length it likes.
constexpr size_t kMaxFieldWidth = 64;

// One parsed field; only one flag is read, so left_aligned and zero_padded are never both set.
struct Field {
    bool left_aligned = false;
    bool zero_padded = false;
    size_t width = 0;
    HvChar conversion = 0;
    size_t length = 0;  // characters of the field in the format
};

bool IsDigit(HvChar c) { return c >= '0' && c <= '9'; }

// Reads the field at format[start] (a '%'); false when it is not one this
// formatter fills.
bool ReadField(const HvString& format, size_t start, Field* field) {
    size_t at = start + 1;
    // In "%-05u" the '0' after '-' is read as a width digit: the width becomes 0, then 5, so the
    // field is left-aligned to 5.
    if (at < format.size() && format[at] == '-') {
        field->left_aligned = true;
        ++at;
    } else if (at < format.size() && format[at] == '0') {
        field->zero_padded = true;
        ++at;
    }
    while (at < format.size() && IsDigit(format[at])) {
        field->width = field->width * 10 + size_t(format[at] - '0');
        // "%65u" reads 6, then 65, and stops; capping each step also keeps the width from
        // overflowing.
        if (field->width > kMaxFieldWidth) return false;
        ++at;
    }
    // A format ending in "%04" has no conversion, so it is no field.
    if (at >= format.size()) return false;
    field->conversion = format[at];
    // For "%04u" at position 0 the loop stops at 3, so the length is 4.
    field->length = at + 1 - start;
    // %d takes the same unsigned number as %u.
    return field->conversion == 'u' || field->conversion == 'd' || field->conversion == 's';
}

HvString NumberText(uint32_t number) {
    HvString digits;
    // do-while so that 0 still gives one digit, "0".
    do {
        digits.insert(digits.begin(), HvChar('0' + number % 10));
        number /= 10;
    } while (number != 0);
    return digits;
}

HvString Padded(HvString text, const Field& field) {
    if (text.size() >= field.width) return text;
    const size_t missing = field.width - text.size();
    if (field.left_aligned) return text.append(missing, HvChar(' '));
    // Zeros pad only numbers: "%04u" with 7 gives "0007", while "%05s" pads with spaces.
    return HvString(missing, HvChar(field.zero_padded && field.conversion != 's' ? '0' : ' ')) + text;
}

}  // namespace

HvString FormatPackText(const HvString& format, std::initializer_list<PackTextValue> values) {
    HvString result;
    const PackTextValue* next = values.begin();
    size_t at = 0;
    while (at < format.size()) {
        if (format[at] != '%') {
            result += format[at++];
            continue;
        }
        // Checked before ReadField so that "%%" never takes a value.
        if (at + 1 < format.size() && format[at + 1] == '%') {
            result += HvChar('%');
            at += 2;
            continue;
        }
        Field field;
        const bool fillable = ReadField(format, at, &field) && next != values.end() &&
                              next->is_text == (field.conversion == 's');
        if (!fillable) {
            // Only the '%' is copied here; the characters after it come through as plain text on
            // the next passes, so "%s" met with a number stays "%s".
            result += format[at++];
            continue;
        }
        result += Padded(next->is_text ? TextOf(next->text) : NumberText(next->number), field);
        ++next;
        at += field.length;
    }
    return result;
}

}  // namespace horavox
