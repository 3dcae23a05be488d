#pragma once

// The digit string from which both real text forms take their digits. Internal to numtext.

#include <array>

#include "extended.h"

namespace corvanel {

// Position 0 is the carry digit, positions 1 to 18 the 18-digit integer round(a x 10^17),
// positions 19 to n zeros. The longest request is the fixed form's 36 integer digits and 216
// decimals.
struct DigitString {
  static constexpr int kMaxDigits = 36 + 216;
  static constexpr int kValueDigits = 18;

  std::array<char, kMaxDigits + 1> position;
};

// The digits of 0 <= a < 16 rounded twice: a x 10^17 to 80 bits and then to an integer (ties to
// even), and that string to n digits by the single next digit (5 to 9 raise position n, carrying
// at most into position 0). For n >= 18 nothing is rounded. Positions after n are not to
// be read when n < 18.
//   (1, 3)       -> "0100"
//   (0.5, 1)     -> "01": position 2 holds the 5 that raises position 1
//   (9.96875, 2) -> "100": the raise runs through both nines into position 0
//   (12.5, 1)    -> "13": position 0 holds the value's own tens digit
// An n outside 1 to kMaxDigits, or an a outside [0, 16), throws std::out_of_range. The field is
// filled in place: only positions 0 to max(n, 18) are written, so a short field costs no more
// than its digits.
void DigitField(Extended a, int n, DigitString& field);

}  // namespace corvanel
