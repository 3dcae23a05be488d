#include <cstdint>

#include "number_text.h"

namespace corvanel {
namespace {

// ScaleByPow10 gives +inf from this scale up and +0 from its negative down, whatever the value.
constexpr std::uint64_t kBeyondRange = 5120;

int DecimalDigit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// The typed exponent may have any number of digits, so it is not kept in 32 bits, where it would
// wrap ("0.5e4294967296" would read as 0.5e0). It saturates instead at f + 5120, f being the count
// of digits after the point: an exponent that reaches the cap makes x - f at least 5120 (+inf) or,
// when negative, at most -5120 (+0), just as the unbounded exponent would. Below the cap the value
// is exact, so the result is always the one an unbounded exponent gives:
//   "1e99999999999" -> +inf, "1e-99999999999" -> +0, "0.5e4294967296" -> +inf.
// f itself is counted exactly, however many digits follow the point: "0.<200 zeros>1e201" -> 1.
struct Exponent {
  std::uint64_t cap = 0;
  std::uint64_t magnitude = 0;

  void Append(int digit) {
    const auto d = static_cast<std::uint64_t>(digit);
    magnitude = magnitude > (cap - d) / 10 ? cap : magnitude * 10 + d;
  }
};

// Clamps a magnitude to the scales that ScaleByPow10 tells apart.
std::int32_t Clamped(std::uint64_t magnitude) {
  return static_cast<std::int32_t>(magnitude < kBeyondRange ? magnitude : kBeyondRange);
}

// (negative ? -x : x) - f, clamped, without forming a sum or difference that could overflow.
std::int32_t DecimalScale(std::uint64_t x, bool negative, std::uint64_t f) {
  if (negative) {
    const bool beyond = x >= kBeyondRange || f >= kBeyondRange;
    return -Clamped(beyond ? kBeyondRange : x + f);
  }
  return x >= f ? Clamped(x - f) : -Clamped(f - x);
}

}  // namespace

// Reads sign, mantissa and exponent in one pass. Any character out of place stops the scan, and a
// stopped scan returns the digits read so far as one whole number: no point, no exponent, no sign.
// Only the checked arithmetic can fail, with an overflow: of the mantissa after some 4933 digits,
// or of the scaling ("1e5000").
Extended ParseReal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;  // only character 32: a tab stops the scan

  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return Extended();  // "-" alone is +0, unlike "-0"

  // Mantissa: every digit is one rounded multiplication and one rounded addition, so up to 19
  // digits the value is exact. The point is only counted, never applied here.
  const Extended ten(10);
  Extended m;
  std::uint64_t f = 0;
  bool seenPoint = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (const int digit = DecimalDigit(c); digit >= 0) {
      m = m * ten + Extended(digit);
      if (seenPoint) ++f;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }

  Exponent x{.cap = f + kBeyondRange};
  bool negativeExponent = false;
  if (i < text.size()) {
    if (text[i] != 'E' && text[i] != 'e') return m;  // any other character, or a second point
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
      negativeExponent = text[i] == '-';
      ++i;
    }
    if (i == text.size() || DecimalDigit(text[i]) < 0) return m;  // "1.5e", "1e+", "1ex"
    for (; i < text.size() && DecimalDigit(text[i]) >= 0; ++i) x.Append(DecimalDigit(text[i]));
    if (i < text.size()) return m;  // anything behind the exponent's digits
  }

  const Extended scaled = ScaleByPow10(m, DecimalScale(x.magnitude, negativeExponent, f));
  return negative ? -scaled : scaled;
}

}  // namespace corvanel
