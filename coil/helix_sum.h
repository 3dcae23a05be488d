#pragma once

// The mutual inductance of one coaxial circular filament with every turn of a single-layer
// winding, each turn a circle of the current-path diameter D + d at its place along the winding
// (Maxwell's formula, filament_mutual.h), without one evaluation per turn: the turns are the
// midpoints of cells of width h, the pitch, so by the Euler-Maclaurin formula for the midpoint
// rule
//   sum_j f(u_j) = (1/h) [ integral f - h^2/24 [f'] + 7 h^4/5760 [f'''] - 31 h^6/967680 [f^(5)] ],
// [g] the difference of g between the two ends: the integral and the corrections at each end of
// a block are one series of an AxialKernel (axial_kernel.h). The formula is exact up to terms of
// order (h / 2 pi D)^8 and exp(-2 pi D / h), D the distance of the filament from the nearest
// point of the summed turns in the axial plane. Where the radial gap is under 4.5 h, the turns
// within 5.5 h of the filament's place are summed directly and the two blocks beyond by the
// formula; blocks of few turns are summed directly. Terms that D makes smaller than 1e-14 are
// left out. The tests hold the sum to the turn-by-turn one to 1e-10.
//
// Check value: a filament of radius 0.2 m 0.1 m from a one-turn winding whose current path has
// a radius of 0.25 m: M = 2.4877e-7 H.

#include "coil/axial_kernel.h"
#include "coil/solenoid.h"

namespace corvanel::coil {

class HelixSum {
 public:
  // The winding as solenoid.h checks it; a filament of radius > 0.
  HelixSum(const Winding& helix, double filament_radius_m);

  // Henries, the filament at axial place t from the winding's middle; the kernel grows to reach
  // it. Infinite where the filament lies on a turn.
  double At(double t_m);

 private:
  double DirectSum(double t, int begin, int end) const;
  double EulerMaclaurinSum(double t, int begin, int end);

  Winding helix_;
  double helix_radius_ = 0, filament_radius_ = 0, gap_ = 0, reach_ = 0;
  AxialKernel kernel_;
};

}  // namespace corvanel::coil
