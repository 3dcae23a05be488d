#include "coil/helix_sum.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "coil/constants.h"
#include "coil/filament_mutual.h"

namespace corvanel::coil {
namespace {

// Summed turns nearer the filament than this many pitches are taken one by one.
constexpr double kNearInPitches = 4.5;
// Against a winding of fewer turns the direct sum is as cheap as the correction terms.
constexpr int kFewestTurnsForSheet = 8;

double Reach(const Winding& w) { return kNearInPitches * w.pitch_m; }

double Gap(const Winding& w, double filament_radius_m) {
  return std::fabs(CurrentPathDiameter(w) / 2 - filament_radius_m);
}

// Beyond the near turns the kernel is asked no nearer than the reach.
double NearestAsked(const Winding& w, double filament_radius_m) {
  const double gap = Gap(w, filament_radius_m), reach = Reach(w);
  return gap >= reach ? 0.0 : std::sqrt(reach * reach - gap * gap);
}

}  // namespace

HelixSum::HelixSum(const Winding& helix, double filament_radius_m)
    : helix_(helix),
      helix_radius_(CurrentPathDiameter(helix) / 2),
      filament_radius_(filament_radius_m),
      gap_(Gap(helix, filament_radius_m)),
      reach_(Reach(helix)),
      kernel_(filament_radius_m, helix_radius_, NearestAsked(helix, filament_radius_m),
              std::max(gap_, reach_), helix.pitch_m) {}

double HelixSum::DirectSum(double t, int begin, int end) const {
  double sum = 0;
  for (int j = begin; j < end; ++j) {
    sum += FilamentMutualInductance(filament_radius_, helix_radius_, t - TurnPosition(helix_, j));
  }
  return sum;
}

// Turns begin..end-1 against the filament at axial place t from the winding's middle,
// by the Euler-Maclaurin midpoint formula; the caller ensures the block keeps its distance.
double HelixSum::EulerMaclaurinSum(double t, int begin, int end) {
  if (end - begin < kFewestTurnsForSheet) return DirectSum(t, begin, end);
  const double h = helix_.pitch_m;
  const double u0 = t - TurnPosition(helix_, end - 1) - h / 2;
  const double u1 = t - TurnPosition(helix_, begin) + h / 2;
  const bool spans_zero = u0 < 0 && u1 > 0;
  const double nearest = spans_zero ? 0.0 : std::min(std::fabs(u0), std::fabs(u1));
  kernel_.Cover(std::max(std::fabs(u0), std::fabs(u1)));
  // Each further term is smaller by about (h / 2 pi D)^2.
  const double ratio = h / (2 * kPi * std::hypot(nearest, gap_));
  const double r2 = ratio * ratio;
  const int terms = 1 + (r2 * r2 > 1e-14 ? 1 : 0) + (r2 * r2 * r2 > 1e-14 ? 1 : 0);
  // The kernel is even in u and its end function odd, so a block below u = 0 mirrors.
  const AxialKernel& f = kernel_;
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

double HelixSum::At(double t) {
  const int n = helix_.turns;
  if (gap_ >= reach_) return EulerMaclaurinSum(t, 0, n);
  // Turns within the window go one by one; the blocks beyond stay at least reach_ away.
  const double h = helix_.pitch_m;
  const double window = reach_ + h;
  const double centre_index = t / h + 0.5 * (n - 1);
  const auto index = [n](double x) { return static_cast<int>(std::clamp(x, 0.0, 1.0 * n)); };
  const int near_begin = index(std::ceil(centre_index - window / h));
  const int near_end = std::max(near_begin, index(std::floor(centre_index + window / h) + 1));
  return EulerMaclaurinSum(t, 0, near_begin) + DirectSum(t, near_begin, near_end) +
         EulerMaclaurinSum(t, near_end, n);
}

}  // namespace corvanel::coil
