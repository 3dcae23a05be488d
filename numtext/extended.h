#pragma once

#include <compare>
#include <cstdint>
#include <limits>

#include "extended_bits.h"
#include "floating_point_error.h"

namespace corvanel {

static_assert(std::numeric_limits<long double>::digits == 64,
              "Corvanel needs long double to be the 80-bit extended format");

// A real value in the 80-bit extended format, the only type through which the system computes.
// Every operation rounds once, to nearest with ties to even, and detects its fault before or after
// the operation (never through a trap):
//   1 / 0          -> FloatingPointError "Floating point division by zero"
//   0 / 0, -4 sqrt -> FloatingPointError "Invalid floating point operation"
//   1e4000 * 1e4000, or storing 1e400 as a double -> "Floating point overflow"
// Values leave only through the checked StoreDouble and the bit view, so no plain double
// arithmetic can slip in between two steps.
class Extended {
 public:
  constexpr Extended() = default;  // +0
  explicit Extended(double value) : value_(value) {}  // exact widening
  explicit Extended(std::int64_t value) : value_(static_cast<long double>(value)) {}  // exact
  explicit Extended(int value) : value_(value) {}

  static Extended FromBits(ExtendedBits bits);
  static Extended Infinity(bool negative);
  ExtendedBits Bits() const;

  friend Extended operator+(Extended x, Extended y);
  friend Extended operator-(Extended x, Extended y);
  friend Extended operator*(Extended x, Extended y);
  friend Extended operator/(Extended x, Extended y);
  friend Extended Sqrt(Extended x);
  Extended operator-() const { return FromRaw(-value_); }  // exact, never a fault

  // Rounds to the nearest double (ties to even, denormals kept); a finite value beyond the double
  // range is an overflow, an infinity stays infinite.
  double StoreDouble() const;

  // Rounds to the nearest integer, ties to even: 2.5 -> 2, 3.5 -> 4, -0.5 -> 0. |x| <= 2^63 - 1.
  std::int64_t RoundToInteger() const;

  bool IsZero() const { return value_ == 0; }
  bool IsFinite() const;
  bool SignBit() const;  // set for negative values and negative zero

  friend bool operator==(Extended x, Extended y) { return x.value_ == y.value_; }
  friend std::partial_ordering operator<=>(Extended x, Extended y) { return x.value_ <=> y.value_; }

 private:
  static Extended FromRaw(long double value) {
    Extended x;
    x.value_ = value;
    return x;
  }
  static Extended Checked(long double result, Extended x, Extended y);

  long double value_ = 0;
};

}  // namespace corvanel
