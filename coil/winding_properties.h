#pragma once

// What a winding is made of and how it behaves besides its inductance.
//
// Wire length: N turns of a helix of diameter D + d and pitch p, N sqrt((pi (D+d))^2 + p^2);
// leads are not included.
//
// DC resistance: annealed copper at 20 °C, rho = 1/58 ohm mm^2/m = 1.7241e-8 ohm m (IACS, IEC
// 60028), over the bare wire's cross-section.
//
// Self-capacitance: Medhurst's measurements of single-layer coils over a ground plane
// (R. G. Medhurst, "H.F. resistance and self-capacitance of single-layer solenoids", Wireless
// Engineer 24, 1947, pp. 35-43 and 80-92), C = H D with D the mean diameter in cm, C in pF, H his
// table (below, in medhurst_table.h) for l/D from 0.1 to 50, read between its rows by linear
// interpolation. H is given to two or three figures (its rounding at most 1.7 %, at l/D = 25; the
// scatter of the measurements about it is not included); it does not depend on
// the number of turns or the pitch. Outside 0.1 <= l/D <= 50 there is no model, and the estimate
// says so. Check values: l/D = 0.1 -> 0.96 pF/cm, 1 -> 0.46, 5 -> 0.81 (the table).
//
// Skin depth: delta = sqrt(rho / (pi f mu0)) for a non-magnetic conductor.
//
// AC resistance: an isolated straight round wire, exact (S. A. Schelkunoff, "The electromagnetic
// theory of coaxial transmission lines and cylindrical shields", Bell Syst. Tech. J. 13, 1934):
//   Z / R_dc = (z/2) J0(z) / J1(z),  z = (1 - j) r / delta,
// its real part the ratio of resistances. It tends to 1 + (r/delta)^4 / 48 at low frequency and
// to r/(2 delta) + 1/4 + 3 delta/(32 r) at high. The proximity of neighbouring turns, which
// raises the loss of a real winding further (Medhurst's measurements put it at up to a few
// times), is not included, so R_ac is a lower bound and Q an upper one.
//
// Q = 2 pi f L / R_ac with L the low-frequency inductance.

#include <optional>
#include <string>

#include "coil/solenoid.h"

namespace corvanel::coil {

double WireLength(const Winding& w);    // m
double DcResistance(const Winding& w);  // ohm

// The ratio Medhurst's table is read by: winding length over the current path's diameter.
double LengthOverDiameter(const Winding& w);

struct SelfCapacitanceEstimate {
  double length_over_diameter = 0;      // as LengthOverDiameter
  std::optional<double> capacitance_f;  // none where no model holds
  double relative_accuracy = 0;         // the table's rounding (with a value), 0.017
  std::string why_none;                 // without a value: the ratio and the model's range
};

// Medhurst's estimate, or "no model" and why: for example l/D = 0.05 ->
// "length / diameter is 0.05, and Medhurst's table covers 0.1 to 50".
SelfCapacitanceEstimate EstimateSelfCapacitance(const Winding& w);

double MedhurstFactor(double length_over_diameter);  // H in pF/cm; std::domain_error outside

double SkinDepth(double frequency_hz);                                  // m, copper at 20 °C
double AcResistanceRatio(double wire_diameter_m, double frequency_hz);  // R_ac / R_dc
double AcResistance(const Winding& w, double frequency_hz);             // ohm
double QualityFactor(const Winding& w, double frequency_hz);

}  // namespace corvanel::coil
