#pragma once

#include <cfloat>
#include <cmath>
#include <compare>
#include <cstdint>
#include <cstring>
#include <limits>

#include "numtext/extended_bits.h"
#include "numtext/floating_point_error.h"

// Which arithmetic carries the value: the x87 unit through long double where long double is its
// 80-bit format, the integer arithmetic of SoftExtended everywhere else (aarch64's long double is
// a 128-bit format, and Windows on ARM has a 64-bit one). The build may ask for the software path
// on x86 too, with CORVANEL_SOFT_EXTENDED=1, to test it beside the unit. Both give the same bits.
#ifndef CORVANEL_SOFT_EXTENDED
#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
#define CORVANEL_SOFT_EXTENDED 0
#else
#define CORVANEL_SOFT_EXTENDED 1
#endif
#endif

#if CORVANEL_SOFT_EXTENDED
#include "numtext/soft_extended.h"
#endif

namespace corvanel {

#if !CORVANEL_SOFT_EXTENDED
static_assert(std::numeric_limits<long double>::digits == 64,
              "the native path needs long double to be the 80-bit extended format");
#endif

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
  constexpr Extended() = default;         // +0
  explicit Extended(double value);        // exact widening
  explicit Extended(std::int64_t value);  // exact
  explicit Extended(int value);

  static Extended FromBits(ExtendedBits bits);
  static Extended Infinity(bool negative);
  ExtendedBits Bits() const;

  friend Extended operator+(Extended x, Extended y);
  friend Extended operator-(Extended x, Extended y);
  friend Extended operator*(Extended x, Extended y);
  friend Extended operator/(Extended x, Extended y);
  friend Extended Sqrt(Extended x);
  Extended operator-() const;  // exact, never a fault

  // Rounds to the nearest double (ties to even, denormals kept); a finite value beyond the double
  // range is an overflow, an infinity stays infinite.
  double StoreDouble() const;

  // Rounds to the nearest integer, ties to even: 2.5 -> 2, 3.5 -> 4, -0.5 -> 0. A magnitude of
  // 2^63 or more after the rounding throws std::out_of_range.
  std::int64_t RoundToInteger() const;

  bool IsZero() const;
  bool IsFinite() const;
  bool SignBit() const;  // set for negatives and -0

  friend bool operator==(Extended x, Extended y);
  friend std::partial_ordering operator<=>(Extended x, Extended y);

 private:
#if CORVANEL_SOFT_EXTENDED
  using Value = SoftExtended;
#else
  using Value = long double;
  static Extended Checked(long double result, Extended x, Extended y);
  [[noreturn]] static void Raise(FloatingPointError::Kind kind);
#endif
  static Extended FromRaw(Value value) {
    Extended x;
    x.value_ = value;
    return x;
  }

  Value value_{};
};

inline Extended Extended::Infinity(bool negative) {
  return FromBits({negative, ExtendedBits::kExponentMask, ExtendedBits::kIntegerBit});
}

#if CORVANEL_SOFT_EXTENDED

// The software path: SoftExtended rounds and raises the faults itself, so every operation here
// only forwards.
inline Extended::Extended(double value) : value_(SoftExtended::FromDouble(value)) {}
inline Extended::Extended(std::int64_t value) : value_(SoftExtended::FromInteger(value)) {}
inline Extended::Extended(int value) : value_(SoftExtended::FromInteger(value)) {}

inline Extended Extended::FromBits(ExtendedBits bits) {
  return FromRaw(SoftExtended::FromBits(bits));
}
inline ExtendedBits Extended::Bits() const { return value_.Bits(); }

inline Extended operator+(Extended x, Extended y) {
  return Extended::FromRaw(SoftExtended::Add(x.value_, y.value_));
}
inline Extended operator-(Extended x, Extended y) {
  return Extended::FromRaw(SoftExtended::Subtract(x.value_, y.value_));
}
inline Extended operator*(Extended x, Extended y) {
  return Extended::FromRaw(SoftExtended::Multiply(x.value_, y.value_));
}
inline Extended operator/(Extended x, Extended y) {
  return Extended::FromRaw(SoftExtended::Divide(x.value_, y.value_));
}
inline Extended Sqrt(Extended x) { return Extended::FromRaw(SoftExtended::Sqrt(x.value_)); }
inline Extended Extended::operator-() const { return FromRaw(value_.Negated()); }

inline double Extended::StoreDouble() const { return value_.ToDouble(); }

inline bool Extended::IsZero() const { return value_.IsZero(); }
inline bool Extended::IsFinite() const { return value_.IsFinite(); }
inline bool Extended::SignBit() const { return value_.SignBit(); }

inline bool operator==(Extended x, Extended y) {
  return SoftExtended::Compare(x.value_, y.value_) == 0;
}
inline std::partial_ordering operator<=>(Extended x, Extended y) {
  return SoftExtended::Compare(x.value_, y.value_);
}

#else  // the native path

// The operations are inline: each is one operation of the unit between two tests.
inline Extended::Extended(double value) : value_(value) {}
inline Extended::Extended(std::int64_t value) : value_(static_cast<long double>(value)) {}
inline Extended::Extended(int value) : value_(value) {}

// Byte layout of an x87 extended value in memory: significand in bytes 0-7, sign and exponent in
// bytes 8-9, the rest padding.
inline Extended Extended::FromBits(ExtendedBits bits) {
  constexpr std::size_t kSignExponentOffset = 8;
  unsigned char bytes[sizeof(long double)] = {};
  const auto signExponent = static_cast<std::uint16_t>(
      (bits.negative ? ExtendedBits::kSignBit : 0) | (bits.exponent & ExtendedBits::kExponentMask));
  std::memcpy(bytes, &bits.significand, sizeof bits.significand);
  std::memcpy(bytes + kSignExponentOffset, &signExponent, sizeof signExponent);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return FromRaw(value);
}

// Read in place: a copy of the value first takes it through the x87 unit and memory once more,
// a stall on every text's way to integer code.
inline ExtendedBits Extended::Bits() const {
  constexpr std::size_t kSignExponentOffset = 8;
  const auto* const bytes = reinterpret_cast<const unsigned char*>(&value_);
  ExtendedBits bits;
  std::uint16_t signExponent;
  std::memcpy(&bits.significand, bytes, sizeof bits.significand);
  std::memcpy(&signExponent, bytes + kSignExponentOffset, sizeof signExponent);
  bits.negative = (signExponent & ExtendedBits::kSignBit) != 0;
  bits.exponent = signExponent & ExtendedBits::kExponentMask;
  return bits;
}

// A NaN out of non-NaN operands is an invalid operation (inf - inf, 0 * inf, inf / inf); an
// infinity out of finite operands is an overflow. No NaN ever enters, because none is ever made.
inline Extended Extended::Checked(long double result, Extended x, Extended y) {
  if (std::isnan(result)) Raise(FloatingPointError::Kind::InvalidOperation);
  if (std::isinf(result) && x.IsFinite() && y.IsFinite()) {
    Raise(FloatingPointError::Kind::Overflow);
  }
  return FromRaw(result);
}

inline Extended operator+(Extended x, Extended y) {
  return Extended::Checked(x.value_ + y.value_, x, y);
}
inline Extended operator-(Extended x, Extended y) {
  return Extended::Checked(x.value_ - y.value_, x, y);
}
inline Extended operator*(Extended x, Extended y) {
  return Extended::Checked(x.value_ * y.value_, x, y);
}

// Division by zero is decided before dividing: 0 / 0 is invalid, a finite non-zero dividend is a
// division by zero, and an infinite dividend gives an infinity as the x87 unit does.
inline Extended operator/(Extended x, Extended y) {
  if (y.IsZero()) {
    if (x.IsZero()) Extended::Raise(FloatingPointError::Kind::InvalidOperation);
    if (x.IsFinite()) Extended::Raise(FloatingPointError::Kind::DivisionByZero);
  }
  return Extended::Checked(x.value_ / y.value_, x, y);
}

// The square root of -0 is -0; of any other negative value, invalid.
inline Extended Sqrt(Extended x) {
  if (x.value_ < 0) Extended::Raise(FloatingPointError::Kind::InvalidOperation);
  return Extended::FromRaw(std::sqrt(x.value_));
}

inline Extended Extended::operator-() const { return FromRaw(-value_); }

inline double Extended::StoreDouble() const {
  const double stored = static_cast<double>(value_);
  if (std::isinf(stored) && IsFinite()) Raise(FloatingPointError::Kind::Overflow);
  return stored;
}

inline bool Extended::IsZero() const { return value_ == 0; }
inline bool Extended::IsFinite() const { return std::isfinite(value_); }
inline bool Extended::SignBit() const { return std::signbit(value_); }

inline bool operator==(Extended x, Extended y) { return x.value_ == y.value_; }
inline std::partial_ordering operator<=>(Extended x, Extended y) { return x.value_ <=> y.value_; }

#endif

}  // namespace corvanel
