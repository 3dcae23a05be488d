#pragma once

// Mutual inductance and coupling of two single-layer windings on one axis: the sum over every
// pair of turns of Maxwell's filament formula (filament_mutual.h), each turn a circle of the
// current-path diameter D + d at its place along the winding; k = M / sqrt(L1 L2) with L from
// solenoid.h.
//
// The direct sum costs N1 N2 evaluations. The fast sum keeps every turn of one winding (the
// rows) and sums the other, the one of finer pitch, against each row's filament by HelixSum
// (helix_sum.h), exact up to terms of order (h / 2 pi D)^8 and exp(-2 pi D / h). The tests hold
// the fast sum to the direct one to 1e-10.
//
// Check value: two filaments of radii 0.2 m and 0.25 m, 0.1 m apart: M = 2.4877e-7 H.

#include <memory>

#include "coil/solenoid.h"

namespace corvanel::coil {

class HelixSum;

// Every pair of turns, one evaluation each; the reference the fast sum is held to.
double MutualInductanceByPairs(const Winding& first, const Winding& second,
                               double centre_distance_m);

// One pair of windings, their centres on one axis; the distance between the centres varies.
class CoaxialPair {
 public:
  CoaxialPair(const Winding& first, const Winding& second);
  ~CoaxialPair();
  CoaxialPair(const CoaxialPair&) = delete;
  CoaxialPair& operator=(const CoaxialPair&) = delete;

  // Henries, fast sum, and M / sqrt(L1 L2); std::domain_error where the windings collide.
  double Mutual(double centre_distance_m);
  double Coupling(double centre_distance_m);

  // The inner winding sits on the narrower form. Its radial clearance is the outer form's
  // inside radius less the inner winding's outside (insulation included):
  //   (D_outer / 2 - wall_outer) - (D_inner / 2 + d_inner + 2 t_inner),
  // negative when the inner winding cannot pass through the outer form.
  const Winding& inner() const;
  const Winding& outer() const;
  double RadialClearance() const;

  // Whether the inner winding clears the outer form, so it may slide inside; otherwise the
  // centres stay at least half the sum of the winding lengths apart.
  bool CanNest() const;
  double ClosestCentreDistance() const;
  // Whether the windings would overlap with their centres this far apart.
  bool Collides(double centre_distance_m) const;

  const Winding& first() const { return first_; }
  const Winding& second() const { return second_; }
  double first_inductance_h() const { return l_first_; }
  double second_inductance_h() const { return l_second_; }

 private:
  Winding first_, second_;
  double l_first_ = 0, l_second_ = 0;
  // The winding summed by HelixSum (finer pitch) and the one whose turns are rows.
  const Winding* sheet_ = nullptr;
  const Winding* rows_ = nullptr;
  std::unique_ptr<HelixSum> sheet_sum_;
};

}  // namespace corvanel::coil
