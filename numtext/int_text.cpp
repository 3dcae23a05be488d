#include <cstdint>
#include <string>

#include "number_text.h"

namespace corvanel {

// The magnitude is taken in unsigned arithmetic, where -2147483648 has its 2147483648 and the
// negation cannot overflow. The digits are counted first and then written straight into the line,
// last digit first: gathered in a buffer of their own and copied, they would be read back a byte
// at a time before their stores had reached the cache.
void AppendIntText(TextLine& line, std::int32_t value) {
  const auto unsignedValue = static_cast<std::uint32_t>(value);
  std::uint32_t magnitude = value < 0 ? 0u - unsignedValue : unsignedValue;
  std::size_t length = value < 0 ? 2 : 1;
  for (std::uint32_t rest = magnitude; rest >= 10; rest /= 10) ++length;
  char* const text = line.Extend(length);
  if (value < 0) text[0] = '-';
  char* digit = text + length;
  do {
    *--digit = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
}

std::string IntText(std::int32_t value) {
  TextLine line;
  AppendIntText(line, value);
  return std::string(line.View());
}

}  // namespace corvanel
