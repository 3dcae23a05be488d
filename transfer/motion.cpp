#include <Eigen/Core>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "transfer/modes.h"
#include "transfer/transfer.h"

namespace corvanel::transfer {
namespace {

// The stream is made at the first fault: a good network, as every sample of a Monte Carlo run
// nearly always is, costs no stream and no locale.
void Require(std::optional<std::ostringstream>& faults, bool good, const char* name, double value,
             const char* unit, const char* fault) {
  if (good) return;
  if (faults) {
    *faults << "; ";
  } else {
    faults.emplace();
  }
  *faults << name << " = " << value << unit << " " << fault;
}

}  // namespace

const char* Name(Quantity quantity) {
  static constexpr const char* kNames[] = {"Ca", "La", "Lb1", "Cb", "Lb2",
                                           "Lc", "Cc", "k12", "k23"};
  return kNames[static_cast<int>(quantity)];
}

// The members in the order of kQuantities.
constexpr std::array<double Network::*, 9> kMembers = {&Network::Ca, &Network::La,  &Network::Lb1,
                                                       &Network::Cb, &Network::Lb2, &Network::Lc,
                                                       &Network::Cc, &Network::k12, &Network::k23};

double& Value(Network& n, Quantity quantity) {
  return n.*kMembers.at(static_cast<std::size_t>(quantity));
}

double Value(const Network& n, Quantity quantity) {
  return n.*kMembers.at(static_cast<std::size_t>(quantity));
}

std::string NetworkFaults(const Network& n) {
  std::optional<std::ostringstream> faults;
  for (const Quantity q : kQuantities) {
    const double value = Value(n, q);
    const bool coupling = q == Quantity::k12 || q == Quantity::k23;
    const char* unit = coupling                                                        ? ""
                       : (q == Quantity::Ca || q == Quantity::Cb || q == Quantity::Cc) ? " F"
                                                                                       : " H";
    if (coupling) {
      Require(faults, value >= 0, Name(q), value, unit, "is negative or not a number");
      Require(faults, !(value >= 1), Name(q), value, unit, "is not below 1");
    } else {
      Require(faults, value > 0 && std::isfinite(value), Name(q), value, unit,
              "is not positive and finite");
    }
  }
  return faults ? faults->str() : std::string();
}

void CheckNetwork(const Network& n) {
  const std::string faults = NetworkFaults(n);
  if (!faults.empty()) throw std::invalid_argument("not a circuit: " + faults);
}

void CheckLosses(const Losses& losses) {
  std::optional<std::ostringstream> faults;
  const std::array<std::pair<const char*, double>, 4> resistances = {
      {{"Ra", losses.Ra}, {"Rb1", losses.Rb1}, {"Rb2", losses.Rb2}, {"Rc", losses.Rc}}};
  for (const auto& [name, value] : resistances) {
    Require(faults, value >= 0 && std::isfinite(value), name, value, " ohm",
            "is not zero or positive and finite");
  }
  if (faults) throw std::invalid_argument("bad losses: " + faults->str());
}

Motion::Motion(const Network& network, const Losses& losses, const State& start)
    : network_(network) {
  CheckNetwork(network);
  CheckLosses(losses);

  const Normalised z = Normalise(network);
  Vector7 y0;
  const Eigen::Vector4d i0(start.i[0], start.i[1], start.i[2], start.i[3]);
  y0 << z.sqrtC(0) * start.v[0], z.sqrtC(1) * start.v[1], z.sqrtC(2) * start.v[2],
      z.lower.transpose() * i0;
  initialEnergy_ = 0.5 * y0.squaredNorm();
  if (!(initialEnergy_ > 0 && std::isfinite(initialEnergy_))) {
    throw std::invalid_argument("the start state holds no energy, or not a finite one");
  }
  terms_ = losses.None() ? LosslessTerms(z, y0) : LossyTerms(z, losses, y0);
  for (const MotionTerm& term : terms_) {
    fastest_ = std::max(fastest_, std::hypot(term.alpha, term.beta));
    const double c = term.c[2], s = term.s[2];
    ccTerms_.push_back({c, s, term.alpha * c + term.beta * s, term.alpha * s - term.beta * c});
  }
}

// sum_j e^(alpha t) (c' cos(beta t) + s' sin(beta t)) over the terms, with (c', s') what
// `coefficients` makes of each component's (c, s): themselves for the state, their derivative's
// for its rate.
template <typename Coefficients>
State Motion::SumOfTerms(double t, Coefficients coefficients) const {
  std::array<double, 7> x{};
  for (const MotionTerm& term : terms_) {
    const double decay = term.alpha == 0 ? 1 : std::exp(term.alpha * t);
    const double cosine = decay * std::cos(term.beta * t);
    const double sine = decay * std::sin(term.beta * t);
    for (std::size_t j = 0; j < 7; ++j) {
      const auto [c, s] = coefficients(term.c[j], term.s[j], term);
      x[j] += c * cosine + s * sine;
    }
  }
  return State{{x[0], x[1], x[2]}, {x[3], x[4], x[5], x[6]}};
}

State Motion::At(double t) const {
  return SumOfTerms(t, [](double c, double s, const MotionTerm&) { return std::pair{c, s}; });
}

State Motion::RateAt(double t) const {
  return SumOfTerms(t, [](double c, double s, const MotionTerm& term) {
    return std::pair{term.alpha * c + term.beta * s, term.alpha * s - term.beta * c};
  });
}

TankEnergies Motion::Shares(const State& x) const {
  const Network& n = network_;
  const double M12 = n.k12 * std::sqrt(n.La * n.Lb1);
  const double M23 = n.k23 * std::sqrt(n.Lb2 * n.Lc);
  const double mutual12 = 0.5 * M12 * x.i[0] * x.i[1];
  const double mutual23 = 0.5 * M23 * x.i[2] * x.i[3];
  const double scale = 1 / initialEnergy_;
  TankEnergies e;
  e.Ca = 0.5 * n.Ca * x.v[0] * x.v[0] * scale;
  e.Cc = 0.5 * n.Cc * x.v[2] * x.v[2] * scale;
  e.primary = (0.5 * n.Ca * x.v[0] * x.v[0] + 0.5 * n.La * x.i[0] * x.i[0] + mutual12) * scale;
  e.middle = (0.5 * n.Cb * x.v[1] * x.v[1] + 0.5 * n.Lb1 * x.i[1] * x.i[1] +
              0.5 * n.Lb2 * x.i[2] * x.i[2] + mutual12 + mutual23) *
             scale;
  e.secondary = e.Cc + (0.5 * n.Lc * x.i[3] * x.i[3] + mutual23) * scale;
  e.total = e.primary + e.middle + e.secondary;
  e.vCc = x.v[2];
  return e;
}

TankEnergies Motion::Energies(double t) const { return Shares(At(t)); }

Motion::CcSample Motion::CcAt(double t) const {
  double v = 0, dv = 0;
  for (std::size_t j = 0; j < terms_.size(); ++j) {
    const MotionTerm& term = terms_[j];
    const double decay = term.alpha == 0 ? 1 : std::exp(term.alpha * t);
    const double cosine = decay * std::cos(term.beta * t);
    const double sine = decay * std::sin(term.beta * t);
    const std::array<double, 4>& p = ccTerms_[j];
    v += p[0] * cosine + p[1] * sine;
    dv += p[2] * cosine + p[3] * sine;
  }
  const double scale = CcScale();
  return {0.5 * scale * v * v, scale * v * dv};
}

double Motion::CcScale() const { return network_.Cc / initialEnergy_; }

}  // namespace corvanel::transfer
