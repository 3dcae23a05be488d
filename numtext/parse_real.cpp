#include <cstdint>
#include <limits>

#include "numtext/digits.h"
#include "numtext/number_text.h"
#include "numtext/scale_by_pow10.h"

namespace corvanel {
namespace {

// ScaleByPow10 gives +inf from this scale up and +0 from its negative down, whatever the value.
constexpr std::uint64_t kBeyondRange = 5120;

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

// The mantissa's digits, each one rounded multiplication by ten and one rounded addition, as
// m = m x 10 + d in 80 bits. Both are exact while the result stays below 2^63, within the 64-bit
// significand, so up to there the digits are gathered in an integer, which gives the same value
// without a trip through the 80-bit unit per digit; from there on the 80-bit steps take over,
// from the same exact value. With the 80-bit steps for every digit, ParseReal would be slower
// than the C library's strtold.
class Mantissa {
 public:
  void Append(int digit) {
    const auto d = static_cast<std::uint64_t>(digit);
    // whole_ x 10 + d <= 2^63 - 1, without a division; a wide mantissa's whole_ passes neither.
    if (whole_ < kLargestExact / 10 || (whole_ == kLargestExact / 10 && d <= kLargestExact % 10)) {
      whole_ = whole_ * 10 + d;
      return;
    }
    AppendWide(digit);
  }

  Extended Value() const {
    return whole_ == kWide ? value_ : Extended(static_cast<std::int64_t>(whole_));
  }

 private:
  static constexpr std::uint64_t kLargestExact = std::numeric_limits<std::int64_t>::max();
  // whole_ once the 80-bit steps have taken over: above every exact value.
  static constexpr std::uint64_t kWide = std::numeric_limits<std::uint64_t>::max();

  void AppendWide(int digit) {
    if (whole_ != kWide) value_ = Extended(static_cast<std::int64_t>(whole_));
    whole_ = kWide;
    value_ = value_ * Extended(10) + Extended(digit);
  }

  std::uint64_t whole_ = 0;
  Extended value_;
};

// Hands the digits from text[i] on to a Mantissa or an Exponent; gives the index of the first
// character that is not a digit.
template <typename Digits>
std::size_t AppendDigits(Digits& digits, std::string_view text, std::size_t i) {
  for (int digit = 0; i < text.size() && (digit = DecimalDigit(text[i])) >= 0; ++i) {
    digits.Append(digit);
  }
  return i;
}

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
RealScan ScanReal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;  // only character 32: a tab stops the scan

  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return {Extended(), i};  // "-" alone is +0, unlike "-0"

  // The point is only counted, never applied here.
  Mantissa m;
  i = AppendDigits(m, text, i);
  std::uint64_t f = 0;
  if (i < text.size() && text[i] == '.') {
    const std::size_t first = ++i;
    i = AppendDigits(m, text, i);
    f = i - first;
  }

  Exponent x{.cap = f + kBeyondRange};
  bool negativeExponent = false;
  if (i < text.size()) {
    // Any other character, or a second point, ends the scan with the mantissa.
    if (text[i] != 'E' && text[i] != 'e') return {m.Value(), i};
    const std::size_t exponentStart = i++;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
      negativeExponent = text[i] == '-';
      ++i;
    }
    if (i == text.size() || DecimalDigit(text[i]) < 0) {
      return {m.Value(), exponentStart};  // "1.5e", "1e+", "1ex"
    }
    i = AppendDigits(x, text, i);
    if (i < text.size()) return {m.Value(), i};  // anything behind the exponent's digits
  }

  const Extended scaled = ScaleByPow10(m.Value(), DecimalScale(x.magnitude, negativeExponent, f));
  return {negative ? -scaled : scaled, i};
}

Extended ParseReal(std::string_view text) { return ScanReal(text).value; }

}  // namespace corvanel
