#include <cstdint>
#include <string>

#include "number_text.h"

namespace corvanel {

// The magnitude is taken in unsigned arithmetic, where -2147483648 has its 2147483648 and the
// negation cannot overflow.
void AppendIntText(TextLine& line, std::int32_t value) {
  constexpr int kMaxText = 11;  // "-2147483648"
  char text[kMaxText];
  int start = kMaxText;
  const auto unsignedValue = static_cast<std::uint32_t>(value);
  std::uint32_t magnitude = value < 0 ? 0u - unsignedValue : unsignedValue;
  do {
    text[--start] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) text[--start] = '-';
  line.Append(std::string_view(text + start, static_cast<std::size_t>(kMaxText - start)));
}

std::string IntText(std::int32_t value) {
  TextLine line;
  AppendIntText(line, value);
  return std::string(line.View());
}

}  // namespace corvanel
