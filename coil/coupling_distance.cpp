#include "coil/coupling_distance.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "numerics/numerics.h"

namespace corvanel::coil {
namespace {

constexpr int kDistanceScanSteps = 24;
constexpr double kDistanceTolerance = 1e-6;  // m

struct DistancePeak {
  double distance = 0;
  double coupling = 0;
};

// The maximum of k on [lo, hi], given that it lies inside.
DistancePeak CouplingMaximum(CoaxialPair& pair, double lo, double hi) {
  const numerics::Maximum top =
      numerics::MaximumOf([&pair](double x) { return pair.Coupling(x); }, lo, hi);
  return {top.at, top.value};
}

// Where the current paths lie within a pitch of each other radially, k ripples as the turns
// pass one another; the finer pitch sets the period.
bool Ripples(const CoaxialPair& pair) {
  const double gap =
      std::fabs(CurrentPathDiameter(pair.first()) - CurrentPathDiameter(pair.second())) / 2;
  return gap < std::max(pair.first().pitch_m, pair.second().pitch_m);
}

struct Samples {
  DistancePeak best;
  double least = 0;
};

// k every `fine` over [lo, hi]: its largest sample and its least.
Samples FineScan(CoaxialPair& pair, double lo, double hi, double fine) {
  const int count = static_cast<int>(std::ceil((hi - lo) / fine));
  Samples s{{lo, pair.Coupling(lo)}, 0};
  s.least = s.best.coupling;
  for (int i = 1; i <= count; ++i) {
    const double x = std::min(hi, lo + i * fine);
    const double k = pair.Coupling(x);
    if (k > s.best.coupling) s.best = {x, k};
    s.least = std::min(s.least, k);
  }
  return s;
}

// The peak from the coarse samples k[i] at start + i step. Without ripple it lies within a step
// of the best sample. With ripple the two steps around the best are scanned finely first, which
// measures the ripple's depth; then every other coarse interval whose samples come within that
// depth of the best found, since the ripple may lift it above.
DistancePeak FindPeak(CoaxialPair& pair, double start, double step, const std::vector<double>& k) {
  const int last = static_cast<int>(k.size()) - 1;
  const int best = static_cast<int>(std::max_element(k.begin(), k.end()) - k.begin());
  const auto at = [&](int i) { return start + std::clamp(i, 0, last) * step; };
  double lo = at(best - 1), hi = at(best + 1);
  DistancePeak peak{at(best), k[best]};
  if (Ripples(pair)) {
    const double fine = std::min(pair.first().pitch_m, pair.second().pitch_m) / 8;
    const Samples around = FineScan(pair, lo, hi, fine);
    peak = around.best;
    const double depth = peak.coupling - around.least;
    for (int i = 0; i < last; ++i) {
      const bool scanned = i >= best - 1 && i + 1 <= best + 1;
      if (scanned || std::max(k[i], k[i + 1]) + depth < peak.coupling) continue;
      const Samples more = FineScan(pair, at(i), at(i + 1), fine);
      if (more.best.coupling > peak.coupling) peak = more.best;
    }
    lo = std::max(start, peak.distance - fine);
    hi = std::min(at(last), peak.distance + fine);
  }
  const DistancePeak refined = CouplingMaximum(pair, lo, hi);
  return refined.coupling > peak.coupling ? refined : peak;
}

std::vector<CouplingAdvice> AdviceFor(const CoaxialPair& pair) {
  if (!pair.CanNest()) return {CouplingAdvice::kNestingForms};
  std::vector<CouplingAdvice> advice;
  const Winding& inner = pair.inner();
  const Winding& outer = pair.outer();
  if (CurrentPathDiameter(inner) < CurrentPathDiameter(outer)) {
    advice.push_back(CouplingAdvice::kCloserDiameters);
  }
  if (WindingLength(inner) < WindingLength(outer)) {
    advice.push_back(CouplingAdvice::kLongerInnerWinding);
  } else if (WindingLength(outer) < WindingLength(inner)) {
    advice.push_back(CouplingAdvice::kLongerOuterWinding);
  }
  return advice;
}

bool Advises(const std::vector<CouplingAdvice>& advice, CouplingAdvice a) {
  return std::find(advice.begin(), advice.end(), a) != advice.end();
}

}  // namespace

std::string_view AdviceText(CouplingAdvice advice) {
  switch (advice) {
    case CouplingAdvice::kCloserDiameters:
      return "closer diameters would raise it";
    case CouplingAdvice::kLongerInnerWinding:
      return "a longer inner winding would raise it";
    case CouplingAdvice::kLongerOuterWinding:
      return "a longer outer winding would raise it";
    case CouplingAdvice::kNestingForms:
      break;
  }
  return "forms that let one winding pass inside the other would raise it";
}

CouplingPlacement PlaceForCoupling(CoaxialPair& pair, double target_coupling) {
  if (!(target_coupling > 0 && target_coupling < 1)) {
    throw std::domain_error("target coupling must lie between 0 and 1");
  }
  const double start = pair.ClosestCentreDistance();
  const double span =
      0.5 * (WindingLength(pair.first()) + WindingLength(pair.second())) +
      0.5 * std::max(CurrentPathDiameter(pair.first()), CurrentPathDiameter(pair.second()));
  const double step = span / kDistanceScanSteps;

  std::vector<double> k(kDistanceScanSteps + 1);
  for (int i = 0; i <= kDistanceScanSteps; ++i) k[i] = pair.Coupling(start + i * step);
  const DistancePeak peak = FindPeak(pair, start, step, k);

  CouplingPlacement r;
  r.max_coupling = peak.coupling;
  r.max_coupling_distance_m = peak.distance;
  r.radial_clearance_m = pair.RadialClearance();
  if (peak.coupling < target_coupling) {
    r.advice = AdviceFor(pair);
    r.closer_diameters_would_help = Advises(r.advice, CouplingAdvice::kCloserDiameters);
    r.longer_inner_winding_would_help = Advises(r.advice, CouplingAdvice::kLongerInnerWinding);
    return r;
  }

  // The falling branch: from the peak outward, the first place below the target.
  double above = peak.distance, below = 0;
  bool found = false;
  for (int i = 1; i <= kDistanceScanSteps && !found; ++i) {
    const double x = start + i * step;
    if (x <= peak.distance) continue;
    if (k[i] < target_coupling) {
      below = x;
      found = true;
    } else {
      above = x;
    }
  }
  for (double x = start + 2 * span; !found; x *= 2) {
    if (pair.Coupling(x) < target_coupling) {
      below = x;
      found = true;
    } else {
      above = x;
    }
  }
  r.reachable = true;
  r.centre_distance_m =
      numerics::BrentRoot([&](double x) { return pair.Coupling(x) - target_coupling; }, above,
                          below, kDistanceTolerance);
  r.coupling = pair.Coupling(r.centre_distance_m);
  return r;
}

CouplingPlacement PlaceForCoupling(const Winding& first, const Winding& second,
                                   double target_coupling) {
  CoaxialPair pair(first, second);
  return PlaceForCoupling(pair, target_coupling);
}

}  // namespace corvanel::coil
