#include "bit_scaling.h"

#include "power_tables.h"

namespace corvanel {

const PowerMagnitudes& PowerMagnitudeTables() {
  static const PowerMagnitudes powers = [] {
    const auto of = [](Extended power) { return Magnitude::Of(power.Bits()); };
    PowerMagnitudes p;
    for (int i = 0; i < 32; ++i) p.low[static_cast<std::size_t>(i)] = of(PowerLow(i));
    for (int j = 0; j < 16; ++j) p.mid[static_cast<std::size_t>(j)] = of(PowerMid(j));
    for (int j = 0; j < 10; ++j) p.high[static_cast<std::size_t>(j)] = of(PowerHigh(j));
    return p;
  }();
  return powers;
}

}  // namespace corvanel
