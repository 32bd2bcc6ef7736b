/*
 * Turns a u16 into the sound rows that speak it in Mandarin. Numbers below 100 use the tens word,
 * and numbers from 100 up are read digit by digit.
 */
#include "number_reading.h"

#include "tables.h"

namespace lingpak {

int read_number(uint16_t n, int32_t (&out)[kMaxNumberRecords]) {
    int count = 0;
    if (n == 0) {
        return 0;
    }
    if (n < 10) {
        out[count++] = digit_sound(n);
        return count;
    }
    if (n < 20) {
        out[count++] = kSoundTen;
        if (n % 10 != 0) {
            out[count++] = digit_sound(n % 10);
        }
        return count;
    }
    if (n < 100) {
        out[count++] = digit_sound(n / 10);
        out[count++] = kSoundTen;
        // The ones zero is said from 60 up: 60 reads six, ten, zero, but 40 reads only four, ten.
        if (n % 10 != 0 || n >= 60) {
            out[count++] = digit_sound(n % 10);
        }
        return count;
    }

    // The digits are collected lowest first, then written out in reverse. For 2011 the loop stores
    // 1, 1, 0, 2 and writes 2, 0, 1, 1. Even 65535 has only five digits, so it fits.
    unsigned digits[kMaxNumberRecords];
    int digit_count = 0;
    for (unsigned rest = n; rest != 0; rest /= 10) {
        digits[digit_count++] = rest % 10;
    }
    while (digit_count > 0) {
        out[count++] = digit_sound(digits[--digit_count]);
    }
    return count;
}

}  // namespace lingpak
