#include "digit_field.h"

#include <cstring>
#include <stdexcept>

namespace corvanel {

void DigitField(Extended a, int n, DigitString& field) {
  if (n < 1 || n > DigitString::kMaxDigits) throw std::out_of_range("digit field length");
  if (!(a >= Extended() && a < Extended(16))) throw std::out_of_range("digit field value");
  char* const pos = field.position.data();
  FieldCharacters::Of(RoundedField(SeventeenPlaceUnits(Magnitude::Of(a.Bits())), n)).Store(pos);
  if (n >= kFieldPositions) {
    std::memset(pos + kFieldPositions, '0', static_cast<std::size_t>(n + 1 - kFieldPositions));
  }
}

}  // namespace corvanel
