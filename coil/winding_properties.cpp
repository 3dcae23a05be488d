#include "coil/winding_properties.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "coil/constants.h"
#include "coil/medhurst_table.h"

namespace corvanel::coil {
namespace {

// J1(z) / J0(z) by the backward recurrence J_n / J_(n-1) = 1 / (2n/z - J_(n+1)/J_n), which is
// the continued fraction of the ratio; it converges for every z once it starts well beyond |z|.
std::complex<double> BesselRatioJ1OverJ0(std::complex<double> z) {
  const int start =
      static_cast<int>(std::abs(z)) + 40 + static_cast<int>(4 * std::sqrt(std::abs(z)));
  std::complex<double> ratio = 0;
  for (int n = start; n >= 1; --n) ratio = 1.0 / (2.0 * n / z - ratio);
  return ratio;
}

// Half a unit in the table's last place, at most 0.05 / 2.9 (l/D = 25).
constexpr double kMedhurstRounding = 0.017;

std::string NoMedhurstModel(double length_over_diameter) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << "length / diameter is " << std::setprecision(3) << length_over_diameter
       << ", and Medhurst's table covers " << MedhurstTable().front().length_over_diameter << " to "
       << MedhurstTable().back().length_over_diameter;
  return text.str();
}

void CheckFrequency(double frequency_hz) {
  if (!(frequency_hz > 0 && std::isfinite(frequency_hz))) {
    throw std::domain_error("frequency must be positive");
  }
}

}  // namespace

double WireLength(const Winding& w) {
  return w.turns * std::hypot(kPi * CurrentPathDiameter(w), w.pitch_m);
}

double DcResistance(const Winding& w) {
  const double area = kPi * w.wire_diameter_m * w.wire_diameter_m / 4;
  return kCopperResistivity * WireLength(w) / area;
}

double MedhurstFactor(double length_over_diameter) {
  const double x = length_over_diameter;
  const auto rows = MedhurstTable();
  if (!(x >= rows.front().length_over_diameter && x <= rows.back().length_over_diameter)) {
    throw std::domain_error(NoMedhurstModel(x));
  }
  const auto above = std::lower_bound(
      rows.begin(), rows.end(), x,
      [](const MedhurstRow& row, double v) { return row.length_over_diameter < v; });
  if (above == rows.begin()) return above->h_pf_per_cm;
  const MedhurstRow& lo = *(above - 1);
  const double t =
      (x - lo.length_over_diameter) / (above->length_over_diameter - lo.length_over_diameter);
  return lo.h_pf_per_cm + t * (above->h_pf_per_cm - lo.h_pf_per_cm);
}

double LengthOverDiameter(const Winding& w) { return WindingLength(w) / CurrentPathDiameter(w); }

// Medhurst measured coils by their mean diameter, which is the current path's here.
SelfCapacitanceEstimate EstimateSelfCapacitance(const Winding& w) {
  SelfCapacitanceEstimate e;
  e.length_over_diameter = LengthOverDiameter(w);
  try {
    const double h = MedhurstFactor(e.length_over_diameter);
    e.capacitance_f = h * (CurrentPathDiameter(w) * 100) * 1e-12;
    e.relative_accuracy = kMedhurstRounding;
  } catch (const std::domain_error& error) {
    e.why_none = error.what();
  }
  return e;
}

double SkinDepth(double frequency_hz) {
  CheckFrequency(frequency_hz);
  return std::sqrt(kCopperResistivity / (kPi * frequency_hz * kMu0));
}

double AcResistanceRatio(double wire_diameter_m, double frequency_hz) {
  if (!(wire_diameter_m > 0)) throw std::domain_error("wire diameter must be positive");
  const double x = wire_diameter_m / 2 / SkinDepth(frequency_hz);
  const std::complex<double> z(x, -x);
  return std::real(z / 2.0 / BesselRatioJ1OverJ0(z));
}

double AcResistance(const Winding& w, double frequency_hz) {
  return DcResistance(w) * AcResistanceRatio(w.wire_diameter_m, frequency_hz);
}

double QualityFactor(const Winding& w, double frequency_hz) {
  return 2 * kPi * frequency_hz * Inductance(w) / AcResistance(w, frequency_hz);
}

}  // namespace corvanel::coil
