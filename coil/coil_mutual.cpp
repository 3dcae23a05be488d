#include "coil/coil_mutual.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "coil/axial_kernel.h"
#include "coil/constants.h"
#include "coil/filament_mutual.h"

namespace corvanel::coil {
namespace {

// Summed turns nearer a row's filament than this many pitches are taken one by one.
constexpr double kNearInPitches = 4.5;
// Against a winding of fewer turns the direct row is as cheap as the correction terms.
constexpr int kFewestTurnsForSheet = 8;

double TurnPosition(const Winding& w, int i) { return (i - 0.5 * (w.turns - 1)) * w.pitch_m; }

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
  sheet_radius_ = Radius(*sheet_);
  row_radius_ = Radius(*rows_);
  gap_ = std::fabs(sheet_radius_ - row_radius_);
  reach_ = kNearInPitches * sheet_->pitch_m;
  const double s_lo = gap_ >= reach_ ? 0.0 : std::sqrt(reach_ * reach_ - gap_ * gap_);
  kernel_ = std::make_unique<AxialKernel>(row_radius_, sheet_radius_, s_lo, std::max(gap_, reach_),
                                          sheet_->pitch_m);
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

double CoaxialPair::DirectSum(double t, int begin, int end) const {
  double sum = 0;
  for (int j = begin; j < end; ++j) {
    sum += FilamentMutualInductance(row_radius_, sheet_radius_, t - TurnPosition(*sheet_, j));
  }
  return sum;
}

// Turns begin..end-1 of the sheet winding against a filament at axial place t from its centre,
// by the Euler-Maclaurin midpoint formula; the caller ensures the block keeps its distance.
double CoaxialPair::EulerMaclaurinSum(double t, int begin, int end) {
  if (end - begin < kFewestTurnsForSheet) return DirectSum(t, begin, end);
  const double h = sheet_->pitch_m;
  const double u0 = t - TurnPosition(*sheet_, end - 1) - h / 2;
  const double u1 = t - TurnPosition(*sheet_, begin) + h / 2;
  const bool spans_zero = u0 < 0 && u1 > 0;
  const double nearest = spans_zero ? 0.0 : std::min(std::fabs(u0), std::fabs(u1));
  kernel_->Cover(std::max(std::fabs(u0), std::fabs(u1)));
  // Each further term is smaller by about (h / 2 pi D)^2.
  const double ratio = h / (2 * kPi * std::hypot(nearest, gap_));
  const double r2 = ratio * ratio;
  const int terms = 1 + (r2 * r2 > 1e-14 ? 1 : 0) + (r2 * r2 * r2 > 1e-14 ? 1 : 0);
  // The kernel is even in u and its end function odd, so a block below u = 0 mirrors.
  const AxialKernel& f = *kernel_;
  double sum;
  if (spans_zero) {
    sum = f.PrimitiveSum(terms, -u0, u1);
  } else if (u0 >= 0) {
    sum = f.Span(terms, u0, u1);
  } else {
    sum = f.Span(terms, -u1, -u0);
  }
  return sum / h;
}

// The sheet winding's turns against one filament of the row winding at axial place t from the
// sheet winding's centre.
double CoaxialPair::RowSum(double t) {
  const int n = sheet_->turns;
  if (gap_ >= reach_) return EulerMaclaurinSum(t, 0, n);
  // Turns within the window go one by one; the blocks beyond stay at least reach_ away.
  const double h = sheet_->pitch_m;
  const double window = reach_ + h;
  const double centre_index = t / h + 0.5 * (n - 1);
  const auto index = [n](double x) { return static_cast<int>(std::clamp(x, 0.0, 1.0 * n)); };
  const int near_begin = index(std::ceil(centre_index - window / h));
  const int near_end = std::max(near_begin, index(std::floor(centre_index + window / h) + 1));
  return EulerMaclaurinSum(t, 0, near_begin) + DirectSum(t, near_begin, near_end) +
         EulerMaclaurinSum(t, near_end, n);
}

double CoaxialPair::Mutual(double centre_distance_m) {
  if (Collides(centre_distance_m)) {
    throw std::domain_error("the windings would overlap: one cannot pass through the other's form");
  }
  // Rows are the row winding's turns, placed relative to the sheet winding's centre.
  const double offset = rows_ == &second_ ? centre_distance_m : -centre_distance_m;
  double sum = 0;
  for (int i = 0; i < rows_->turns; ++i) sum += RowSum(offset + TurnPosition(*rows_, i));
  return sum;
}

double CoaxialPair::Coupling(double centre_distance_m) {
  return Mutual(centre_distance_m) / std::sqrt(l_first_ * l_second_);
}

}  // namespace corvanel::coil
