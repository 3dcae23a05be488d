#include <array>
#include <cstdint>

#include "digit_field.h"
#include "number_text.h"
#include "power_tables.h"

namespace corvanel {
namespace {

// GCC and Clang's 128-bit integer; __extension__ keeps -Wpedantic quiet about it.
__extension__ typedef unsigned __int128 Wide;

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

// The entries of the three power tables, read once from the tables themselves.
struct PowerMagnitudes {
  std::array<Magnitude, 32> low;
  std::array<Magnitude, 16> mid;
  std::array<Magnitude, 10> high;
};

const PowerMagnitudes& Powers() {
  static const PowerMagnitudes powers = [] {
    const auto of = [](Extended power) { return Magnitude::Of(power.Bits()); };
    PowerMagnitudes p;
    for (int i = 0; i < 32; ++i) p.low[static_cast<std::size_t>(i)] = of(PowerLow(i));
    for (int j = 0; j < 16; ++j) p.mid[static_cast<std::size_t>(j)] = of(PowerMid(j));
    for (int j = 0; j < 10; ++j) p.high[static_cast<std::size_t>(j)] = of(PowerHigh(j));
    return p;
  }();
  return powers;
}

// The 80-bit product of two normal values whose product is normal: the exact product of the
// significands, x.s p.s in [2^126, 2^128), rounded to its top 64 bits, to nearest with ties to
// even. That is what the multiplication itself does when nothing is out of range, so the result
// is bit for bit the one the 80-bit multiplication gives.
Magnitude Multiply(Magnitude x, Magnitude p) {
  const Wide product = Wide{x.significand} * p.significand;
  auto high = static_cast<std::uint64_t>(product >> 64);
  auto low = static_cast<std::uint64_t>(product);
  int exponent = x.exponent + p.exponent;  // of product x 2^-126, or one more for 128 bits
  if ((high >> 63) == 0) {
    high = high << 1 | low >> 63;
    low <<= 1;
  } else {
    ++exponent;
  }
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  if (RoundsUpToEven(high, low, kHalf) && ++high == 0) {
    high = kHalf;  // all ones rounded up: 2^64, one exponent higher
    ++exponent;
  }
  return {high, exponent};
}

// The 80-bit quotient of two normal values whose quotient is normal: the significands' exact
// quotient taken to 64 bits with its remainder, then rounded to nearest by comparing the remainder
// with what is left to the divisor. The dividend is shifted so that the quotient's top bit is set:
// by 63 places when x.s >= p.s (x.s / p.s in [1, 2)), by 64 otherwise (in [1/2, 1)). Either way
// the high word of the shifted dividend lies below p.s, so the quotient fits 64 bits. That is the
// division's own rounding, so the bits are the ones it gives. Two cases of the general rounding
// never arise here:
// - a tie, 2 r = p.s, would mean 2^(shift + 1) x.s = (2q + 1) p.s: p.s would hold at least 64
//   factors of two;
// - an all-ones quotient rounded up would need x.s / p.s above 2 - 2^-64 (or 1 - 2^-65), within
//   half a unit of 2 p.s (or p.s) itself, which no other integer is.
Magnitude Divide(Magnitude x, Magnitude p) {
  const bool atLeast = x.significand >= p.significand;
  const Wide dividend = Wide{x.significand} << (atLeast ? 63 : 64);
  const auto quotient = static_cast<std::uint64_t>(dividend / p.significand);
  const std::uint64_t remainder = static_cast<std::uint64_t>(dividend) - quotient * p.significand;
  const int exponent = x.exponent - p.exponent - (atLeast ? 0 : 1);
  return {quotient + (remainder > p.significand - remainder ? 1 : 0), exponent};
}

// ScaleByPow10(x, n) for 0 < |n| < 5120 and normal x, step for step: the same table entries in
// the same order, each product (n > 0) or quotient (n < 0) rounded on its own. Every power is at
// least 1, so each step's result lies between x and the final result; with x normal and that
// result between about 1 and 20 (what NormalizeMagnitude scales to), no step leaves the normal
// range, and each is Multiply or Divide.
Magnitude ScaleOnBits(Magnitude x, std::int32_t n) {
  const PowerMagnitudes& powers = Powers();
  const auto step = [n](Magnitude value, Magnitude power) {
    return n > 0 ? Multiply(value, power) : Divide(value, power);
  };
  const std::int32_t p = n > 0 ? n : -n;
  x = step(x, powers.low[static_cast<std::size_t>(p % 32)]);
  if ((p / 32) % 16 != 0) x = step(x, powers.mid[static_cast<std::size_t>((p / 32) % 16)]);
  if (p / 512 != 0) x = step(x, powers.high[static_cast<std::size_t>(p / 512)]);
  return x;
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
