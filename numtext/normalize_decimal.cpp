#include <cstdint>

#include "bit_scaling.h"
#include "digit_field.h"
#include "number_text.h"

namespace corvanel {
namespace {

// The exponent of the smallest normal 80-bit value, 2^-16382.
constexpr int kSmallestNormalExponent = 1 - ExtendedBits::kBias;

// floor(E x 19728 / 65536). 19728 / 65536 = 0.301025..., a little below log10(2) = 0.301029..., so
// the estimate never overshoots for exponents of either sign and is zero exactly for 2^0 to 2^3.
// The product is exact in 64 bits and the right shift of a negative value rounds towards minus
// infinity (arithmetic in C++20).
std::int32_t DecimalExponentEstimate(int binaryExponent) {
  constexpr std::int64_t kLog10Of2Times65536 = 19728;
  constexpr int kLog10Of2Shift = 16;
  return static_cast<std::int32_t>((binaryExponent * kLog10Of2Times65536) >> kLog10Of2Shift);
}

// The 80-bit value of a magnitude, bit for bit the value it was read from: the normalized
// significand of a denormal is shifted back down into the denormal encoding.
Extended ExtendedOf(Magnitude m) {
  if (m.IsZero()) return Extended();
  if (m.exponent >= kSmallestNormalExponent) {
    return Extended::FromBits(
        {false, static_cast<std::uint16_t>(m.exponent + ExtendedBits::kBias), m.significand});
  }
  return Extended::FromBits({false, 0, m.significand >> (kSmallestNormalExponent - m.exponent)});
}

}  // namespace

// The rounds of NormalizeDecimal. A normal value is scaled in integers on the bits (ScaleOnBits):
// up by multiplications below 1, down by divisions from 16 on. Only a denormal is scaled by
// ScaleByPow10 itself, on the 80-bit value. Either way every estimate is
// taken from the binary exponent of the value it scales, and a value of 16 or more scales to
// about 1 or more, so it stays normal.
DecimalMagnitude NormalizeMagnitude(Magnitude magnitude) {
  DecimalMagnitude result{magnitude, 0};
  for (;;) {
    const std::int32_t k = DecimalExponentEstimate(result.magnitude.exponent);
    if (k == 0) return result;  // zero, too, has the exponent 0
    result.exponent += k;
    if (result.magnitude.exponent >= kSmallestNormalExponent) {
      result.magnitude = ScaleOnBits(result.magnitude, -k);
    } else {
      result.magnitude = Magnitude::Of(ScaleByPow10(ExtendedOf(result.magnitude), -k).Bits());
    }
  }
}

// Scales by the estimate until the estimate is zero. One round usually lands in [1, 16); a
// second one is needed when the first overshoots to below 1 or stays at 16 or above:
//   1.2e-5 -> E = -17, k = -6: about 12 (12 + 175 x 2^-59 for the double), K = -6
//   1e300  -> E = 996, k = 299: about 10, whose E = 3 ends the loop, K = 299
//   0.5    -> E = -1, k = -1: 5, K = -1
// This is the rounds on the 80-bit value alone; the text forms take NormalizeMagnitude, which
// gives the same bits.
Decimal NormalizeDecimal(Extended a) {
  Decimal result{a, 0};
  if (a.IsZero()) return result;
  for (;;) {
    const std::int32_t k = DecimalExponentEstimate(result.scaled.Bits().UnbiasedExponent());
    if (k == 0) return result;
    result.exponent += k;
    result.scaled = ScaleByPow10(result.scaled, -k);
  }
}

}  // namespace corvanel
