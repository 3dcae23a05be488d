#pragma once

#include <array>
#include <cstdint>

namespace corvanel {

// The six-byte real through which every reported value passes: a 40-bit significand with an
// implicit leading 1, an exponent biased by 129, no infinity, NaN or denormal.
//   byte 0     exponent field e (0 means zero, whatever the other bytes hold)
//   byte 1     fraction bits 0-7
//   bytes 2-5  little-endian word: bits 0-30 fraction bits 8-38, bit 31 the sign
// value = (-1)^sign (1 + fraction / 2^39) 2^(e - 129). Examples: 1 is 81 00 00 00 00 00,
// 15 is 84 00 00 00 00 70, -0.5 is 80 00 00 00 00 80.
struct Real6 {
  static constexpr int kBias = 129;
  static constexpr int kFractionBits = 39;
  static constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kFractionBits) - 1;

  std::array<std::uint8_t, 6> bytes{};

  static Real6 FromFields(bool negative, std::uint8_t exponent, std::uint64_t fraction) {
    Real6 r;
    const std::uint64_t f = fraction & kFractionMask;
    r.bytes[0] = exponent;
    r.bytes[1] = static_cast<std::uint8_t>(f);
    for (int i = 0; i < 4; ++i) r.bytes[2 + i] = static_cast<std::uint8_t>(f >> (8 + 8 * i));
    if (negative) r.bytes[5] |= 0x80;
    return r;
  }

  std::uint8_t Exponent() const { return bytes[0]; }
  bool Negative() const { return (bytes[5] & 0x80) != 0; }
  std::uint64_t Fraction() const {
    std::uint64_t f = bytes[1];
    for (int i = 0; i < 4; ++i) f |= std::uint64_t{bytes[2 + i]} << (8 + 8 * i);
    return f & kFractionMask;
  }

  friend bool operator==(const Real6&, const Real6&) = default;
};

}  // namespace corvanel
