#include "number_text.h"

namespace corvanel {
namespace {

// 19728 / 65536 = 0.301025..., a little below log10(2) = 0.301029..., so the estimate never
// overshoots for exponents of either sign and is zero exactly for 2^0 to 2^3.
constexpr std::int64_t kLog10Of2Times65536 = 19728;
constexpr int kLog10Of2Shift = 16;

// floor(E x 19728 / 65536): the product is exact in 64 bits and the right shift of a negative
// value rounds towards minus infinity (arithmetic in C++20).
std::int32_t DecimalExponentEstimate(int binaryExponent) {
  return static_cast<std::int32_t>((binaryExponent * kLog10Of2Times65536) >> kLog10Of2Shift);
}

}  // namespace

// Scales by the estimate until the estimate is zero. One round usually lands in [1, 16); a
// second one is needed when the first overshoots to below 1 or stays at 16 or above:
//   1.2e-5 -> E = -17, k = -6: about 12 (12 + 175 x 2^-59 for the double), K = -6
//   1e300  -> E = 996, k = 299: about 10, whose E = 3 ends the loop, K = 299
//   0.5    -> E = -1, k = -1: 5, K = -1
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
