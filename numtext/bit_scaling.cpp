#include "bit_scaling.h"

#include <array>
#include <cstdint>

#include "power_tables.h"

namespace corvanel {
namespace {

// GCC and Clang's 128-bit integer; __extension__ keeps -Wpedantic quiet about it.
__extension__ typedef unsigned __int128 Wide;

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

}  // namespace

// Every power is at least 1, so each step's result lies between x and the final result: when both
// are normal, so is every step, and each is Multiply or Divide.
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

}  // namespace corvanel
