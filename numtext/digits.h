#pragma once

// The value of a decimal digit character, shared by the integer and real readers. Internal to
// numtext. ASCII only, never the locale's digits: '7' -> 7, '0' -> 0, 'a' -> -1, ' ' -> -1.

namespace corvanel {

inline int DecimalDigit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

}  // namespace corvanel
