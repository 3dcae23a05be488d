#pragma once

// The 80-bit scaling by powers of ten, worked out in integers on the bits. Internal to numtext:
// the text forms and the report's scaled values use it to stay off the 80-bit unit, whose results
// reach integer code only through memory. Inline, because each text takes one or two steps and a
// call of their own cost as much as a step.

#include <array>
#include <cstdint>

#include "digit_field.h"
#include "power_patterns.h"

namespace corvanel {
namespace bit_scaling_detail {

// The entries of the three power tables as magnitudes, made from their bit patterns by the
// compiler. Every entry is normal, its significand's top bit set, so the significand needs no
// shift; an entry without it would stop the compilation at the throw.
template <std::size_t N>
constexpr std::array<Magnitude, N> MagnitudesOf(
    const std::array<power_patterns::Pattern, N>& patterns) {
  std::array<Magnitude, N> magnitudes;
  for (std::size_t i = 0; i < N; ++i) {
    if ((patterns[i].significand & ExtendedBits::kIntegerBit) == 0) throw "unnormal power";
    magnitudes[i] = {patterns[i].significand, patterns[i].exponent - ExtendedBits::kBias};
  }
  return magnitudes;
}

inline constexpr auto kLowPowers = MagnitudesOf(power_patterns::kPowersLow);
inline constexpr auto kMidPowers = MagnitudesOf(power_patterns::kPowersMid);
inline constexpr auto kHighPowers = MagnitudesOf(power_patterns::kPowersHigh);

__extension__ typedef unsigned __int128 Wide;  // __extension__: GCC and Clang's, -Wpedantic

// The 80-bit product of two normal values whose product is normal: the exact product of the
// significands, x.s p.s in [2^126, 2^128), rounded to its top 64 bits, to nearest with ties to
// even. That is what the multiplication itself does when nothing is out of range, so the result
// is bit for bit the one the 80-bit multiplication gives.
inline Magnitude Multiply(Magnitude x, Magnitude p) {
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
inline Magnitude Divide(Magnitude x, Magnitude p) {
  const bool atLeast = x.significand >= p.significand;
  const Wide dividend = Wide{x.significand} << (atLeast ? 63 : 64);
  const auto quotient = static_cast<std::uint64_t>(dividend / p.significand);
  const std::uint64_t remainder = static_cast<std::uint64_t>(dividend) - quotient * p.significand;
  const int exponent = x.exponent - p.exponent - (atLeast ? 0 : 1);
  return {quotient + (remainder > p.significand - remainder ? 1 : 0), exponent};
}

}  // namespace bit_scaling_detail

// ScaleByPow10(x, n) for 0 < |n| < 5120 and normal x whose every step stays normal, bit for bit:
// the same table entries in the same order, each product or quotient rounded on its own.
// Every power is at least 1, so each step's result lies between x and the final result: when both
// are normal, so is every step, and each is Multiply or Divide.
inline Magnitude ScaleOnBits(Magnitude x, std::int32_t n) {
  using namespace bit_scaling_detail;
  const auto step = [n](Magnitude value, Magnitude power) {
    return n > 0 ? Multiply(value, power) : Divide(value, power);
  };
  const std::int32_t p = n > 0 ? n : -n;
  x = step(x, kLowPowers[static_cast<std::size_t>(p % 32)]);
  if ((p / 32) % 16 != 0) x = step(x, kMidPowers[static_cast<std::size_t>((p / 32) % 16)]);
  if (p / 512 != 0) x = step(x, kHighPowers[static_cast<std::size_t>(p / 512)]);
  return x;
}

}  // namespace corvanel
