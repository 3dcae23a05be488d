#include "extended.h"

#include <stdexcept>

namespace corvanel {

#if !CORVANEL_SOFT_EXTENDED
void Extended::Raise(FloatingPointError::Kind kind) { throw FloatingPointError(kind); }
#endif

// Works on the bits, so the result does not depend on the unit's rounding mode.
std::int64_t Extended::RoundToInteger() const {
  const ExtendedBits bits = Bits();
  if (bits.significand == 0) return 0;
  const int exponent = bits.UnbiasedExponent() + __builtin_clzll(bits.significand);
  const int dropped = 63 - exponent;  // significand bits below the units place
  std::uint64_t magnitude;
  if (dropped <= 0) {
    if (dropped < 0 || bits.significand >> 63 != 0) throw std::out_of_range("beyond 2^63");
    magnitude = bits.significand;
  } else if (dropped > 64) {
    magnitude = 0;  // below one half
  } else {
    const std::uint64_t whole = dropped == 64 ? 0 : bits.significand >> dropped;
    const std::uint64_t rest =
        dropped == 64 ? bits.significand : bits.significand & ((std::uint64_t{1} << dropped) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    const bool up = rest > half || (rest == half && (whole & 1) != 0);
    magnitude = whole + (up ? 1 : 0);
    if (magnitude >> 63 != 0) throw std::out_of_range("beyond 2^63");
  }
  const auto value = static_cast<std::int64_t>(magnitude);
  return bits.negative ? -value : value;
}

}  // namespace corvanel
