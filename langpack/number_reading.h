// How Mandarin reads a number as a row of recorded words.
#ifndef LINGPAK_NUMBER_READING_H
#define LINGPAK_NUMBER_READING_H

#include <cstdint>

namespace lingpak {

// A u16 has at most five digits, and numbers from 100 up read digit by digit.
constexpr int kMaxNumberRecords = 5;

// Writes the sound indexes that speak n into out and returns how many
// (0 for n = 0: a zero value is silent, its unit word still follows).
//   1..9 digit; 10 ten; 11..19 ten, ones; 20..59 tens, ten[, ones unless 0];
//   60..99 tens, ten, ones (a ones 0 is said); 100 and up: every digit, zeros too.
// Numbers above 9999 only come from a broken clock; they are read digit by
// digit like the four-digit years so they stay audible and in bounds.
int read_number(uint16_t n, int32_t (&out)[kMaxNumberRecords]);

}  // namespace lingpak

#endif
