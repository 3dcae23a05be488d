#include "coil/round_wire_correction.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "coil/solenoid.h"

namespace corvanel::coil {
namespace {

// ln(m p / g_m) for two coplanar strips of width p whose centres lie m pitches apart, g_m their
// geometric mean distance:
//   ln g_m = [(m+1)^2 ln(m+1) + (m-1)^2 ln(m-1) - 2 m^2 ln m] / 2 - 3/2  (in units of p).
// Expanded in 1/m this is sum_{j>=2} 2 / ((2j)(2j-1)(2j-2) m^(2j-2)) = 1/(12m^2) + 1/(60m^4) + ...,
// which avoids the cancellation of the closed form when m is large; m = 1 uses the closed form.
double StripOverWireLogRatio(int m) {
  if (m == 1) return 1.5 - 2 * std::log(2.0);
  const double inv_m2 = 1.0 / (static_cast<double>(m) * m);
  double power = inv_m2;
  double sum = 0;
  for (int j = 2; j < 60; ++j) {
    const double term = 2.0 / ((2.0 * j) * (2.0 * j - 1) * (2.0 * j - 2)) * power;
    sum += term;
    if (term < 1e-18 * sum) break;
    power *= inv_m2;
  }
  return sum;
}

// A search for the turns evaluates km a few hundred times over as many as kMostTurnsSearched
// separations, so each ratio is worked out once.
double RatioAt(int m) {
  static const std::vector<double> table = [] {
    std::vector<double> ratios(kMostTurnsSearched + 1, 0.0);
    for (int k = 1; k <= kMostTurnsSearched; ++k) ratios[k] = StripOverWireLogRatio(k);
    return ratios;
  }();
  return m <= kMostTurnsSearched ? table[m] : StripOverWireLogRatio(m);
}

}  // namespace

double RosaSelfCorrection(double pitch_m, double wire_diameter_m) {
  if (!(wire_diameter_m > 0 && pitch_m >= wire_diameter_m)) {
    throw std::domain_error("round-wire correction needs 0 < wire diameter <= pitch");
  }
  return 1.25 - std::log(2 * pitch_m / wire_diameter_m);
}

double RosaMutualCorrection(double turns) {
  if (!(turns >= 1 && std::isfinite(turns))) {
    throw std::domain_error("round-wire correction needs at least one turn");
  }
  // Each separation m occurs N - m times; summed from the largest separation down, the small
  // terms are added first.
  const int last = static_cast<int>(std::ceil(turns)) - 1;
  double sum = 0;
  for (int m = last; m >= 1; --m) sum += (turns - m) * RatioAt(m);
  return 2 * sum / turns;
}

}  // namespace corvanel::coil
