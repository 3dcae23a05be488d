#include "coil/coil_mutual.h"

#include <cmath>
#include <stdexcept>

#include "coil/filament_mutual.h"
#include "coil/helix_sum.h"

namespace corvanel::coil {
namespace {

double Radius(const Winding& w) { return CurrentPathDiameter(w) / 2; }

void CheckWinding(const Winding& w) {
  if (w.turns < 1) throw std::domain_error("a winding needs at least one turn");
  if (!(w.form_wall_m >= 0 && w.form_wall_m < w.form_diameter_m / 2)) {
    throw std::domain_error("a form's wall must be 0 or more and less than its radius");
  }
  (void)Inductance(w);  // rejects impossible wire, form and pitch
}

}  // namespace

double MutualInductanceByPairs(const Winding& first, const Winding& second,
                               double centre_distance_m) {
  CheckWinding(first);
  CheckWinding(second);
  const double a = Radius(first), b = Radius(second);
  double sum = 0;
  for (int i = 0; i < first.turns; ++i) {
    const double zi = TurnPosition(first, i);
    for (int j = 0; j < second.turns; ++j) {
      sum += FilamentMutualInductance(a, b, centre_distance_m + TurnPosition(second, j) - zi);
    }
  }
  return sum;
}

CoaxialPair::CoaxialPair(const Winding& first, const Winding& second)
    : first_(first), second_(second) {
  CheckWinding(first_);
  CheckWinding(second_);
  l_first_ = Inductance(first_);
  l_second_ = Inductance(second_);
  const bool first_finer = first_.pitch_m < second_.pitch_m ||
                           (first_.pitch_m == second_.pitch_m && first_.turns >= second_.turns);
  sheet_ = first_finer ? &first_ : &second_;
  rows_ = first_finer ? &second_ : &first_;
  sheet_sum_ = std::make_unique<HelixSum>(*sheet_, Radius(*rows_));
}

CoaxialPair::~CoaxialPair() = default;

const Winding& CoaxialPair::inner() const {
  return first_.form_diameter_m <= second_.form_diameter_m ? first_ : second_;
}

const Winding& CoaxialPair::outer() const { return &inner() == &first_ ? second_ : first_; }

double CoaxialPair::RadialClearance() const {
  return outer().form_diameter_m / 2 - outer().form_wall_m - InsulatedOuterRadius(inner());
}

bool CoaxialPair::CanNest() const { return RadialClearance() >= 0; }

double CoaxialPair::ClosestCentreDistance() const {
  return CanNest() ? 0.0 : 0.5 * (WindingLength(first_) + WindingLength(second_));
}

bool CoaxialPair::Collides(double centre_distance_m) const {
  return std::fabs(centre_distance_m) < ClosestCentreDistance();
}

double CoaxialPair::Mutual(double centre_distance_m) {
  if (Collides(centre_distance_m)) {
    throw std::domain_error("the windings would overlap: one cannot pass through the other's form");
  }
  // Rows are the row winding's turns, placed relative to the sheet winding's centre.
  const double offset = rows_ == &second_ ? centre_distance_m : -centre_distance_m;
  double sum = 0;
  for (int i = 0; i < rows_->turns; ++i) sum += sheet_sum_->At(offset + TurnPosition(*rows_, i));
  return sum;
}

double CoaxialPair::Coupling(double centre_distance_m) {
  return Mutual(centre_distance_m) / std::sqrt(l_first_ * l_second_);
}

}  // namespace corvanel::coil
