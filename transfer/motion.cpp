#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <Eigen/Eigenvalues>
#include <Eigen/LU>
#include <Eigen/SVD>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "transfer/transfer.h"

namespace corvanel::transfer {
namespace {

using Matrix3 = Eigen::Matrix3d;
using Matrix4 = Eigen::Matrix4d;
using Matrix43 = Eigen::Matrix<double, 4, 3>;
using Matrix7 = Eigen::Matrix<double, 7, 7>;
using Vector7 = Eigen::Matrix<double, 7, 1>;

// The matrices of the network in energy-normalised coordinates (see transfer.h).
struct Normalised {
  Eigen::Vector3d sqrtC;  // C^1/2
  Matrix4 lower;          // the Cholesky factor of L: L = lower lower'
  Matrix4 inductance;     // L
  Matrix43 B;             // lower^-1 A C^-1/2
};

// 1 - k^2 without the cancellation of forming k^2 first.
double OneMinusSquare(double k) { return (1 - k) * (1 + k); }

void PlacePair(Matrix4& lower, Matrix4& inductance, int at, double L1, double L2, double k) {
  const double M = k * std::sqrt(L1 * L2);
  inductance(at, at) = L1;
  inductance(at + 1, at + 1) = L2;
  inductance(at, at + 1) = inductance(at + 1, at) = M;
  // [[L1, M], [M, L2]] = lower lower' with lower = [[sqrt L1, 0], [k sqrt L2, sqrt(L2 (1-k^2))]].
  lower(at, at) = std::sqrt(L1);
  lower(at + 1, at) = k * std::sqrt(L2);
  lower(at + 1, at + 1) = std::sqrt(L2 * OneMinusSquare(k));
}

Normalised Normalise(const Network& n) {
  Normalised z;
  z.sqrtC << std::sqrt(n.Ca), std::sqrt(n.Cb), std::sqrt(n.Cc);
  z.lower.setZero();
  z.inductance.setZero();
  PlacePair(z.lower, z.inductance, 0, n.La, n.Lb1, n.k12);
  PlacePair(z.lower, z.inductance, 2, n.Lb2, n.Lc, n.k23);
  // Each coil stands between one node and ground: La at pri, Lb1 and Lb2 at mid, Lc at sec.
  Matrix43 A = Matrix43::Zero();
  A(0, 0) = 1 / z.sqrtC(0);
  A(1, 1) = 1 / z.sqrtC(1);
  A(2, 1) = 1 / z.sqrtC(1);
  A(3, 2) = 1 / z.sqrtC(2);
  z.B = z.lower.triangularView<Eigen::Lower>().solve(A);
  return z;
}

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

// From energy-normalised coordinates y = (C^1/2 v, lower' i) back to volts and amperes.
std::array<double, 7> Physical(const Normalised& z, const Vector7& y) {
  std::array<double, 7> x{};
  for (int j = 0; j < 3; ++j) x[j] = y(j) / z.sqrtC(j);
  const Eigen::Vector4d i =
      z.lower.transpose().triangularView<Eigen::Upper>().solve(Eigen::Vector4d(y.tail<4>()));
  for (int j = 0; j < 4; ++j) x[3 + j] = i(j);
  return x;
}

MotionTerm Term(const Normalised& z, double alpha, double beta, const Vector7& c,
                const Vector7& s) {
  MotionTerm term;
  term.alpha = alpha;
  term.beta = beta;
  term.c = Physical(z, c);
  term.s = Physical(z, s);
  return term;
}

// Lossless: each singular triple (sigma, q, p) of B turns the pair (q'y_v, p'y_i) by sigma t;
// the fourth column of P, orthogonal to every B q, holds the loop current still.
std::vector<MotionTerm> LosslessTerms(const Normalised& z, const Vector7& y0) {
  const Eigen::JacobiSVD<Matrix43> svd(z.B, Eigen::ComputeFullU | Eigen::ComputeFullV);
  const Matrix4& P = svd.matrixU();
  const Matrix3& Q = svd.matrixV();
  std::vector<MotionTerm> terms;
  for (int j = 0; j < 3; ++j) {
    const double a0 = Q.col(j).dot(y0.head<3>());
    const double b0 = P.col(j).dot(y0.tail<4>());
    Vector7 c, s;
    c << Q.col(j) * a0, P.col(j) * b0;
    s << -Q.col(j) * b0, P.col(j) * a0;
    terms.push_back(Term(z, 0, svd.singularValues()(j), c, s));
  }
  const double loop = P.col(3).dot(y0.tail<4>());
  if (loop != 0) {
    Vector7 c, s = Vector7::Zero();
    c << Eigen::Vector3d::Zero(), P.col(3) * loop;
    terms.push_back(Term(z, 0, 0, c, s));
  }
  return terms;
}

// Lossy: y(t) = V e^(Lambda t) V^-1 y0. One term per real eigenvalue and one per conjugate pair
// (2 Re(w e^(lambda t)) with lambda the member of positive imaginary part).
std::vector<MotionTerm> LossyTerms(const Normalised& z, const Losses& r, const Vector7& y0) {
  Matrix4 R = Matrix4::Zero();
  R.diagonal() << r.Ra, r.Rb1, r.Rb2, r.Rc;
  const auto lower = z.lower.triangularView<Eigen::Lower>();
  const Matrix4 half = lower.solve(R);                          // lower^-1 R
  const Matrix4 D = lower.solve(half.transpose()).transpose();  // lower^-1 R lower^-T
  Matrix7 S = Matrix7::Zero();
  S.block<3, 4>(0, 3) = -z.B.transpose();
  S.block<4, 3>(3, 0) = z.B;
  S.block<4, 4>(3, 3) = -0.5 * (D + D.transpose());

  const Eigen::EigenSolver<Matrix7> solver(S);
  if (solver.info() != Eigen::Success) {
    throw std::runtime_error("the modes of the lossy network could not be computed");
  }
  const Eigen::Matrix<std::complex<double>, 7, 7> V = solver.eigenvectors();
  const Eigen::Matrix<std::complex<double>, 7, 1> amplitudes =
      V.fullPivLu().solve(y0.cast<std::complex<double>>());

  std::vector<MotionTerm> terms;
  Vector7 back = Vector7::Zero();
  for (int j = 0; j < 7; ++j) {
    const std::complex<double> lambda = solver.eigenvalues()(j);
    if (lambda.imag() < 0) continue;
    const Eigen::Matrix<std::complex<double>, 7, 1> w = V.col(j) * amplitudes(j);
    const double weight = lambda.imag() > 0 ? 2 : 1;
    const Vector7 c = weight * w.real();
    const Vector7 s = -weight * w.imag();
    back += c;
    terms.push_back(Term(z, lambda.real(), lambda.imag(), c, s));
  }
  // Near a double eigenvalue V is nearly singular and the sum would not give back the start.
  if (!((back - y0).norm() <= 1e-11 * y0.norm())) {
    throw std::runtime_error(
        "the modes of the lossy network do not separate (it is tuned too near critical damping)");
  }
  return terms;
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

std::array<double, 3> ModeFrequenciesHz(const Network& network) {
  CheckNetwork(network);
  const Eigen::JacobiSVD<Matrix43> svd(Normalise(network).B);
  const double turn = 2 * std::numbers::pi;
  // Singular values come largest first.
  return {svd.singularValues()(2) / turn, svd.singularValues()(1) / turn,
          svd.singularValues()(0) / turn};
}

}  // namespace corvanel::transfer
