#include "transfer/scan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace corvanel::transfer {
namespace {

constexpr double kPointsPerPeriod = 24;
constexpr double kLeastIntervals = 64;
// e^-60 = 9e-27: a term fallen that far moves no sign, even beside terms 1e8 times smaller.
constexpr double kFade = 60;
constexpr double kMostPoints = 1e9;

// Steps of a phase between two settings from exp and sincos. Each complex multiply by a rounded
// e^(lambda step) adds a few units in the last place, so 32 of them stay well within kRounding, and
// a setting costs the scan one sine in 32.
constexpr int kStepsPerSetting = 32;
// How far the turned sums and CcAt's may differ, relative to the terms' sizes: the steps' rounding
// since the last setting with both sums' own, and how a rounding of t, of beta t or of alpha t
// moves a phase (a few units in the last place of omega t, per radian).
constexpr double kRounding = 2e-13;
constexpr double kRoundingPerRadian = 4e-15;
// Below this a product of v, dv and the scale may round to 0 in CcAt, which then counts as falling;
// beside each term's size, it covers a phase that underflows.
constexpr double kTiny = 1e-290;

// v(Cc) and its rate as sums of terms whose phases e^(lambda t) turn step by step, with a bound on
// how far CcAt's values may lie from them that holds until the next setting.
class TurnedPhases {
 public:
  TurnedPhases(const Motion& motion, double horizon)
      : terms_(motion.Terms()),
        cc_(motion.CcTerms()),
        relative_(kRounding + kRoundingPerRadian * motion.FastestOmega() * horizon),
        phases_(terms_.size()) {
    for (std::size_t j = 0; j < terms_.size(); ++j) {
      const std::array<double, 4>& p = cc_[j];
      const double omega2 = terms_[j].alpha * terms_[j].alpha + terms_[j].beta * terms_[j].beta;
      phases_[j].vWeight = std::fabs(p[0]) + std::fabs(p[1]);
      phases_[j].dvWeight = std::fabs(p[2]) + std::fabs(p[3]);
      phases_[j].fourthWeight = phases_[j].vWeight * omega2 * omega2;
    }
  }

  // Each phase's turn per step, for a stretch of equal steps.
  void Pace(double step) {
    for (std::size_t j = 0; j < terms_.size(); ++j) {
      phases_[j].turn = Exponential(terms_[j], step);
      phases_[j].growth = Growth(phases_[j].turn);
    }
  }

  // Every phase from exp, cos and sin as CcAt computes it.
  void SetAt(double t) {
    double vSize = 0, dvSize = 0, fourth = 0;
    for (std::size_t j = 0; j < terms_.size(); ++j) {
      Phase& phase = phases_[j];
      phase.z = Exponential(terms_[j], t);
      const double size =
          std::numbers::sqrt2 * (std::fabs(phase.z[0]) + std::fabs(phase.z[1])) * phase.growth;
      vSize += phase.vWeight * size + kTiny;
      dvSize += phase.dvWeight * size + kTiny;
      fourth += phase.fourthWeight * size;
    }
    bounds_ = {relative_ * vSize, relative_ * dvSize, fourth};
  }

  void Advance() {
    for (Phase& phase : phases_) phase.z = Times(phase.z, phase.turn);
  }

  // v and dv, how far CcAt's may lie from each, and the most the fourth derivative of v may be
  // until the next setting.
  struct Sums {
    double v = 0, dv = 0, vBound = 0, dvBound = 0, fourth = 0;
  };
  Sums Now() const {
    Sums sums{0, 0, bounds_[0], bounds_[1], bounds_[2]};
    for (std::size_t j = 0; j < phases_.size(); ++j) {
      const auto [re, im] = phases_[j].z;
      const std::array<double, 4>& p = cc_[j];
      sums.v += p[0] * re + p[1] * im;
      sums.dv += p[2] * re + p[3] * im;
    }
    return sums;
  }

 private:
  using Complex = std::array<double, 2>;
  struct Phase {
    Complex z{}, turn{};
    double growth = 1;  // of |z| over the steps between two settings, at most
    // |c| + |s| of v and of dv, and |c| + |s| of v times |lambda|^4 (of its fourth derivative).
    double vWeight = 0, dvWeight = 0, fourthWeight = 0;
  };

  static Complex Exponential(const MotionTerm& term, double t) {
    const double decay = term.alpha == 0 ? 1 : std::exp(term.alpha * t);
    return {decay * std::cos(term.beta * t), decay * std::sin(term.beta * t)};
  }
  static Complex Times(const Complex& a, const Complex& b) {
    return {a[0] * b[0] - a[1] * b[1], a[0] * b[1] + a[1] * b[0]};
  }
  // The most a phase may grow before the next setting: |turn| to a power of 2 of at least
  // kStepsPerSetting, or 1 where it shrinks.
  static double Growth(const Complex& turn) {
    double g = std::max(1.0, turn[0] * turn[0] + turn[1] * turn[1]);
    for (int power = 2; power < kStepsPerSetting; power *= 2) g *= g;
    return g;
  }

  const std::vector<MotionTerm>& terms_;
  const std::vector<std::array<double, 4>>& cc_;
  const double relative_;
  std::vector<Phase> phases_;
  std::array<double, 3> bounds_{};
};

// The slope's two tests as CcAt's value would pass them (a NaN fails both).
struct SlopeSign {
  bool rises = false, falls = false;
};

SlopeSign SignOf(double slope) { return {slope > 0, slope <= 0}; }

// The sign from the turned sums where each factor stands clear of twice its bound (so CcAt's lies
// within half to one and a half times it) and their product clear of rounding to 0; CcAt's
// otherwise.
SlopeSign SlopeAt(const Motion& motion, const TurnedPhases::Sums& s, double scale, double t) {
  const bool clear = std::fabs(s.v) > 2 * s.vBound && std::fabs(s.dv) > 2 * s.dvBound &&
                     std::fabs(scale * s.v) > kTiny && std::fabs(scale * s.v * s.dv) > kTiny;
  if (!clear) return SignOf(motion.CcAt(t).slope);
  const bool rises = (s.v > 0) == (s.dv > 0);
  return {rises, !rises};
}

// The most energy Cc may hold between two neighbouring scan times a and b, as CcAt gives it: |v|
// there is at most that of the cubic through v and dv at both ends (Hermite's: the ends' values
// weigh 1 together, each end's h dv at most 4/27) plus h^4 / 384 times the most of the fourth
// derivative, every value widened by its bound, and once more for CcAt's own rounding.
double MostFraction(const TurnedPhases::Sums& a, const TurnedPhases::Sums& b, double h,
                    double scale) {
  const double bound = std::max(a.vBound, b.vBound);
  const double ends = std::max(std::fabs(a.v), std::fabs(b.v)) + 2 * bound;
  const double slopes = (std::fabs(a.dv) + a.dvBound + std::fabs(b.dv) + b.dvBound) * h * 4 / 27;
  const double v = ends + slopes + h * h * h * h / 384 * std::max(a.fourth, b.fourth);
  const double most = 0.5 * scale * v * v * (1 + 1e-9);
  return std::isnan(most) ? HUGE_VAL : most;
}

}  // namespace

std::vector<Stretch> ScanStretches(const Motion& motion, double horizon) {
  struct Pace {
    double until, rate;
  };
  std::vector<Pace> paces;
  for (const MotionTerm& term : motion.Terms()) {
    const double until = term.alpha < 0 ? kFade / -term.alpha : HUGE_VAL;
    paces.push_back({until, std::hypot(term.alpha, term.beta)});
  }
  std::sort(paces.begin(), paces.end(),
            [](const Pace& a, const Pace& b) { return a.until < b.until; });
  // The rate of the fastest term still alive after each one fades.
  for (std::size_t j = paces.size(); j-- > 1;) {
    paces[j - 1].rate = std::max(paces[j - 1].rate, paces[j].rate);
  }
  paces.push_back({HUGE_VAL, 0});  // after every term has faded, the least count alone

  std::vector<Stretch> stretches;
  double from = 0, points = 0;
  for (const Pace& pace : paces) {
    const double to = std::min(pace.until, horizon);
    if (to <= from) continue;
    const double step =
        std::min(2 * std::numbers::pi / (kPointsPerPeriod * pace.rate), horizon / kLeastIntervals);
    const double intervals = std::ceil((to - from) / step);
    points += intervals;
    if (!(points <= kMostPoints)) {
      throw std::invalid_argument("the motion rings too many times within the time span to scan");
    }
    stretches.push_back({from, to, static_cast<std::int64_t>(intervals)});
    from = to;
    if (from >= horizon) break;
  }
  return stretches;
}

CcTurns ScanCcTurns(const Motion& motion, double horizon) {
  const double scale = motion.CcScale();
  TurnedPhases phases(motion, horizon);
  CcTurns result;
  SlopeSign before = SignOf(motion.CcAt(0).slope);
  TurnedPhases::Sums sumsBefore;
  double tBefore = 0;
  for (const Stretch& stretch : ScanStretches(motion, horizon)) {
    const double step = stretch.Step();
    phases.Pace(step);
    phases.SetAt(stretch.from);
    sumsBefore = phases.Now();
    for (std::int64_t j = 1; j <= stretch.intervals; ++j) {
      const double t = stretch.TimeAt(j, step);
      if (j % kStepsPerSetting == 0) {
        phases.SetAt(t);
      } else {
        phases.Advance();
      }
      const TurnedPhases::Sums sums = phases.Now();
      const SlopeSign here = SlopeAt(motion, sums, scale, t);
      if (before.rises && here.falls) {
        result.turns.push_back({tBefore, t, MostFraction(sumsBefore, sums, t - tBefore, scale)});
      }
      before = here;
      sumsBefore = sums;
      tBefore = t;
    }
  }
  result.risingAtHorizon = before.rises;
  return result;
}

}  // namespace corvanel::transfer
