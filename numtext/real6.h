#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace corvanel {

static_assert(std::endian::native == std::endian::little,
              "Real6 reads its six bytes as one little-endian word");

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
  static constexpr std::uint64_t kSignBit = std::uint64_t{1} << 47;

  std::array<std::uint8_t, 6> bytes{};

  // Read as one little-endian 48-bit word, the bytes hold the exponent in bits 0-7, the fraction
  // in bits 8-46 and the sign in bit 47. Each accessor is then one load and a shift, and a Real6
  // is assembled in a register and stored at once, so a load that follows can take it over
  // instead of waiting for six byte stores.
  static Real6 FromFields(bool negative, std::uint8_t exponent, std::uint64_t fraction) {
    const std::uint64_t word =
        (negative ? kSignBit : 0) | (fraction & kFractionMask) << 8 | exponent;
    Real6 r;
    std::memcpy(r.bytes.data(), &word, r.bytes.size());
    return r;
  }

  std::uint8_t Exponent() const { return bytes[0]; }
  bool Negative() const { return (Word() & kSignBit) != 0; }
  std::uint64_t Fraction() const { return Word() >> 8 & kFractionMask; }

  friend bool operator==(const Real6&, const Real6&) = default;

 private:
  // Read as four bytes and two: GCC takes those from the register a Real6 travels in, where six
  // bytes in one go become six byte loads.
  std::uint64_t Word() const {
    std::uint32_t low;
    std::uint16_t high;
    std::memcpy(&low, bytes.data(), sizeof low);
    std::memcpy(&high, bytes.data() + sizeof low, sizeof high);
    return low | std::uint64_t{high} << 32;
  }
};

}  // namespace corvanel
