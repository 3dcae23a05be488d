#include "numtext/digits.h"
#include "numtext/number_text.h"

namespace corvanel {
namespace {

// The largest accumulators that may still take one more digit: 214748364 x 10 + 9 = 2147483649
// and 0x0FFFFFFF x 16 + 15 = 0xFFFFFFFF, so the unsigned 32-bit accumulator never wraps.
constexpr std::uint32_t kLastDecimalStep = 214748364;
constexpr std::uint32_t kLastHexStep = 0x0FFFFFFF;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// The accumulator is unsigned and every signed result comes from a modular conversion, so the
// wrap of "2147483648" to -2147483648 is arithmetic, not overflow.
IntScan ScanInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;  // only character 32: a tab stops the scan

  bool negate = false;
  bool hex = false;
  if (i < text.size()) {
    // One prefix at most: after a sign, "$" is an ordinary invalid character.
    if (text[i] == '-') {
      negate = true;
      ++i;
    } else if (text[i] == '+') {
      ++i;
    } else if (text[i] == '$') {
      hex = true;
      ++i;
    }
  }

  const int base = hex ? 16 : 10;
  const std::uint32_t lastStep = hex ? kLastHexStep : kLastDecimalStep;
  std::uint32_t acc = 0;
  for (; i < text.size(); ++i) {
    const int digit = hex ? HexDigit(text[i]) : DecimalDigit(text[i]);
    if (digit < 0 || acc > lastStep) break;
    acc = acc * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
  }

  // A scan that stopped early keeps its digits but drops the sign: "-3x" gives 3.
  const bool reachedEnd = i == text.size();
  if (reachedEnd && negate) acc = 0u - acc;
  return {static_cast<std::int32_t>(acc), i};
}

std::int32_t ParseInt(std::string_view text) { return ScanInt(text).value; }

}  // namespace corvanel
