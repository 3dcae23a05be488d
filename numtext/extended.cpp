#include "extended.h"

#include <cmath>
#include <cstring>

namespace corvanel {
namespace {

using Kind = FloatingPointError::Kind;

// Byte layout of an x87 extended value in memory: significand in bytes 0-7, sign and exponent in
// bytes 8-9, the rest padding.
constexpr std::size_t kSignExponentOffset = 8;

[[noreturn]] void Raise(Kind kind) { throw FloatingPointError(kind); }

}  // namespace

Extended Extended::FromBits(ExtendedBits bits) {
  unsigned char bytes[sizeof(long double)] = {};
  const std::uint16_t signExponent =
      static_cast<std::uint16_t>((bits.negative ? 0x8000 : 0) | (bits.exponent & 0x7FFF));
  std::memcpy(bytes, &bits.significand, sizeof bits.significand);
  std::memcpy(bytes + kSignExponentOffset, &signExponent, sizeof signExponent);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return FromRaw(value);
}

Extended Extended::Infinity(bool negative) {
  return FromBits({negative, ExtendedBits::kExponentMask, ExtendedBits::kIntegerBit});
}

ExtendedBits Extended::Bits() const {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value_, sizeof value_);
  ExtendedBits bits;
  std::uint16_t signExponent;
  std::memcpy(&bits.significand, bytes, sizeof bits.significand);
  std::memcpy(&signExponent, bytes + kSignExponentOffset, sizeof signExponent);
  bits.negative = (signExponent & 0x8000) != 0;
  bits.exponent = signExponent & ExtendedBits::kExponentMask;
  return bits;
}

bool Extended::IsFinite() const { return std::isfinite(value_); }
bool Extended::SignBit() const { return std::signbit(value_); }

// A NaN out of non-NaN operands is an invalid operation (inf - inf, 0 * inf, inf / inf); an
// infinity out of finite operands is an overflow. No NaN ever enters, because none is ever made.
Extended Extended::Checked(long double result, Extended x, Extended y) {
  if (std::isnan(result)) Raise(Kind::InvalidOperation);
  if (std::isinf(result) && x.IsFinite() && y.IsFinite()) Raise(Kind::Overflow);
  return FromRaw(result);
}

Extended operator+(Extended x, Extended y) { return Extended::Checked(x.value_ + y.value_, x, y); }
Extended operator-(Extended x, Extended y) { return Extended::Checked(x.value_ - y.value_, x, y); }
Extended operator*(Extended x, Extended y) { return Extended::Checked(x.value_ * y.value_, x, y); }

// Division by zero is decided before dividing: 0 / 0 is invalid, a finite non-zero dividend is a
// division by zero, and an infinite dividend gives an infinity as the x87 unit does.
Extended operator/(Extended x, Extended y) {
  if (y.IsZero()) {
    if (x.IsZero()) Raise(Kind::InvalidOperation);
    if (x.IsFinite()) Raise(Kind::DivisionByZero);
  }
  return Extended::Checked(x.value_ / y.value_, x, y);
}

// The square root of -0 is -0; of any other negative value, invalid.
Extended Sqrt(Extended x) {
  if (x.value_ < 0) Raise(Kind::InvalidOperation);
  return Extended::FromRaw(std::sqrt(x.value_));
}

double Extended::StoreDouble() const {
  const double stored = static_cast<double>(value_);
  if (std::isinf(stored) && IsFinite()) Raise(Kind::Overflow);
  return stored;
}

// Works on the bits, so the result does not depend on the unit's rounding mode.
std::int64_t Extended::RoundToInteger() const {
  const ExtendedBits bits = Bits();
  if (bits.significand == 0) return 0;
  const int exponent = bits.UnbiasedExponent() + __builtin_clzll(bits.significand);
  const int dropped = 63 - exponent;  // significand bits below the units place
  std::uint64_t magnitude;
  if (dropped <= 0) {
    magnitude = bits.significand << -dropped;  // |x| < 2^63: nothing is dropped
  } else if (dropped > 64) {
    magnitude = 0;  // below one half
  } else {
    const std::uint64_t whole = dropped == 64 ? 0 : bits.significand >> dropped;
    const std::uint64_t rest = dropped == 64 ? bits.significand
                                             : bits.significand & ((std::uint64_t{1} << dropped) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    const bool up = rest > half || (rest == half && (whole & 1) != 0);
    magnitude = whole + (up ? 1 : 0);
  }
  const auto value = static_cast<std::int64_t>(magnitude);
  return bits.negative ? -value : value;
}

}  // namespace corvanel
