#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "digit_field.h"
#include "number_text.h"

namespace corvanel {
namespace {

constexpr int kMaxText = 255;
constexpr std::int32_t kMaxWidth = kMaxText;
constexpr std::int32_t kMaxDecimals = 216;
// 10^36 up to 2^120 still has K = 35; from 2^120 on the estimate gives 36 and the value would
// need more integer digits than the text has room for.
constexpr std::int32_t kLargestFixedExponent = 35;
// Sign position, point, "E", exponent sign and four exponent digits around the n digits.
constexpr std::int64_t kScientificFrame = 8;
constexpr std::int64_t kMinScientificDigits = 2;
constexpr std::int64_t kMaxScientificDigits = DigitString::kValueDigits;

// Every text is laid out here, right-aligned, and leaves as one std::string.
class TextBuffer {
 public:
  // Spaces in front so that a body of bodyLength characters ends at width; a body that is
  // longer is never cut.
  TextBuffer(std::int64_t width, int bodyLength) {
    if (width > bodyLength) Repeat(' ', static_cast<int>(width - bodyLength));
  }

  void Put(char c) { text_[size_++] = c; }
  void Copy(const char* from, int count) {
    std::memcpy(text_ + size_, from, static_cast<std::size_t>(count));
    size_ += count;
  }
  void Repeat(char c, int count) {
    std::memset(text_ + size_, c, static_cast<std::size_t>(count));
    size_ += count;
  }
  std::string Text() const { return std::string(text_, static_cast<std::size_t>(size_)); }

 private:
  char text_[kMaxText];
  int size_ = 0;
};

// The scientific form: n digits from the field, n = width - 8 within [2, 18]; a set carry digit
// shifts the digits one position to the left and the position that took the rounding is dropped
// unrounded, so 12.345678901234567 keeps ...345 rather than ...346.
std::string ScientificForm(bool negative, Decimal d, std::int64_t width) {
  const int n = static_cast<int>(
      std::clamp(width - kScientificFrame, kMinScientificDigits, kMaxScientificDigits));
  DigitString field;
  DigitField(d.scaled, n, field);
  const bool carried = field.position[0] != '0';
  const char* const digits = field.position.data() + (carried ? 0 : 1);
  // The 80-bit range keeps |D| at or below 4951, so four exponent digits always suffice.
  const std::int32_t exponent = d.exponent + (carried ? 1 : 0);
  const std::int32_t magnitude = exponent < 0 ? -exponent : exponent;

  TextBuffer text(width, n + static_cast<int>(kScientificFrame));
  text.Put(negative ? '-' : ' ');
  text.Put(digits[0]);
  text.Put('.');
  text.Copy(digits + 1, n - 1);
  text.Put('E');
  text.Put(exponent < 0 ? '-' : '+');
  text.Put(static_cast<char>('0' + magnitude / 1000));
  text.Put(static_cast<char>('0' + magnitude / 100 % 10));
  text.Put(static_cast<char>('0' + magnitude / 10 % 10));
  text.Put(static_cast<char>('0' + magnitude % 10));
  return text.Text();
}

// The fixed form: K + 1 integer digits and the decimals, all from one field; a set carry digit is
// one more integer digit.
std::string FixedForm(bool negative, Decimal d, std::int64_t width, int decimals) {
  int integerDigits = d.exponent + 1;
  DigitString field;
  DigitField(d.scaled, integerDigits + decimals, field);
  const bool carried = field.position[0] != '0';
  if (carried) ++integerDigits;
  const char* const digits = field.position.data() + (carried ? 0 : 1);

  const int bodyLength = (negative ? 1 : 0) + integerDigits + (decimals > 0 ? 1 + decimals : 0);
  TextBuffer text(width, bodyLength);
  if (negative) text.Put('-');
  text.Copy(digits, integerDigits);
  if (decimals > 0) {
    text.Put('.');
    text.Copy(digits + integerDigits, decimals);
  }
  return text.Text();
}

}  // namespace

// Decodes the sign (negative zero included), cuts width and decimals to what a 255-character
// text can hold, scales, and leaves the digits and the layout to one of the two forms.
//   (2.5, 0, 0)      -> "3": the single next digit rounds half up, on the magnitude
//   (-1e-12, 18, 10) -> "     -0.0000000000": the minus stays on an all-zero text
//   (1.5e36, 18, 10) -> " 1.500000000E+0036": K = 36 leaves the fixed form
std::string ExtendedText(Extended x, std::int32_t width, std::int32_t decimals) {
  const std::int64_t cutWidth = std::min(width, kMaxWidth);
  const bool negative = x.SignBit();
  const Extended a = negative ? -x : x;
  if (decimals < 0) return ScientificForm(negative, NormalizeDecimal(a), cutWidth);

  const int cutDecimals = std::min(decimals, kMaxDecimals);
  if (a < Extended(10)) return FixedForm(negative, Decimal{a, 0}, cutWidth, cutDecimals);
  const Decimal d = NormalizeDecimal(a);
  if (d.exponent > kLargestFixedExponent) return ScientificForm(negative, d, cutWidth);
  return FixedForm(negative, d, cutWidth, cutDecimals);
}

std::string RealText(Real6 r, std::int32_t width, std::int32_t decimals) {
  return ExtendedText(FromReal6(r), width, decimals);
}

std::string ScientificText(Extended x) {
  return ExtendedText(x, 23, -1);
}

}  // namespace corvanel
