#include "coil/shape_coupling.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <variant>
#include <vector>

#include "numerics/numerics.h"

namespace corvanel::coil {
namespace {

constexpr int kOffsetScanSteps = 24;
constexpr double kOffsetTolerance = 1e-6;  // m

struct Point {
  double r = 0, z = 0;
};

Point operator-(Point a, Point b) { return {a.r - b.r, a.z - b.z}; }
double Cross(Point a, Point b) { return a.r * b.z - a.z * b.r; }
double Dot(Point a, Point b) { return a.r * b.r + a.z * b.z; }

double PointToSegment(Point p, Point a, Point b) {
  const Point ab = b - a, ap = p - a;
  const double length2 = Dot(ab, ab);
  const double t = length2 > 0 ? std::clamp(Dot(ap, ab) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(ap.r - t * ab.r, ap.z - t * ab.z);
}

bool SegmentsCross(Point a, Point b, Point c, Point d) {
  const double d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
  const double d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

double SegmentDistance(Point a, Point b, Point c, Point d) {
  if (SegmentsCross(a, b, c, d)) return 0;
  return std::min({PointToSegment(a, c, d), PointToSegment(b, c, d), PointToSegment(c, a, b),
                   PointToSegment(d, a, b)});
}

Point Raised(const WirePoint& p, double offset) { return {p.radius_m, p.height_m + offset}; }

double Lowest(const SweptBand& b) { return std::min(b.from.height_m, b.to.height_m); }
double Highest(const SweptBand& b) { return std::max(b.from.height_m, b.to.height_m); }
double Middle(const SweptBand& b) { return (b.from.height_m + b.to.height_m) / 2; }

struct OffsetPeak {
  double offset = 0;
  double coupling = 0;
};

OffsetPeak CouplingMaximum(const ShapePair& pair, double lo, double hi) {
  const numerics::Maximum top =
      numerics::MaximumOf([&pair](double x) { return pair.Coupling(x); }, lo, hi);
  return {top.at, top.value};
}

double OuterRadius(const SweptBand& b) {
  return std::max(b.from.radius_m, b.to.radius_m) + b.half_thickness_m;
}

}  // namespace

ShapePair::ShapePair(const Shape& lower, const Shape& upper)
    : lower_(lower),
      upper_(upper),
      lower_loops_(LoopsOf(lower)),
      upper_loops_(LoopsOf(upper)),
      lower_band_(BandOf(lower)),
      upper_band_(BandOf(upper)),
      l_lower_(LoopInductance(lower)),
      l_upper_(LoopInductance(upper)) {
  helix_is_upper_ = std::holds_alternative<Winding>(upper_);
  if (helix_is_upper_ || std::holds_alternative<Winding>(lower_)) {
    const Winding& helix = std::get<Winding>(helix_is_upper_ ? upper_ : lower_);
    for (const Loop& row : (helix_is_upper_ ? lower_loops_ : upper_loops_).loops) {
      helix_sums_.emplace_back(helix, row.radius_m);
    }
  }
  // Beyond this range the bands are apart along the axis alone.
  const double reach = lower_band_.half_thickness_m + upper_band_.half_thickness_m + 1;
  const double lo = Lowest(lower_band_) - Highest(upper_band_) - reach;
  const double hi = Highest(lower_band_) - Lowest(upper_band_) + reach;
  const numerics::Maximum widest =
      numerics::MaximumOf([this](double x) { return -BandGap(x); }, lo, hi);
  const double closest = widest.at;
  const double gap = -widest.value;
  if (gap >= 0) {
    lowest_offset_ = Middle(lower_band_) - Middle(upper_band_);
  } else {
    lowest_offset_ = numerics::BrentRoot([this](double x) { return BandGap(x); }, closest, hi,
                                         kOffsetTolerance / 4);
    // The root lies within the tolerance; the placement must clear.
    while (Collides(lowest_offset_)) lowest_offset_ += kOffsetTolerance / 4;
  }
}

double ShapePair::BandGap(double offset_m) const {
  const double distance =
      SegmentDistance(Raised(lower_band_.from, 0), Raised(lower_band_.to, 0),
                      Raised(upper_band_.from, offset_m), Raised(upper_band_.to, offset_m));
  return distance - lower_band_.half_thickness_m - upper_band_.half_thickness_m;
}

bool ShapePair::Collides(double offset_m) const { return BandGap(offset_m) < 0; }

double ShapePair::Mutual(double offset_m) const {
  if (Collides(offset_m)) {
    throw std::domain_error("the coils would collide at this offset along the axis");
  }
  if (helix_sums_.empty()) return MutualInductance(lower_loops_, upper_loops_, offset_m);
  return MutualWithHelix(offset_m);
}

// A helix's loops stand k p above its bottom turn, so its middle is (N - 1) p / 2 above that.
double ShapePair::MutualWithHelix(double offset_m) const {
  const Winding& helix = std::get<Winding>(helix_is_upper_ ? upper_ : lower_);
  const double middle = (helix.turns - 1) * helix.pitch_m / 2;
  const std::vector<Loop>& rows = (helix_is_upper_ ? lower_loops_ : upper_loops_).loops;
  const double raised = helix_is_upper_ ? -offset_m - middle : offset_m - middle;
  double sum = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    sum += rows[i].turns * helix_sums_[i].At(rows[i].height_m + raised);
  }
  return sum;
}

double ShapePair::Coupling(double offset_m) const {
  return Mutual(offset_m) / std::sqrt(l_lower_ * l_upper_);
}

ShapePlacement PlaceShapesForCoupling(const ShapePair& pair, double target_coupling) {
  return PlaceShapesForCoupling(pair, target_coupling, pair.LowestOffset());
}

ShapePlacement PlaceShapesForCoupling(const ShapePair& pair, double target_coupling,
                                      double from_offset_m) {
  if (!(target_coupling > 0 && target_coupling < 1)) {
    throw std::domain_error("target coupling must lie between 0 and 1");
  }
  if (pair.Collides(from_offset_m)) {
    throw std::domain_error("the coils would collide at this offset along the axis");
  }
  const SweptBand lower = BandOf(pair.lower()), upper = BandOf(pair.upper());
  const double start = from_offset_m;
  const double span = (Highest(lower) - Lowest(lower)) + (Highest(upper) - Lowest(upper)) +
                      std::max(OuterRadius(lower), OuterRadius(upper));
  const double step = span / kOffsetScanSteps;

  std::vector<double> k(kOffsetScanSteps + 1);
  for (int i = 0; i <= kOffsetScanSteps; ++i) k[i] = pair.Coupling(start + i * step);
  const int best = static_cast<int>(std::max_element(k.begin(), k.end()) - k.begin());
  const double lo = start + std::max(best - 1, 0) * step;
  const double hi = start + std::min(best + 1, kOffsetScanSteps) * step;
  OffsetPeak peak = CouplingMaximum(pair, lo, hi);
  if (peak.coupling < k[best]) peak = {start + best * step, k[best]};

  ShapePlacement r;
  r.max_coupling = peak.coupling;
  r.max_coupling_offset_m = peak.offset;
  r.from_offset_m = start;
  if (peak.coupling < target_coupling) return r;

  // Above the peak k falls: the first scan step below the target, else doubling beyond.
  double above = peak.offset, below = 0;
  bool found = false;
  for (int i = best + 1; i <= kOffsetScanSteps && !found; ++i) {
    const double x = start + i * step;
    if (x <= peak.offset) continue;
    found = k[i] < target_coupling;
    (found ? below : above) = x;
  }
  for (double x = start + 2 * span; !found; x += 2 * (x - start)) {
    found = pair.Coupling(x) < target_coupling;
    (found ? below : above) = x;
  }
  r.reachable = true;
  r.offset_m = numerics::BrentRoot([&](double x) { return pair.Coupling(x) - target_coupling; },
                                   above, below, kOffsetTolerance);
  r.coupling = pair.Coupling(r.offset_m);
  return r;
}

}  // namespace corvanel::coil
