#pragma once

// The 80-bit scaling by powers of ten, worked out in integers on the bits. Internal to numtext:
// the text forms and the report's scaled values use it to stay off the 80-bit unit, whose results
// reach integer code only through memory.

#include <cstdint>

#include "digit_field.h"

namespace corvanel {

// ScaleByPow10(x, n) for 0 < |n| < 5120 and normal x whose every step stays normal, bit for bit:
// the same table entries in the same order, each product or quotient rounded on its own.
Magnitude ScaleOnBits(Magnitude x, std::int32_t n);

}  // namespace corvanel
