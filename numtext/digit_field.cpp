#include "digit_field.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "power_tables.h"

namespace corvanel {
namespace {

constexpr std::uint64_t kCarryUnit = 1'000'000'000'000'000'000;  // 10^18: position 0
constexpr std::uint32_t kHalfUnit = 1'000'000'000;               // 10^9: nine positions

// "00" to "99": two positions per division instead of one.
constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819"
    "2021222324252627282930313233343536373839"
    "4041424344454647484950515253545556575859"
    "6061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes v < 10^9 as exactly nine digits, leading zeros included.
void WriteNineDigits(std::uint32_t v, char* out) {
  for (int i = 7; i >= 1; i -= 2) {
    std::memcpy(out + i, kDigitPairs + 2 * (v % 100), 2);
    v /= 100;
  }
  out[0] = static_cast<char>('0' + v);
}

}  // namespace

void DigitField(Extended a, int n, DigitString& field) {
  if (n < 1 || n > DigitString::kMaxDigits) throw std::out_of_range("digit field length");
  if (!(a >= Extended() && a < Extended(16))) throw std::out_of_range("digit field value");

  // Stage 1: one multiplication and one rounding to an integer hold the value to 17 places. Both
  // round to nearest, ties to even; a < 16 keeps q below 1.6 x 10^18 < 2^63. The power is exact
  // and fetched once: the table accessor costs as much as the multiplication.
  static const Extended kUnitsPerOne = PowerLow(17);
  auto q = static_cast<std::uint64_t>((a * kUnitsPerOne).RoundToInteger());

  // Stage 2: the carry digit, so that 18 positions are left for the rest.
  char* const pos = field.position.data();
  pos[0] = '0';
  if (q >= kCarryUnit) {
    pos[0] = '1';
    q -= kCarryUnit;
  }

  // Stage 3: positions 1 to 18 in two halves of nine digits; every later position is zero.
  WriteNineDigits(static_cast<std::uint32_t>(q / kHalfUnit), pos + 1);
  WriteNineDigits(static_cast<std::uint32_t>(q % kHalfUnit), pos + 10);
  if (n > DigitString::kValueDigits) {
    std::memset(pos + DigitString::kValueDigits + 1, '0',
                static_cast<std::size_t>(n - DigitString::kValueDigits));
    return;
  }

  // Stage 4: round to n positions by the single next digit. The raise stops at position 0 at the
  // latest: that position is "1" only when a >= 10, and then position 1 is at most 6.
  if (n < DigitString::kValueDigits && pos[n + 1] >= '5') {
    int i = n;
    while (pos[i] == '9') pos[i--] = '0';
    ++pos[i];
  }
}

}  // namespace corvanel
