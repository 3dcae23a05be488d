#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include "transfer/transfer.h"

namespace corvanel::transfer {
namespace {

void CheckModes(const std::array<double, 3>& f) {
  const bool positive =
      std::all_of(f.begin(), f.end(), [](double x) { return x > 0 && std::isfinite(x); });
  if (!positive || !(f[0] < f[1] && f[1] < f[2])) {
    std::ostringstream text;
    text << "the measured modes must be three ascending positive frequencies in Hz, not " << f[0]
         << ", " << f[1] << ", " << f[2];
    throw std::invalid_argument(text.str());
  }
}

// A coupling as the fit holds it, t = -ln(1 - k^2): 0 for none, growing without bound towards 1.
double Coupling(double t) { return std::sqrt(-std::expm1(-t)); }

// The fit's starts, k = 0.14, 0.43, 0.71, 0.88 and 0.975; and its ceiling, a coupling within
// 5e-14 of 1 and still below it in double.
constexpr double kStarts[] = {0.02, 0.2, 0.7, 1.5, 3};
constexpr double kCeiling = 30;
// Two minima this close in both couplings are one.
constexpr double kSamePoint = 1e-6;

struct Point {
  std::array<double, 2> t{};
  std::array<double, 3> r{};  // ln(f_j / measured f_j)
  double cost = 0;            // the sum of r_j^2
};

// The least-squares problem of one network and its measured modes.
class ModeFit {
 public:
  ModeFit(const Network& network, const std::array<double, 3>& modesHz)
      : network_(network), measured_(modesHz) {}

  Point At(const std::array<double, 2>& t) const {
    Point p;
    p.t = t;
    const std::array<double, 3> f = ModesOf(t);
    for (int j = 0; j < 3; ++j) {
      p.r[j] = std::log(f[j] / measured_[j]);
      p.cost += p.r[j] * p.r[j];
    }
    return p;
  }

  // Levenberg-Marquardt within 0 <= t <= kCeiling: a coupling at a bound that the gradient
  // pushes out stays there while the other moves.
  Point Descend(const std::array<double, 2>& start) const {
    Point p = At(start);
    double damping = 1e-3;
    for (int iteration = 0; iteration < 200 && damping < 1e12 && p.cost > 0; ++iteration) {
      const Eigen::Matrix<double, 3, 2> J = Jacobian(p.t);
      const Eigen::Vector3d r(p.r[0], p.r[1], p.r[2]);
      const Eigen::Vector2d g = J.transpose() * r;
      Eigen::Matrix2d H = J.transpose() * J;
      for (int k = 0; k < 2; ++k) {
        const bool held = (p.t[k] <= 0 && g(k) > 0) || (p.t[k] >= kCeiling && g(k) < 0);
        if (held) {
          H.row(k).setZero();
          H.col(k).setZero();
        }
      }
      Eigen::Matrix2d A = H;
      for (int k = 0; k < 2; ++k) A(k, k) = H(k, k) == 0 ? 1 : H(k, k) * (1 + damping);
      Eigen::Vector2d step = -A.ldlt().solve(g);
      for (int k = 0; k < 2; ++k) {
        if (H(k, k) == 0) step(k) = 0;
      }
      const Point next = At({std::clamp(p.t[0] + step(0), 0.0, kCeiling),
                             std::clamp(p.t[1] + step(1), 0.0, kCeiling)});
      if (next.cost < p.cost) {
        p = next;
        damping /= 3;
      } else {
        damping *= 4;
      }
    }
    return p;
  }

  CouplingSolution Solution(const Point& p) const {
    CouplingSolution s;
    s.k12 = Coupling(p.t[0]);
    s.k23 = Coupling(p.t[1]);
    s.modesHz = ModesOf(p.t);
    for (int j = 0; j < 3; ++j) s.modeErrors[j] = std::expm1(p.r[j]);
    s.residual = std::sqrt(p.cost / 3);
    return s;
  }

 private:
  std::array<double, 3> ModesOf(const std::array<double, 2>& t) const {
    Network n = network_;
    n.k12 = Coupling(t[0]);
    n.k23 = Coupling(t[1]);
    return ModeFrequenciesHz(n);
  }

  // Central differences, one-sided of second order at a bound. Where the residual vanishes the
  // step's fixed point is exact whatever the Jacobian; elsewhere its error of about 1e-10 moves
  // the minimum by less than that times the residual.
  Eigen::Matrix<double, 3, 2> Jacobian(const std::array<double, 2>& t) const {
    Eigen::Matrix<double, 3, 2> J;
    for (int k = 0; k < 2; ++k) {
      const double h = 1e-6 * std::max(1.0, t[k]);
      std::array<double, 2> a = t, b = t, c = t;
      double weights[3];
      if (t[k] - h >= 0 && t[k] + h <= kCeiling) {
        a[k] -= h, c[k] += h;
        weights[0] = -0.5, weights[1] = 0, weights[2] = 0.5;
      } else {
        const double sign = t[k] - h < 0 ? 1 : -1;
        b[k] += sign * h, c[k] += sign * 2 * h;
        weights[0] = -1.5 * sign, weights[1] = 2 * sign, weights[2] = -0.5 * sign;
      }
      const Point pa = At(a), pb = At(b), pc = At(c);
      for (int j = 0; j < 3; ++j) {
        J(j, k) = (weights[0] * pa.r[j] + weights[1] * pb.r[j] + weights[2] * pc.r[j]) / h;
      }
    }
    return J;
  }

  Network network_;
  std::array<double, 3> measured_;
};

}  // namespace

MeasuredOutcome WithMeasured(const Design& design, const MeasuredValues& measured) {
  MeasuredOutcome outcome;
  outcome.network = design.network;
  const std::array<std::pair<Quantity, const std::optional<double>*>, 9> replaced = {{
      {Quantity::Ca, &measured.Ca},
      {Quantity::La, &measured.La},
      {Quantity::Lb1, &measured.Lb1},
      {Quantity::Cb, &measured.Cb},
      {Quantity::Lb2, &measured.Lb2},
      {Quantity::Lc, &measured.Lc},
      {Quantity::Cc, &measured.Cc},
      {Quantity::k12, &measured.k12},
      {Quantity::k23, &measured.k23},
  }};
  for (const auto& [quantity, value] : replaced) {
    if (value->has_value()) Value(outcome.network, quantity) = **value;
  }
  const Motion motion(outcome.network, design.losses);
  outcome.modesHz = ModeFrequenciesHz(outcome.network);
  outcome.best = BestTransfer(motion, design.T);
  outcome.builder = outcome.best;
  double nearest = std::numeric_limits<double>::infinity();
  for (const TransferPeak& peak : Peaks(motion, 2 * design.T)) {
    if (std::fabs(peak.time - design.T) < nearest) {
      nearest = std::fabs(peak.time - design.T);
      outcome.builder = peak;
    }
  }
  return outcome;
}

CouplingFit FitCouplings(const Network& designed, const std::array<double, 3>& modesHz) {
  CheckModes(modesHz);
  Network uncoupled = designed;
  uncoupled.k12 = uncoupled.k23 = 0;
  CheckNetwork(uncoupled);
  const ModeFit fit(uncoupled, modesHz);

  std::vector<Point> minima;
  for (const double t12 : kStarts) {
    for (const double t23 : kStarts) {
      const Point found = fit.Descend({t12, t23});
      const bool known = std::any_of(minima.begin(), minima.end(), [&](const Point& m) {
        return std::fabs(Coupling(m.t[0]) - Coupling(found.t[0])) < kSamePoint &&
               std::fabs(Coupling(m.t[1]) - Coupling(found.t[1])) < kSamePoint;
      });
      if (!known) minima.push_back(found);
    }
  }
  std::sort(minima.begin(), minima.end(),
            [](const Point& a, const Point& b) { return a.cost < b.cost; });

  CouplingFit result;
  for (const Point& m : minima) {
    const CouplingSolution solution = fit.Solution(m);
    if (!result.solutions.empty() &&
        solution.residual > result.solutions[0].residual + kCouplingMargin) {
      break;
    }
    result.solutions.push_back(solution);
  }
  const CouplingSolution& best = result.solutions[0];
  const double worst =
      *std::max_element(best.modeErrors.begin(), best.modeErrors.end(),
                        [](double a, double b) { return std::fabs(a) < std::fabs(b); });
  if (!(std::fabs(worst) <= kGrossModeError)) {
    std::ostringstream why;
    why << "no real couplings in [0, 1) give these modes within " << kGrossModeError * 100
        << " % with the other seven values as designed: the nearest, k12 = " << best.k12
        << " and k23 = " << best.k23 << ", gives " << best.modesHz[0] << ", " << best.modesHz[1]
        << ", " << best.modesHz[2] << " Hz";
    throw std::invalid_argument(why.str());
  }
  result.beyondBench = std::fabs(worst) > kBenchModeError;
  return result;
}

Losses LossesFromQ(const Network& n, const std::array<double, 4>& q) {
  Network check = n;
  check.k12 = check.k23 = 0;
  CheckNetwork(check);
  static constexpr const char* kCoils[] = {"Qa", "Qb1", "Qb2", "Qc"};
  for (int j = 0; j < 4; ++j) {
    if (!(q[j] > 0)) {
      std::ostringstream text;
      text << "a quality factor must be positive: " << kCoils[j] << " = " << q[j];
      throw std::invalid_argument(text.str());
    }
  }
  const std::array<double, 4> omega = CoilTankOmegas(n);
  return Losses{omega[0] * n.La / q[0], omega[1] * n.Lb1 / q[1], omega[2] * n.Lb2 / q[2],
                omega[3] * n.Lc / q[3]};
}

std::array<double, 4> CoilTankOmegas(const Network& n) {
  const double a = 1 / std::sqrt(n.La * n.Ca);
  const double b = std::sqrt((1 / n.Lb1 + 1 / n.Lb2) / n.Cb);
  const double c = 1 / std::sqrt(n.Lc * n.Cc);
  return {a, b, b, c};
}

}  // namespace corvanel::transfer
