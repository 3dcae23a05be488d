#pragma once

// Mutual inductance and coupling of two coils of any shape (shapes.h) on one axis, and where to
// place them for a target k. The lower shape stays; the upper one is raised by an offset, the
// height of its reference (a helix's bottom turn, a spiral's or cone's inner end) above the
// lower one's: for a flat spiral under a helix, the distance from the spiral's plane to the
// helix's bottom turn. M is the sum over every pair of loops of Maxwell's formula
// (loop_set.h) and k = M / sqrt(L1 L2) with both L from the same loops. Where one shape is a
// helix, each loop of the other meets all its turns at once through HelixSum (helix_sum.h), to
// 1e-10 of the pair sum.
//
// Collisions: each shape fills a band in the plane of radius and height (shapes.h, SweptBand);
// an offset at which the bands overlap is refused. The distance between the bands is a convex
// function of the offset, so the colliding offsets form one interval; the lowest placement is
// its top, or, where the bands never meet (a helix that passes through a spiral's hole), the
// offset that brings the two middles level.
//
// The solve scans k over 24 steps from the lowest placement across the span where the shapes
// interact, refines the largest by Brent's parabolic search (Boost.Math), then closes on the
// target above it by Brent's root search (numerics/numerics.h) to 1 um. A target above the
// largest k is a result that gives that k. Ripples of k as turns pass one another are not
// resolved below a scan step.
//
// Example: a flat spiral of 15 turns from 0.3 m at 20 mm pitch and a 1000-turn helix on a 0.11 m
// form, which passes through the spiral's hole: k peaks at 0.134 with their middles level, and
// k = 0.1 at an offset of -44.8 mm (the helix's bottom below the spiral's plane); kept at offset
// 0 or above, the largest k is 0.0856, at 0, and k = 0.1 is not reachable.

#include <vector>

#include "coil/helix_sum.h"
#include "coil/loop_set.h"
#include "coil/shapes.h"

namespace corvanel::coil {

class ShapePair {
 public:
  ShapePair(const Shape& lower, const Shape& upper);

  // Henries and M / sqrt(L1 L2); std::domain_error where the shapes collide.
  double Mutual(double offset_m) const;
  double Coupling(double offset_m) const;

  bool Collides(double offset_m) const;
  double LowestOffset() const { return lowest_offset_; }

  double lower_inductance_h() const { return l_lower_; }
  double upper_inductance_h() const { return l_upper_; }
  const Shape& lower() const { return lower_; }
  const Shape& upper() const { return upper_; }

 private:
  double BandGap(double offset_m) const;  // distance between the bands less their thicknesses
  double MutualWithHelix(double offset_m) const;

  Shape lower_, upper_;
  LoopSet lower_loops_, upper_loops_;
  SweptBand lower_band_, upper_band_;
  double l_lower_ = 0, l_upper_ = 0;
  double lowest_offset_ = 0;
  // With a helix among the shapes, one sum per loop of the other shape (the upper one's loops
  // when the helix is the lower); their kernels grow as the offsets ask.
  bool helix_is_upper_ = false;
  mutable std::vector<HelixSum> helix_sums_;
};

struct ShapePlacement {
  bool reachable = false;
  double offset_m = 0;  // where k equals the target (reachable only)
  double coupling = 0;  // k there
  double max_coupling = 0;
  double max_coupling_offset_m = 0;
  double from_offset_m = 0;  // the lowest offset considered: ShapePair::LowestOffset or as given
};

// std::domain_error for k outside (0, 1).
ShapePlacement PlaceShapesForCoupling(const ShapePair& pair, double target_coupling);

// The same with the upper shape kept at or above from_offset_m (for example 0, a helix's bottom
// turn not below a spiral's plane); std::domain_error where the shapes collide there.
ShapePlacement PlaceShapesForCoupling(const ShapePair& pair, double target_coupling,
                                      double from_offset_m);

}  // namespace corvanel::coil
