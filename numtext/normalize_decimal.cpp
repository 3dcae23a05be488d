#include <cstdint>

#include "bit_scaling.h"
#include "digit_field.h"
#include "number_text.h"

namespace corvanel {

// On the 80-bit value, bit for bit: the normalized significand of a denormal is shifted back
// down into the denormal encoding for ScaleByPow10, and its result read as a magnitude again.
Magnitude ScaleDenormalMagnitude(Magnitude m, std::int32_t n) {
  using bit_scaling_detail::kSmallestNormalExponent;
  const std::uint64_t encoded = m.significand >> (kSmallestNormalExponent - m.exponent);
  return Magnitude::Of(ScaleByPow10(Extended::FromBits({false, 0, encoded}), n).Bits());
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
    const std::int32_t k =
        bit_scaling_detail::DecimalExponentEstimate(result.scaled.Bits().UnbiasedExponent());
    if (k == 0) return result;
    result.exponent += k;
    result.scaled = ScaleByPow10(result.scaled, -k);
  }
}

}  // namespace corvanel
