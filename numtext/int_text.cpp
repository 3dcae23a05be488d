#include <cstdint>
#include <cstring>
#include <string>

#include "digit_field.h"
#include "number_text.h"

namespace corvanel {
namespace {

std::size_t DigitCount(std::uint32_t magnitude) {
  std::size_t count = 1;
  for (std::uint32_t power = 10; count < 10 && magnitude >= power; power *= 10) ++count;
  return count;
}

}  // namespace

// The magnitude is taken in unsigned arithmetic, where -2147483648 has its 2147483648 and the
// negation cannot overflow. The digits are counted first and then written straight into the line,
// last digits first, two per division from the digit pairs the text forms use: gathered in a buffer
// of their own and copied, they would be read back a byte at a time before their stores had reached
// the cache.
void AppendIntText(TextLine& line, std::int32_t value) {
  const auto unsignedValue = static_cast<std::uint32_t>(value);
  std::uint32_t magnitude = value < 0 ? 0u - unsignedValue : unsignedValue;
  const std::size_t sign = value < 0 ? 1 : 0;
  const std::size_t length = sign + DigitCount(magnitude);
  char* const text = line.Extend(length);
  if (value < 0) text[0] = '-';
  char* end = text + length;
  for (; magnitude >= 100; magnitude /= 100) {
    end -= 2;
    const std::uint16_t pair = digit_detail::PairCharacters(magnitude % 100);
    std::memcpy(end, &pair, sizeof pair);
  }
  if (magnitude >= 10) {
    const std::uint16_t pair = digit_detail::PairCharacters(magnitude);
    std::memcpy(end - 2, &pair, sizeof pair);
  } else {
    end[-1] = static_cast<char>('0' + magnitude);
  }
}

std::string IntText(std::int32_t value) {
  TextLine line;
  AppendIntText(line, value);
  return std::string(line.View());
}

}  // namespace corvanel
